// SPDX-License-Identifier: MIT
#pragma once

#include <exception>

class QWidget;

namespace platform {

// The program-wide handling of unexpected errors: a modal stop box titled "Moneysock" whose text
// is the error's own message (for file errors it names the file and the reason), written to
// standard error as "moneysock: MESSAGE" as well. The program carries on afterwards.
void ReportError(QWidget* parent, const std::exception& error) noexcept;
void ReportUnknownError(QWidget* parent) noexcept;

// Wraps a window's handler so that no exception crosses Qt's event loop: the error stops the
// action at its step and goes to ReportError. Signal arguments are ignored.
//   connect(Add, &QPushButton::clicked, this, platform::Guarded(this, &BankForm::Add_Click));
template <class Window, class Method>
[[nodiscard]] auto Guarded(Window* window, Method method) {
    return [window, method](auto&&...) {
        try {
            (window->*method)();
        } catch (const std::exception& error) {
            ReportError(window, error);
        } catch (...) {
            ReportUnknownError(window);
        }
    };
}

}  // namespace platform
