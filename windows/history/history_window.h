// SPDX-License-Identifier: MIT
#pragma once

// The History window: every booking of the ledger, as a chart of the balance over time above a
// table of the bookings, newest first. It reads the history through the store when it is built
// and again whenever the main window books while it is open:
//
//   BankForm --new HistoryWindow--> Form_Load --ReadHistory--> HistoryModel --> Table
//                                                     \--> ChartOf --> MakeBalanceChart --> Chart
//   BankForm after Add / Subtract --> Refresh (the same, the new rows inserted at the top)
//   Ctrl+C in the table --> the selected rows with the header, tab-separated, on the clipboard
//   Escape / Close / close box --> deleted (Qt::WA_DeleteOnClose)
//
// In the chart's place the window says "No bookings yet" for an empty or missing history, and
// names the chart module and the reason when the module cannot be loaded; a line that cannot
// be read is named above the table, and the rows that can be read are shown. Qt Charts is
// loaded by the chart module only, the first time a chart is shown.

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace platform {
struct Services;
}

namespace windows {

class HistoryModel;

class HistoryWindow final : public QWidget {
    Q_OBJECT

public:
    // Builds the window and reads the history. Throws what ReadHistory throws (History.csv
    // unreadable); a missing file is an empty history.
    explicit HistoryWindow(platform::Services& services, QWidget* parent = nullptr);

    // Reads the history again and shows it. Throws what ReadHistory throws; the window then
    // keeps what it showed.
    void Refresh();

private:
    void BuildControls();
    void Form_Load();
    void ShowChart();
    void CloseButton_Click();
    void Copy_Click();

    platform::Services& services_;
    HistoryModel* model_ = nullptr;

    QVBoxLayout* chartPlace_ = nullptr;
    QWidget* Chart = nullptr;
    QLabel* ChartNote = nullptr;
    QLabel* Problem = nullptr;
    QTableView* Table = nullptr;
    QPushButton* CloseButton = nullptr;
};

}  // namespace windows
