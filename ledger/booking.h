// SPDX-License-Identifier: MIT
#pragma once

// What a deposit or a withdrawal tells the history beside the pair it commits, and when it
// happened. The transactions fill a Booking from their arithmetic; the store stamps it with
// its clock and writes it as History.csv's next row (ledger_store.h).

#include <array>
#include <cstdint>
#include <functional>

#include "ledger/history_format.h"

namespace ledger {

struct Booking {
    HistoryOperation operation = HistoryOperation::Deposit;
    std::array<double, 5> coins{};  // the change of each count: a withdrawal's are negative
    double amount = 0;              // the coins' value, negative for a withdrawal
    // Where the booking started, for the Opening row of a history that has none yet: the
    // balance text read as a number, and the stored counts as numbers.
    double balanceBefore = 0;
    std::array<double, 5> countsBefore{};
};

// An instant and the local offset from UTC in force at it.
struct BookingTime {
    std::int64_t secondsSinceEpoch = 0;
    int utcOffsetSeconds = 0;
};

using BookingClock = std::function<BookingTime()>;

// The system's time now and the local offset at it, asked of the C library each time (the
// time zone read afresh, so that a change of TZ or of the zone's rules shows at the next call).
//   TZ=Europe/Berlin at 2026-12-25T13:03:07Z -> {1798203787, 3600}
[[nodiscard]] BookingTime LocalTimeNow();

}  // namespace ledger
