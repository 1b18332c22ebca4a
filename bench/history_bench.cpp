// SPDX-License-Identifier: MIT
// The History window opening on a history of 100,000 bookings, from the View menu entry to the
// window's first frame with its table and its chart drawn.
//
//   moneysock_history_bench --first-open   one first opening in this fresh process, the chart
//                                          module's loading included: prints first_open_ms=
//   moneysock_history_bench [benchmark flags]   every later opening (BM_OpenHistory)
//   moneysock_history_bench --write-ledger      writes the ledger into a new directory here and
//                                          prints its path, for the opening timed from outside
//
// The history is written by the benchmark itself, a booking a minute, as the program writes it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QTableView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/fonts.h"
#include "platform/services.h"
#include "windows/history/history_window.h"
#include "windows/main/bank_form.h"

using namespace Qt::Literals::StringLiterals;

namespace {

namespace fs = std::filesystem;

constexpr int kBookings = 100'000;

fs::path MakeLedger() {
    const char* base = std::getenv("MONEYSOCK_BENCH_DIR");
    std::string pattern = (fs::path(base ? base : ".") / "bench-history-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    const fs::path directory = fs::absolute(pattern);
    std::ofstream(directory / "Bank.dat", std::ios::binary) << "0\r\n";
    std::ofstream(directory / "ViziRida.dat", std::ios::binary) << "0\r\n0\r\n0\r\n0\r\n0\r\n";
    std::ofstream history(directory / "History.csv", std::ios::binary);
    history << "Time,Operation,Dollars,Half-Dollars,Quarters,Dimes,Nickels,Amount,Balance\r\n";
    long cents = 0;
    char line[160];
    for (int i = 0; i < kBookings; ++i) {
        // Deposits with a withdrawal every fifth booking, one a minute from December 1, 2026.
        const int dollars = i % 5 == 4 ? -(i % 7) : i % 9;
        const int quarters = i % 5 == 4 ? -(i % 3) : i % 11;
        const long amount = dollars * 100L + quarters * 25L;
        cents += amount;
        // December 2026, then January and February 2027.
        const int minute = i % 60, hour = (i / 60) % 24, day = i / 1440;
        const int year = day < 31 ? 2026 : 2027;
        const int month = day < 31 ? 12 : day < 62 ? 1 : 2;
        const int dayOfMonth = day < 31 ? day + 1 : day < 62 ? day - 30 : day - 61;
        std::snprintf(line, sizeof line,
                      "%d-%02d-%02dT%02d:%02d:00+01:00,%s,%d,0,%d,0,0,%ld.%02ld,%ld.%02ld\r\n",
                      year, month, dayOfMonth, hour, minute,
                      i == 0       ? "Opening"
                      : amount < 0 ? "Withdrawal"
                                   : "Deposit",
                      dollars, quarters, amount / 100, std::labs(amount % 100), cents / 100,
                      std::labs(cents % 100));
        history << line;
    }
    return directory;
}

// Runs the event loop until the window has painted its table and its chart at least once:
// paint events are handled inside the event loop, so when it returns after them, they are done.
class FirstFrame final : public QObject {
public:
    explicit FirstFrame(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~FirstFrame() override { qApp->removeEventFilter(this); }

    void Wait() {
        while (!(painted_.count(u"Table"_s) != 0 && painted_.count(u"Chart"_s) != 0)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            // The table and the chart paint into their viewports.
            for (QObject* at = watched; at != nullptr; at = at->parent()) {
                if (at == window_) break;
                if (!at->objectName().isEmpty()) {
                    painted_.insert(at->objectName());
                    break;
                }
            }
        }
        return false;
    }

private:
    QWidget* window_;
    std::set<QString> painted_;
};

void BM_OpenHistory(benchmark::State& state) {
    const fs::path directory = MakeLedger();
    {
        platform::Services services(directory);
        for (auto _ : state) {
            auto* window = new windows::HistoryWindow(services);
            FirstFrame frame(window);
            window->show();
            frame.Wait();
            if (window->findChild<QTableView*>()->model()->rowCount() != kBookings) {
                state.SkipWithError("the table does not hold every booking");
            }
            delete window;
        }
    }
    fs::remove_all(directory);
}
BENCHMARK(BM_OpenHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

// The user's first opening: the menu entry chosen in a program that has not shown a chart yet.
int FirstOpen() {
    const fs::path directory = MakeLedger();
    int status = 0;
    {
        platform::Services services(directory);
        windows::BankForm form(services);
        form.show();
        QCoreApplication::processEvents();
        auto* entry = form.findChild<QAction*>(u"mnuHistory"_s);
        const auto begin = std::chrono::steady_clock::now();
        entry->trigger();
        auto* window = form.findChild<windows::HistoryWindow*>();
        if (window == nullptr) {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* history = qobject_cast<windows::HistoryWindow*>(top)) window = history;
            }
        }
        if (window == nullptr) {
            status = 1;
        } else {
            FirstFrame frame(window);
            frame.Wait();
            const auto end = std::chrono::steady_clock::now();
            std::printf("first_open_ms=%.2f\n",
                        std::chrono::duration<double, std::milli>(end - begin).count());
        }
    }
    fs::remove_all(directory);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    platform::InstallFontSubstitutes();
    if (argc == 2 && std::strcmp(argv[1], "--first-open") == 0) return FirstOpen();
    if (argc == 2 && std::strcmp(argv[1], "--write-ledger") == 0) {
        std::printf("%s\n", MakeLedger().c_str());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
