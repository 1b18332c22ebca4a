// SPDX-License-Identifier: MIT
// Arbitrary bytes as ViziRida.dat, read by ParseTallies and then used by a deposit.
//
// ParseTallies gives five counts or fails with a reader's error, the same whether the bytes
// come whole or one at a time. A deposit on top of them either fails with a LedgerError or
// gives five numeric counts, each one coin more, whose file text reads back as numbers.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "ledger/file_format.h"
#include "ledger/mixed_value.h"
#include "ledger/number_to_text.h"
#include "ledger/text_to_number.h"
#include "ledger/transaction_values.h"

namespace {

void CheckDeposit(const ledger::CoinTallies& before, const std::string& input) {
    const ledger::CoinEntries oneOfEach{"1", "1", "1", "1", "1"};
    const ledger::RegionalSettings& regional = fuzz::kSettings[0];
    ledger::NewLedger values;
    if (!fuzz::Returns(
            [&] {
                values = ledger::TransactionValues(ledger::Direction::In, before, oneOfEach,
                                                   "$1.00", regional);
            },
            input)) {
        return;
    }
    const std::string caption =
        ledger::FormatMoney(values.balance, ledger::MoneyPattern::Plain, regional);
    fuzz::Check(caption == "$2.90", "the deposit adds $1.90 to $1.00", input + " -> " + caption);
    ledger::CoinTallies after;
    fuzz::Check(fuzz::Returns(
                    [&] {
                        after = ledger::ParseTallies(ledger::TalliesFileText(values.tallies),
                                                     "ViziRida.dat");
                    },
                    input),
                "the deposit writes a readable ViziRida.dat", input);
    for (const ledger::MixedValue* count :
         {&after.dollars, &after.halfDollars, &after.quarters, &after.dimes}) {
        fuzz::Check(count->GetKind() == ledger::MixedValue::Kind::Double,
                    "the deposit writes every count as a number", input);
    }
    fuzz::Check(after.nickels == before.nickels + 1, "one more nickel", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string input = fuzz::Escaped(bytes.substr(0, 200));

    ledger::CoinTallies tallies;
    try {
        tallies = ledger::ParseTallies(bytes, "ViziRida.dat");
    } catch (const ledger::LedgerError& error) {
        const ledger::ErrorKind kind = error.Kind();
        fuzz::Check(kind == ledger::ErrorKind::ReadPastEnd || kind == ledger::ErrorKind::Overflow ||
                        kind == ledger::ErrorKind::BadFileFormat,
                    "ParseTallies fails only as a reader of a damaged file", input + error.what());
        fuzz::Check(
            !fuzz::Returns(
                [&] { (void)ledger::ParseTallies(fuzz::OneByteAtATime(bytes), "ViziRida.dat"); },
                input),
            "bytes one at a time read as the whole", input);
        return 0;
    } catch (...) {
        fuzz::Fail("only LedgerError may be thrown", input);
    }
    fuzz::Check(ledger::ParseTallies(fuzz::OneByteAtATime(bytes), "ViziRida.dat") == tallies,
                "bytes one at a time read as the whole", input);
    for (const ledger::MixedValue* count :
         {&tallies.dollars, &tallies.halfDollars, &tallies.quarters, &tallies.dimes}) {
        fuzz::Check(count->GetKind() == ledger::MixedValue::Kind::Empty ||
                        count->GetKind() == ledger::MixedValue::Kind::Double ||
                        count->GetKind() == ledger::MixedValue::Kind::Text,
                    "a count reads as empty, a double or a text", input);
        // What the tally window shows of it must never fail.
        for (const ledger::RegionalSettings& regional : fuzz::kSettings)
            static_cast<void>(ledger::NumberText(*count, regional));
    }
    CheckDeposit(tallies, input);
    return 0;
}
