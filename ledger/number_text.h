// SPDX-License-Identifier: MIT
#pragma once

// Numbers in and out of text. Everything the user types passes through the readers here, and
// every number the program shows passes through FormatMoney or NumberText:
//
//   typed text --LeadingNumber--> does it count?   (period only, never regional)
//   typed text --ToNumber / ToInteger / ToCurrency--> double / int16 / FixedMoney (regional)
//   number --FormatMoney--> "$1,234.50"            (regional separators, literal dollar sign)
//   number --NumberText--> "1234.5", "1.234568E+07" (regional decimal, no grouping)
//
// The ledger files use a period-only form of their own (ledger_store.h), built on
// FileNumberText below.

#include <cstdint>
#include <string>
#include <string_view>

#include "ledger/fixed_money.h"
#include "ledger/mixed_value.h"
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

// The two money patterns: "$###,##0.00" and "   $###,##0.00".
enum class MoneyPattern { Plain, Padded };

// Money text: the value cut to the significant digits of its kind (7 for a single, 15 for a
// double), rounded to cents half away from zero, grouped in threes with the regional
// separators, behind the literal dollar sign. A negative amount gets the regional negative sign
// in front of everything; one that rounds to zero shows without it. Never throws.
//   1234.5f -> "$1,234.50" ; 123456.78f -> "$123,456.80" ; 2.675 -> "$2.68" ; -5.f -> "-$5.00"
//   12.5f, Padded -> "   $12.50" ; -5.f, Padded -> "-   $5.00"
[[nodiscard]] std::string FormatMoney(float value, MoneyPattern pattern,
                                      const RegionalSettings& regional);
[[nodiscard]] std::string FormatMoney(double value, MoneyPattern pattern,
                                      const RegionalSettings& regional);

// A plain number as text: integers as digits; a single to 7 and a double to 15 significant
// digits without trailing zeros or grouping, with the regional decimal separator only when a
// fraction remains; exponent form from 1E+07 (single) or 1E+15 (double) up and below 0.0001.
// A text is returned unchanged, empty as "". Never throws.
//   Integer(-3) -> "-3" ; Double(0.1 + 0.2) -> "0.3" ; Double(1e15) -> "1E+15"
//   Single(12345678) -> "1.234568E+07" ; German: Double(2.5) -> "2,5"
[[nodiscard]] std::string NumberText(const MixedValue& value, const RegionalSettings& regional);
[[nodiscard]] std::string NumberText(std::int64_t value, const RegionalSettings& regional);

// The number form of the ledger files and of NumberText: at most `digits` significant digits,
// C's %G rule for the exponent form (E, sign, at least two digits), no trailing zeros, a zero
// in front of a fraction. Period and minus sign unless given.
//   (12.5, 7) -> "12.5" ; (-5.551115123125783e-17, 7) -> "-5.551115E-17" ; (1e7, 7) -> "1E+07"
[[nodiscard]] std::string FileNumberText(double value, int digits, std::string_view decimal = ".",
                                         std::string_view negative = "-");

}  // namespace ledger
