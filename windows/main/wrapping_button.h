// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>

namespace windows {

// A push button whose caption wraps onto as many centred lines as the button's width needs.
// text() stays the caption, so the button's accessible name and its access key are those of
// a plain button.
class WrappingButton final : public QPushButton {
    Q_OBJECT

public:
    explicit WrappingButton(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace windows
