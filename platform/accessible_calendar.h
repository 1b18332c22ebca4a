// SPDX-License-Identifier: MIT
#pragma once

// What assistive technology reads of a month calendar's grid of days. Qt's own grid has no
// name, and each of its cells reads as the bare number it shows ("26."), so a screen reader
// that follows the selection through the days tells neither the month nor the weekday. Here
// the grid is named after the month it shows ("December 2026"), each day reads as its whole
// date in the calendar's language ("Saturday, December 26, 2026"), and the row of weekday
// names reads as column headers ("Saturday").
//
// A day's accessible object stands for its date, not for a place in the grid: the grid shows
// another month when the selection leaves the shown one, and a screen reader that asks after
// the move still hears the day it moved to.

#include <QAccessibleWidget>
#include <QDate>
#include <QHash>
#include <QPointer>

class QCalendarWidget;
class QModelIndex;
class QTableView;

namespace platform {

class AccessibleCalendarGrid final : public QAccessibleWidget {
public:
    AccessibleCalendarGrid(QTableView* grid, QCalendarWidget* calendar);
    ~AccessibleCalendarGrid() override;

    QString text(QAccessible::Text kind) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // The index among the grid's children of the cell of the model's index, counted as Qt's
    // table view counts it in its events (its header sections first, where they show).
    static int ChildIndex(const QTableView& grid, const QModelIndex& cell);

private:
    QTableView* Grid() const;

    QPointer<QCalendarWidget> calendar_;
    // The cells made so far, each registered once and living as long as the grid: the days by
    // their date, the other cells by their index.
    mutable QHash<QDate, QAccessible::Id> days_;
    mutable QHash<int, QAccessible::Id> others_;
};

// Tells assistive technology, each time the grid takes the focus, that the selected day inside
// it has the focus, as Qt's table view tells when the selection moves; so the day is spoken
// when the calendar opens or is tabbed into, after the grid's name.
void TellFocusedDay(QTableView* grid);

}  // namespace platform
