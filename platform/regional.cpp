// SPDX-License-Identifier: MIT
#include "platform/regional.h"

#include <QLocale>

#include "platform/qt_text.h"

namespace platform {

// Lays a locale's number signs over the default settings, one field at a time; SystemRegional does
// this for the desktop's locale.
ledger::RegionalSettings RegionalFrom(const QLocale& locale) {
    ledger::RegionalSettings regional;  // the US-like defaults
    if (locale.language() == QLocale::C) return regional;
    // An empty value leaves its field alone: a locale with a decimal comma but no currency symbol
    // keeps the default currency.
    auto take = [](std::string& field, const QString& value) {
        if (!value.isEmpty()) field = ToUtf8(value);
    };
    take(regional.decimal, locale.decimalPoint());
    take(regional.group, locale.groupSeparator());
    take(regional.currency, locale.currencySymbol(QLocale::CurrencySymbol));
    take(regional.negative, locale.negativeSign());
    take(regional.positive, locale.positiveSign());
    return regional;
}

ledger::RegionalSettings SystemRegional() {
    return RegionalFrom(QLocale::system());
}

}  // namespace platform
