// SPDX-License-Identifier: MIT
#include "platform/message_box.h"

#include <QMessageBox>

namespace platform {
namespace {

constexpr const char* kProgramTitle = "Moneysock";

}  // namespace

void ShowStop(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kProgramTitle), text,
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("StopBox"));
    box.exec();
}

bool AskYesNo(QWidget* parent, const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("QuestionBox"));
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace platform
