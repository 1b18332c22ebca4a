// SPDX-License-Identifier: MIT
#pragma once

// The small makers that every window builds its controls with: a control named after its
// given name and placed at its given rectangle, a font of a named face, the labels and boxes
// of the windows' forms, and the one way a box takes its accessible name from its label.

#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>

class QColor;
class QLabel;
class QLineEdit;
class QWidget;

namespace platform {

// Gives the widget its objectName and its rectangle in its parent, and returns it:
//   Placed(new QLabel(parent), u"Label1"_s, TwipsRect(3240, 600, 1215, 435))
template <class Widget>
Widget* Placed(Widget* widget, const QString& name, const QRect& place) {
    widget->setObjectName(name);
    widget->setGeometry(place);
    return widget;
}

// A font of the named family at a point size: Face(u"MS Sans Serif"_s, 13.5),
// Face(u"Rage Italic"_s, 15.75, QFont::Normal, true).
[[nodiscard]] QFont Face(const QString& family, qreal points, int weight = QFont::Normal,
                         bool italic = false);

// Sets one colour role of the widget's palette in every colour group.
void Paint(QWidget* widget, QPalette::ColorRole role, const QColor& colour);

// A label with its caption, named and placed.
[[nodiscard]] QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption,
                                const QRect& place);

// A single-line entry box, named and placed, that a screen reader reads whole (ExposeBox); a
// tip becomes its tooltip and its accessible description.
[[nodiscard]] QLineEdit* MakeBox(QWidget* parent, const QString& name, const QRect& place,
                                 const QString& tip = {});

// The label names the box: its access key moves the focus there, and assistive technology
// reads the box by the given name.
void NameBox(QLabel* label, QLineEdit* box, const QString& accessibleName);

}  // namespace platform
