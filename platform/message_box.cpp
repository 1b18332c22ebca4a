// SPDX-License-Identifier: MIT
#include "platform/message_box.h"

#include <QMessageBox>

#include "platform/translations.h"

namespace platform {

void ShowStop(QWidget* parent, const QString& text) {
    // The program's title, as the user's language writes it.
    QMessageBox box(QMessageBox::Critical, Translate("platform", "Moneysock"), text,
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
