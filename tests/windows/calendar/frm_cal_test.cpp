// SPDX-License-Identifier: MIT
#include "windows/calendar/frm_cal.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QImage>
#include <QLocale>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTextCharFormat>
#include <QToolButton>

namespace windows {
namespace {

// The cell that shows the given day of the shown month. A day number up to 14 can also stand
// for a day of the next month (in the last rows), one above 14 for a day of the previous month
// (in the first row), so the first or the last match is this month's.
QModelIndex CellOf(const QTableView& view, int day) {
    const QAbstractItemModel& model = *view.model();
    QModelIndex found;
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex cell = model.index(row, column);
            if (model.data(cell).toString() != QString::number(day)) continue;
            if (day <= 14 && found.isValid()) return found;
            found = cell;
        }
    }
    return found;
}

// How many pixels of a cell, as the screen shows it, have the colour.
int PixelsOf(const QImage& picture, const QRect& cell, const QColor& colour) {
    int count = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            count += picture.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
        }
    }
    return count;
}

// A calendar window, shown and active, with its calendar and its grid of days. The window
// deletes itself when it is closed.
class FrmCalTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = new FrmCal;
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        calendar_ = window_->findChild<QCalendarWidget*>();
        ASSERT_NE(calendar_, nullptr);
        view_ = calendar_->findChild<QTableView*>();
        ASSERT_NE(view_, nullptr);
    }
    void TearDown() override { delete window_.data(); }

    QPointer<FrmCal> window_;
    QCalendarWidget* calendar_ = nullptr;
    QTableView* view_ = nullptr;
};

TEST_F(FrmCalTest, MarksTodayAndKeepsTheMarkWhenAnotherDayIsSelected) {
    const QDate today = QDate::currentDate();
    EXPECT_EQ(calendar_->selectedDate(), today);

    // Another day of the same month takes the selection; today keeps its mark.
    const QDate other = today.addDays(today.day() <= 15 ? 7 : -7);
    calendar_->setSelectedDate(other);
    const QImage picture = view_->viewport()->grab().toImage();
    const QRect todayCell = view_->visualRect(CellOf(*view_, today.day()));
    ASSERT_TRUE(todayCell.isValid());
    // Most of today's cell is the mark's own background, and the mark's text colour is drawn.
    EXPECT_GT(PixelsOf(picture, todayCell, FrmCal::kTodayCell),
              todayCell.width() * todayCell.height() / 2);
    EXPECT_GT(PixelsOf(picture, todayCell, FrmCal::kTodayText), 0);
    // No other day of the month carries it.
    for (int day = 1; day <= today.daysInMonth(); ++day) {
        if (day == today.day()) continue;
        SCOPED_TRACE(day);
        EXPECT_EQ(PixelsOf(picture, view_->visualRect(CellOf(*view_, day)), FrmCal::kTodayCell), 0);
    }
}

// Today's digits are drawn bold: the same cell drawn in the regular weight has less ink.
TEST_F(FrmCalTest, DrawsTodayInBold) {
    const QDate today = QDate::currentDate();
    calendar_->setSelectedDate(today.addDays(today.day() <= 15 ? 7 : -7));
    const QRect cell = view_->visualRect(CellOf(*view_, today.day()));
    ASSERT_TRUE(cell.isValid());
    const QTextCharFormat mark = calendar_->dateTextFormat(today);
    auto ink = [&] {
        return PixelsOf(view_->viewport()->grab().toImage(), cell, mark.foreground().color());
    };
    const int bold = ink();
    QTextCharFormat regular = mark;
    regular.setFontWeight(QFont::Normal);
    calendar_->setDateTextFormat(today, regular);
    const int plain = ink();
    EXPECT_GT(plain, 0);
    EXPECT_GT(bold, plain + plain / 5) << "bold " << bold << ", regular " << plain;
}

// The keyboard reaches the whole calendar: Tab leaves the grid for the named month buttons and
// comes back, and Escape closes the window.
TEST_F(FrmCalTest, TabLeavesTheGridForTheMonthButtonsAndEscapeCloses) {
    ASSERT_TRUE(view_->hasFocus());
    const char16_t* const buttons[][2] = {{u"qt_calendar_prevmonth", u"Previous month"},
                                          {u"qt_calendar_nextmonth", u"Next month"}};
    for (const auto& [name, caption] : buttons) {
        SCOPED_TRACE(QString::fromUtf16(caption).toStdString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* button = calendar_->findChild<QToolButton*>(QString::fromUtf16(name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), button);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
                  QString::fromUtf16(caption));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(view_->hasFocus());

    QTest::keyClick(view_, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window_.isNull(); }));
}

// The day that has the focus reads as its whole date, also after the selection has moved into
// the next month, and the grid by the month it shows.
TEST_F(FrmCalTest, DaysReadAsWholeDates) {
    calendar_->setSelectedDate(QDate(2026, 12, 26));
    const QLocale language = calendar_->locale();
    for (const QDate& date : {QDate(2026, 12, 27), QDate(2027, 1, 3)}) {
        SCOPED_TRACE(date.toString().toStdString());
        QTest::keyClick(view_, date.month() == 12 ? Qt::Key_Right : Qt::Key_Down);
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(view_);
        const QModelIndex current = view_->currentIndex();
        const int columns = view_->model()->columnCount() + 1;  // Qt counts a header column
        QAccessibleInterface* day =
            grid->child((current.row() + 1) * columns + current.column() + 1);
        ASSERT_NE(day, nullptr);
        EXPECT_EQ(day->text(QAccessible::Name), language.toString(date, QLocale::LongFormat));
        EXPECT_TRUE(day->state().focused);
        EXPECT_EQ(grid->text(QAccessible::Name), language.toString(date, u"MMMM yyyy"));
    }
}

}  // namespace
}  // namespace windows
