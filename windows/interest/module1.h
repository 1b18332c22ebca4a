// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

class QLineEdit;

namespace windows::Module1 {

// Looks at the calculator's entry boxes in the order rate, term, investment and stops at the
// first whose leading number is not greater than 0 (empty, zero, negative, no leading number):
// shows its message in a modal stop box over the boxes' window ("Enter a value for the rate",
// "... the term", "... the investment"), moves the focus to that box once the box is closed and
// returns 1. Returns 0, showing nothing, when all three count. Never changes the entries.
//   "" / "" / "" -> rate message, 1 ; "8" / "0.4" / "1,000" -> 0 ; "$5" / "10" / "1" -> 1
[[nodiscard]] std::int16_t CheckEntries(QLineEdit* rate, QLineEdit* term, QLineEdit* investment);

}  // namespace windows::Module1
