// SPDX-License-Identifier: MIT
#pragma once

class QString;
class QWidget;

namespace platform {

// A modal box with the stop icon, one OK button and the title "Moneysock"; returns when the user
// has closed it.
void ShowStop(QWidget* parent, const QString& text);

// A modal Yes/No question with the question icon, Yes the default. True only for Yes.
[[nodiscard]] bool AskYesNo(QWidget* parent, const QString& text, const QString& title);

}  // namespace platform
