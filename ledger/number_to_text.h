// SPDX-License-Identifier: MIT
#pragma once

// Numbers to text: every number the program shows, prints or stores is written here.
//
//   money   --FormatMoney-->           "$1,234.50"             (regional separators, literal "$")
//   integer --NumberText-->            "-3"                    (regional negative sign)
//   double  --SignificantDigitsText--> "12.5", "1.234568E+07"  (period unless told otherwise)
//
// The ledger files use SignificantDigitsText with the period; NumberText of a MixedValue
// (mixed_value.h), and with it the tally window and the messages, use it with the regional
// decimal. The way back is text_to_number.h.

#include <cstdint>
#include <string>
#include <string_view>

#include "ledger/regional_settings.h"

namespace ledger {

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

// An integer as its digits, with the regional negative sign in front of a negative one and
// nothing else. Never throws.
//   21 -> "21" ; 1998 -> "1998" ; -3 -> "-3"
[[nodiscard]] std::string NumberText(std::int64_t value, const RegionalSettings& regional);

// A number to at most `digits` significant digits, the form of the ledger files and of
// NumberText: C's %G rule for the exponent form (E, sign, at least two digits), no trailing
// zeros, a zero in front of a fraction. Period and minus sign unless given.
//   (12.5, 7) -> "12.5" ; (-5.551115123125783e-17, 7) -> "-5.551115E-17" ; (1e7, 7) -> "1E+07"
[[nodiscard]] std::string SignificantDigitsText(double value, int digits,
                                                std::string_view decimal = ".",
                                                std::string_view negative = "-");

}  // namespace ledger
