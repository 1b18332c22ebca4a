// SPDX-License-Identifier: MIT
#pragma once

// What assistive technology reads beyond a widget's own name and description: a role other
// than its class gives it, a widget kept out of what a screen reader presents, entry boxes and
// checkable menu entries that a screen reader reads whole, and a notification that a screen
// reader speaks when it appears.

#include <QAccessible>

class QAction;
class QCalendarWidget;
class QLineEdit;
class QString;
class QWidget;

namespace platform {

// Gives the widget the role in place of its class's one. Call it right after the widget is
// made, before anything asks for its accessible object.
//   SetAccessibleRole(this, QAccessible::Window)  // a top-level window reads as a frame
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);

// Keeps the widget out of what a screen reader presents: it reports itself invisible. For a
// label whose text another control's name already holds.
void HideFromAccessibility(QWidget* widget);

// Tells assistive technology that a checkable menu entry can carry a check mark, and whether
// it does: a menu item that is checkable, and checked while it carries the mark; its action
// toggles it.
void ExposeCheckable(QAction* entry);

// Makes the box read whole by a screen reader: its text as one attribute run (see
// accessible_box.h), and a caret position reported before the box can first take the focus, so
// that the first focus on it is spoken like every later one. Call it right after the box is
// made.
void ExposeBox(QLineEdit* box);

// Makes the calendar's grid of days read as dates (see accessible_calendar.h). Call it right
// after the calendar is made.
void ExposeCalendar(QCalendarWidget* calendar);

// A notification for assistive technology: a widget of no size that never paints or takes the
// focus, with the notification role.
[[nodiscard]] QWidget* MakeAnnouncer(QWidget* parent, const QString& name);

// Shows the message through the announcer: its name becomes the message and it appears anew,
// which screen readers speak wherever the focus is.
void Announce(QWidget* announcer, const QString& message);

}  // namespace platform
