// SPDX-License-Identifier: MIT
#include "windows/main/wrapping_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace windows {

WrappingButton::WrappingButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void WrappingButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();  // the style draws the bevel and focus frame, the caption comes next
    painter.drawControl(QStyle::CE_PushButton, option);
    // Script faces lean past their advance widths, so the lines wrap a little inside the
    // contents rectangle to keep the last letter of a line off the bevel.
    const int lean = fontMetrics().averageCharWidth() / 2;
    const QRect area = style()
                           ->subElementRect(QStyle::SE_PushButtonContents, &option, this)
                           .adjusted(lean, 0, -lean, 0);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, caption);
}

}  // namespace windows
