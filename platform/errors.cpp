// SPDX-License-Identifier: MIT
#include "platform/errors.h"

#include <QString>
#include <cstdio>

#include "platform/message_box.h"
#include "platform/qt_text.h"

namespace platform {

// The terminal gets every error first: a start from a terminal says there what went wrong,
// and the line is there even when the box cannot be shown.
void ReportError(QWidget* parent, const std::exception& error) noexcept {
    std::fprintf(stderr, "moneysock: %s\n", error.what());
    try {
        ShowStop(parent, ToQString(error.what()));
    } catch (...) {
        // The box itself failed (out of memory): the line above is all the user gets.
    }
}

void ReportUnknownError(QWidget* parent) noexcept {
    std::fprintf(stderr, "moneysock: unexpected error\n");
    try {
        ShowStop(parent, QStringLiteral("Unexpected error"));
    } catch (...) {
    }
}

}  // namespace platform
