// SPDX-License-Identifier: MIT
#include "windows/calendar/frm_cal.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QDate>
#include <QImage>
#include <QTableView>
#include <QTest>
#include <memory>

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

TEST(FrmCal, MarksTodayAndKeepsTheMarkWhenAnotherDayIsSelected) {
    const QDate today = QDate::currentDate();
    auto window = std::make_unique<FrmCal>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* calendar = window->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    auto* view = calendar->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(calendar->selectedDate(), today);

    // Another day of the same month takes the selection; today keeps its mark.
    const QDate other = today.addDays(today.day() <= 15 ? 7 : -7);
    calendar->setSelectedDate(other);
    const QImage picture = view->viewport()->grab().toImage();
    const QRect todayCell = view->visualRect(CellOf(*view, today.day()));
    ASSERT_TRUE(todayCell.isValid());
    // Most of today's cell is the mark's own background, and the mark's text colour is drawn.
    EXPECT_GT(PixelsOf(picture, todayCell, FrmCal::kTodayCell),
              todayCell.width() * todayCell.height() / 2);
    EXPECT_GT(PixelsOf(picture, todayCell, FrmCal::kTodayText), 0);
    // No other day of the month carries it.
    for (int day = 1; day <= today.daysInMonth(); ++day) {
        if (day == today.day()) continue;
        SCOPED_TRACE(day);
        EXPECT_EQ(PixelsOf(picture, view->visualRect(CellOf(*view, day)), FrmCal::kTodayCell), 0);
    }
}

}  // namespace
}  // namespace windows
