// SPDX-License-Identifier: MIT
#include "platform/errors.h"

#include <QString>
#include <cstdio>

#include "platform/message_box.h"
#include "platform/qt_text.h"

namespace platform {

void ReportError(QWidget* parent, const std::exception& error) noexcept {
    try {
        ShowStop(parent, ToQString(error.what()));
    } catch (...) {
        // The box itself failed (out of memory): the terminal is all that is left.
        std::fprintf(stderr, "moneysock: %s\n", error.what());
    }
}

void ReportUnknownError(QWidget* parent) noexcept {
    try {
        ShowStop(parent, QStringLiteral("Unexpected error"));
    } catch (...) {
        std::fprintf(stderr, "moneysock: unexpected error\n");
    }
}

}  // namespace platform
