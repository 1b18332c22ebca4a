// SPDX-License-Identifier: MIT
#pragma once

// The coin tally window. It is built hidden, reads ViziRida.dat once (Form_Load) and shows the
// five stored counts in read-only boxes beside the coin names; nothing refreshes it while it
// stays open. Closing it, with the small red button or the close box, deletes it, so the next
// showing builds it and reads the file again:
//
//   BankForm --new ViziRida--> Form_Load --ReadTallies--> NumberText --> Text1..Text5
//   Command1 / close box --> deleted (Qt::WA_DeleteOnClose)
//
// A failing read throws out of the constructor: the window is then never shown.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
struct Services;
}

namespace windows {

class ViziRida final : public QWidget {
    Q_OBJECT

public:
    // Builds the window at its place on the screen and fills its boxes from the stored tallies.
    // Throws what ReadTallies throws (missing file, too few fields, nickel count overflow).
    explicit ViziRida(platform::Services& services, QWidget* parent = nullptr);

private:
    void BuildControls();
    void Form_Load();
    void Command1_Click();

    platform::Services& services_;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLineEdit* Text5 = nullptr;
    QPushButton* Command1 = nullptr;
};

}  // namespace windows
