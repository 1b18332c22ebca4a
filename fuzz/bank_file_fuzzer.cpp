// SPDX-License-Identifier: MIT
// Arbitrary bytes as Bank.dat, read as the program reads it at start-up.
//
// ParseBalance gives a finite single or fails with a reader's error (no field, a balance beyond
// the single range, a field too long to be one the program wrote); the caption made from it
// reads back as the balance cut to 7 digits and to cents. Bytes handed over one at a time read
// as the whole.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "ledger/file_format.h"
#include "ledger/number_to_text.h"
#include "ledger/text_to_number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string input = fuzz::Escaped(bytes.substr(0, 200));

    float balance = 0;
    try {
        balance = ledger::ParseBalance(bytes, "Bank.dat");
    } catch (const ledger::LedgerError& error) {
        const ledger::ErrorKind kind = error.Kind();
        fuzz::Check(kind == ledger::ErrorKind::ReadPastEnd || kind == ledger::ErrorKind::Overflow ||
                        kind == ledger::ErrorKind::BadFileFormat,
                    "ParseBalance fails only as a reader of a damaged file", input + error.what());
        // A byte order mark is no part of the first field.
        fuzz::Check(
            kind != ledger::ErrorKind::ReadPastEnd || bytes.empty() || bytes == "\xEF\xBB\xBF",
            "only an empty Bank.dat has no field", input);
        fuzz::Check(
            !fuzz::Returns(
                [&] { (void)ledger::ParseBalance(fuzz::OneByteAtATime(bytes), "Bank.dat"); },
                input),
            "bytes one at a time read as the whole", input);
        return 0;
    } catch (...) {
        fuzz::Fail("only LedgerError may be thrown", input);
    }
    fuzz::Check(ledger::ParseBalance(fuzz::OneByteAtATime(bytes), "Bank.dat") == balance,
                "bytes one at a time read as the whole", input);
    fuzz::Check(std::isfinite(balance), "the balance is finite", input);

    for (const ledger::RegionalSettings& regional : fuzz::kSettings) {
        const std::string caption =
            ledger::FormatMoney(balance, ledger::MoneyPattern::Plain, regional);
        double back = 0;
        fuzz::Check(fuzz::Returns([&] { back = ledger::ToNumber(caption, regional); }, caption) &&
                        back == fuzz::CutToCents(static_cast<double>(balance), 7),
                    "the start-up caption reads back as the balance cut to cents",
                    input + " -> " + caption);
    }
    return 0;
}
