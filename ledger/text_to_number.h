// SPDX-License-Identifier: MIT
#pragma once

// Text to numbers: every entry the user types and every field of the ledger files is read here.
//
//   typed text --LeadingNumber--> does it count?                (period only, never regional)
//   typed text --ToNumber / ToInteger / ToCurrency--> double / int16 / FixedMoney   (regional)
//   file field --LeadingNumberText, ParseDouble / ParseSingle--> double / float  (period only)
//
// The way back, numbers to text, is number_to_text.h. Neither direction knows MixedValue: it
// reads its text operands through ToNumber.

#include <cstdint>
#include <optional>
#include <string_view>

#include "ledger/fixed_money.h"
#include "ledger/regional_settings.h"

namespace ledger {

// The leading number of a typed entry, read with the period as decimal separator whatever the
// settings. Spaces, tabs and line feeds are ignored wherever they stand. "&H"/"&O" read hex or
// octal (16-bit values signed, then 32-bit). No digit gives 0. Never throws; a number beyond
// the double range gives plus or minus infinity, a hex or octal number beyond 32 bits gives 0.
//   " 7 " -> 7 ; "1 000" -> 1000 ; "1,000" -> 1 ; "$5" -> 0 ; "5 coins" -> 5 ; ".5" -> 0.5
//   "&H10" -> 16 ; "&HFFFF" -> -1 ; "1e2" -> 100
[[nodiscard]] double LeadingNumber(std::string_view text) noexcept;

// A whole text as the nearest double, in the regional form: white space around it; one sign
// (regional or ASCII) in front or directly after, or parentheses; the currency symbol (regional
// or "$") in front of the digits, before or after the sign, or after the digits; group
// separators among the integer digits; the decimal separator; an exponent; or &H/&O.
// Anything else throws TypeMismatch; a number beyond the double range throws Overflow.
//   "$1,234.50" -> 1234.5 ; "-$5.00" -> -5 ; "(5)" -> -5 ; "5-" -> -5 ; "8%" -> TypeMismatch
//   German settings: "2,5" -> 2.5 ; "1.000" -> 1000
[[nodiscard]] double ToNumber(std::string_view text, const RegionalSettings& regional);

// ToNumber, then rounded half to even to a 16-bit integer; outside the range throws Overflow.
//   "2.5" -> 2 ; "3.5" -> 4 ; "-2.5" -> -2 ; "32767.5" -> Overflow ; "-32768.5" -> -32768
[[nodiscard]] std::int16_t ToInteger(std::string_view text, const RegionalSettings& regional);

// ToNumber, then rounded to the nearest ten-thousandth (an exact tie goes to even); outside
// the FixedMoney range throws Overflow.
//   "1000" -> {10000000} ; "$2,500.75" -> {25007500} ; "0.123456" -> {1235} ; "1E15" -> Overflow
[[nodiscard]] FixedMoney ToCurrency(std::string_view text, const RegionalSettings& regional);

// The period-only form that LeadingNumber and the ledger file readers share: the longest
// beginning of `text` of the form [+-]digits[.digits][(e|E)[+-]digits], where a fraction may
// stand without integer digits (".5"). Empty when no digit can be read.
//   "5 coins" -> "5" ; "-1.5e3x" -> "-1.5e3" ; "1e" -> "1" ; "$5" -> ""
[[nodiscard]] std::string_view LeadingNumberText(std::string_view text) noexcept;

// True when `text` is wholly one number of that form.
[[nodiscard]] inline bool IsNumberText(std::string_view text) noexcept {
    return !text.empty() && LeadingNumberText(text).size() == text.size();
}

// The nearest double or float to a number text of that form (correctly rounded). Empty when
// the number lies beyond the type's range; a number too small for it gives 0 or a subnormal.
//   "0.1" -> 0.1 ; "1e400" -> empty ; "1e-400" -> 0
[[nodiscard]] std::optional<double> ParseDouble(std::string_view numberText) noexcept;
[[nodiscard]] std::optional<float> ParseSingle(std::string_view numberText) noexcept;

}  // namespace ledger
