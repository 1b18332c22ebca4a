// SPDX-License-Identifier: MIT
#include "windows/history/chart_data.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "ledger/number_to_text.h"
#include "platform/clock_text.h"
#include "platform/qt_text.h"

using namespace Qt::Literals::StringLiterals;

namespace windows {
namespace {

constexpr double kMillisecondsPerDay = 86'400'000.0;
// About five labelled steps on the balance axis: enough to read a value off, few enough that
// the money texts never crowd each other at the window's smallest size.
constexpr double kWantedSteps = 5;

double Milliseconds(const ledger::HistoryRow& row) {
    return static_cast<double>(row.secondsSinceEpoch) * 1000.0;
}

// The smallest of 1, 2 and 5 times a power of ten that is at least `rough`.
double RoundStep(double rough) {
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= rough * (1 - 1e-9)) return factor * power;
    }
    return 10.0 * power;
}

std::vector<ChartTick> Ticks(double low, double high, const ledger::RegionalSettings& regional) {
    const auto tick = [&](double value) {
        return ChartTick{value, ledger::FormatMoney(value, ledger::MoneyPattern::Plain, regional)};
    };
    if (!std::isfinite(low) || !std::isfinite(high)) return {};
    if (high - low < 0.01) {
        // A flat line sits in the middle of a dollar's span.
        low -= 0.5;
        high += 0.5;
    }
    const double step = RoundStep((high - low) / kWantedSteps);
    const double first = std::floor(low / step + 1e-9);
    const double count = std::ceil(high / step - 1e-9) - first;
    // Beyond the digits a double holds the steps are no longer apart: the bounds alone then.
    if (!(count >= 1 && count <= 4 * kWantedSteps)) return {tick(low), tick(high)};
    std::vector<ChartTick> ticks;
    for (int i = 0; i <= static_cast<int>(count); ++i) {
        // Each a multiple of the step, not a running sum, so no error builds up.
        ticks.push_back(tick((first + i) * step));
    }
    return ticks;
}

// The booking's day as its own clock showed it.
QDate BookingDay(const ledger::HistoryRow& row) {
    return QDateTime::fromSecsSinceEpoch(row.secondsSinceEpoch, Qt::OffsetFromUTC,
                                         row.utcOffsetSeconds)
        .date();
}

QString MoneyOn(const ledger::HistoryRow& row, const ledger::RegionalSettings& regional) {
    return QCoreApplication::translate("ChartDescription", "%1 on %2")
        .arg(platform::ToQString(
                 ledger::FormatMoney(row.balance, ledger::MoneyPattern::Plain, regional)),
             platform::EnglishDateText(BookingDay(row)));
}

}  // namespace

ChartData ChartOf(const std::vector<ledger::HistoryRow>& rows,
                  const ledger::RegionalSettings& regional, std::size_t columns) {
    ChartData chart;
    if (rows.empty()) return chart;
    const auto [earliest, latest] = std::minmax_element(
        rows.begin(), rows.end(),
        [](const auto& a, const auto& b) { return a.secondsSinceEpoch < b.secondsSinceEpoch; });
    chart.timeFrom = Milliseconds(*earliest);
    chart.timeTo = Milliseconds(*latest);
    if (chart.timeTo <= chart.timeFrom) {
        chart.timeFrom -= kMillisecondsPerDay;
        chart.timeTo += kMillisecondsPerDay;
    }

    const double span =
        (chart.timeTo - chart.timeFrom) / static_cast<double>(std::max<std::size_t>(columns, 1));
    const auto column = [&](const ledger::HistoryRow& row) {
        return std::floor((Milliseconds(row) - chart.timeFrom) / span);
    };
    const auto point = [](const ledger::HistoryRow& row) {
        return ChartPoint{Milliseconds(row), row.balance};
    };
    // Runs of consecutive rows in one column; a run of more than two keeps its extremes.
    for (std::size_t begin = 0; begin < rows.size();) {
        std::size_t end = begin + 1;
        while (end < rows.size() && column(rows[end]) == column(rows[begin])) ++end;
        if (end - begin <= 2) {
            for (std::size_t i = begin; i < end; ++i) chart.points.push_back(point(rows[i]));
        } else {
            const auto first = rows.begin() + static_cast<std::ptrdiff_t>(begin);
            const auto last = rows.begin() + static_cast<std::ptrdiff_t>(end);
            const auto [low, high] = std::minmax_element(
                first, last, [](const auto& a, const auto& b) { return a.balance < b.balance; });
            const auto [a, b] = std::minmax(low, high);
            chart.points.push_back(point(*a));
            if (b != a) chart.points.push_back(point(*b));
        }
        begin = end;
    }
    if (chart.points.front() != point(rows.front())) {
        chart.points.insert(chart.points.begin(), point(rows.front()));
    }
    if (chart.points.back() != point(rows.back())) chart.points.push_back(point(rows.back()));

    const auto [low, high] =
        std::minmax_element(rows.begin(), rows.end(),
                            [](const auto& a, const auto& b) { return a.balance < b.balance; });
    chart.ticks = Ticks(low->balance, high->balance, regional);
    return chart;
}

QString ChartDescription(const std::vector<ledger::HistoryRow>& rows,
                         const ledger::RegionalSettings& regional) {
    if (rows.empty()) return QCoreApplication::translate("ChartDescription", "No bookings yet");
    if (rows.size() == 1)
        return QCoreApplication::translate("ChartDescription", "Balance %1.")
            .arg(MoneyOn(rows.front(), regional));
    // The first row of each extreme: max_element and min_element keep the first of equals.
    const auto byBalance = [](const auto& a, const auto& b) { return a.balance < b.balance; };
    const auto highest = std::max_element(rows.begin(), rows.end(), byBalance);
    const auto lowest = std::min_element(rows.begin(), rows.end(), byBalance);
    return QCoreApplication::translate("ChartDescription",
                                       "Balance from %1 to %2; highest %3; lowest %4.")
        .arg(MoneyOn(rows.front(), regional), MoneyOn(rows.back(), regional),
             MoneyOn(*highest, regional), MoneyOn(*lowest, regional));
}

}  // namespace windows
