// SPDX-License-Identifier: MIT
#include "ledger/number_to_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

#include "ledger/text_to_number.h"
#include "tests/support/regional_styles.h"

namespace ledger {
namespace {

using test_support::kFrench;
using test_support::kGerman;
using test_support::kOdd;
using test_support::kUs;

// A value of either kind and its text in the plain pattern under US settings.
template <class Number>
struct MoneyCase {
    // The type matters beyond its precision: it picks the FormatMoney overload, and so whether the
    // amount is cut to 7 or to 15 digits.
    Number value;
    std::string_view plain;
};

// The table is taken by reference to an array, which lets N be deduced and the loop know the
// length; a plain pointer would lose it.
template <class Number, std::size_t N>
void ExpectPlainMoney(const MoneyCase<Number> (&cases)[N]) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(FormatMoney(c.value, MoneyPattern::Plain, kUs), c.plain);
    }
}

// Grouping is applied after the carry, so 999.999f gains both a digit and a separator and shows as
// $1,000.00. The sign is likewise settled after rounding: -0.004f becomes zero and drops it, while
// -0.005f reaches a whole cent and keeps it.
constexpr MoneyCase<float> kSingleMoneyCases[] = {
    {0.0f, "$0.00"},
    {0.4f, "$0.40"},
    {1.005f, "$1.01"},  // held as 1.00499999523, cut to 1.005000
    {1234.5f, "$1,234.50"},
    {99999.99f, "$99,999.99"},
    {100000.01f, "$100,000.00"},
    {123456.78f, "$123,456.80"},
    {999999.99f, "$1,000,000.00"},
    {1234567.89f, "$1,234,568.00"},  // held as 1234567.875, cut to 1234568
    {16777217.0f, "$16,777,220.00"},
    // a carry through all nines
    {9.995f, "$10.00"},  // held as 9.99499988, cut to 9.995000
    {99.996f, "$100.00"},
    {999.999f, "$1,000.00"},  // held as 999.999023, cut to 999.9990
    {-9.995f, "-$10.00"},
    {-5.0f, "-$5.00"},
    {-0.004f, "$0.00"},  // a negative amount that rounds to zero shows without its sign
    {-5.551115e-17f, "$0.00"},
    {-0.005f, "-$0.01"},
    {0.005f, "$0.01"},
    {3.4028235e38f, "$340,282,300,000,000,000,000,000,000,000,000,000,000.00"},
};

TEST(FormatMoney, CutsSinglesToSevenDigitsThenRoundsToCents) {
    ExpectPlainMoney(kSingleMoneyCases);
}

// 9.995 is held slightly below the half cent, so rounding the held value straight to cents would
// give $9.99. Cutting to 15 digits first restores the half, which then goes away from zero and
// carries to $10.00.
constexpr MoneyCase<double> kDoubleMoneyCases[] = {
    {123456.78, "$123,456.78"},
    {2158.9250564575195, "$2,158.93"},
    {2.675, "$2.68"},  // held as 2.67499999999999982, cut to 2.67500000000000
    {0.125, "$0.13"},  // halfway goes away from zero
    {-0.125, "-$0.13"},
    {1e15, "$1,000,000,000,000,000.00"},
    // a carry through all nines
    {9.995, "$10.00"},  // held as 9.99499999999999922, cut to 9.99500000000000
    {99.996, "$100.00"},
    {999.999, "$1,000.00"},
    {999999.995, "$1,000,000.00"},
    {-9.995, "-$10.00"},
    {-0.0, "$0.00"},
};

TEST(FormatMoney, CutsDoublesToFifteenDigitsThenRoundsToCents) {
    ExpectPlainMoney(kDoubleMoneyCases);
}

TEST(FormatMoney, PadsThePrintedPatternAndUsesRegionalSeparators) {
    EXPECT_EQ(FormatMoney(12.5f, MoneyPattern::Padded, kUs), "   $12.50");
    EXPECT_EQ(FormatMoney(1234.5f, MoneyPattern::Padded, kUs), "   $1,234.50");
    EXPECT_EQ(FormatMoney(-5.0f, MoneyPattern::Padded, kUs), "-   $5.00");
    EXPECT_EQ(FormatMoney(1234.5f, MoneyPattern::Plain, kGerman), "$1.234,50");
    // The French group separator takes several bytes in UTF-8, so the text's byte length is not
    // the number of characters shown.
    EXPECT_EQ(FormatMoney(1234567.0, MoneyPattern::Plain, kFrench), "$1\u202F234\u202F567,00");
    EXPECT_EQ(FormatMoney(-1234.5, MoneyPattern::Plain, kOdd), "\u2212$1\u2019234\u00B750");
}

// The balance lives in the caption: what FormatMoney shows is what the next transaction reads.
TEST(FormatMoney, ReadsBackThroughToNumberAsTheCutValue) {
    struct ReadBack {
        float value;
        double expected;
    };
    // Each value has to survive writing and reading in four styles. 1234567.89f is shown as
    // 1,234,568.00, so the fraction is lost for good and 1234568 is what comes back.
    constexpr ReadBack kCases[] = {
        {1234.5f, 1234.5}, {123456.78f, 123456.8}, {1234567.89f, 1234568}, {-5.0f, -5}, {0.3f, 0.3},
    };
    for (const RegionalSettings* regional : {&kUs, &kGerman, &kFrench, &kOdd}) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(c.expected);
            // Writing and reading must use the same settings, since "$1.234,50" is a valid number
            // only where the comma is the decimal separator.
            const std::string text = FormatMoney(c.value, MoneyPattern::Plain, *regional);
            EXPECT_EQ(ToNumber(text, *regional), c.expected) << text;
        }
    }
}

TEST(NumberText, WritesIntegersWithTheRegionalSign) {
    // The explicit 64-bit type names the integer form of NumberText, so no conversion from a plain
    // int has to be chosen.
    EXPECT_EQ(NumberText(std::int64_t{1998}, kUs), "1998");
    EXPECT_EQ(NumberText(std::int64_t{-7}, kOdd), "\u22127");
}

struct SignificantDigitsCase {
    double value;
    int digits;
    std::string_view expected;
};

// The digit limit is a maximum, not a fixed count: 12.5 stays 12.5 and 0 stays 0. The form uses a
// period and no grouping, and the exponent has a sign and at least two digits, as in 9E-05 and
// 1E-100. 12345678 cut to seven digits rounds up in the last place, to 1.234568E+07.
constexpr SignificantDigitsCase kSignificantDigitsCases[] = {
    {0, 7, "0"},
    {-5, 7, "-5"},
    {12.5, 7, "12.5"},
    {static_cast<double>(12.64f), 7, "12.64"},
    {static_cast<double>(16.19f), 7, "16.19"},
    {static_cast<double>(-5.551115e-17f), 7, "-5.551115E-17"},
    {1e7, 7, "1E+07"},
    {12345678, 7, "1.234568E+07"},
    {9999999, 7, "9999999"},
    {0.001, 7, "0.001"},
    {0.0001, 7, "0.0001"},
    {0.00009, 7, "9E-05"},
    {2.5, 15, "2.5"},
    {-3, 15, "-3"},
    {1e15, 15, "1E+15"},
    {1e-100, 15, "1E-100"},
};

TEST(SignificantDigitsText, WritesAtMostTheGivenDigitsInTheLedgerFileForm) {
    for (const auto& c : kSignificantDigitsCases) {
        SCOPED_TRACE(c.expected);
        // The function takes no regional settings, so the period holds whatever style the user
        // has.
        EXPECT_EQ(SignificantDigitsText(c.value, c.digits), c.expected);
    }
}

}  // namespace
}  // namespace ledger
