// SPDX-License-Identifier: MIT
// A deposit through the main window, as the user makes it: BankForm's Add button clicked with
// an entry typed, so the handler reads the boxes and the balance label, the core deposits, both
// files are committed durably and the label is written back. The ledger benchmarks linked into
// the same binary give the durable two-file limit and the non-durable floor beside it, run
// interleaved with it (bench/run passes --benchmark_enable_random_interleaving). Beside it, how
// late the shown clock turns to each new second.
#include <QtCore/qtestsupport_core.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fonts.h"
#include "platform/services.h"
#include "windows/main/bank_form.h"

using namespace Qt::Literals::StringLiterals;

namespace {

namespace fs = std::filesystem;

// Beside the build, on the disk a user's ledger would be on (as the ledger benchmarks do);
// MONEYSOCK_BENCH_DIR overrides it.
fs::path MakeLedger() {
    const char* base = std::getenv("MONEYSOCK_BENCH_DIR");
    std::string pattern = (fs::path(base ? base : ".") / "bench-window-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    const fs::path directory = fs::absolute(pattern);
    std::ofstream(directory / "Bank.dat", std::ios::binary) << "0\r\n";
    std::ofstream(directory / "ViziRida.dat", std::ios::binary) << "0\r\n0\r\n0\r\n0\r\n0\r\n";
    return directory;
}

void BM_DepositThroughBankForm(benchmark::State& state) {
    const fs::path directory = MakeLedger();
    {
        platform::Services services(directory);
        windows::BankForm form(services);
        form.show();
        QCoreApplication::processEvents();
        form.findChild<QLineEdit*>(u"TextDol"_s)->setText(u"3"_s);
        form.findChild<QLineEdit*>(u"TextQ"_s)->setText(u"2"_s);
        auto* add = form.findChild<QPushButton*>(u"Add"_s);
        const auto* balance = form.findChild<QLabel*>(u"LabelBal"_s);
        const QString before = balance->text();
        for (auto _ : state) add->click();
        // A failed deposit would have shown a box and left the label alone.
        if (balance->text() == before) state.SkipWithError("the deposit did not change LabelBal");
    }
    fs::remove_all(directory);
}
BENCHMARK(BM_DepositThroughBankForm)->Unit(benchmark::kMicrosecond)->UseRealTime();

// How late the shown clock turns to a new second: each iteration waits for the next change of
// the clock's caption and takes the milliseconds past the whole second at which it came. The
// timer ticks every 250 ms, so the lag stays below that plus the event loop's delay.
void MeasureClockLag(benchmark::State& state, windows::BankForm& form) {
    auto* showTime = form.findChild<QAction*>(u"mnuTime"_s);
    const auto* clock = form.findChild<QLabel*>(u"Clock"_s);
    if (showTime == nullptr || clock == nullptr) return state.SkipWithError("no clock");
    showTime->trigger();
    if (!QTest::qWaitFor([&] { return !clock->text().isEmpty(); }, 2000)) {
        return state.SkipWithError("the clock shows nothing");
    }
    double lagSum = 0;
    int lagMax = 0;
    for (auto _ : state) {
        const QString before = clock->text();
        if (!QTest::qWaitFor([&] { return clock->text() != before; }, 3000)) {
            return state.SkipWithError("the clock stopped");
        }
        const int lag = QTime::currentTime().msec();
        lagSum += lag;
        lagMax = std::max(lagMax, lag);
    }
    state.counters["lag_ms"] = lagSum / static_cast<double>(state.iterations());
    state.counters["lag_max_ms"] = lagMax;
}

void BM_ClockLagAfterANewSecond(benchmark::State& state) {
    const fs::path directory = MakeLedger();
    {
        platform::Services services(directory);
        windows::BankForm form(services);
        form.show();
        MeasureClockLag(state, form);
    }
    fs::remove_all(directory);
}
BENCHMARK(BM_ClockLagAfterANewSecond)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    platform::InstallFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
