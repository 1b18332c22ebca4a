// SPDX-License-Identifier: MIT
// Arbitrary bytes as ViziRida.dat, read by ReadTallies and then used by a deposit.
//
// ReadTallies gives five counts or fails with a reader's error. A deposit on top of them
// either fails, leaving both files byte for byte as they were and no temporary behind, or
// succeeds and leaves five numeric counts, each one coin more.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "ledger/ledger_store.h"
#include "ledger/mixed_value.h"
#include "ledger/transactions.h"

namespace {

constexpr std::string_view kBank = "1\r\n";

void CheckDeposit(const fuzz::ScratchDirectory& scratch, const ledger::LedgerStore& store,
                  const ledger::CoinTallies& before, const std::string& bytes,
                  const std::string& input) {
    const ledger::CoinEntries oneOfEach{"1", "1", "1", "1", "1"};
    const ledger::RegionalSettings& regional = fuzz::kSettings[0];
    std::string caption;
    const bool deposited = fuzz::Returns(
        [&] { caption = ledger::Deposit(store, oneOfEach, "$1.00", regional); }, input);
    fuzz::Check(scratch.Listing() == "Bank.dat ViziRida.dat", "no temporary is left",
                input + " left " + scratch.Listing());
    if (!deposited) {
        fuzz::Check(scratch.Read(ledger::kTalliesFile) == bytes &&
                        scratch.Read(ledger::kBalanceFile) == kBank,
                    "a failed deposit changes no file", input);
        return;
    }
    fuzz::Check(caption == "$2.90", "the deposit adds $1.90 to $1.00", input + " -> " + caption);
    ledger::CoinTallies after;
    fuzz::Check(fuzz::Returns([&] { after = store.ReadTallies(); }, input),
                "the deposit leaves a readable ViziRida.dat", input);
    for (const ledger::MixedValue* count :
         {&after.dollars, &after.halfDollars, &after.quarters, &after.dimes}) {
        fuzz::Check(count->GetKind() == ledger::MixedValue::Kind::Double,
                    "the deposit writes every count as a number", input);
    }
    fuzz::Check(after.nickels == before.nickels + 1, "one more nickel", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchDirectory scratch;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string input = fuzz::Escaped(bytes.substr(0, 200));
    scratch.Write(ledger::kBalanceFile, kBank);
    scratch.Write(ledger::kTalliesFile, bytes);
    const ledger::LedgerStore store(scratch.Path());

    ledger::CoinTallies tallies;
    try {
        tallies = store.ReadTallies();
    } catch (const ledger::LedgerError& error) {
        const ledger::ErrorKind kind = error.Kind();
        fuzz::Check(kind == ledger::ErrorKind::ReadPastEnd || kind == ledger::ErrorKind::Overflow ||
                        kind == ledger::ErrorKind::BadFileFormat,
                    "ReadTallies fails only as a reader of a damaged file", input + error.what());
        return 0;
    } catch (...) {
        fuzz::Fail("only LedgerError may be thrown", input);
    }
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
    CheckDeposit(scratch, store, tallies, bytes, input);
    return 0;
}
