// SPDX-License-Identifier: MIT
#include "tests/support/modal_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

namespace test_support {
namespace {

// Answers modal windows from a timer, since a test that opens one is stuck in its nested event
// loop until it closes. Each tick hands the active modal widget to the expectation registered in
// this pointer, which checks and dismisses it. A window that is not taken fails the test and is
// closed.
ExpectModalBox* current = nullptr;

void Answer(QWidget* modal) {
    if (current != nullptr && current->Take(modal)) return;
    auto* box = qobject_cast<QMessageBox*>(modal);
    ADD_FAILURE() << "unexpected modal window: "
                  << (box ? box->text() : modal->windowTitle()).toStdString();
    modal->close();
}

}  // namespace

ExpectModalBox::ExpectModalBox(QString title, QString text, QMessageBox::Icon icon,
                               QMessageBox::StandardButton answer)
    : title_(std::move(title)), text_(std::move(text)), icon_(icon), answer_(answer) {
    // Only one expectation can be registered, and the destructor resets the pointer to null
    // instead of restoring an earlier one, so lifetimes must not overlap.
    current = this;
}

ExpectModalBox::ExpectModalBox(QString title, QString text, QMessageBox::Icon icon, Qt::Key key)
    : title_(std::move(title)), text_(std::move(text)), icon_(icon), key_(key) {
    current = this;
}

ExpectModalBox::~ExpectModalBox() {
    current = nullptr;
    EXPECT_TRUE(seen_) << "no modal box came: " << text_.toStdString();
}

bool ExpectModalBox::Take(QWidget* modal) {
    // One object answers one box; a second is refused, so Answer fails the test and closes it.
    if (seen_) return false;
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) return false;
    seen_ = true;
    // EXPECT, unlike ASSERT, carries on after a mismatch, so a wrong box is still dismissed.
    EXPECT_EQ(box->windowTitle().toStdString(), title_.toStdString());
    EXPECT_EQ(box->text().toStdString(), text_.toStdString());
    EXPECT_EQ(box->icon(), icon_);
    if (key_) {
        QWidget* focus = box->focusWidget();
        QTest::keyClick(focus != nullptr ? focus : box, *key_);
        // A key that answers nothing leaves the box up: close it rather than hang.
        if (box->isVisible()) {
            ADD_FAILURE() << "the key did not answer the box";
            box->close();
        }
        return true;
    }
    QAbstractButton* button = box->button(answer_);
    EXPECT_NE(button, nullptr) << "the box has no such button";
    if (button != nullptr) {
        button->click();
    } else {
        box->close();
    }
    return true;
}

void InstallModalWatchdog() {
    // The application must exist already: it owns the timer.
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, qApp, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) Answer(modal);
    });
    timer->start();
}

}  // namespace test_support
