// SPDX-License-Identifier: MIT
#include "ledger/text_to_number.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <string_view>

#include "ledger/number_to_text.h"
#include "tests/support/expect_ledger_error.h"
#include "tests/support/regional_styles.h"

namespace ledger {
namespace {

using test_support::ExpectLedgerError;
using test_support::kFrench;
using test_support::kGerman;
using test_support::kOdd;
using test_support::kUs;

struct NumberCase {
    std::string_view text;
    double expected;
};

constexpr NumberCase kLeadingCases[] = {
    // no leading number
    {"", 0},
    {"abc", 0},
    {"$5", 0},
    {".", 0},
    {"-", 0},
    {"e5", 0},
    // blanks, tabs and line feeds are ignored everywhere
    {" 7 ", 7},
    {"1 000", 1000},
    {"\t1\n2", 12},
    // the period is the only separator; anything else ends the number
    {"1,000", 1},
    {"2,5", 2},
    {"5 coins", 5},
    {"0.5", 0.5},
    {".5", 0.5},
    {"5.", 5},
    {"-3", -3},
    {"+4", 4},
    {"0", 0},
    // exponents need a digit
    {"1e2", 100},
    {"1E+2", 100},
    {"2e-1", 0.2},
    {"1e", 1},
    {"1e+", 1},
    // hexadecimal and octal: 16-bit values signed, then 32-bit
    {"&H10", 16},
    {"&h1f", 31},
    {"&HFFFF", -1},
    {"&H8000", -32768},
    {"&H10000", 65536},
    {"&HFFFFFFFF", -1},
    {"&H7FFFFFFF", 2147483647},
    {"&O17", 15},
    {"&o777", 511},
    {"&O8", 0},
    {"&H", 0},
    {"&HG", 0},
    {"&H1FFFFFFFF", 0},  // beyond 32 bits does not count
    {"& H10", 16},
    // out of range
    {"1e-400", 0},
};

TEST(LeadingNumber, ReadsTheLongestNumberAtTheStart) {
    for (const auto& c : kLeadingCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LeadingNumber(c.text), c.expected);
    }
}

TEST(LeadingNumber, GivesInfinityBeyondTheDoubleRange) {
    EXPECT_EQ(LeadingNumber("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(LeadingNumber("-1e400"), -std::numeric_limits<double>::infinity());
}

constexpr NumberCase kUsNumberCases[] = {
    // money text reads back
    {"$1,234.50", 1234.5},
    {"-$5.00", -5},
    {"$-5.00", -5},
    {"$0.00", 0},
    {"-$0.00", 0},
    {"$12.50", 12.5},
    // signs and parentheses
    {"(5)", -5},
    {"($5)", -5},
    {"5-", -5},
    {"+5", 5},
    {"5+", 5},
    {" 8 ", 8},
    // grouping anywhere among the integer digits
    {"1,000", 1000},
    {"1,0,00", 1000},
    {"12,34.5", 1234.5},
    // fraction and exponent forms
    {"1e3", 1000},
    {"1.5E-2", 0.015},
    {".5", 0.5},
    {"5.", 5},
    {"0.1", 0.1},
    {"5$", 5},
    // hexadecimal and octal
    {"&H10", 16},
    {"&HFFFF", -1},
    {" &O17 ", 15},
    // the double nearest to a long decimal
    {"0.30000000000000004", 0.30000000000000004},
    {"123456789012345678901234567890", 1.2345678901234568e29},
    {"1e-400", 0},
};

TEST(ToNumber, ReadsWholeNumbersInTheUsForm) {
    for (const auto& c : kUsNumberCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToNumber(c.text, kUs), c.expected);
    }
}

struct RegionalNumberCase {
    const RegionalSettings* regional;
    std::string_view text;
    double expected;
};

const RegionalNumberCase kRegionalNumberCases[] = {
    {&kGerman, "2,5", 2.5},
    {&kGerman, "1.000", 1000},
    {&kGerman, "1.234,56", 1234.56},
    {&kGerman, "\u20AC5", 5},
    {&kGerman, "5 \u20AC", 5},
    {&kGerman, "$1.234,50", 1234.5},  // the balance caption under a euro setting
    {&kGerman, "-$5,00", -5},
    {&kFrench, "1\u202F234,5", 1234.5},
    {&kFrench, "1 234,5", 1234.5},       // the space the keyboard has
    {&kFrench, "1\u00A0234,5", 1234.5},  // and the no-break space
    {&kFrench, "$1\u202F234,50", 1234.5},
    {&kFrench, "5 -", -5},
    {&kOdd, "1\u2019234\u00B75", 1234.5},
    {&kOdd, "\u22125", -5},
    {&kOdd, "-5", -5},
    {&kOdd, "5\u2212", -5},
    {&kOdd, "\u22955", 5},
    {&kOdd, "kr.5", 5},
    {&kOdd, "\u2212$1\u2019234\u00B750", -1234.5},
};

TEST(ToNumber, FollowsTheRegionalSeparatorsAndSigns) {
    for (const auto& c : kRegionalNumberCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToNumber(c.text, *c.regional), c.expected);
    }
}

// A group separator counts only where integer digits follow it ("1,.5", "5, ").
constexpr std::string_view kNotNumbers[] = {
    "",    " ",     "abc",  "8%",   "5 coins", "3 dollars", "$",   "-",     "()",   "(5",  "5)",
    "--5", "-5-",   "(-5)", "$$5",  "1e",      "1e+",       "&H",  "&X1",   "&H1G", ",5",  "5,",
    "1,,", "1.2.3", "e5",   "0x10", "inf",     "nan",       "1 2", "5 - -", "1,.5", "5, ",
};

TEST(ToNumber, RejectsEverythingElseAsATypeMismatch) {
    for (const auto text : kNotNumbers) {
        SCOPED_TRACE(text);
        ExpectLedgerError(ErrorKind::TypeMismatch, "is not a number",
                          [&] { (void)ToNumber(text, kUs); });
    }
    // With a comma decimal, the period is a group separator that must be followed by digits.
    ExpectLedgerError(ErrorKind::TypeMismatch, "\"2,5,5\"",
                      [] { (void)ToNumber("2,5,5", kGerman); });
}

// A message quotes an entry of up to 40 characters whole, and cuts a longer one after 40.
TEST(ToNumber, QuotesAnEntryOfFortyCharactersWholeAndCutsALongerOne) {
    const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    ASSERT_EQ(forty.size(), 40u);
    const struct {
        std::string entry;
        std::string quoted;
    } cases[] = {
        {forty, '"' + forty + "\" is not a number"},
        {forty + "E", '"' + forty + "...\" is not a number"},
        {forty.substr(0, 39), '"' + forty.substr(0, 39) + "\" is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        ExpectLedgerError(ErrorKind::TypeMismatch, c.quoted, [&] { (void)ToNumber(c.entry, kUs); });
    }
}

TEST(ToNumber, ReportsNumbersBeyondTheDoubleRangeAsOverflow) {
    ExpectLedgerError(ErrorKind::Overflow, "\"1e400\" is beyond",
                      [] { (void)ToNumber("1e400", kUs); });
    ExpectLedgerError(ErrorKind::Overflow, "32 bits", [] { (void)ToNumber("&H100000000", kUs); });
}

TEST(ToNumber, IgnoresTheProcessLocale) {
    // A program whose C library follows a comma locale must read and write the same numbers.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    try {
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
        // The locale is not generated on this machine; the C library's setting still applies.
    }
    EXPECT_EQ(ToNumber("1,234.5", kUs), 1234.5);
    EXPECT_EQ(FormatMoney(1234.5f, MoneyPattern::Plain, kUs), "$1,234.50");
    EXPECT_EQ(SignificantDigitsText(0.5, 7), "0.5");
    EXPECT_EQ(LeadingNumber("2.5"), 2.5);
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, saved.c_str());
}

struct IntegerCase {
    std::string_view text;
    std::int16_t expected;
};

constexpr IntegerCase kIntegerCases[] = {
    // half to even
    {"2.5", 2},
    {"3.5", 4},
    {"1.5", 2},
    {"0.5", 0},
    {"-2.5", -2},
    {"2.5000001", 3},
    {"0.4", 0},
    // the range edges
    {"32767", 32767},
    {"32767.4", 32767},
    {"-32768", -32768},
    {"-32768.5", -32768},
    {"1,000", 1000},
    {"&HFFFF", -1},
};

TEST(ToInteger, RoundsHalfToEvenWithinSixteenBits) {
    for (const auto& c : kIntegerCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToInteger(c.text, kUs), c.expected);
    }
}

TEST(ToInteger, ReportsOverflowAndTypeMismatch) {
    for (const std::string_view text : {"32767.5", "32768", "40000", "-32769", "1e10", "&H10000"}) {
        SCOPED_TRACE(text);
        ExpectLedgerError(ErrorKind::Overflow, "does not fit a 16-bit integer",
                          [&] { (void)ToInteger(text, kUs); });
    }
    ExpectLedgerError(ErrorKind::TypeMismatch, "\"abc\"", [] { (void)ToInteger("abc", kUs); });
}

struct CurrencyCase {
    std::string_view text;
    std::int64_t tenThousandths;
};

constexpr CurrencyCase kCurrencyCases[] = {
    {"1000", 10'000'000},
    {"$2,500.75", 25'007'500},
    {"0.123456", 1'235},
    {"0.00005", 1},    // held a little above the tie
    {"0.03125", 312},  // an exact tie goes to even
    {"0.03135", 314},
    {"-0.123456", -1'235},
    {"500.5", 5'005'000},
    {"922337203685477.5", 9'223'372'036'854'775'000},
    {"-922337203685477.5", -9'223'372'036'854'775'000},
};

TEST(ToCurrency, RoundsToTheNearestTenThousandth) {
    for (const auto& c : kCurrencyCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToCurrency(c.text, kUs).tenThousandths, c.tenThousandths);
    }
}

TEST(ToCurrency, ReportsOverflowAndTypeMismatch) {
    for (const std::string_view text :
         {"1E15", "922337203685478", "-1e300", "922337203685477.5807"}) {
        SCOPED_TRACE(text);
        ExpectLedgerError(ErrorKind::Overflow, "range of currency",
                          [&] { (void)ToCurrency(text, kUs); });
    }
    ExpectLedgerError(ErrorKind::TypeMismatch, "\"abc\"", [] { (void)ToCurrency("abc", kUs); });
}

TEST(FixedMoney, ConvertsToTheNearestDouble) {
    EXPECT_EQ(ToDouble(FixedMoney{25'007'500}), 2500.75);
    EXPECT_EQ(ToDouble(FixedMoney{1'235}), 0.1235);
    EXPECT_EQ(ToDouble(FixedMoney{-5}), -0.0005);
    EXPECT_EQ(ToDouble(FixedMoney{INT64_MIN}), -922337203685477.5808);
    EXPECT_EQ(ToDouble(FixedMoney{INT64_MAX}), 922337203685477.5807);
}

}  // namespace
}  // namespace ledger
