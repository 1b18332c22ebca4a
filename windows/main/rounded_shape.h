// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace windows {

// An outline shape: a rounded rectangle drawn inside the widget's rectangle with a 3-pixel
// line and nothing filled, so the controls behind it show through. It takes neither focus
// nor mouse clicks.
class RoundedShape final : public QWidget {
    Q_OBJECT

public:
    explicit RoundedShape(QWidget* parent = nullptr);

    // The part of the parent that the line encloses, in the parent's coordinates: the shape's
    // rectangle less the line on each side.
    [[nodiscard]] QRect Inside() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace windows
