// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace windows {

class frmInterest;

namespace Module1 {

// Looks at the calculator's entries in the order rate, term, investment and stops at the first
// whose leading number is not greater than 0 (empty, zero, negative, no leading number): shows
// its message in a modal stop box ("Enter a value for the rate", "... the term", "... the
// investment"), moves the focus to that entry once the box is closed and returns 1. Returns 0,
// showing nothing, when all three count. Never changes the entries.
//   "" / "" / "" -> rate message, 1 ; "8" / "0.4" / "1,000" -> 0 ; "$5" / "10" / "1" -> 1
[[nodiscard]] std::int16_t CheckEntries(frmInterest& form);

}  // namespace Module1
}  // namespace windows
