// SPDX-License-Identifier: MIT
#include "app/errors.h"

#include <QString>
#include <cstdio>

#include "app/message_box.h"
#include "app/qt_text.h"

namespace app {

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

}  // namespace app
