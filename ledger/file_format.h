// SPDX-License-Identifier: MIT
#pragma once

// The bytes of the two ledger files and the values they hold, both ways, without a file system.
//
//   Bank.dat       one line: the balance, a single, at most 7 significant digits, CR LF
//   ViziRida.dat   five lines: dollars, half-dollars, quarters, dimes (15 digits each) and the
//                  nickel count (a 16-bit integer), each followed by CR LF
//
// A reader takes delimited fields from the front of the bytes and stops once it has the ones it
// needs; the bytes come a piece at a time, so that a reader costs the same whatever follows.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ledger/mixed_value.h"

namespace ledger {

// The five running coin counts, in coin order. As read back, each of the first four holds a
// double, a text (a quoted field or one that is not a number) or nothing (an empty field).
struct CoinTallies {
    MixedValue dollars;
    MixedValue halfDollars;
    MixedValue quarters;
    MixedValue dimes;
    std::int16_t nickels = 0;

    friend bool operator==(const CoinTallies&, const CoinTallies&) = default;
};

// No value the program writes comes near this; a longer field is not a ledger file's. The
// blanks before a field and any text after a closing quote are bounded the same way.
inline constexpr std::size_t kMaxField = 4096;

// Hands over the next piece of a file on each call, an empty piece at its end. It may throw
// (a read error of the file behind it); the reader passes that on.
using ByteSource = std::function<std::string_view()>;

// The first field as the nearest single; a field without a number gives 0. `file` names the
// file in messages. Throws ReadPastEnd (no field), Overflow (beyond the single range),
// BadFileFormat (a field, the blanks before it or the text after its closing quote longer than
// kMaxField).
//   "12.64\r\n" -> 12.64f ; "-5.551115E-17" -> -5.551115e-17f ; "abc" -> 0
[[nodiscard]] float ParseBalance(const ByteSource& source, const std::string& file);
[[nodiscard]] float ParseBalance(std::string_view bytes, const std::string& file);

// The first five fields: four MixedValue counts, then the nickel count rounded half to even.
// Throws ReadPastEnd (fewer than five fields), Overflow (a nickel count outside 16 bits),
// BadFileFormat. "3,0,12,-2,7" reads like five lines; "\"4\"" is Text("4"); "" is empty.
[[nodiscard]] CoinTallies ParseTallies(const ByteSource& source, const std::string& file);
[[nodiscard]] CoinTallies ParseTallies(std::string_view bytes, const std::string& file);

// A count of the first four lines as ViziRida.dat writes it: 15 significant digits, or 17
// where 15 would round past the double range.
//   2.5 -> "2.5" ; -3 -> "-3" ; 1e15 -> "1E+15" ; 1.7976931348623157e308 ->
//   "1.7976931348623157E+308"
[[nodiscard]] std::string CountNumberText(double count);

// The whole text of each file.
//   0.f -> "0\r\n" ; 12.5f -> "12.5\r\n" ; -5.551115e-17f -> "-5.551115E-17\r\n"
//   {2.5, -3, 0.3, 4, -32768} -> "2.5\r\n-3\r\n0.3\r\n4\r\n-32768\r\n"
[[nodiscard]] std::string BalanceFileText(float balance);
[[nodiscard]] std::string TalliesFileText(const CoinTallies& tallies);

}  // namespace ledger
