// SPDX-License-Identifier: MIT
// Opens the History window once on the ledger in the current directory, as View > History does,
// draws it, and says what it shows: "rows=N", then "chart" when the chart was drawn, else "note:
// <the line in the chart's place>". For the linkage test, which runs it installed, with and without
// the chart module. Exit status 0 when the window opened.
#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <cstdio>
#include <filesystem>

#include "platform/services.h"
#include "windows/history/history_window.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    platform::Services services(std::filesystem::current_path());
    windows::HistoryWindow window(services);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    QCoreApplication::processEvents();
    // Drawn once, as the screen would show it.
    (void)window.grab();
    std::printf("rows=%d\n", window.findChild<QTableView*>()->model()->rowCount());
    if (window.findChild<QWidget*>(QStringLiteral("Chart")) != nullptr) {
        std::printf("chart\n");
    } else {
        std::printf(
            "note: %s\n",
            window.findChild<QLabel*>(QStringLiteral("ChartNote"))->text().toUtf8().constData());
    }
    return 0;
}
