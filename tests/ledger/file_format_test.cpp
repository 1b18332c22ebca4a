// SPDX-License-Identifier: MIT
#include "ledger/file_format.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ledger/number_to_text.h"
#include "ledger/text_to_number.h"
#include "tests/support/byte_sources.h"
#include "tests/support/expect_ledger_error.h"

namespace ledger {
namespace {

using test_support::ExpectLedgerError;
using test_support::OneByteAtATime;

// In the tables Dbl marks a count that was read as a number. A quoted "4" is expected as Text and
// an empty field as MixedValue(), so the kind of value is checked along with its amount.
MixedValue Dbl(double value) {
    return MixedValue::Double(value);
}

// The expected value is a float and is compared with EXPECT_EQ, without a tolerance. A new case
// needs the f suffix, so that the literal is rounded once, straight to a single.
struct BalanceReadCase {
    std::string_view bytes;
    float expected;
};

// The literals with a byte order mark are split before the digits because a hex escape takes every
// hex digit that follows it: "\xBF12.5" would be one escape, \xBF12, too large for a char.
constexpr BalanceReadCase kBalanceReadCases[] = {
    {"12.64\r\n", 12.64f},
    {"-5.551115E-17\r\n", -5.551115e-17f},
    {"1.234568E+07\r\n", 12345680.0f},
    {"0\r\n", 0.0f},
    {".5\r\n", 0.5f},
    {"  7\r\n", 7.0f},        // blanks before a field are skipped
    {"\t12.34\r\n", 12.34f},  // a tab is a blank
    {" \t 12.34\r\n", 12.34f},
    {"12.5", 12.5f},               // no line end
    {"12.5\n", 12.5f},             // a Linux editor's line end
    {"12.5\r", 12.5f},             // an old Mac's
    {"3,4\r\n", 3.0f},             // the first field only
    {"abc\r\n", 0.0f},             // a field without a number
    {"\r\n", 0.0f},                // an empty field
    {"\"12\"\r\n", 12.0f},         // a quoted one
    {"16.190000534\r\n", 16.19f},  // read straight into a single, rounded once
    {"1e-50\r\n", 0.0f},
    {"\xEF\xBB\xBF"
     "12.5\r\n",
     12.5f},  // a UTF-8 byte order mark is no part of the field
    {"\xEF\xBB"
     "12.5\r\n",
     0.0f},  // two bytes of one are
};

TEST(FileFormat, ReadsTheBalanceFromTheFirstField) {
    for (const auto& c : kBalanceReadCases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ParseBalance(c.bytes, "Bank.dat"), c.expected);
        // The same bytes one at a time have to give the same value, so a mark or a line end that
        // is split between two reads must not change the result.
        EXPECT_EQ(ParseBalance(OneByteAtATime(c.bytes), "Bank.dat"), c.expected);
    }
}

// No bytes at all is an error, while a lone line end, in the table above, is an empty field and
// reads as 0. Too small a number also reads as 0 (1e-50), but too large a one is refused: 1e39
// fits a double, yet lies above the largest single, about 3.4e38.
TEST(FileFormat, ReportsAnEmptyOrOverflowingBalance) {
    ExpectLedgerError(ErrorKind::ReadPastEnd, "/x/Bank.dat",
                      [&] { (void)ParseBalance("", "/x/Bank.dat"); });
    ExpectLedgerError(ErrorKind::Overflow, "/x/Bank.dat: the balance 1e39 is beyond the range",
                      [&] { (void)ParseBalance("1e39\r\n", "/x/Bank.dat"); });
}

struct TalliesReadCase {
    const char* name;
    std::string_view bytes;
    CoinTallies expected;
};

// Commas and line ends separate fields alike. In the 8-bit case "\xE9t" needs no split literal,
// since t is no hex digit and so ends the escape.
const TalliesReadCase kTalliesReadCases[] = {
    {"five lines", "3\r\n0\r\n12\r\n-2\r\n7\r\n", {Dbl(3), Dbl(0), Dbl(12), Dbl(-2), 7}},
    {"one line with commas", "3,0,12,-2,7", {Dbl(3), Dbl(0), Dbl(12), Dbl(-2), 7}},
    {"a sixth line and trailing text",
     "3\r\n0\r\n12\r\n-2\r\n7,9\r\nextra\r\n",
     {Dbl(3), Dbl(0), Dbl(12), Dbl(-2), 7}},
    {"LF line ends", "3\n0\n12\n-2\n7\n", {Dbl(3), Dbl(0), Dbl(12), Dbl(-2), 7}},
    {"CR line ends", "3\r0\r12\r-2\r7\r", {Dbl(3), Dbl(0), Dbl(12), Dbl(-2), 7}},
    {"quoted and empty counts",
     "\"4\"\r\n\r\n2.5\r\n-3\r\n-32768\r\n",
     {MixedValue::Text("4"), MixedValue(), Dbl(2.5), Dbl(-3), -32768}},
    {"a quoted text with a comma",
     "\"a,b\" x,1,2,3,4",
     {MixedValue::Text("a,b"), Dbl(1), Dbl(2), Dbl(3), 4}},
    {"a field that is not a number",
     "12 coins,abc,.5,1E+15,3",
     {MixedValue::Text("12 coins"), MixedValue::Text("abc"), Dbl(0.5), Dbl(1e15), 3}},
    {"a number beyond the double range stays text",
     "1e400,0,0,0,0",
     {MixedValue::Text("1e400"), Dbl(0), Dbl(0), Dbl(0), 0}},
    {"a fractional nickel count rounds half to even",
     "0,0,0,0,2.5",
     {Dbl(0), Dbl(0), Dbl(0), Dbl(0), 2}},
    {"a nickel field without a number", "0,0,0,0,x", {Dbl(0), Dbl(0), Dbl(0), Dbl(0), 0}},
    {"a trailing comma gives an empty last field", "1,2,3,4,", {Dbl(1), Dbl(2), Dbl(3), Dbl(4), 0}},
    {"tabs before a field are blanks",
     "\t3\r\n \t0\r\n\t\t12\r\n\t-2\r\n\t7\r\n",
     {Dbl(3), Dbl(0), Dbl(12), Dbl(-2), 7}},
    {"a bare decimal point ends a number", "5.,5.,5.,5.,5.", {Dbl(5), Dbl(5), Dbl(5), Dbl(5), 5}},
    {"a text in a legacy 8-bit encoding keeps its last byte",
     "caf\xE9\r\n\xE9t\xE9\r\n0\r\n0\r\n0\r\n",
     {MixedValue::Text("caf\xE9"), MixedValue::Text("\xE9t\xE9"), Dbl(0), Dbl(0), 0}},
    {"trailing blanks of an unquoted field are no part of it",
     "3 \t,12 coins  ,\"x \" ,-2  ,7 \r\n",
     {Dbl(3), MixedValue::Text("12 coins"), MixedValue::Text("x "), Dbl(-2), 7}},
};

TEST(FileFormat, ReadsTheTalliesFromTheFirstFiveFields) {
    for (const auto& c : kTalliesReadCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseTallies(c.bytes, "ViziRida.dat"), c.expected);
        EXPECT_EQ(ParseTallies(OneByteAtATime(c.bytes), "ViziRida.dat"), c.expected);
    }
}

TEST(FileFormat, ReportsShortOrOverflowingTallies) {
    const std::string file = "/x/ViziRida.dat";
    // A comma promises another field, a line end does not: "1,2,3,4," in the table above has an
    // empty fifth field, but four lines that each end in CR LF hold four fields and run out. The
    // lone quote opens a field, and the input ends before the other four.
    for (const std::string_view bytes : {"", "1\r\n2\r\n3\r\n4\r\n", "1,2,3,4", "\""}) {
        SCOPED_TRACE(bytes);
        ExpectLedgerError(ErrorKind::ReadPastEnd, file, [&] { (void)ParseTallies(bytes, file); });
    }
    // The range is checked after rounding: 32767.5 lies halfway, goes to the even 32768 and is one
    // too many. 1e400 is kept as text in the first four fields, but here, where an integer is
    // needed, it overflows.
    for (const std::string_view bytes :
         {"0,0,0,0,32768", "0,0,0,0,-32769", "0,0,0,0,32767.5", "0,0,0,0,1e400"}) {
        SCOPED_TRACE(bytes);
        ExpectLedgerError(ErrorKind::Overflow, "16-bit", [&] { (void)ParseTallies(bytes, file); });
    }
}

TEST(FileFormat, ReadsOnlyTheFieldsItNeeds) {
    // Anything after the fifth field is never read, however large or odd.
    std::string bytes = "1\r\n2\r\n3\r\n4\r\n5\r\n";
    // These 1,048,576 zero bytes are far more than the longest field allowed, so a reader that
    // took them for a sixth field would fail instead of returning 5.
    bytes += std::string(1 << 20, '\0');
    EXPECT_EQ(ParseTallies(bytes, "ViziRida.dat").nickels, 5);
}

// Every run of bytes a reader passes over is bounded like a field, so that no file makes it
// read on: the field itself, the blanks before it, the text after its closing quote.
struct BoundCase {
    // The bytes are an owning string, not a view as in the other tables, because each case is put
    // together at run time from temporaries.
    const char* name;
    std::string bytes;
    bool reads;
};

TEST(FileFormat, BoundsEveryRunOfBytesItPassesOver) {
    const std::string field(kMaxField, '7');
    const std::string blanks(kMaxField, ' ');
    const std::string after(kMaxField, 'x');
    // Each pair of cases sits on either side of the limit. The quotes do not count towards it: the
    // longest quoted field takes kMaxField + 2 bytes in the file and still reads.
    const BoundCase cases[] = {
        {"a field of the longest length", field + ",0,0,0,0", true},
        {"one character longer", field + "7,0,0,0,0", false},
        {"a quoted field of the longest length", '"' + field + "\",0,0,0,0", true},
        {"one character longer", "\"7" + field + "\",0,0,0,0", false},
        {"the longest run of blanks before a field", blanks + "1,0,0,0,0", true},
        {"one blank more", " " + blanks + "1,0,0,0,0", false},
        {"the longest run of text after a closing quote", "\"1\"" + after + ",0,0,0,0", true},
        {"one character more", "\"1\"x" + after + ",0,0,0,0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reads) {
            // Only ParseTallies is asked to read the cases that fit. It keeps 4096 sevens, a
            // number beyond the double range, as text, whereas a balance of that size would be
            // reported as an overflow.
            EXPECT_NO_THROW((void)ParseTallies(c.bytes, "ViziRida.dat"));
        } else {
            ExpectLedgerError(ErrorKind::BadFileFormat, "ViziRida.dat: ", [&] {
                (void)ParseTallies(c.bytes, "ViziRida.dat");
            });
            // The text holds the number 4096 itself while the cases are built from kMaxField, so a
            // change of that constant has to be made here too.
            ExpectLedgerError(ErrorKind::BadFileFormat, "longer than 4096 characters",
                              [&] { (void)ParseBalance(c.bytes, "Bank.dat"); });
        }
    }
}

struct BalanceWriteCase {
    float balance;
    std::string_view bytes;
};

// Rounding to seven digits shows in the last case: 12345678 has eight, so it is written as
// 1.234568E+07.
constexpr BalanceWriteCase kBalanceWriteCases[] = {
    {0.0f, "0\r\n"},
    {-5.0f, "-5\r\n"},
    {12.5f, "12.5\r\n"},
    {12.64f, "12.64\r\n"},
    {16.19f, "16.19\r\n"},
    {0.5f, "0.5\r\n"},
    {-5.551115e-17f, "-5.551115E-17\r\n"},
    {1e7f, "1E+07\r\n"},
    {12345678.0f, "1.234568E+07\r\n"},
};

TEST(FileFormat, WritesTheBalanceWithSevenDigits) {
    for (const auto& c : kBalanceWriteCases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(BalanceFileText(c.balance), c.bytes);
        // What is written reads back as the single whose 7-digit text it is.
        EXPECT_EQ(SignificantDigitsText(static_cast<double>(ParseBalance(c.bytes, "Bank.dat")), 7),
                  SignificantDigitsText(static_cast<double>(c.balance), 7));
    }
}

TEST(FileFormat, WritesTalliesWithFifteenDigitsAndReadsThemBack) {
    // 0.1 + 0.2 is 0.30000000000000004 as a double, and fifteen digits cut that to 0.3. Integer(4)
    // is written as a bare 4, which carries no sign of its kind, so it comes back as a double.
    const CoinTallies tallies{Dbl(2.5), Dbl(-3), Dbl(0.1 + 0.2), MixedValue::Integer(4), -32768};
    const std::string bytes = TalliesFileText(tallies);
    EXPECT_EQ(bytes, "2.5\r\n-3\r\n0.3\r\n4\r\n-32768\r\n");
    EXPECT_EQ(ParseTallies(bytes, "ViziRida.dat"),
              (CoinTallies{Dbl(2.5), Dbl(-3), Dbl(0.3), Dbl(4), -32768}));
    // Counts the program never writes still read back as they were.
    const CoinTallies odd{MixedValue::Text("4"), MixedValue(), Dbl(1e15), Dbl(0), 0};
    // Text("4") can only come back as text if it is written in quotes, since a bare 4 reads as a
    // number.
    EXPECT_EQ(ParseTallies(TalliesFileText(odd), "ViziRida.dat"), odd);
}

}  // namespace
}  // namespace ledger
