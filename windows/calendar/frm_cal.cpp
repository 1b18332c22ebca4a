// SPDX-License-Identifier: MIT
#include "windows/calendar/frm_cal.h"

#include <QCalendarWidget>
#include <QDate>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include "platform/contrast.h"
#include "platform/program_images.h"
#include "platform/twips.h"

using namespace Qt::Literals::StringLiterals;

namespace windows {

FrmCal::FrmCal(QWidget* parent) : QWidget(parent) {
    setObjectName(u"FrmCal"_s);
    setWindowTitle(u"Calender"_s);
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
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Calendar1);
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

    // The weekend days are red, in a red that reads on the calendar's own surfaces (the days
    // and the row of weekday names) under the desktop's palette, light or dark.
    const QPalette colours = Calendar1->palette();
    const QColor red = platform::Readable(
        Qt::red, {colours.color(QPalette::Base), colours.color(QPalette::AlternateBase)});
    for (const Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday}) {
        QTextCharFormat weekend = Calendar1->weekdayTextFormat(day);
        weekend.setForeground(red);
        Calendar1->setWeekdayTextFormat(day, weekend);
    }
}

}  // namespace windows
