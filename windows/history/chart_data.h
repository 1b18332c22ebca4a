// SPDX-License-Identifier: MIT
#pragma once

// What the balance chart shows, worked out from the history's rows before any chart library is
// touched: the line's points (thinned to what a screen can show), the ranges of its two axes
// with the balance axis' money labels, and the same picture in words for screen readers.

#include <QString>
#include <cstddef>
#include <string>
#include <vector>

#include "ledger/history_format.h"
#include "ledger/regional_settings.h"

namespace windows {

struct ChartPoint {
    double time = 0;  // milliseconds since 1970, UTC
    double balance = 0;

    friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

struct ChartTick {
    double value = 0;
    std::string label;  // money text

    friend bool operator==(const ChartTick&, const ChartTick&) = default;
};

struct ChartData {
    std::vector<ChartPoint> points;
    double timeFrom = 0;
    double timeTo = 0;
    std::vector<ChartTick> ticks;  // ascending; the first and the last bound the balance axis
};

// How many columns the line is thinned to: more than any screen is wide.
inline constexpr std::size_t kChartColumns = 2000;

// The chart of `rows` (in file order). Rows are split into `columns` equal spans of time; a span
// with more than two rows keeps its lowest and its highest balance, in their order, and the
// first and the last row are always kept, so the line reaches every extreme the full line
// does. The time axis spans the rows (a single instant gets a day on each side); the balance
// axis runs between round steps of 1, 2 or 5 times a power of ten that hold every balance,
// each labelled with its money text.
//   balances 0, 15.34, 20 -> ticks $0.00 $5.00 ... $20.00
//   one balance 12.34     -> ticks $11.80 $12.00 ... $13.00 (a dollar around it)
[[nodiscard]] ChartData ChartOf(const std::vector<ledger::HistoryRow>& rows,
                                const ledger::RegionalSettings& regional,
                                std::size_t columns = kChartColumns);

// The chart in words, with the dates of the first, last, highest and lowest balance (each the
// first row that holds it) on the day of the booking's own clock, in English:
//   "Balance from $0.00 on December 1, 2026 to $15.34 on December 25, 2026; highest $20.00
//    on December 20, 2026; lowest $0.00 on December 1, 2026."
//   one row -> "Balance $12.34 on December 25, 2026."   no rows -> "No bookings yet"
[[nodiscard]] QString ChartDescription(const std::vector<ledger::HistoryRow>& rows,
                                       const ledger::RegionalSettings& regional);

}  // namespace windows
