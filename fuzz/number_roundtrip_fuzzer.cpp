// SPDX-License-Identifier: MIT
// Numbers out to text and back in, under four regional settings:
//   ToNumber(FormatMoney(x)) is x cut to its kind's digits and then to cents;
//   ToNumber(NumberText(x)) is x cut to its kind's digits.
// The bytes give one double, one single and one 16-bit integer.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "ledger/mixed_value.h"
#include "ledger/number_to_text.h"
#include "ledger/text_to_number.h"

namespace {

using ledger::MoneyPattern;

// Reads `text` back; the outcome must be `expected`, or an overflow when that is empty.
void ExpectReadBack(const std::string& text, const std::optional<double>& expected,
                    const ledger::RegionalSettings& regional, const char* what,
                    const std::string& origin) {
    double back = 0;
    const std::string detail = origin + " -> " + fuzz::Escaped(text);
    try {
        back = ledger::ToNumber(text, regional);
    } catch (const ledger::LedgerError& error) {
        fuzz::Check(!expected && error.Kind() == ledger::ErrorKind::Overflow, what,
                    detail + " threw " + error.what());
        return;
    }
    fuzz::Check(expected && back == *expected, what,
                detail + " -> " + fuzz::Show(back) + ", expected " +
                    (expected ? fuzz::Show(*expected) : std::string("an overflow")));
}

template <class Number>
void CheckMoney(Number value, int digits, const ledger::RegionalSettings& regional) {
    for (const MoneyPattern pattern : {MoneyPattern::Plain, MoneyPattern::Padded}) {
        const std::string text = ledger::FormatMoney(value, pattern, regional);
        if (!std::isfinite(value)) continue;  // no caller formats these; it must not crash
        ExpectReadBack(text, fuzz::CutToCents(static_cast<double>(value), digits), regional,
                       "ToNumber(FormatMoney(x)) is x cut to its digits, then to cents",
                       fuzz::Show(static_cast<double>(value)));
    }
}

void CheckNumberText(const ledger::MixedValue& value, double exact, int digits,
                     const ledger::RegionalSettings& regional) {
    const std::string text = ledger::NumberText(value, regional);
    if (!std::isfinite(exact)) return;
    ExpectReadBack(text, fuzz::Parse(fuzz::Cut(exact, digits)), regional,
                   "ToNumber(NumberText(x)) is x cut to its digits", fuzz::Show(exact));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    const auto real = bytes.Take<double>();
    const auto single = bytes.Take<float>();
    const auto integer = bytes.Take<std::int16_t>();
    for (const ledger::RegionalSettings& regional : fuzz::kSettings) {
        CheckMoney(real, 15, regional);
        CheckMoney(single, 7, regional);
        CheckNumberText(ledger::MixedValue::Double(real), real, 15, regional);
        CheckNumberText(ledger::MixedValue::Single(single), static_cast<double>(single), 7,
                        regional);
        CheckNumberText(ledger::MixedValue::Integer(integer), integer, 15, regional);
        const std::string plain = ledger::NumberText(std::int64_t{integer} * 1000003, regional);
        ExpectReadBack(plain, static_cast<double>(std::int64_t{integer} * 1000003), regional,
                       "ToNumber(NumberText(n)) is n", std::to_string(integer));
    }
    return 0;
}
