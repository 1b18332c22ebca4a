// SPDX-License-Identifier: MIT
// What the writers write, the readers read back:
//   ParseBalance of BalanceFileText(b) is a single whose 7-digit text is b's;
//   ParseTallies of TalliesFileText(t) gives t's counts to 15 digits and its nickel count.
// The bytes give the balance and the five counts (each of the first four an empty value, an
// integer, a single or a double, as the transactions hand them over).
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "ledger/file_format.h"

namespace {

using ledger::MixedValue;

// The first byte picks the kind by its remainder, so a text never comes out: a byte of 6 gives 6 %
// 4 = 2, a single read from the next four bytes. Once the bytes have run out the kind byte reads
// as zero, which gives an empty count.
MixedValue TakeCount(fuzz::Bytes& bytes) {
    return fuzz::TakeNumberOfKind(bytes, bytes.Take<std::uint8_t>() % 4u);
}

// Only the two floating kinds can hold an infinity or NaN, so the rest pass.
bool IsFinite(const MixedValue& count) {
    if (count.GetKind() == MixedValue::Kind::Single) return std::isfinite(count.AsSingle());
    if (count.GetKind() == MixedValue::Kind::Double) return std::isfinite(count.AsDouble());
    return true;
}

// An empty count gives 0 here just as an integer 0 does, so CheckCount must tell the two apart by
// kind before it compares values.
double ValueOf(const MixedValue& count) {
    switch (count.GetKind()) {
        case MixedValue::Kind::Integer:
            return count.AsInteger();
        case MixedValue::Kind::Single:
            return static_cast<double>(count.AsSingle());
        case MixedValue::Kind::Double:
            return count.AsDouble();
        default:
            return 0;
    }
}

void CheckCount(const MixedValue& written, const MixedValue& read, const std::string& input) {
    if (written.GetKind() == MixedValue::Kind::Empty) {
        fuzz::Check(read.GetKind() == MixedValue::Kind::Empty, "an empty count stays empty", input);
        return;
    }
    // The kind is not kept: an integer 5 has to come back as a double 5. The detail is built even
    // when the check holds, so AsText is asked for only when the kind is Text.
    fuzz::Check(read.GetKind() == MixedValue::Kind::Double, "a count reads back as a double",
                input + ": " + fuzz::Show(ValueOf(written)) + " read back as kind " +
                    std::to_string(static_cast<int>(read.GetKind())) +
                    (read.GetKind() == MixedValue::Kind::Text ? " " + fuzz::Escaped(read.AsText())
                                                              : std::string()));
    const double value = ValueOf(written);
    // Both sides are cut alike, so digits past the fifteenth do not count: 0.30000000000000004 and
    // 0.3 both become 3.00000000000000e-01.
    fuzz::Check(fuzz::Parse(fuzz::Cut(read.AsDouble(), 15)) == fuzz::Parse(fuzz::Cut(value, 15)),
                "a count reads back to 15 digits",
                input + ": " + fuzz::Show(value) + " -> " + fuzz::Show(read.AsDouble()));
}

void CheckReadBack(float balance, const ledger::CoinTallies& tallies, const std::string& input) {
    float balanceBack = 0;
    fuzz::Check(fuzz::Returns(
                    [&] {
                        balanceBack =
                            ledger::ParseBalance(ledger::BalanceFileText(balance), "Bank.dat");
                    },
                    input),
                "the balance written reads back", input);
    // Comparing the singles themselves would be too strict: 16777216 and 16777220 are different
    // singles, yet both cut to 1.677722e+07.
    fuzz::Check(fuzz::Parse(fuzz::Cut(static_cast<double>(balanceBack), 7)) ==
                    fuzz::Parse(fuzz::Cut(static_cast<double>(balance), 7)),
                "the balance reads back to 7 digits",
                input + ": " + fuzz::Show(static_cast<double>(balance)) + " -> " +
                    fuzz::Show(static_cast<double>(balanceBack)));
    ledger::CoinTallies back;
    fuzz::Check(
        fuzz::Returns(
            [&] { back = ledger::ParseTallies(ledger::TalliesFileText(tallies), "ViziRida.dat"); },
            input),
        "the counts written read back", input);
    CheckCount(tallies.dollars, back.dollars, input);
    CheckCount(tallies.halfDollars, back.halfDollars, input);
    CheckCount(tallies.quarters, back.quarters, input);
    CheckCount(tallies.dimes, back.dimes, input);
    // The nickel count is a plain integer with no kind, so it must match exactly.
    fuzz::Check(back.nickels == tallies.nickels, "the nickel count reads back", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    // The order of these reads is the layout of an input; changing it gives saved inputs another
    // meaning. An input that ends early still runs, with zeros and empty counts for what is
    // lacking.
    const auto balance = bytes.Take<float>();
    ledger::CoinTallies tallies;
    tallies.dollars = TakeCount(bytes);
    tallies.halfDollars = TakeCount(bytes);
    tallies.quarters = TakeCount(bytes);
    tallies.dimes = TakeCount(bytes);
    tallies.nickels = bytes.Take<std::int16_t>();
    // The transactions never hand over an infinity or NaN: their arithmetic refuses them.
    if (!std::isfinite(balance)) return 0;
    for (const MixedValue* count :
         {&tallies.dollars, &tallies.halfDollars, &tallies.quarters, &tallies.dimes}) {
        if (!IsFinite(*count)) return 0;
    }
    const std::string input = "balance " + fuzz::Show(static_cast<double>(balance));
    CheckReadBack(balance, tallies, input);
    return 0;
}
