// SPDX-License-Identifier: MIT
// The chart's points, axes and words, worked out from the history's rows.
#include "windows/history/chart_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/regional_styles.h"
#include "windows/history/history_model.h"

namespace {

using ledger::HistoryOperation;
using ledger::HistoryRow;

// 2026-12-01 00:00:00 UTC.
constexpr std::int64_t kDecember1 = 1'796'083'200;
constexpr std::int64_t kDay = 86'400;

HistoryRow Row(std::int64_t seconds, double balance, int offset = 0) {
    HistoryRow row;
    row.secondsSinceEpoch = seconds;
    row.utcOffsetSeconds = offset;
    row.balance = balance;
    return row;
}

std::vector<std::string> Labels(const windows::ChartData& chart) {
    std::vector<std::string> labels;
    for (const auto& tick : chart.ticks) labels.push_back(tick.label);
    return labels;
}

TEST(ChartOf, LabelsTheBalanceAxisInRoundMoneySteps) {
    const struct {
        std::vector<double> balances;
        ledger::RegionalSettings regional;
        std::vector<std::string> labels;
    } cases[] = {
        {{0, 15.34, 20}, test_support::kUs, {"$0.00", "$5.00", "$10.00", "$15.00", "$20.00"}},
        // a flat line gets a dollar around it
        {{12.34},
         test_support::kUs,
         {"$11.80", "$12.00", "$12.20", "$12.40", "$12.60", "$12.80", "$13.00"}},
        // negative balances, regional signs and separators
        {{-1500, 2500},
         test_support::kOdd,
         {"\u2212$2\u2019000\u00B700", "\u2212$1\u2019000\u00B700", "$0\u00B700",
          "$1\u2019000\u00B700", "$2\u2019000\u00B700", "$3\u2019000\u00B700"}},
        // cents: steps of 1, 2 or 5 times a power of ten, never a sum that drifts
        {{0.1, 0.3}, test_support::kUs, {"$0.10", "$0.15", "$0.20", "$0.25", "$0.30"}},
    };
    for (const auto& c : cases) {
        std::vector<HistoryRow> rows;
        for (double balance : c.balances)
            rows.push_back(Row(kDecember1 + kDay * std::ssize(rows), balance));
        const windows::ChartData chart = windows::ChartOf(rows, c.regional);
        SCOPED_TRACE(c.labels.front());
        EXPECT_EQ(Labels(chart), c.labels);
        EXPECT_LE(chart.ticks.front().value,
                  *std::min_element(c.balances.begin(), c.balances.end()));
        EXPECT_GE(chart.ticks.back().value,
                  *std::max_element(c.balances.begin(), c.balances.end()));
    }
}

TEST(ChartOf, TimeAxisSpansTheRowsAndASingleInstantGetsADayEachSide) {
    const windows::ChartData two =
        windows::ChartOf({Row(kDecember1, 1), Row(kDecember1 + 5 * kDay, 2)}, test_support::kUs);
    EXPECT_EQ(two.timeFrom, kDecember1 * 1000.0);
    EXPECT_EQ(two.timeTo, (kDecember1 + 5 * kDay) * 1000.0);
    const windows::ChartData one = windows::ChartOf({Row(kDecember1, 1)}, test_support::kUs);
    EXPECT_EQ(one.timeFrom, (kDecember1 - kDay) * 1000.0);
    EXPECT_EQ(one.timeTo, (kDecember1 + kDay) * 1000.0);
    EXPECT_EQ(one.points, (std::vector<windows::ChartPoint>{{kDecember1 * 1000.0, 1}}));
    EXPECT_TRUE(windows::ChartOf({}, test_support::kUs).points.empty());
}

// A long history is thinned to a few points per column, yet keeps the first and the last row
// and every column's highest and lowest balance, so the line reaches every extreme.
TEST(ChartOf, ThinsALongHistoryAndKeepsEveryExtreme) {
    std::vector<HistoryRow> rows;
    for (int i = 0; i < 100'000; ++i) {
        rows.push_back(Row(kDecember1 + i * 60, (i * 7919) % 1000 / 10.0));
    }
    rows[54'321].balance = 5000;  // one spike
    rows[77'777].balance = -300;  // one dip
    const windows::ChartData chart = windows::ChartOf(rows, test_support::kUs, 100);
    EXPECT_LE(chart.points.size(), 202u);
    EXPECT_EQ(chart.points.front(), (windows::ChartPoint{kDecember1 * 1000.0, 0}));
    EXPECT_EQ(chart.points.back().time, rows.back().secondsSinceEpoch * 1000.0);
    const auto has = [&](const HistoryRow& row) {
        return std::find(chart.points.begin(), chart.points.end(),
                         windows::ChartPoint{row.secondsSinceEpoch * 1000.0, row.balance}) !=
               chart.points.end();
    };
    EXPECT_TRUE(has(rows[54'321]));
    EXPECT_TRUE(has(rows[77'777]));
    EXPECT_TRUE(std::is_sorted(chart.points.begin(), chart.points.end(),
                               [](const auto& a, const auto& b) { return a.time < b.time; }));
    // A short history is drawn point for point.
    const std::vector<HistoryRow> few(rows.begin(), rows.begin() + 50);
    EXPECT_EQ(windows::ChartOf(few, test_support::kUs, 100).points.size(), 50u);
}

TEST(ChartDescription, SaysTheLineInWords) {
    const std::int64_t december25 = kDecember1 + 24 * kDay + 14 * 3600;
    const std::vector<HistoryRow> rows = {
        Row(kDecember1 + 9 * 3600, 0),
        Row(kDecember1 + 19 * kDay, 20),
        Row(kDecember1 + 20 * kDay, 0),
        Row(december25, 15.34),
    };
    EXPECT_EQ(windows::ChartDescription(rows, test_support::kUs).toStdString(),
              "Balance from $0.00 on December 1, 2026 to $15.34 on December 25, 2026; highest "
              "$20.00 on December 20, 2026; lowest $0.00 on December 1, 2026.");
    EXPECT_EQ(windows::ChartDescription({rows.back()}, test_support::kGerman).toStdString(),
              "Balance $15,34 on December 25, 2026.");
    EXPECT_EQ(windows::ChartDescription({}, test_support::kUs).toStdString(), "No bookings yet");
    // The day is the one the booking's own clock showed: 23:30 UTC is the next day at +01:00.
    EXPECT_EQ(
        windows::ChartDescription({Row(kDecember1 + 23 * 3600 + 1800, 1, 3600)}, test_support::kUs)
            .toStdString(),
        "Balance $1.00 on December 2, 2026.");
}

}  // namespace
