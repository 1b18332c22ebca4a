// SPDX-License-Identifier: MIT
#pragma once

// The calendar window: a month calendar with today marked on a cell of its own and the weekend
// days in a red that reads on the desktop's palette, and no commands of its own. The keyboard
// reaches all of it, Escape closes it, and a screen reader reads each day as its whole date. It is
// built hidden, marks today in Form_Load, is placed wherever the window system puts new
// windows, and deletes itself when closed, so the next showing builds it afresh.

#include <QColor>
#include <QWidget>

class QCalendarWidget;
class QKeyEvent;

namespace windows {

class FrmCal final : public QWidget {
    Q_OBJECT

public:
    explicit FrmCal(QWidget* parent = nullptr);

    // The colours of today's mark.
    static inline const QColor kTodayText{160, 0, 0};
    static inline const QColor kTodayCell{255, 240, 160};

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void BuildKeyboard();
    void Form_Load();

    QCalendarWidget* Calendar1 = nullptr;
};

}  // namespace windows
