// SPDX-License-Identifier: MIT
#pragma once

// What assistive technology reads beyond a widget's own name and description: a role other
// than its class gives it, a widget kept out of what a screen reader presents, and a
// notification that a screen reader speaks when it appears.

#include <QAccessible>

class QAction;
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
// it does: the entry reads as a check box in its menu, and its action toggles it.
void ExposeCheckable(QAction* entry);

// A notification for assistive technology: a widget of no size that never paints or takes the
// focus, with the notification role.
[[nodiscard]] QWidget* MakeAnnouncer(QWidget* parent, const QString& name);

// Shows the message through the announcer: its name becomes the message and it appears anew,
// which screen readers speak wherever the focus is.
void Announce(QWidget* announcer, const QString& message);

}  // namespace platform
