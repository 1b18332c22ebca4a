// SPDX-License-Identifier: MIT
#pragma once

// Period-only number scanning shared by the typed-entry readers and the ledger file readers.

#include <optional>
#include <string_view>

namespace ledger {

// The longest beginning of `text` of the form [+-]digits[.digits][(e|E)[+-]digits], where a
// fraction may stand without integer digits (".5"). Empty when no digit can be read.
//   "5 coins" -> "5" ; "-1.5e3x" -> "-1.5e3" ; "1e" -> "1" ; "$5" -> ""
[[nodiscard]] std::string_view LeadingNumberText(std::string_view text) noexcept;

// True when `text` is wholly one number of that form.
[[nodiscard]] inline bool IsNumberText(std::string_view text) noexcept {
    return !text.empty() && LeadingNumberText(text).size() == text.size();
}

// The nearest float or double to a number text of that form (correctly rounded). Empty when
// the number lies beyond the type's range; a number too small for it gives 0 or a subnormal.
[[nodiscard]] std::optional<double> ParseDouble(std::string_view numberText) noexcept;
[[nodiscard]] std::optional<float> ParseSingle(std::string_view numberText) noexcept;

// Digits in base 16 or 8 from the start of `digits`, stopping at the first other character.
// A value that fits 16 bits is read as a signed 16-bit integer, one that fits 32 bits as a
// signed 32-bit one. Empty when there is no digit (*digitCount 0) or the value needs more
// than 32 bits.
//   ("FFFF", 16) -> -1 ; ("10", 16) -> 16 ; ("17", 8) -> 15 ; ("1FFFFFFFF", 16) -> empty
[[nodiscard]] std::optional<double> ParseRadix(std::string_view digits, int base,
                                               std::size_t* digitCount) noexcept;

}  // namespace ledger
