// SPDX-License-Identifier: MIT
#include "windows/calendar/frm_cal.h"

#include <QCalendarWidget>
#include <QDate>
#include <QKeyEvent>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "platform/accessibility.h"
#include "platform/contrast.h"
#include "platform/program_images.h"
#include "platform/twips.h"

using namespace Qt::Literals::StringLiterals;

namespace windows {

FrmCal::FrmCal(QWidget* parent) : QWidget(parent) {
    // An application window (a frame) for assistive technology, not a plain panel.
    platform::SetAccessibleRole(this, QAccessible::Window);
    setObjectName(u"FrmCal"_s);
    setWindowTitle(tr("Calender"));
    setWindowIcon(platform::ProgramIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    BuildControls();
    Form_Load();
}

void FrmCal::BuildControls() {
    setFixedSize(platform::TwipsSize(7725, 5610));
    Calendar1 = new QCalendarWidget(this);
    Calendar1->setObjectName(u"Calendar1"_s);
    Calendar1->setGridVisible(true);
    // A screen reader reads each day as its date (the week numbers beside the days, which the
    // arrows never reach, are not read with them).
    platform::ExposeCalendar(Calendar1);
    BuildKeyboard();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Calendar1);
}

// The keyboard reaches all of the calendar: the arrows move through the days, Tab leaves the
// grid for the buttons to the previous and the next month and comes back to it.
void FrmCal::BuildKeyboard() {
    auto* grid = Calendar1->findChild<QTableView*>();
    grid->setTabKeyNavigation(false);
    QWidget* previous = grid;
    for (const auto& [name, caption] : {std::pair{u"qt_calendar_prevmonth"_s, tr("Previous month")},
                                        std::pair{u"qt_calendar_nextmonth"_s, tr("Next month")}}) {
        auto* button = Calendar1->findChild<QToolButton*>(name);
        if (button == nullptr) continue;
        button->setAccessibleName(caption);
        button->setFocusPolicy(Qt::TabFocus);
        setTabOrder(previous, button);
        previous = button;
    }
    grid->setFocus();
}

void FrmCal::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window, as it does a dialog; its other keys are the calendar's.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmCal::Form_Load() {
    const QDate today = QDate::currentDate();
    Calendar1->setSelectedDate(today);
    // Today stays marked even when the user selects another day: bold, underlined, dark red
    // on a pale gold cell of its own. The cell's own background keeps the mark distinct from
    // the red weekend days and readable under a dark desktop theme.
    QTextCharFormat mark = Calendar1->dateTextFormat(today);
    mark.setFontWeight(QFont::Bold);
    mark.setForeground(kTodayText);
    mark.setBackground(kTodayCell);
    mark.setFontUnderline(true);
    Calendar1->setDateTextFormat(today, mark);

    // The calendar follows the desktop's palette, with the colours it draws its texts in made
    // to read on their surfaces: the days of the months before and after (dimmed, in the
    // palette's disabled text) on the days' surfaces, and the month and year above and the
    // selected day (both in the highlighted text) on a highlight deepened or lightened as far
    // as needed.
    QPalette colours = Calendar1->palette();
    const QColor base = colours.color(QPalette::Base);
    const QColor alternate = colours.color(QPalette::AlternateBase);
    colours.setColor(
        QPalette::Disabled, QPalette::Text,
        platform::Readable(colours.color(QPalette::Disabled, QPalette::Text), {base, alternate}));
    // The month, the year and the selected day are small text on the highlight, whose thin
    // strokes never reach their full colour: their surface keeps a wider margin, 7:1.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(
            group, QPalette::Highlight,
            platform::Readable(colours.color(group, QPalette::Highlight),
                               {colours.color(group, QPalette::HighlightedText)}, 7.0));
    }
    Calendar1->setPalette(colours);

    // The weekend days are red, in a red that reads on the calendar's own surfaces (the days
    // and the row of weekday names) under the desktop's palette, light or dark.
    const QColor red = platform::Readable(Qt::red, {base, alternate});
    for (const Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday}) {
        QTextCharFormat weekend = Calendar1->weekdayTextFormat(day);
        weekend.setForeground(red);
        Calendar1->setWeekdayTextFormat(day, weekend);
    }
}

}  // namespace windows
