// SPDX-License-Identifier: MIT
#pragma once

// The bytes of History.csv and the rows they hold, both ways, without a file system.
//
// History.csv is RFC 4180 CSV in UTF-8 with CR LF line ends: the header row, then one row per
// completed booking, in the order they were booked:
//
//   Time,Operation,Dollars,Half-Dollars,Quarters,Dimes,Nickels,Amount,Balance
//   2026-12-25T14:03:07+01:00,Opening,10,4,0,5,20,12.34,12.34
//   2026-12-25T14:05:00+01:00,Deposit,3,0,2,0,7,3.85,16.19
//   2026-12-25T14:06:10+01:00,Withdrawal,-3,0,-2,0,-7,-3.85,12.34
//
//   Time        the local time of the booking with its offset from UTC, ISO 8601
//   Operation   Opening, Deposit, Withdrawal or Outside change
//   Dollars ..  a Deposit's or a Withdrawal's coins, each as ViziRida.dat writes counts: what
//   Nickels     it added to each count, negative for what a withdrawal took; an Opening's and
//               an Outside change's: the five counts the files held
//   Amount      the change of the balance in dollars, with 7 significant digits as Bank.dat
//               writes the balance: a deposit's coin value, a withdrawal's negated; an
//               Opening's the balance it started from, an Outside change's the balance found
//               less the previous row's
//   Balance     the balance after the row, as Bank.dat writes it
//
// Summed from the last Opening, the Amount column gives the balance, up to its rounding to a
// single and the shown balance's to cents. An Opening starts the history at the first booking
// of a ledger that has none (or whose history does not end in a row), from the balance shown
// and the counts the booking started from; an Outside change is a start's record of a pair
// changed by hand, whose balance is no longer the last row's. A spreadsheet reads the file alike in
// every region: numbers always use the period, never a group separator, and the program quotes no
// field.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/file_format.h"

namespace ledger {

enum class HistoryOperation { Opening, Deposit, Withdrawal, OutsideChange };

struct HistoryRow {
    std::int64_t secondsSinceEpoch = 0;  // the booking's instant (UTC)
    int utcOffsetSeconds = 0;            // the local offset it was written with
    HistoryOperation operation = HistoryOperation::Deposit;
    std::array<double, 5> coins{};  // dollars, half-dollars, quarters, dimes, nickels
    double amount = 0;              // the change of the balance in dollars
    double balance = 0;             // the balance after it

    friend bool operator==(const HistoryRow&, const HistoryRow&) = default;
};

struct HistoryContents {
    std::vector<HistoryRow> rows;  // every row that parses, in file order
    std::size_t firstBadLine = 0;  // 1-based line number of the first line that does not
                                   // parse (the header counts as line 1); 0 = none
};

// The first line of the file, line end included.
inline constexpr std::string_view kHistoryHeader =
    "Time,Operation,Dollars,Half-Dollars,Quarters,Dimes,Nickels,Amount,Balance\r\n";

// The text of the Operation column: OutsideChange -> "Outside change".
[[nodiscard]] std::string_view HistoryOperationText(HistoryOperation operation) noexcept;

// Bytes in, rows out; never throws on content. A line is a row when it has the nine fields
// above and ends in a line end (CR LF, or LF alone as some editors save): a last line
// without one is a torn write and does not parse. A field may be quoted, with "" for a quote
// inside it. The time may also end in "Z". A missing header is a bad line 1; a first line that
// is a row is still read. A UTF-8 byte order mark in front is skipped. Empty bytes hold no row
// and no bad line. A line longer than kMaxHistoryLine does not parse.
//   header + "2026-12-25T14:03:07+01:00,Deposit,3,0,12,-2,7,16.19,28.83\r\n"
//     -> {{1798203787, 3600, Deposit, {3, 0, 12, -2, 7}, 16.19, 28.83}}, no bad line
//   header + "garbage\r\n" + a row -> that row, firstBadLine 2
//   a row alone -> that row, firstBadLine 1
[[nodiscard]] HistoryContents ParseHistory(std::string_view bytes);
[[nodiscard]] HistoryContents ParseHistory(const ByteSource& source);

// One line without its line end as a row; false when it is not one. The reader's rule for each
// line, for a caller that has found a line by itself (the last one, read from the end).
[[nodiscard]] bool ParseHistoryLine(std::string_view line, HistoryRow& row);

inline constexpr std::size_t kMaxHistoryLine = 4096;

// A row's line, CR LF included. The time is written as the local time at the row's offset,
// cut to whole minutes (ISO 8601 has no seconds in an offset), so that the text still names
// the row's instant. A negative zero is written as 0. Throws Overflow when the local time lies
// outside the years 0000 to 9999 or a value is not finite.
//   {1798203787, 3600, Deposit, {3, 0, 12, -2, 7}, 16.19, 28.83}
//     -> "2026-12-25T14:03:07+01:00,Deposit,3,0,12,-2,7,16.19,28.83\r\n"
//   {0, 0, OutsideChange, {}, -0.5, 1e7} -> "1970-01-01T00:00:00+00:00,Outside
//   change,0,0,0,0,0,-0.5,1E+07\r\n"
[[nodiscard]] std::string HistoryRowText(const HistoryRow& row);

}  // namespace ledger
