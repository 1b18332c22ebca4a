// SPDX-License-Identifier: MIT
#include "platform/accessible_calendar.h"

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QEvent>
#include <QHeaderView>
#include <QLocale>
#include <QTableView>
#include <optional>

namespace platform {
namespace {

// The rows of the grid's model hold the weekday names first when the calendar shows them,
// then six weeks; the columns a week number first when it shows them, then seven days.
bool HasNameRow(const QCalendarWidget& calendar) {
    return calendar.horizontalHeaderFormat() != QCalendarWidget::NoHorizontalHeader;
}

bool HasWeekColumn(const QCalendarWidget& calendar) {
    return calendar.verticalHeaderFormat() != QCalendarWidget::NoVerticalHeader;
}

// The date a day's cell shows. The first two weeks can begin with the last days of the month
// before, the last two end with the first days of the month after; the day's number tells which.
std::optional<QDate> DateOf(const QCalendarWidget& calendar, const QModelIndex& cell) {
    if (!cell.isValid() || (HasNameRow(calendar) && cell.row() == 0) ||
        (HasWeekColumn(calendar) && cell.column() == 0)) {
        return std::nullopt;
    }
    bool isNumber = false;
    const int day = cell.data().toInt(&isNumber);
    if (!isNumber) return std::nullopt;
    const int week = cell.row() - (HasNameRow(calendar) ? 1 : 0);
    QDate month(calendar.yearShown(), calendar.monthShown(), 1);
    if (week < 2 && day > 14) month = month.addMonths(-1);
    if (week >= 4 && day < 15) month = month.addMonths(1);
    const QDate date(month.year(), month.month(), day);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// The header sections that Qt's table view counts before the cells in its events: a row and a
// column of them whenever it has header views, shown or not (the calendar hides both).
int TopSections(const QTableView& grid) {
    return grid.horizontalHeader() != nullptr ? 1 : 0;
}

int LeftSections(const QTableView& grid) {
    return grid.verticalHeader() != nullptr ? 1 : 0;
}

QModelIndex CellAt(const QTableView& grid, int childIndex) {
    const int columns = grid.model()->columnCount() + LeftSections(grid);
    return grid.model()->index(childIndex / columns - TopSections(grid),
                               childIndex % columns - LeftSections(grid));
}

QModelIndex CellOf(const QTableView& grid, const QDate& date) {
    const QAbstractItemModel& model = *grid.model();
    const auto* calendar = qobject_cast<const QCalendarWidget*>(grid.parentWidget());
    for (int row = 0; calendar != nullptr && row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex cell = model.index(row, column);
            if (DateOf(*calendar, cell) == date) return cell;
        }
    }
    return {};
}

// One cell of the grid: a day, which stands for its date, or a weekday name or a week number,
// which stand for their place.
class CalendarCell final : public QAccessibleInterface {
public:
    CalendarCell(QTableView* grid, QCalendarWidget* calendar, const QDate& date)
        : grid_(grid), calendar_(calendar), date_(date) {}
    CalendarCell(QTableView* grid, QCalendarWidget* calendar, int childIndex)
        : grid_(grid), calendar_(calendar), childIndex_(childIndex) {}

    bool isValid() const override { return !grid_.isNull() && !calendar_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() != nullptr ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(grid_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QAccessible::Role role() const override {
        if (date_.isValid() || !isValid()) return QAccessible::Cell;
        const QModelIndex cell = Index();
        if (HasNameRow(*calendar_) && cell.row() == 0) return QAccessible::ColumnHeader;
        if (HasWeekColumn(*calendar_) && cell.column() == 0) return QAccessible::RowHeader;
        return QAccessible::Cell;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name || !isValid()) return {};
        const QLocale language = calendar_->locale();
        if (date_.isValid()) return language.toString(date_, QLocale::LongFormat);
        switch (role()) {
            case QAccessible::ColumnHeader: {
                // The weekday of the column, counted from the calendar's first day of the week.
                const int offset = Index().column() - (HasWeekColumn(*calendar_) ? 1 : 0);
                const int weekday =
                    (static_cast<int>(calendar_->firstDayOfWeek()) - 1 + offset) % 7;
                return language.dayName(weekday + 1, QLocale::LongFormat);
            }
            case QAccessible::RowHeader:
                return Index().data().toString();
            default:
                return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid() || !Index().isValid()) return {};
        const QRect place = grid_->visualRect(Index());
        return {grid_->viewport()->mapToGlobal(place.topLeft()), place.size()};
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // A day of a month that the grid no longer shows is not on the screen.
        state.invisible = !grid_->isVisible() || !Index().isValid();
        if (!date_.isValid()) return state;
        state.focusable = state.selectable = true;
        state.disabled = date_ < calendar_->minimumDate() || date_ > calendar_->maximumDate();
        state.selected = date_ == calendar_->selectedDate();
        state.focused = state.selected && grid_->hasFocus();
        return state;
    }

    // Where the cell stands now among the grid's children; -1 for a day not shown.
    int ChildIndex() const {
        if (!isValid()) return -1;
        const QModelIndex cell = Index();
        return cell.isValid() ? AccessibleCalendarGrid::ChildIndex(*grid_, cell) : -1;
    }

private:
    QModelIndex Index() const {
        return date_.isValid() ? CellOf(*grid_, date_) : CellAt(*grid_, childIndex_);
    }

    QPointer<QTableView> grid_;
    QPointer<QCalendarWidget> calendar_;
    QDate date_;
    int childIndex_ = -1;
};

// Sends the focus on to the selected day once the grid's own focus has been told.
class FocusedDayTeller final : public QObject {
public:
    explicit FocusedDayTeller(QTableView* grid) : QObject(grid), grid_(grid) {
        grid->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == grid_ && event->type() == QEvent::FocusIn) {
            // Qt tells of the grid's focus after the focus event has been delivered.
            QMetaObject::invokeMethod(this, &FocusedDayTeller::Tell, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Tell() {
        if (!grid_->hasFocus() || !grid_->currentIndex().isValid()) return;
        QAccessibleEvent focus(grid_, QAccessible::Focus);
        focus.setChild(AccessibleCalendarGrid::ChildIndex(*grid_, grid_->currentIndex()));
        QAccessible::updateAccessibility(&focus);
    }

    QTableView* grid_;
};

}  // namespace

AccessibleCalendarGrid::AccessibleCalendarGrid(QTableView* grid, QCalendarWidget* calendar)
    : QAccessibleWidget(grid, QAccessible::Table), calendar_(calendar) {}

AccessibleCalendarGrid::~AccessibleCalendarGrid() {
    for (const QAccessible::Id cell : std::as_const(days_))
        QAccessible::deleteAccessibleInterface(cell);
    for (const QAccessible::Id cell : std::as_const(others_)) {
        QAccessible::deleteAccessibleInterface(cell);
    }
}

QTableView* AccessibleCalendarGrid::Grid() const {
    return static_cast<QTableView*>(widget());
}

int AccessibleCalendarGrid::ChildIndex(const QTableView& grid, const QModelIndex& cell) {
    const int columns = grid.model()->columnCount() + LeftSections(grid);
    return (cell.row() + TopSections(grid)) * columns + cell.column() + LeftSections(grid);
}

QString AccessibleCalendarGrid::text(QAccessible::Text kind) const {
    if (kind != QAccessible::Name || calendar_.isNull()) return QAccessibleWidget::text(kind);
    const QDate month(calendar_->yearShown(), calendar_->monthShown(), 1);
    return calendar_->locale().toString(month, u"MMMM yyyy");
}

int AccessibleCalendarGrid::childCount() const {
    const QAbstractItemModel* model = Grid()->model();
    if (model == nullptr) return 0;
    return (model->rowCount() + TopSections(*Grid())) *
           (model->columnCount() + LeftSections(*Grid()));
}

QAccessibleInterface* AccessibleCalendarGrid::child(int index) const {
    if (calendar_.isNull() || index < 0 || index >= childCount()) return nullptr;
    const std::optional<QDate> date = DateOf(*calendar_, CellAt(*Grid(), index));
    QAccessible::Id& id = date ? days_[*date] : others_[index];
    if (id == 0) {
        auto* cell = date ? new CalendarCell(Grid(), calendar_.data(), *date)
                          : new CalendarCell(Grid(), calendar_.data(), index);
        id = QAccessible::registerAccessibleInterface(cell);
    }
    return QAccessible::accessibleInterface(id);
}

int AccessibleCalendarGrid::indexOfChild(const QAccessibleInterface* child) const {
    const auto* cell = dynamic_cast<const CalendarCell*>(child);
    return cell != nullptr ? cell->ChildIndex() : -1;
}

QAccessibleInterface* AccessibleCalendarGrid::childAt(int x, int y) const {
    const QModelIndex cell = Grid()->indexAt(Grid()->viewport()->mapFromGlobal(QPoint(x, y)));
    return cell.isValid() ? child(ChildIndex(*Grid(), cell)) : nullptr;
}

void TellFocusedDay(QTableView* grid) {
    new FocusedDayTeller(grid);
}

}  // namespace platform
