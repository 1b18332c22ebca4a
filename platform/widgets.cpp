// SPDX-License-Identifier: MIT
#include "platform/widgets.h"

#include <QColor>
#include <QLabel>
#include <QLineEdit>

#include "platform/accessibility.h"
#include "platform/fonts.h"

namespace platform {

// Turns plain values into fonts, colours and form controls. MakeLabel and MakeBox hand a newly
// built child to Placed, which names and positions it, and NameBox afterwards ties a label and a
// box that both exist already.
QFont Face(const QString& family, qreal points, int weight, bool italic) {
    QFont font = NamedFont(family);
    font.setPointSizeF(points);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(italic);
    return font;
}

void Paint(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    // A copy: the widget changes only when setPalette hands it back, and its other roles keep
    // their colours.
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption,
                  const QRect& place) {
    // A parent that is not null owns the label and deletes it.
    return Placed(new QLabel(caption, parent), name, place);
}

QLineEdit* MakeBox(QWidget* parent, const QString& name, const QRect& place, const QString& tip) {
    auto* box = Placed(new QLineEdit(parent), name, place);
    ExposeBox(box);
    if (!tip.isEmpty()) {
        box->setToolTip(tip);
        box->setAccessibleDescription(tip);
    }
    return box;
}

void NameBox(QLabel* label, QLineEdit* box, const QString& accessibleName) {
    label->setBuddy(box);
    box->setAccessibleName(accessibleName);
}

}  // namespace platform
