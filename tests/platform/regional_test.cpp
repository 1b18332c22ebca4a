// SPDX-License-Identifier: MIT
// The regional adapter on real locales, from Qt's own locale data: the separators and signs it
// hands the core, and money that the core writes and reads back under them.
#include "platform/regional.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>
#include <string>

#include "ledger/number_to_text.h"
#include "ledger/text_to_number.h"

namespace {

struct LocaleCase {
    const char* locale;
    const char* decimal;
    const char* group;
    const char* currency;
};

constexpr LocaleCase kLocaleCases[] = {
    {"en_US", ".", ",", "$"},
    {"en_GB", ".", ",", "\u00A3"},
    // comma decimals; the French group separator is the narrow no-break space
    {"de_DE", ",", ".", "\u20AC"},
    {"fr_FR", ",", "\u202F", "\u20AC"},
    // the C locale has no currency symbol: the US-like set stands in
    {"C", ".", ",", "$"},
};

ledger::RegionalSettings From(const char* name) {
    return platform::RegionalFrom(QLocale(QString::fromLatin1(name)));
}

TEST(RegionalFrom, TakesTheLocalesSeparatorsAndSigns) {
    for (const auto& c : kLocaleCases) {
        SCOPED_TRACE(c.locale);
        const ledger::RegionalSettings regional = From(c.locale);
        EXPECT_EQ(regional.decimal, c.decimal);
        EXPECT_EQ(regional.group, c.group);
        EXPECT_EQ(regional.currency, c.currency);
        EXPECT_EQ(regional.negative, "-");
        EXPECT_EQ(regional.positive, "+");
    }
}

// The balance lives in its caption, so the caption must read back under every locale.
TEST(RegionalFrom, MoneyReadsBackUnderEachLocale) {
    const struct {
        float balance;
        double readBack;  // cut to seven digits, then to cents
    } kBalances[] = {{1234.5f, 1234.5}, {-5.0f, -5}, {0.3f, 0.3}, {1234567.89f, 1234568}};
    for (const auto& c : kLocaleCases) {
        const ledger::RegionalSettings regional = From(c.locale);
        for (const auto& b : kBalances) {
            const std::string text =
                ledger::FormatMoney(b.balance, ledger::MoneyPattern::Plain, regional);
            SCOPED_TRACE(std::string(c.locale) + " " + text);
            EXPECT_EQ(ledger::ToNumber(text, regional), b.readBack);
        }
    }
}

TEST(RegionalFrom, GermanCommaIsTheDecimalSeparatorInTheBalanceCaption) {
    const ledger::RegionalSettings german = From("de_DE");
    EXPECT_EQ(ledger::FormatMoney(1.5f, ledger::MoneyPattern::Plain, german), "$1,50");
    EXPECT_EQ(ledger::ToNumber("$1,50", german), 1.5);  // not 150
    EXPECT_EQ(ledger::ToNumber("$1.234,50", german), 1234.5);
}

}  // namespace
