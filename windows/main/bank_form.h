// SPDX-License-Identifier: MIT
#pragma once

// The main window. It is built and loaded in one go (the constructor runs Form_Load, so a
// failing balance load throws out of it and no window appears), then the start (app::Start)
// shows it:
//
//   Form_Load --LoadBalance--> LabelBal ; today's date --> LblMonth LblDay LblYear ; Timer1 on
//   Add / Ctrl+A      --ledger::Deposit(five box texts, LabelBal)-->  ShowBalance
//   Subtract / Ctrl+S --ledger::Withdraw(...)-->                      ShowBalance
//   ShowBalance: LabelBal (wider about its centre when the text needs it), then a notification
//                with the new balance that screen readers speak wherever the focus is
//   Vizi Rida, Interest Calculator, Calender, History --> ShowSecondary (one window each, own
//                     lifetime); an open History window reads the history again after a booking
//   Exit button / Enter --> every window closes, the program ends
//   File > Exit / Ctrl+X / close box --> this window closes; the others stay open
//
// The window is a QDialog because only a dialog has the default-button keys (Enter clicks the
// focused button or else Exit); Escape, which would reject a dialog, does nothing here. Its
// colours are its own, whatever the desktop's theme: a light palette of its own and flat
// button faces (platform::PaintFace).

#include <QDialog>
#include <QPointer>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;

namespace platform {
struct Services;
}

namespace windows {

class FrmCal;
class HistoryWindow;
class RoundedShape;
class ViziRida;
class frmInterest;

class BankForm final : public QDialog {
    Q_OBJECT

public:
    // Builds the window at its fixed place and runs Form_Load. Throws what LoadBalance throws
    // (Bank.dat missing, empty or unreadable).
    explicit BankForm(platform::Services& services, QWidget* parent = nullptr);
    // Closes the secondary windows that are still open.
    ~BankForm() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void SetTabOrder();
    void ShowDateLine(bool visible);
    void ShowClock(bool visible);
    void ShowBalance(const QString& text);
    void FitBalance();
    [[nodiscard]] bool OwnsShortcut(const QKeyEvent& event) const;

    void Form_Load();
    void Add_Click();
    void Subtract_Click();
    void mnuAdd_Click();
    void mnuSubtract_Click();
    void mnuClear_Click();
    void BankDetails_Click();
    void CommIC_Click();
    void mnuIC_Click();
    void mnuHistory_Click();
    void RefreshHistory();
    void Cal_Click();
    void mnuTime_Click();
    void mnuDate_Click();
    void Timer1_Timer();
    void mnuPrint_Click();
    void Exit_Click();
    void mnuExit_Click();

    platform::Services& services_;

    QPointer<ViziRida> vizi_;
    QPointer<frmInterest> interest_;
    QPointer<FrmCal> calendar_;
    QPointer<HistoryWindow> history_;

    QTimer* Timer1 = nullptr;
    QPushButton* CommIC = nullptr;
    QPushButton* BankDetails = nullptr;
    QPushButton* Exit = nullptr;
    QLineEdit* TextN = nullptr;
    QLineEdit* TextDime = nullptr;
    QLineEdit* TextQ = nullptr;
    QLineEdit* TextHD = nullptr;
    QLineEdit* TextDol = nullptr;
    QGroupBox* Operation = nullptr;
    QPushButton* Subtract = nullptr;
    QPushButton* Add = nullptr;
    QLabel* Comma = nullptr;
    QLabel* LblYear = nullptr;
    QLabel* LblDay = nullptr;
    QLabel* LblMonth = nullptr;
    QLabel* Clock = nullptr;
    RoundedShape* Shape1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LabelBal = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QWidget* Announcer = nullptr;

    QMenuBar* menuBar_ = nullptr;
    QMenu* mnuFile = nullptr;
    QMenu* mnuEdit = nullptr;
    QMenu* mnuView = nullptr;
    QMenu* mnuActions = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuClear = nullptr;
    QAction* Cal = nullptr;
    QAction* mnuIC = nullptr;
    QAction* mnuHistory = nullptr;
    QAction* mnuTime = nullptr;
    QAction* mnuDate = nullptr;
    QAction* mnuAdd = nullptr;
    QAction* mnuSubtract = nullptr;
};

}  // namespace windows
