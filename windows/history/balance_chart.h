// SPDX-License-Identifier: MIT
#pragma once

// The History window's chart: the chart data drawn by the chart module (chart_module.h),
// opened the first time a chart is made and kept for the rest of the run.

#include <stdexcept>

#include "windows/history/chart_data.h"

class QPalette;
class QWidget;

namespace windows {

// A chart that cannot be made. what() is the line the window shows in the chart's place.
class ChartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The chart of `data` as a child widget of `parent`, its colours taken from `palette` (the
// table's surface and text, the highlight for the line), its time axis' dates in the short form
// of the regional settings. Throws ChartError, whose message starts "The chart cannot be
// shown: " and gives the reason, when the chart module cannot be loaded, is of another version,
// or fails.
[[nodiscard]] QWidget* MakeBalanceChart(const ChartData& data, const QPalette& palette,
                                        QWidget* parent);

}  // namespace windows
