// SPDX-License-Identifier: MIT
#include "windows/history/balance_chart.h"

#include <QColor>
#include <QLibrary>
#include <QLocale>
#include <QPalette>
#include <QString>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/module_path.h"
#include "platform/qt_text.h"
#include "windows/history/chart_module.h"

namespace windows {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void ThrowNoChart(const std::string& reason) {
    throw ChartError("The chart cannot be shown: " + reason);
}

// The chart module's entry point, opened on the first chart and kept for the rest of the run.
// A failed attempt is not remembered, so a module installed later is found then. The module is
// found from the program's own real location only (see module_path.h).
MoneysockMakeChartFunction OpenChartModule() {
    static MoneysockMakeChartFunction entry = nullptr;
    if (entry != nullptr) return entry;
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) ThrowNoChart("the program cannot find its own location (" + error.message() + ")");
    const fs::path path =
        platform::ModulePath(executable, MONEYSOCK_BUILD_ROOT, MONEYSOCK_BUILD_CHART_MODULE,
                             MONEYSOCK_INSTALLED_CHART_MODULE);
    QLibrary library(QString::fromStdString(path.string()));
    if (!library.load()) {
        ThrowNoChart("the chart module cannot be loaded (" +
                     platform::ToUtf8(library.errorString()) + ")");
    }
    entry = reinterpret_cast<MoneysockMakeChartFunction>(library.resolve(kChartEntryPoint));
    if (entry == nullptr) {
        ThrowNoChart("the chart module " + path.string() + " is of another version (" +
                     platform::ToUtf8(library.errorString()) + ")");
    }
    return entry;
}

// Called by the module with the reason for a failure; it must not throw back into it.
void KeepFailure(void* context, const char* message) noexcept {
    try {
        static_cast<std::string*>(context)->assign(message);
    } catch (...) {
        // Out of memory: the empty reason still reports the failure.
    }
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
        ticks.push_back({tick.value, tick.label.data(), tick.label.size()});
    }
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
    std::string failure;
    QWidget* chart = make(&request, &KeepFailure, &failure);
    if (chart == nullptr) ThrowNoChart(failure);
    return chart;
}

}  // namespace windows
