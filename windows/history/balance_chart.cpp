// SPDX-License-Identifier: MIT
#include "windows/history/balance_chart.h"

#include <QColor>
#include <QCoreApplication>
#include <QLocale>
#include <QPalette>
#include <QString>
#include <string>
#include <vector>

#include "platform/module_entry.h"
#include "platform/qt_text.h"
#include "windows/history/chart_module.h"

namespace windows {
namespace {

// Both failure paths below end here, a module that does not open and one that returns null, so the
// caller meets one exception type with the same opening words. [[noreturn]] lets them go on
// without a return of their own.
[[noreturn]] void ThrowNoChart(const QString& reason) {
    throw ChartError(platform::ToUtf8(
        QCoreApplication::translate("ChartModule", "The chart cannot be shown: %1").arg(reason)));
}

// The chart module's entry point, opened on the first chart and kept for the rest of the run.
// A failed attempt is not remembered, so a module installed later is found then.
MoneysockMakeChartFunction OpenChartModule() {
    // Set only once OpenModuleEntry has returned. A throw leaves it null, and that is what makes
    // the next call try again.
    static MoneysockMakeChartFunction entry = nullptr;
    if (entry != nullptr) return entry;
    try {
        // The cast checks nothing. Only the number in kChartEntryPoint ties this signature to the
        // module's, so structs changed under the same name would be read with the wrong layout.
        entry = reinterpret_cast<MoneysockMakeChartFunction>(platform::OpenModuleEntry(
            MONEYSOCK_BUILD_CHART_MODULE, MONEYSOCK_INSTALLED_CHART_MODULE, kChartEntryPoint,
            {QCoreApplication::translate("ChartModule", "the chart module cannot be loaded (%1)"),
             QCoreApplication::translate("ChartModule",
                                         "the chart module %1 is of another version (%2)")}));
    } catch (const platform::ModuleError& error) {
        ThrowNoChart(platform::ToQString(error.what()));
    }
    return entry;
}

}  // namespace

QWidget* MakeBalanceChart(const ChartData& data, const QPalette& palette, QWidget* parent) {
    const MoneysockMakeChartFunction make = OpenChartModule();

    std::vector<MoneysockChartPoint> points;
    points.reserve(data.points.size());
    for (const ChartPoint& point : data.points) points.push_back({point.time, point.balance});
    std::vector<MoneysockChartTick> ticks;
    ticks.reserve(data.ticks.size());
    for (const ChartTick& tick : data.ticks) {
        // The label's bytes stay in `data` and are not copied, so the size goes along with the
        // pointer.
        ticks.push_back({tick.value, tick.label.data(), tick.label.size()});
    }
    // Both byte arrays need names: the request keeps bare pointers into them and into the vectors
    // above, and all must live until `make` returns.
    const QLocale locale = QLocale::system();
    const QByteArray localeName = locale.name().toUtf8();
    const QByteArray dateFormat = locale.dateFormat(QLocale::ShortFormat).toUtf8();
    const MoneysockChartRequest request{
        .points = points.data(),
        .pointCount = points.size(),
        .timeFrom = data.timeFrom,
        .timeTo = data.timeTo,
        .ticks = ticks.data(),
        .tickCount = ticks.size(),
        .locale = localeName.constData(),
        .dateFormat = dateFormat.constData(),
        .background = palette.color(QPalette::Base).rgba(),
        .text = palette.color(QPalette::Text).rgba(),
        .line = palette.color(QPalette::Highlight).rgba(),
        .grid = palette.color(QPalette::Mid).rgba(),
        .parent = parent,
    };
    // Handed over as the callback's context and read only when no widget comes back.
    std::string failure;
    QWidget* chart = make(&request, &platform::KeepModuleFailure, &failure);
    if (chart == nullptr) ThrowNoChart(platform::ToQString(failure));
    return chart;
}

}  // namespace windows
