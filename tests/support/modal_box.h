// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>
#include <QString>
#include <optional>

namespace test_support {

// Answers the next modal message box, which must have the given title, text and icon; any
// other box fails the test and is closed. Destroying the object fails the test when no box
// came. While no ExpectModalBox is alive, the watchdog of the shared test main closes every
// modal box and fails the test, so no test can hang on one.
class ExpectModalBox {
public:
    ExpectModalBox(QString title, QString text, QMessageBox::Icon icon,
                   QMessageBox::StandardButton answer);
    // Answers with a key pressed where the box has its keyboard focus, as a user at the
    // keyboard would, instead of clicking a button.
    ExpectModalBox(QString title, QString text, QMessageBox::Icon icon, Qt::Key key);
    ~ExpectModalBox();
    ExpectModalBox(const ExpectModalBox&) = delete;
    ExpectModalBox& operator=(const ExpectModalBox&) = delete;

    [[nodiscard]] bool Seen() const { return seen_; }

    // Called by the watchdog with the box that is up; true when this object took it.
    bool Take(QWidget* modal);

private:
    QString title_, text_;
    QMessageBox::Icon icon_;
    QMessageBox::StandardButton answer_ = QMessageBox::NoButton;
    std::optional<Qt::Key> key_;
    bool seen_ = false;
};

// The stop box of the program-wide error handling, answered with OK.
[[nodiscard]] inline QString ProgramTitle() {
    return QStringLiteral("Moneysock");
}

// Starts the watchdog; called once by the shared test main.
void InstallModalWatchdog();

}  // namespace test_support
