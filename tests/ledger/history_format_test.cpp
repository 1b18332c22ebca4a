// SPDX-License-Identifier: MIT
#include "ledger/history_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/byte_sources.h"
#include "tests/support/expect_ledger_error.h"

namespace ledger {
namespace {

using test_support::ExpectLedgerError;
using test_support::OneByteAtATime;
using Op = HistoryOperation;

// 2026-12-25T13:03:07Z.
constexpr std::int64_t kChristmas = 1798203787;

std::string WithHeader(std::string_view rows) {
    return std::string(kHistoryHeader) + std::string(rows);
}

// The row is filled by position: seconds since 1970 in UTC, the offset in seconds, the operation,
// the five counts, the amount and the balance.
struct WriteCase {
    HistoryRow row;
    std::string_view text;
};

// Counts are written with fifteen digits, the amount and the balance with seven:
// 16.190000534057617 becomes 16.19. DBL_MAX gets seventeen digits, because fifteen would round it
// up to 1.79769313486232E+308, which is beyond the double range and could not be read back. The
// time is the instant plus the offset: 13:03:07 and fourteen hours pass midnight and give 03:03:07
// on the 26th.
const WriteCase kWriteCases[] = {
    // the operations
    {{kChristmas, 3600, Op::Deposit, {3, 0, 12, -2, 7}, 16.19, 28.83},
     "2026-12-25T14:03:07+01:00,Deposit,3,0,12,-2,7,16.19,28.83\r\n"},
    {{kChristmas, 3600, Op::Withdrawal, {-3, 0, -12, 2, -7}, -16.19, 12.64},
     "2026-12-25T14:03:07+01:00,Withdrawal,-3,0,-12,2,-7,-16.19,12.64\r\n"},
    {{kChristmas, 3600, Op::Opening, {10, 4, 0, 5, 20}, 12.34, 12.34},
     "2026-12-25T14:03:07+01:00,Opening,10,4,0,5,20,12.34,12.34\r\n"},
    {{kChristmas, 3600, Op::OutsideChange, {0, 0, 0, 0, 0}, -0.5, 1e7},
     "2026-12-25T14:03:07+01:00,Outside change,0,0,0,0,0,-0.5,1E+07\r\n"},
    // offsets: the local time moves with them, the instant stays
    {{kChristmas, 0, Op::Deposit, {}, 0, 0}, "2026-12-25T13:03:07+00:00,Deposit,0,0,0,0,0,0,0\r\n"},
    {{kChristmas, -5 * 3600, Op::Deposit, {}, 0, 0},
     "2026-12-25T08:03:07-05:00,Deposit,0,0,0,0,0,0,0\r\n"},
    {{kChristmas, 5 * 3600 + 45 * 60, Op::Deposit, {}, 0, 0},
     "2026-12-25T18:48:07+05:45,Deposit,0,0,0,0,0,0,0\r\n"},
    {{kChristmas, 14 * 3600, Op::Deposit, {}, 0, 0},
     "2026-12-26T03:03:07+14:00,Deposit,0,0,0,0,0,0,0\r\n"},
    // across a year's end, before 1970, a leap day
    {{1798761599, 0, Op::Deposit, {}, 0, 0}, "2026-12-31T23:59:59+00:00,Deposit,0,0,0,0,0,0,0\r\n"},
    {{-1, 0, Op::Deposit, {}, 0, 0}, "1969-12-31T23:59:59+00:00,Deposit,0,0,0,0,0,0,0\r\n"},
    {{1709164800, 0, Op::Deposit, {}, 0, 0}, "2024-02-29T00:00:00+00:00,Deposit,0,0,0,0,0,0,0\r\n"},
    // numbers as the ledger files write them
    {{kChristmas, 0, Op::Deposit, {2.5, 0.3, 1e15, -5.551115123125783e-17, -32768}, 1e-50, -0.0},
     "2026-12-25T13:03:07+00:00,Deposit,2.5,0.3,1E+15,-5.55111512312578E-17,-32768,1E-50,0\r\n"},
    {{kChristmas, 0, Op::Deposit, {DBL_MAX, 0, 0, 0, 0}, 12345678, 16.190000534057617},
     "2026-12-25T13:03:07+00:00,Deposit,1.7976931348623157E+308,0,0,0,0,1.234568E+07,16.19\r\n"},
    // a withdrawal of nothing writes zeros, not negative zeros
    {{kChristmas, 0, Op::Withdrawal, {-0.0, -0.0, -0.0, -0.0, -0.0}, -0.0, 5},
     "2026-12-25T13:03:07+00:00,Withdrawal,0,0,0,0,0,0,5\r\n"},
};

TEST(HistoryFormat, WritesEachRowAsOneCsvLine) {
    for (const auto& c : kWriteCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HistoryRowText(c.row), c.text);
    }
}

// Each row's text brings its own line end, so the header and the rows only need to be joined to
// make a whole file.
TEST(HistoryFormat, ReadsBackEveryRowItWrites) {
    std::string file(kHistoryHeader);
    for (const auto& c : kWriteCases) file += c.text;
    for (const bool byByte : {false, true}) {
        SCOPED_TRACE(byByte ? "one byte at a time" : "whole");
        const HistoryContents read =
            byByte ? ParseHistory(OneByteAtATime(file)) : ParseHistory(file);
        // Lines are counted from 1, which leaves 0 free to mean that no line was bad.
        EXPECT_EQ(read.firstBadLine, 0u);
        // This has to stop the test on a mismatch, because the loop below uses the index of a row
        // that was read to look into kWriteCases. With more rows than cases it would run past the
        // end of the table.
        ASSERT_EQ(read.rows.size(), std::size(kWriteCases));
        for (std::size_t i = 0; i < read.rows.size(); ++i) {
            SCOPED_TRACE(kWriteCases[i].text);
            // Each row's text reads back to a row that writes the same text.
            EXPECT_EQ(HistoryRowText(read.rows[i]), kWriteCases[i].text);
        }
    }
}

TEST(HistoryFormat, CutsAnOffsetToWholeMinutesAndKeepsTheInstant) {
    // Offsets of seconds (local mean times before 1900) have no ISO 8601 form.
    const HistoryRow row{kChristmas, 3600 + 30, Op::Deposit, {}, 0, 0};
    // The local time is worked out with the offset already cut to 3600. With the full 3630 it
    // would show 14:03:37 beside +01:00, and reading that back would give an instant thirty
    // seconds late.
    const std::string text = HistoryRowText(row);
    EXPECT_EQ(text, "2026-12-25T14:03:07+01:00,Deposit,0,0,0,0,0,0,0\r\n");
    const HistoryContents read = ParseHistory(WithHeader(text));
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0].secondsSinceEpoch, kChristmas);
    EXPECT_EQ(read.rows[0].utcOffsetSeconds, 3600);
}

// The writer spells UTC as +00:00, so reading back its own rows does not cover this form.
TEST(HistoryFormat, ReadsUtcWrittenAsZ) {
    const HistoryContents read =
        ParseHistory(WithHeader("2026-12-25T13:03:07Z,Deposit,3,0,12,-2,7,16.19,28.83\r\n"));
    EXPECT_EQ(read.firstBadLine, 0u);
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0].secondsSinceEpoch, kChristmas);
    EXPECT_EQ(read.rows[0].utcOffsetSeconds, 0);
}

// The years that can be written run from 0000 to 9999, as the format has four digits for them.
// 253402300799 is the last second accepted and one more is refused; -62167219200 is the first
// second of the year 0. A time far before that is refused with the same message as one too late.
TEST(HistoryFormat, RefusesToWriteWhatCannotBeReadBack) {
    ExpectLedgerError(ErrorKind::Overflow, "beyond the year 9999", [] {
        (void)HistoryRowText({253402300800, 0, Op::Deposit, {}, 0, 0});  // 10000-01-01
    });
    ExpectLedgerError(ErrorKind::Overflow, "beyond the year 9999", [] {
        (void)HistoryRowText({INT64_MIN / 2, 0, Op::Deposit, {}, 0, 0});
    });
    // HUGE_VAL is infinity. DBL_MAX, the largest finite count, is written, as the table above
    // shows.
    ExpectLedgerError(ErrorKind::Overflow, "beyond the range of a double", [] {
        (void)HistoryRowText({0, 0, Op::Deposit, {HUGE_VAL, 0, 0, 0, 0}, 0, 0});
    });
    // The first 25 characters are the time field: 19 for the date and time, 6 for the offset.
    EXPECT_EQ(HistoryRowText({253402300799, 0, Op::Deposit, {}, 0, 0}).substr(0, 25),
              "9999-12-31T23:59:59+00:00");
    EXPECT_EQ(HistoryRowText({-62167219200, 0, Op::Deposit, {}, 0, 0}).substr(0, 25),
              "0000-01-01T00:00:00+00:00");
}

// This line and kRowValues describe the same row and have to be changed together: the read cases
// are built from the one and compared with copies of the other.
constexpr std::string_view kRow = "2026-12-25T14:03:07+01:00,Deposit,3,0,12,-2,7,16.19,28.83\r\n";
const HistoryRow kRowValues{kChristmas, 3600, Op::Deposit, {3, 0, 12, -2, 7}, 16.19, 28.83};

// The two results are independent: a bad line does not end the reading, so rows after it still
// count. The bytes are an owning string with a length, as one case contains zero bytes.
struct ReadCase {
    const char* name;
    std::string bytes;
    std::size_t rows;  // how many copies of kRowValues come back
    // For a file of header, row, garbage and row this is 3, while rows is 2. It stays 0 if each
    // line is good, and also for an empty file.
    std::size_t firstBadLine;
};

const ReadCase kReadCases[] = {
    // whole files
    {"empty", "", 0, 0},
    {"the header alone", WithHeader(""), 0, 0},
    {"one row", WithHeader(kRow), 1, 0},
    {"LF line ends",
     "Time,Operation,Dollars,Half-Dollars,Quarters,Dimes,Nickels,Amount,Balance\n"
     "2026-12-25T14:03:07+01:00,Deposit,3,0,12,-2,7,16.19,28.83\n",
     1, 0},
    {"a byte order mark", "\xEF\xBB\xBF" + WithHeader(kRow), 1, 0},
    {"quoted fields",
     WithHeader("\"2026-12-25T14:03:07+01:00\",\"Deposit\",3,0,12,-2,7,16.19,"
                "\"28.83\"\r\n"),
     1, 0},
    // the header
    {"no header", std::string(kRow) + std::string(kRow), 2, 1},
    {"another header", "time,operation\r\n" + std::string(kRow), 1, 1},
    {"the header without its line end", WithHeader("").substr(0, kHistoryHeader.size() - 2), 0, 1},
    // bad lines are named and passed over
    {"a bad line between rows", WithHeader(std::string(kRow) + "garbage\r\n" + std::string(kRow)),
     2, 3},
    {"an empty line", WithHeader("\r\n" + std::string(kRow)), 1, 2},
    {"two bad lines: the first counts", WithHeader("x\r\ny\r\n" + std::string(kRow)), 1, 2},
    {"a torn last row", WithHeader(std::string(kRow) + std::string(kRow.substr(0, 40))), 1, 3},
    {"a last row without its line end", WithHeader(kRow.substr(0, kRow.size() - 2)), 0, 2},
    {"a row cut before its LF", WithHeader(kRow.substr(0, kRow.size() - 1)), 0, 2},
    {"zeros after the last row", WithHeader(std::string(kRow) + std::string(16, '\0')), 1, 3},
    // fields that do not parse
    {"eight fields", WithHeader("2026-12-25T14:03:07+01:00,Deposit,3,0,12,-2,7,16.19\r\n"), 0, 2},
    {"ten fields", WithHeader("2026-12-25T14:03:07+01:00,Deposit,3,0,12,-2,7,16.19,28.83,\r\n"), 0,
     2},
    {"an unknown operation", WithHeader("2026-12-25T14:03:07+01:00,deposit,3,0,12,-2,7,1,2\r\n"), 0,
     2},
    {"a number with a comma",
     WithHeader("2026-12-25T14:03:07+01:00,Deposit,\"3,5\",0,0,0,0,1,2\r\n"), 0, 2},
    {"an empty number", WithHeader("2026-12-25T14:03:07+01:00,Deposit,,0,12,-2,7,16.19,28.83\r\n"),
     0, 2},
    {"a number beyond the double range",
     WithHeader("2026-12-25T14:03:07+01:00,Deposit,1e400,0,12,-2,7,16.19,28.83\r\n"), 0, 2},
    {"an open quote", WithHeader("\"2026-12-25T14:03:07+01:00,Deposit,3,0,12,-2,7,16.19,28.83\r\n"),
     0, 2},
    {"text after a closing quote",
     WithHeader("\"2026-12-25T14:03:07+01:00\"x,Deposit,3,0,12,-2,7,16.19,28.83\r\n"), 0, 2},
    // times that do not parse
    {"a space for the T",
     WithHeader("2026-12-25 14:03:07+01:00,Deposit,3,0,12,-2,7,16.19,28.83\r\n"), 0, 2},
    {"no offset", WithHeader("2026-12-25T14:03:07,Deposit,3,0,12,-2,7,16.19,28.83\r\n"), 0, 2},
    {"February 30th", WithHeader("2026-02-30T14:03:07+01:00,Deposit,3,0,12,-2,7,16.19,28.83\r\n"),
     0, 2},
    {"hour 24", WithHeader("2026-12-25T24:00:00+01:00,Deposit,3,0,12,-2,7,16.19,28.83\r\n"), 0, 2},
    {"a leap second", WithHeader("2026-12-31T23:59:60+00:00,Deposit,3,0,12,-2,7,16.19,28.83\r\n"),
     0, 2},
    {"an offset without its colon",
     WithHeader("2026-12-25T14:03:07+0100,Deposit,3,0,12,-2,7,16.19,28.83\r\n"), 0, 2},
    {"a line longer than any row",
     WithHeader(std::string(kMaxHistoryLine + 1, ' ') + "\r\n" + std::string(kRow)), 1, 2},
};

TEST(HistoryFormat, ReadsTheRowsThatParseAndNamesTheFirstBadLine) {
    for (const auto& c : kReadCases) {
        SCOPED_TRACE(c.name);
        for (const bool byByte : {false, true}) {
            // Feeding single bytes makes sure that a line end, a quote or the byte order mark is
            // recognised when it does not arrive in one piece.
            SCOPED_TRACE(byByte ? "one byte at a time" : "whole");
            const HistoryContents read =
                byByte ? ParseHistory(OneByteAtATime(c.bytes)) : ParseHistory(c.bytes);
            EXPECT_EQ(read.firstBadLine, c.firstBadLine);
            // With c.rows at 0 this is an empty vector, so a row made from a bad line would be
            // caught. The doubles can be compared exactly, as 16.19 in the file and 16.19 in
            // kRowValues round to the same double.
            EXPECT_EQ(read.rows, std::vector<HistoryRow>(c.rows, kRowValues));
        }
    }
}

}  // namespace
}  // namespace ledger
