// SPDX-License-Identifier: MIT
#pragma once

class QAbstractButton;
class QColor;
class QWidget;

namespace platform {

// Paints a push button's face flat in its own colour, whatever the desktop's style and theme:
// a raised 3-D edge in shades of the face (sunken while pressed), a black caption, a focus
// ring in black or white, whichever stands out more against the face, and a default button
// marked by a dark frame around it. None of them tints the face. Other buttons keep the
// desktop's style.
//   PaintFace(Add, QColor(192, 192, 192)); PaintFace(Command1, QColor(192, 0, 0));
void PaintFace(QAbstractButton* button, const QColor& face);

// Paints a menu bar or a drop-down menu in the same flat style, whatever the desktop's theme:
// the face colour behind black entries, the chosen entry in white on dark blue, and a box
// before every entry that can be checked, empty while unchecked.
//   PaintMenuFace(menuBar, QColor(224, 224, 224)); PaintMenuFace(mnuView, ...)
void PaintMenuFace(QWidget* menu, const QColor& face);

}  // namespace platform
