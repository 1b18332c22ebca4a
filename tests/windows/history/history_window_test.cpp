// SPDX-License-Identifier: MIT
// The History window on real History.csv files: opened from the View menu, its table newest
// first, its chart drawn (pixels), the keyboard path, Ctrl+C, and what it says without rows.
#include "windows/history/history_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "ledger/transactions.h"
#include "tests/support/modal_box.h"
#include "tests/support/recording_file_system.h"
#include "tests/support/regional_styles.h"
#include "tests/windows/main/bank_form_fixture.h"
#include "windows/history/history_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr const char* kHeader =
    "Time,Operation,Dollars,Half-Dollars,Quarters,Dimes,Nickels,Amount,Balance\r\n";
// Three bookings at +01:00: the opening, a deposit, a withdrawal.
constexpr const char* kThreeBookings =
    "2026-12-01T09:00:00+01:00,Opening,0,0,0,0,0,0,0\r\n"
    "2026-12-20T10:00:00+01:00,Deposit,12,4,20,10,2,20,20\r\n"
    "2026-12-25T14:03:07+01:00,Withdrawal,-3,0,-5,0,-2.5,-4.35,15.65\r\n";

// The ledger's opening at $12.34, and a deposit of one dollar after it.
constexpr const char* kOpeningRow = "2026-12-01T09:00:00+01:00,Opening,0,0,0,0,0,0,12.34\r\n";
constexpr const char* kDepositRow = "2026-12-02T09:00:00+01:00,Deposit,1,0,0,0,0,1,13.34\r\n";

class HistoryWindowTest : public test_support::BankFormFixture {
public:
    ~HistoryWindowTest() override {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void WriteHistory(const std::string& rows) const {
        ledger_.Write("History.csv", std::string(kHeader) + rows);
    }

    windows::HistoryWindow& Show() {
        window_ = std::make_unique<windows::HistoryWindow>(services_);
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        window_->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        return *window_;
    }

    // The main window on a ledger whose history holds its opening, with the History window
    // opened from the View menu: that window's table, or null when it did not open.
    QTableView* OpenHistoryFromTheMenu() {
        WriteHistory(kOpeningRow);
        Open();
        Find<QAction>(u"mnuHistory")->trigger();
        windows::HistoryWindow* window = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            window = qobject_cast<windows::HistoryWindow*>(QApplication::activeWindow());
            return window != nullptr;
        }));
        return window != nullptr ? window->findChild<QTableView*>(u"Table"_s) : nullptr;
    }

    template <class Widget = QWidget>
    Widget* Part(const char16_t* name) const {
        return window_->findChild<Widget*>(QString::fromUtf16(name));
    }
    QTableView* Table() const { return Part<QTableView>(u"Table"); }
    [[nodiscard]] std::string Cell(int row, int column) const {
        return Table()->model()->index(row, column).data().toString().toStdString();
    }

    std::unique_ptr<windows::HistoryWindow> window_;
};

TEST_F(HistoryWindowTest, ViewMenuOpensOneHistoryWindowAfterTheInterestCalculator) {
    Open();
    std::vector<std::string> entries;
    for (const QAction* entry : Find<QMenu>(u"mnuView")->actions()) {
        entries.push_back(entry->text().toStdString());
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"Calender", "Interest Calculator", "&History",
                                                 "Show Time", "Show Date"}));
    const auto historyWindows = [] {
        int count = 0;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            count += window->windowTitle() == u"History"_s && window->isVisible();
        }
        return count;
    };
    auto* entry = Find<QAction>(u"mnuHistory");
    entry->trigger();
    entry->trigger();
    EXPECT_EQ(historyWindows(), 1);
    auto* shown = qobject_cast<windows::HistoryWindow*>(QApplication::activeWindow());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        shown = qobject_cast<windows::HistoryWindow*>(QApplication::activeWindow());
        return shown != nullptr;
    }));
    shown->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(historyWindows(), 0);
    entry->trigger();
    EXPECT_EQ(historyWindows(), 1);
}

TEST_F(HistoryWindowTest, TableShowsTheBookingsNewestFirstInTheRegionalSettings) {
    WriteHistory(kThreeBookings);
    services_.regional = [] { return test_support::kGerman; };
    Show();
    ASSERT_EQ(Table()->model()->rowCount(), 3);
    std::vector<std::string> header;
    for (int column = 0; column < Table()->model()->columnCount(); ++column) {
        header.push_back(
            Table()->model()->headerData(column, Qt::Horizontal).toString().toStdString());
    }
    EXPECT_EQ(header,
              (std::vector<std::string>{"Date and time", "Operation", "Dollars", "Half-Dollars",
                                        "Quarters", "Dimes", "Nickels", "Amount", "Balance"}));
    const std::vector<std::vector<std::string>> rows = {
        {"Withdrawal", "-3", "0", "-5", "0", "-2,5", "-$4,35", "$15,65"},
        {"Deposit", "12", "4", "20", "10", "2", "$20,00", "$20,00"},
        {"Opening", "0", "0", "0", "0", "0", "$0,00", "$0,00"},
    };
    for (int row = 0; row < 3; ++row) {
        std::vector<std::string> cells;
        for (int column = 1; column < 9; ++column) cells.push_back(Cell(row, column));
        EXPECT_EQ(cells, rows[static_cast<std::size_t>(row)]);
    }
}

// The time as the booking's own clock showed it, in the short form of the regional settings.
TEST(HistoryModel, ShowsTheBookingTimeInTheShortFormOfTheLocale) {
    ledger::HistoryRow row;
    row.secondsSinceEpoch = 1'798'203'787;  // 2026-12-25T13:03:07Z
    row.utcOffsetSeconds = 3600;
    const struct {
        const char* locale;
        const char* shown;
    } cases[] = {{"en_US", "12/25/26 2:03 PM"}, {"de_DE", "25.12.26 14:03"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        windows::HistoryModel model;
        model.SetRows({row}, test_support::kUs, QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(model.index(0, windows::HistoryModel::Time).data().toString().toStdString(),
                  c.shown);
    }
}

TEST_F(HistoryWindowTest, CtrlCCopiesTheSelectedRowsWithTheHeaderAsTabSeparatedText) {
    WriteHistory(kThreeBookings);
    Show();
    QTableView* table = Table();
    ASSERT_EQ(QApplication::focusWidget(), table);
    // The newest row is selected on opening; Ctrl+click adds the oldest.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      table->visualRect(table->model()->index(2, 1)).center());
    QApplication::clipboard()->clear();
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    const QString text = QApplication::clipboard()->text();
    const QStringList lines = text.split(u'\n');
    ASSERT_EQ(lines.size(), 4) << text.toStdString();
    EXPECT_EQ(lines[0].toStdString(),
              "Date and time\tOperation\tDollars\tHalf-Dollars\tQuarters\tDimes\tNickels\tAmount"
              "\tBalance");
    EXPECT_TRUE(lines[1].endsWith(u"\tWithdrawal\t-3\t0\t-5\t0\t-2.5\t-$4.35\t$15.65"_s))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(u"\tOpening\t0\t0\t0\t0\t0\t$0.00\t$0.00"_s))
        << lines[2].toStdString();
    EXPECT_EQ(lines[3], QString());
}

TEST_F(HistoryWindowTest, KeyboardReachesTheTableAndCloseAndEscapeCloses) {
    WriteHistory(kThreeBookings);
    Show();
    QTableView* table = Table();
    ASSERT_EQ(QApplication::focusWidget(), table);
    EXPECT_EQ(table->currentIndex().row(), 0);
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->currentIndex().row(), 1);
    EXPECT_EQ(table->selectionModel()->selectedRows().size(), 1);
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Part(u"CloseButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), table);
    QTest::keyClick(table, Qt::Key_Escape);
    EXPECT_FALSE(window_->isVisible());
    // Enter on the focused close button closes as well.
    Show();
    Part(u"CloseButton")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(window_->isVisible());
}

// An empty or missing history says so in the chart's place; a line that does not read is
// named, and the rows that do are shown.
TEST_F(HistoryWindowTest, SaysWhatIsMissingInsteadOfAnEmptyChart) {
    const struct {
        const char* name;
        const char* file;  // nullptr: no History.csv
        int rows;
        const char* note;     // the chart's place, or nullptr for a chart
        const char* problem;  // the line above the table, or nullptr
    } cases[] = {
        {"missing", nullptr, 0, "No bookings yet", nullptr},
        {"header only", kHeader, 0, "No bookings yet", nullptr},
        {"bad third line",
         "Time,Operation,Dollars,Half-Dollars,Quarters,Dimes,Nickels,Amount,Balance\r\n"
         "2026-12-01T09:00:00+01:00,Opening,0,0,0,0,0,0,0\r\n"
         "2026-12-02T09:00:00+01:00,Deposit,1,0,0,0,0\r\n"
         "2026-12-03T09:00:00+01:00,Deposit,1,0,0,0,0,1,1\r\n",
         2, nullptr, "Line 3 of History.csv cannot be read; the rows that can be read are shown."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file != nullptr) {
            ledger_.Write("History.csv", c.file);
        } else {
            std::filesystem::remove(ledger_.Path("History.csv"));
        }
        Show();
        EXPECT_EQ(Table()->model()->rowCount(), c.rows);
        auto* note = Part<QLabel>(u"ChartNote");
        EXPECT_EQ(note->isVisible(), c.note != nullptr);
        if (c.note != nullptr) {
            EXPECT_EQ(note->text().toStdString(), c.note);
        }
        EXPECT_EQ(Part(u"Chart") != nullptr, c.note == nullptr);
        auto* problem = Part<QLabel>(u"Problem");
        EXPECT_EQ(problem->isVisible(), c.problem != nullptr);
        if (c.problem != nullptr) {
            EXPECT_EQ(problem->text().toStdString(), c.problem);
        }
    }
}

// The chart, above the table, draws the balance line in the highlight colour and says it in
// words for screen readers.
TEST_F(HistoryWindowTest, ChartDrawsTheBalanceAboveTheTable) {
    WriteHistory(kThreeBookings);
    windows::HistoryWindow& window = Show();
    QWidget* chart = Part(u"Chart");
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(chart->isVisible());
    EXPECT_LT(chart->geometry().bottom(), Table()->geometry().top());
    EXPECT_EQ(chart->accessibleDescription().toStdString(),
              "Balance from $0.00 on December 1, 2026 to $15.65 on December 25, 2026; highest "
              "$20.00 on December 20, 2026; lowest $0.00 on December 1, 2026.");
    const QColor line = Table()->palette().color(QPalette::Highlight);
    const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect place = chart->geometry();
    // The columns of the chart that the line crosses, in its colour or nearly (the edges of
    // an antialiased line blend into the surface).
    const auto near = [&line](QRgb pixel) {
        return std::abs(qRed(pixel) - line.red()) + std::abs(qGreen(pixel) - line.green()) +
                   std::abs(qBlue(pixel) - line.blue()) <
               24;
    };
    int crossed = 0;
    for (int x = place.left(); x <= place.right(); ++x) {
        bool any = false;
        for (int y = place.top(); y <= place.bottom() && !any; ++y) any = near(picture.pixel(x, y));
        crossed += any;
    }
    // From the first booking's date to the last's: most of the chart's width.
    EXPECT_GE(crossed, place.width() * 2 / 3) << "no balance line drawn";
}

// An open window follows each booking of the main window.
TEST_F(HistoryWindowTest, AnOpenWindowFollowsEachBooking) {
    QTableView* table = OpenHistoryFromTheMenu();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->model()->rowCount(), 1);
    // What the booking leaves in the file, whoever wrote it, is what the window shows.
    WriteHistory(std::string(kOpeningRow) + kDepositRow);
    Box(u"TextDol")->setText(u"1"_s);
    Find<QPushButton>(u"Add")->click();
    EXPECT_EQ(Caption(), "$13.34");
    const std::size_t inFile = ledger::ParseHistory(ledger_.Read("History.csv")).rows.size();
    EXPECT_GE(inFile, 2u);
    EXPECT_EQ(static_cast<std::size_t>(table->model()->rowCount()), inFile);
    EXPECT_EQ(table->model()->index(0, windows::HistoryModel::Operation).data().toString(),
              u"Deposit"_s);
    EXPECT_NE(table->window()->findChild<QWidget*>(u"Chart"_s), nullptr);
    // The new bookings come in above the selected one, which stays selected.
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(static_cast<std::size_t>(selected.front().row()), inFile - 1);
    EXPECT_EQ(selected.front().siblingAtColumn(windows::HistoryModel::Operation).data().toString(),
              u"Opening"_s);
}

// A booking that changes the files but fails before the disk confirms it is still shown.
TEST_F(HistoryWindowTest, AnOpenWindowFollowsABookingTheDiskDidNotConfirm) {
    // The call that makes the balance rename durable, found in a deposit on a scratch ledger.
    std::size_t syncAfterRename = 0;
    {
        // With a history, as below: a first booking also creates the file.
        const test_support::TempLedger scratch;
        scratch.WriteLedger("12.34", test_support::kStartTallies);
        scratch.Write("History.csv", std::string(kHeader) +
                                         "2026-12-01T09:00:00+01:00,Opening,0,0,0,0,0,0,12.34\r\n");
        test_support::RecordingFileSystem disk;
        (void)ledger::Deposit(ledger::LedgerStore(scratch.Directory(), disk), {"1", "", "", "", ""},
                              "$12.34", {});
        const auto& calls = disk.Calls();
        for (std::size_t i = 1; i < calls.size() && syncAfterRename == 0; ++i) {
            if (calls[i - 1].kind == test_support::FileCall::Kind::Rename &&
                calls[i - 1].target.filename() == "Bank.dat") {
                syncAfterRename = i;
            }
        }
        ASSERT_NE(syncAfterRename, 0u) << disk.Describe();
    }
    test_support::RecordingFileSystem disk;
    disk.FailCall(syncAfterRename, EIO);
    services_.store = ledger::LedgerStore(ledger_.Directory(), disk);
    QTableView* table = OpenHistoryFromTheMenu();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->model()->rowCount(), 1);
    Box(u"TextDol")->setText(u"1"_s);
    {
        const test_support::ExpectModalBox box(
            test_support::ProgramTitle(),
            QString::fromStdString("Not confirmed on disk: " + ledger_.Path("Bank.dat").string() +
                                   ": Input/output error; the change is in the files, but the "
                                   "disk could not confirm that it is saved"),
            QMessageBox::Critical, QMessageBox::Ok);
        Find<QAction>(u"mnuAdd")->trigger();
        EXPECT_TRUE(box.Seen());
    }
    EXPECT_EQ(Caption(), "$13.34");
    // The booking's row reached the history before the disk failed, and the window shows it.
    EXPECT_EQ(ledger::ParseHistory(ledger_.Read("History.csv")).rows.size(), 2u);
    EXPECT_EQ(table->model()->rowCount(), 2);
}

}  // namespace
