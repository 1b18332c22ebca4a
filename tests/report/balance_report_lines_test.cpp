// SPDX-License-Identifier: MIT
// The report's page as print lines: layout, fonts and the number printing rule, character by
// character, without a printer.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "report/balance_report.h"

namespace platform {
// Readable failure output for whole pages.
void PrintTo(const PrintLine& line, std::ostream* out) {
    *out << "{bold=" << line.font.bold << " size=" << line.font.pointSize
         << " underline=" << line.font.underline << ":";
    // The column is printed as stored, so an item that follows on directly shows as [0] and can be
    // told apart from one placed at a column.
    for (const PrintItem& item : line.items)
        *out << " [" << item.column << "]\"" << item.text << '"';
    *out << "}";
}
}  // namespace platform

namespace {

using ledger::CoinTallies;
using ledger::MixedValue;
using platform::PrintFont;
using platform::PrintLine;

const ledger::RegionalSettings kUs{};
// The currency sign differs from the dollar on purpose of the money cases below: they still expect
// "$" under these settings, so only the separators may follow the region.
const ledger::RegionalSettings kGerman{.decimal = ",", .group = ".", .currency = "€"};
// No real locale looks like this. The three-character sign shows up code that reserves a single
// character for it, and the odd separators show up a hard-coded "." or ",".
const ledger::RegionalSettings kOdd{.decimal = "?", .group = "~", .negative = "<->"};

constexpr PrintFont kStart{};
constexpr PrintFont kHeading{.bold = true, .pointSize = 24, .underline = true};
constexpr PrintFont kBody{.bold = true, .pointSize = 24, .underline = false};

// A line as the printer lays it out in character columns: blanks up to the first item's column,
// then every item's text in turn.
std::string Columns(const PrintLine& line) {
    std::string text;
    // Column 1 adds no blanks and column 0 means "right after the previous item". The blanks are
    // counted from the end of the text so far, not from the line's start, so the result is a true
    // column only when the placed item comes first, as in the report's lines.
    for (const platform::PrintItem& item : line.items) {
        if (item.column > 0) text.append(static_cast<std::size_t>(item.column - 1), ' ');
        text += item.text;
    }
    return text;
}

// The counts mix a positive number, zero, a negative number and a text, so one page shows each way
// a value can sit behind its label. Tests that need another value change a single field of their
// own copy.
CoinTallies SampleTallies() {
    return {.dollars = MixedValue::Double(5),
            .halfDollars = MixedValue::Double(0),
            .quarters = MixedValue::Double(-2),
            .dimes = MixedValue::Text("12 rolls"),
            .nickels = -3};
}

// Fixes the order of all fifteen lines, blank ones included. The other tests pick lines by index
// (4 heading, 5 balance, 10 to 14 counts), so a line added or removed here shifts those indexes
// too.
TEST(BalanceReportLines, LaysOutTheWholePageInItsFonts) {
    const std::vector<PrintLine> expected = {
        {kStart, {}},
        {kStart, {}},
        {kStart, {}},
        {kStart, {}},
        {kHeading, {{12, "Total Balance"}}},
        {kBody, {{12, "   $1,234.50"}}},
        {kBody, {}},
        {kBody, {}},
        {kBody, {}},
        {kBody, {}},
        {kBody, {{12, "Dollars:      "}, {0, " 5 "}}},
        {kBody, {{12, "Half-Dollars: "}, {0, " 0 "}}},
        {kBody, {{12, "Quarters:     "}, {0, "-2 "}}},
        {kBody, {{12, "Dimes:        "}, {0, "12 rolls"}}},
        {kBody, {{12, "Nickels:      "}, {0, "-3 "}}},
    };
    EXPECT_EQ(report::BalanceReportLines(1234.5f, SampleTallies(), kUs), expected);
}

TEST(BalanceReportLines, PutsTheDollarSignThreeColumnsRightOfTheHeading) {
    const auto lines = report::BalanceReportLines(1234.5f, SampleTallies(), kUs);
    EXPECT_EQ(Columns(lines[4]), "           Total Balance");
    // Column 12 gives 11 blanks and the money text brings 3 of its own, so the sign lands in
    // column 15.
    EXPECT_EQ(Columns(lines[5]), "              $1,234.50");
    // Every label is 14 characters, so every value starts in column 26.
    for (std::size_t i = 10; i < 15; ++i) {
        SCOPED_TRACE(i);
        // Stops the test before an item is indexed that may not exist.
        ASSERT_EQ(lines[i].items.size(), 2u);
        EXPECT_EQ(lines[i].items[0].text.size(), 14u);
    }
}

struct TallyCase {
    const char* name;
    MixedValue tally;
    const char* expected;  // what follows the label
};

const TallyCase kTallyCases[] = {
    // numbers: sign place in front, one blank behind
    {"zero", MixedValue::Double(0), " 0 "},
    {"positive", MixedValue::Double(5), " 5 "},
    {"negative", MixedValue::Double(-7), "-7 "},
    {"fraction", MixedValue::Double(2.5), " 2.5 "},
    {"exponent form", MixedValue::Double(1e15), " 1E+15 "},
    {"integer", MixedValue::Integer(-32768), "-32768 "},
    {"single", MixedValue::Single(0.25f), " 0.25 "},
    // texts print unchanged, without added blanks
    {"text", MixedValue::Text("abc"), "abc"},
    {"text of a number", MixedValue::Text("4"), "4"},
    {"text with blanks", MixedValue::Text(" 7 "), " 7 "},
    {"empty text", MixedValue::Text(""), ""},
    // the empty value prints nothing
    {"empty", MixedValue(), ""},
};

TEST(BalanceReportLines, PrintsEachKindOfTallyByTheNumberRule) {
    for (const TallyCase& c : kTallyCases) {
        SCOPED_TRACE(c.name);
        CoinTallies tallies = SampleTallies();
        tallies.dimes = c.tally;
        const auto lines = report::BalanceReportLines(0.f, tallies, kUs);
        EXPECT_EQ(Columns(lines[13]), std::string(11, ' ') + "Dimes:        " + c.expected);
        // Nothing to print leaves the label alone on its line.
        EXPECT_EQ(lines[13].items.size(), std::string(c.expected).empty() ? 1u : 2u);
    }
}

TEST(BalanceReportLines, PrintsTheNickelCountAsAnInteger) {
    const struct {
        std::int16_t nickels;
        const char* expected;
    } cases[] = {
        {0, " 0 "}, {7, " 7 "}, {-3, "-3 "}, {32767, " 32767 "}, {-32768, "-32768 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        CoinTallies tallies = SampleTallies();
        tallies.nickels = c.nickels;
        const auto lines = report::BalanceReportLines(0.f, tallies, kUs);
        EXPECT_EQ(Columns(lines[14]), std::string(11, ' ') + "Nickels:      " + c.expected);
    }
}

// The sign goes ahead of the padding blanks, not next to the amount. An amount that rounds to
// zero, such as -0.001, loses its sign.
TEST(BalanceReportLines, FormatsTheBalanceWithThePaddedMoneyPattern) {
    const struct {
        float balance;
        const ledger::RegionalSettings& regional;
        const char* expected;
    } cases[] = {
        {0.f, kUs, "   $0.00"},
        {1234.5f, kUs, "   $1,234.50"},
        {-5.f, kUs, "-   $5.00"},
        {-0.001f, kUs, "   $0.00"},
        {1234567.f, kGerman, "   $1.234.567,00"},
        {-1234.5f, kOdd, "<->   $1~234?50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const auto lines = report::BalanceReportLines(c.balance, SampleTallies(), c.regional);
        ASSERT_EQ(lines[5].items.size(), 1u);
        EXPECT_EQ(lines[5].items[0].text, c.expected);
    }
}

TEST(BalanceReportLines, FollowsTheRegionalDecimalAndSign) {
    CoinTallies tallies = SampleTallies();
    tallies.dimes = MixedValue::Double(-2.5);
    tallies.nickels = -4;
    // A sign of several characters still takes the place of the leading blank.
    const auto odd = report::BalanceReportLines(0.f, tallies, kOdd);
    // at() throws when the value item is missing, which fails the test instead of reading past the
    // end.
    EXPECT_EQ(odd[13].items.at(1).text, "<->2?5 ");
    EXPECT_EQ(odd[14].items.at(1).text, "<->4 ");
    // A positive number keeps its leading blank, whatever the decimal separator is.
    tallies.dimes = MixedValue::Double(2.5);
    EXPECT_EQ(report::BalanceReportLines(0.f, tallies, kGerman)[13].items.at(1).text, " 2,5 ");
}

}  // namespace
