// SPDX-License-Identifier: MIT
#include "platform/errors.h"

#include <QString>
#include <cstdio>

#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "platform/translations.h"

namespace platform {

// The terminal gets every error first: a start from a terminal says there what went wrong,
// and the line is there even when the box cannot be shown.
void ReportError(QWidget* parent, const std::exception& error) noexcept {
    std::fprintf(stderr, "moneysock: %s\n", error.what());
    try {
        const auto* ledgerError = dynamic_cast<const ledger::LedgerError*>(&error);
        ShowStop(parent,
                 ledgerError != nullptr ? TranslateMessage(*ledgerError) : ToQString(error.what()));
    } catch (...) {
        // The box itself failed (out of memory): the line above is all the user gets.
    }
}

void ReportUnknownError(QWidget* parent) noexcept {
    std::fprintf(stderr, "moneysock: unexpected error\n");
    try {
        ShowStop(parent, Translate("platform", "Unexpected error"));
    } catch (...) {
    }
}

}  // namespace platform
