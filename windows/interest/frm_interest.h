// SPDX-License-Identifier: MIT
#pragma once

// The interest calculator. The user types a rate in percent, a number of yearly periods and an
// invested amount; "Compute Interest" checks that each has a leading number above 0
// (Module1::CheckEntries) and then lets the core compound it (ledger::EndingInvestment):
//
//   txtRate, txtTerm, txtInvest --CheckEntries--> stop box and focus, or on
//                               --EndingInvestment--> FormatMoney --> txtEnding
//
// A conversion error or an overflow leaves txtEnding as it was and goes to platform::Guarded's
// error box. The window touches no file. Closing it ("&Return" or the close box) deletes it;
// the next showing builds it afresh, centred, with empty boxes.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
struct Services;
}

namespace windows {

class frmInterest final : public QWidget {
    Q_OBJECT

public:
    // Builds the window hidden, centred on the screen, with the focus in txtRate. Never throws
    // a ledger error: the calculator reads nothing when it loads.
    explicit frmInterest(platform::Services& services, QWidget* parent = nullptr);

private:
    void BuildControls();
    void Form_Load();
    void cmdCompute_Click();
    void cmdExit_Click();

    platform::Services& services_;

    QLabel* lblTitle = nullptr;
    QLabel* lblRate = nullptr;
    QLineEdit* txtRate = nullptr;
    QLabel* lblTerm = nullptr;
    QLineEdit* txtTerm = nullptr;
    QLabel* lblInvest = nullptr;
    QLineEdit* txtInvest = nullptr;
    QPushButton* cmdCompute = nullptr;
    QLabel* lblEnding = nullptr;
    QLineEdit* txtEnding = nullptr;
    QPushButton* cmdExit = nullptr;
};

}  // namespace windows
