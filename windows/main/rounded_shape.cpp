// SPDX-License-Identifier: MIT
#include "windows/main/rounded_shape.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

namespace windows {
namespace {

constexpr int kLineWidth = 3;

}  // namespace

RoundedShape::RoundedShape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

QRect RoundedShape::Inside() const {
    return geometry().adjusted(kLineWidth, kLineWidth, -kLineWidth, -kLineWidth);
}

void RoundedShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::WindowText), kLineWidth));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles the path, so inset by half a line to keep the whole line inside.
    const qreal inset = kLineWidth / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // The corner radius follows the shorter side, as a rounded rectangle of any size.
    const qreal radius = std::min(box.width(), box.height()) / 6.0;
    painter.drawRoundedRect(box, radius, radius);
}

}  // namespace windows
