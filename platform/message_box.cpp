// SPDX-License-Identifier: MIT
#include "platform/message_box.h"

#include <QMessageBox>

#include "platform/translations.h"

using namespace Qt::Literals::StringLiterals;

namespace platform {

void ShowStop(QWidget* parent, const QString& text) {
    // The program's title, as the user's language writes it.
    QMessageBox box(QMessageBox::Critical, Translate("platform", "Moneysock"), text,
                    QMessageBox::Ok, parent);
    box.setObjectName(u"StopBox"_s);
    // Blocks in an event loop of its own until the box is closed, so the box can live on the
    // stack.
    box.exec();
}

bool AskYesNo(QWidget* parent, const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(u"QuestionBox"_s);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape or closing the window counts as No, the box's only button with a reject or no role,
    // and so gives false.
    return box.exec() == QMessageBox::Yes;
}

}  // namespace platform
