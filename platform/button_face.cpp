// SPDX-License-Identifier: MIT
#include "platform/button_face.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>

#include "platform/contrast.h"

using namespace Qt::Literals::StringLiterals;

namespace platform {
namespace {

// The "Windows" style draws a push button as a face filled in the palette's Button colour with
// a two-line bevel from Light and Button above and Shadow and Dark below, and marks the default
// button with a frame outside the bevel: exactly the flat faces wanted. Qt's default style draws a
// gradient and tints the default button instead. Its dotted focus frame takes an inverted colour of
// the painter's background, which can vanish on a coloured face, so this proxy draws its own.
class FlatFaceStyle final : public QProxyStyle {
public:
    FlatFaceStyle() : QProxyStyle(QStyleFactory::create(u"Windows"_s)) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_FrameFocusRect) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const QColor face = option->palette.color(QPalette::Button);
        const bool black = ContrastRatio(face, Qt::black) >= ContrastRatio(face, Qt::white);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(black ? Qt::black : Qt::white, 1, Qt::DotLine));
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

    // The "Windows" style draws a check mark for a checked menu entry and nothing at all for an
    // unchecked one. Each checkable entry here gets a box in the check column, so that the
    // entry shows it can be checked before it is.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        const auto* entry = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || entry == nullptr ||
            entry->checkType != QStyleOptionMenuItem::NonExclusive) {
            return;
        }
        // The check column as the style lays it out: its item frame inside the entry, as wide
        // as the widest icon or the check mark.
        constexpr int kItemFrame = 2;
        constexpr int kCheckMarkWidth = 12;
        const int column = std::max(entry->maxIconWidth, kCheckMarkWidth);
        const QRect cell(entry->rect.x() + kItemFrame, entry->rect.y() + kItemFrame,
                         column - 2 * kItemFrame, entry->rect.height() - 2 * kItemFrame);
        const int side = std::min(cell.width(), cell.height()) - 1;
        QRect box(0, 0, side, side);
        box.moveCenter(cell.center());
        box = visualRect(entry->direction, entry->rect, box);
        const bool chosen = (entry->state & State_Selected) != 0;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(entry->palette.color(chosen ? QPalette::HighlightedText : QPalette::Text));
        painter->drawRect(box);
        painter->restore();
    }
};

QStyle* SharedStyle() {
    // One style for every such button of the program; the application owns it.
    static QPointer<QStyle> style;
    if (style.isNull()) {
        style = new FlatFaceStyle;
        style->setParent(qApp);
    }
    return style.data();
}

}  // namespace

void PaintFace(QAbstractButton* button, const QColor& face) {
    // A palette made from the face alone: the bevel's shades follow the face (the style draws
    // it from Light, Button, Dark and Shadow, which QPalette derives from the face) and the
    // caption is black, so nothing of a dark desktop theme reaches the button.
    QPalette palette(face);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    button->setPalette(palette);
    button->setStyle(SharedStyle());
}

void PaintMenuFace(QWidget* menu, const QColor& face) {
    // The face behind the entries, black text (grey where an entry is disabled), and dark blue
    // under the chosen entry, with white text on it.
    QPalette palette(face);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, Qt::black);
        palette.setColor(QPalette::Inactive, role, Qt::black);
    }
    palette.setColor(QPalette::Highlight, QColor(0, 0, 128));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    menu->setPalette(palette);
    menu->setStyle(SharedStyle());
}

}  // namespace platform
