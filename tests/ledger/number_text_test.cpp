// SPDX-License-Identifier: MIT
#include "ledger/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string_view>

#include "tests/support/expect_ledger_error.h"
#include "tests/support/regional_styles.h"

namespace ledger {
namespace {

using test_support::ExpectLedgerError;
using test_support::kFrench;
using test_support::kGerman;
using test_support::kOdd;
using test_support::kUs;

// Checks the reading of numbers from text and the writing of numbers and money as text.
// LeadingNumber takes what it can from the start of a text and gives 0 when there is nothing,
// whereas ToNumber needs the whole text to be a number under the given settings and throws
// otherwise. ToInteger and ToCurrency add their own rounding and range limits. The money tests go
// the other way and then feed the output back to ToNumber, so the two directions have to agree on
// separators, signs and digits.
struct NumberCase {
    std::string_view text;
    double expected;
};

// Hexadecimal and octal digits are read by size: &HFFFF fits 16 bits and is taken as signed,
// giving -1, while &H10000 needs more and stays 65536 until the sign bit of 32 bits is reached. An
// exponent without digits is dropped and the number before it kept, so "1e+" gives 1. Bad input
// never raises an error in these rows.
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
    // The same text makes ToNumber throw an overflow, so a caller of LeadingNumber has to expect
    // infinity.
    EXPECT_EQ(LeadingNumber("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(LeadingNumber("-1e400"), -std::numeric_limits<double>::infinity());
}

// A minus, a trailing minus and parentheses each make the number negative, and the currency sign
// may stand on either side of the leading minus. Group separators are dropped without checking
// their spacing: "12,34.5" is 1234.5. The "-$0.00" row cannot show the sign of the zero, because
// -0.0 equals 0.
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
    // The row refers to shared settings without owning them, so it must point at an object that
    // outlives the table.
    const RegionalSettings* regional;
    std::string_view text;
    double expected;
};

// The separators swap roles between settings: in "1.234,56" the German period groups and the comma
// starts the fraction, giving 1234.56. A dollar sign and a plain hyphen are accepted beside the
// region's own signs, since money is written with a dollar under each setting. kOdd has separators
// and signs outside ASCII and a currency sign, "kr.", that contains a period, so signs must be
// matched as whole strings and not byte by byte.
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

// Several of these give a number in LeadingNumber: "5 coins" is 5 there and "1e" is 1. Here any
// leftover text rejects the whole, a number may have only one mark of its sign, so "-5-" and
// "(-5)" fail, and a group separator needs a digit on both sides, so ",5" and "1,," fail.
constexpr std::string_view kNotNumbers[] = {
    "",   " ",   "abc", "8%",    "5 coins", "3 dollars", "$",   "-",   "()",  "(5",
    "5)", "--5", "-5-", "(-5)",  "$$5",     "1e",        "1e+", "&H",  "&X1", "&H1G",
    ",5", "5,",  "1,,", "1.2.3", "e5",      "0x10",      "inf", "nan", "1 2", "5 - -",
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

TEST(ToNumber, ReportsNumbersBeyondTheDoubleRangeAsOverflow) {
    ExpectLedgerError(ErrorKind::Overflow, "\"1e400\" is beyond",
                      [] { (void)ToNumber("1e400", kUs); });
    // &H100000000 needs 33 bits. It is well formed, so it counts as an overflow and not as a type
    // mismatch; LeadingNumber gives 0 for such a value.
    ExpectLedgerError(ErrorKind::Overflow, "32 bits", [] { (void)ToNumber("&H100000000", kUs); });
}

TEST(ToNumber, IgnoresTheProcessLocale) {
    // A program whose C library follows a comma locale must read and write the same numbers.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The returned pointer belongs to the C library and later setlocale calls may change what it
    // points to, so the name is copied before the locale is switched.
    const std::string saved = previous ? previous : "C";
    // If the locale is not installed, this returns null and leaves the setting as it was; the
    // checks below still run, but then prove less.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    try {
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
        // The locale is not generated on this machine; the C library's setting still applies.
    }
    // These are EXPECT checks so that a failure still reaches the restoring lines at the end; an
    // ASSERT would return early and leave the changed locale to later tests.
    EXPECT_EQ(ToNumber("1,234.5", kUs), 1234.5);
    EXPECT_EQ(FormatMoney(1234.5f, MoneyPattern::Plain, kUs), "$1,234.50");
    EXPECT_EQ(FileNumberText(0.5, 7), "0.5");
    EXPECT_EQ(LeadingNumber("2.5"), 2.5);
    // The order matters: making the classic locale global also sets the C library's locale to "C",
    // so the saved name has to be put back afterwards.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, saved.c_str());
}

struct IntegerCase {
    std::string_view text;
    std::int16_t expected;
};

// Rounding comes before the range check, so 32767.4 is accepted as 32767, and -32768.5 is a tie
// that goes to the even -32768 and just fits.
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
    // 32767.5 is also a tie, but its even neighbour is 32768, which is out of range; the two ends
    // of the range therefore behave differently. &H10000 is read as 65536, so it overflows instead
    // of wrapping to 0.
    for (const std::string_view text : {"32767.5", "32768", "40000", "-32769", "1e10", "&H10000"}) {
        SCOPED_TRACE(text);
        ExpectLedgerError(ErrorKind::Overflow, "does not fit a 16-bit integer",
                          [&] { (void)ToInteger(text, kUs); });
    }
    ExpectLedgerError(ErrorKind::TypeMismatch, "\"abc\"", [] { (void)ToInteger("abc", kUs); });
}

struct CurrencyCase {
    std::string_view text;
    // The amount is a whole count of 1/10000 units: 2500.75 is held as 25007500.
    std::int64_t tenThousandths;
};

// Ties are judged on the double that was read, not on the written decimal. 0.03125 is exact in
// binary, so 312.5 is a true tie and goes to 312, while 0.00005 is not exact and goes up to 1.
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
    // The last text is the largest currency amount written exactly, yet it overflows. Doubles of
    // this size are 0.125 apart, so it is read as 922337203685477.625, which is past the limit
    // once scaled by 10000.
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
    // At this size the nearest double is up to 0.0625 away, so the amounts ending in .5808 and
    // .5807 both land on a magnitude ending in .625. The check asks for the nearest double, not
    // for an exact amount.
    EXPECT_EQ(ToDouble(FixedMoney{INT64_MIN}), -922337203685477.5808);
    EXPECT_EQ(ToDouble(FixedMoney{INT64_MAX}), 922337203685477.5807);
}

struct SingleMoneyCase {
    float value;
    std::string_view plain;
};

constexpr SingleMoneyCase kSingleMoneyCases[] = {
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
    {-5.0f, "-$5.00"},
    {-0.004f, "$0.00"},  // a negative amount that rounds to zero shows without its sign
    {-5.551115e-17f, "$0.00"},
    {-0.005f, "-$0.01"},
    {0.005f, "$0.01"},
    {3.4028235e38f, "$340,282,300,000,000,000,000,000,000,000,000,000,000.00"},
};

TEST(FormatMoney, CutsSinglesToSevenDigitsThenRoundsToCents) {
    for (const auto& c : kSingleMoneyCases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(FormatMoney(c.value, MoneyPattern::Plain, kUs), c.plain);
    }
}

struct DoubleMoneyCase {
    double value;
    std::string_view plain;
};

// With 15 digits the cents of 123456.78 survive, unlike in the single table. The half-cent rule
// also differs from ToCurrency, which sends exact ties to the even neighbour.
constexpr DoubleMoneyCase kDoubleMoneyCases[] = {
    {123456.78, "$123,456.78"},
    {2158.9250564575195, "$2,158.93"},
    {2.675, "$2.68"},  // held as 2.67499999999999982, cut to 2.67500000000000
    {0.125, "$0.13"},  // halfway goes away from zero
    {-0.125, "-$0.13"},
    {1e15, "$1,000,000,000,000,000.00"},
    {-0.0, "$0.00"},
};

TEST(FormatMoney, CutsDoublesToFifteenDigitsThenRoundsToCents) {
    for (const auto& c : kDoubleMoneyCases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(FormatMoney(c.value, MoneyPattern::Plain, kUs), c.plain);
    }
}

TEST(FormatMoney, PadsThePrintedPatternAndUsesRegionalSeparators) {
    // The padding is three blanks whatever the length of the amount, not a fill to a fixed width.
    EXPECT_EQ(FormatMoney(12.5f, MoneyPattern::Padded, kUs), "   $12.50");
    EXPECT_EQ(FormatMoney(1234.5f, MoneyPattern::Padded, kUs), "   $1,234.50");
    // The minus stands before the blanks, not next to the dollar sign.
    EXPECT_EQ(FormatMoney(-5.0f, MoneyPattern::Padded, kUs), "-   $5.00");
    EXPECT_EQ(FormatMoney(1234.5f, MoneyPattern::Plain, kGerman), "$1.234,50");
    EXPECT_EQ(FormatMoney(1234567.0, MoneyPattern::Plain, kFrench), "$1\u202F234\u202F567,00");
    // The settings supply the minus and the separators, but the dollar sign stays even though kOdd
    // has a currency sign of its own.
    EXPECT_EQ(FormatMoney(-1234.5, MoneyPattern::Plain, kOdd), "\u2212$1\u2019234\u00B750");
}

// The balance lives in the caption: what FormatMoney shows is what the next transaction reads.
TEST(FormatMoney, ReadsBackThroughToNumberAsTheCutValue) {
    struct ReadBack {
        float value;
        double expected;
    };
    // The expected value is what was shown, not what was held: 123456.78f is written as
    // $123,456.80 and reads back as 123456.8. Likewise 0.3f returns as the double 0.3 and not as
    // the widened single.
    constexpr ReadBack kCases[] = {
        {1234.5f, 1234.5}, {123456.78f, 123456.8}, {1234567.89f, 1234568}, {-5.0f, -5}, {0.3f, 0.3},
    };
    for (const RegionalSettings* regional : {&kUs, &kGerman, &kFrench, &kOdd}) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(c.expected);
            const std::string text = FormatMoney(c.value, MoneyPattern::Plain, *regional);
            // The text is added to the failure message, because the trace gives only the expected
            // number and not the settings in use.
            EXPECT_EQ(ToNumber(text, *regional), c.expected) << text;
        }
    }
}

struct NumberTextCase {
    MixedValue value;
    std::string_view us;
    std::string_view german;
};

// Text passes through unchanged, even "4 coins", and an empty value gives an empty text. Negative
// zero loses its sign.
const NumberTextCase kNumberTextCases[] = {
    {MixedValue::Integer(21), "21", "21"},
    {MixedValue::Integer(-3), "-3", "-3"},
    {MixedValue::Double(8), "8", "8"},
    {MixedValue::Double(2.5), "2.5", "2,5"},
    {MixedValue::Double(0.1 + 0.2), "0.3", "0,3"},
    {MixedValue::Double(0.5), "0.5", "0,5"},
    {MixedValue::Double(-0.5), "-0.5", "-0,5"},
    {MixedValue::Double(123456789012345.0), "123456789012345", "123456789012345"},
    {MixedValue::Double(1e15), "1E+15", "1E+15"},
    {MixedValue::Double(1234567890123456.0), "1.23456789012346E+15", "1,23456789012346E+15"},
    {MixedValue::Double(999999999999999.9), "1E+15", "1E+15"},
    {MixedValue::Double(0.0001), "0.0001", "0,0001"},
    {MixedValue::Double(0.00001), "1E-05", "1E-05"},
    {MixedValue::Double(-5.551115123125783e-17), "-5.55111512312578E-17", "-5,55111512312578E-17"},
    {MixedValue::Double(1e300), "1E+300", "1E+300"},
    {MixedValue::Double(-0.0), "0", "0"},
    {MixedValue::Single(12345678.0f), "1.234568E+07", "1,234568E+07"},
    {MixedValue::Single(0.1f), "0.1", "0,1"},
    {MixedValue::Single(9999999.0f), "9999999", "9999999"},
    {MixedValue::Text("12"), "12", "12"},
    {MixedValue::Text("4 coins"), "4 coins", "4 coins"},
    {MixedValue(), "", ""},
};

TEST(NumberText, WritesPlainNumbersWithTheirKindsDigits) {
    for (const auto& c : kNumberTextCases) {
        SCOPED_TRACE(c.us);
        EXPECT_EQ(NumberText(c.value, kUs), c.us);
        EXPECT_EQ(NumberText(c.value, kGerman), c.german);
        // German text has to be read with German settings; under kUs the comma in "2,5" would
        // count as a group separator and give 25.
        if (c.value.GetKind() == MixedValue::Kind::Double) {
            // Read back, the text gives the value cut to 15 digits.
            EXPECT_EQ(ToNumber(NumberText(c.value, kGerman), kGerman),
                      std::stod(std::string(FileNumberText(c.value.AsDouble(), 15))));
        }
    }
    EXPECT_EQ(NumberText(std::int64_t{1998}, kUs), "1998");
    EXPECT_EQ(NumberText(std::int64_t{-7}, kOdd), "\u22127");
}

struct FileNumberCase {
    double value;
    // The most significant digits to write: 7 suits a value that came from a single, 15 one held
    // as a double.
    int digits;
    std::string_view expected;
};

// A widened single shows its rounding error beyond the seventh digit, so cutting to 7 gives back
// 12.64 with the trailing zeros dropped. The digit count also sets where the exponent form starts:
// 1e7 has eight integer digits and becomes 1E+07, while 9999999 still fits. Below 1, 0.0001 stays
// plain and 0.00009 becomes 9E-05.
constexpr FileNumberCase kFileNumberCases[] = {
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

TEST(FileNumberText, WritesTheLedgerFileForm) {
    for (const auto& c : kFileNumberCases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FileNumberText(c.value, c.digits), c.expected);
    }
}

}  // namespace
}  // namespace ledger
