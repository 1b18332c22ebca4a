// SPDX-License-Identifier: MIT
#include "ledger/history_format.h"

#include <chrono>
#include <cmath>
#include <optional>

#include "ledger/ledger_error.h"
#include "ledger/number_to_text.h"
#include "ledger/text_to_number.h"

namespace ledger {
namespace {

using std::chrono::days;
using std::chrono::sys_days;

// HistoryOperationText casts an operation to an index into this table, and ParseHistoryLine casts
// the index of the matching text back, so the order must follow the enumerators. The match is
// exact, letter case included: changing a text makes rows already on disk unreadable.
constexpr std::array<std::string_view, 4> kOperationTexts = {"Opening", "Deposit", "Withdrawal",
                                                             "Outside change"};
// Field 0 is the time, 1 the operation, 2 to 6 the coins, 7 the amount and 8 the balance.
// SplitFields refuses a line with more or fewer.
constexpr std::size_t kFields = 9;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Splits one line into its fields. A quoted field runs to its closing quote, "" standing for
// one quote inside it; only a comma or the end of the line may follow it.
bool SplitFields(std::string_view line, std::array<std::string, kFields>& fields) {
    // At the top of the loop `at` is where a field starts, which may be the end of the line: a
    // trailing comma therefore yields one more, empty field. For example a,"b ""x""", splits into
    // a, then b "x", then an empty field.
    std::size_t count = 0, at = 0;
    while (true) {
        // Tested before the array is indexed, so a tenth field ends the split instead of writing
        // past the array.
        if (count == kFields) return false;
        std::string& field = fields[count++];
        field.clear();
        if (at < line.size() && line[at] == '"') {
            for (++at;; ++at) {
                if (at == line.size()) return false;
                if (line[at] != '"') {
                    field += line[at];
                } else if (at + 1 < line.size() && line[at + 1] == '"') {
                    field += '"';
                    ++at;
                } else {
                    ++at;
                    break;
                }
            }
            if (at < line.size() && line[at] != ',') return false;
        } else {
            // Without a further comma find gives npos, which the minimum turns into the end of the
            // line. A quote inside a field that did not start with one is kept as an ordinary
            // character.
            const std::size_t comma = std::min(line.find(',', at), line.size());
            field.assign(line.substr(at, comma - at));
            at = comma;
        }
        if (at == line.size()) return count == kFields;
        ++at;  // the comma
    }
}

// Exactly `width` ASCII digits.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t width) {
    // This bound lets ParseTime ask for every part before it has checked the length of the text.
    if (at + width > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "YYYY-MM-DDTHH:MM:SS" then "Z" or "+HH:MM" / "-HH:MM".
bool ParseTime(std::string_view text, HistoryRow& row) {
    auto punctuation = [&](std::size_t at, char c) { return at < text.size() && text[at] == c; };
    const auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    const auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2),
               second = Digits(text, 17, 2);
    // A second of 60 is refused, so a leap second does not parse.
    if (!year || !month || !day || !hour || !minute || !second || !punctuation(4, '-') ||
        !punctuation(7, '-') || !punctuation(10, 'T') || !punctuation(13, ':') ||
        !punctuation(16, ':') || *hour > 23 || *minute > 59 || *second > 59)
        return false;
    const std::chrono::year_month_day date{std::chrono::year(*year),
                                           std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    // The calendar check catches what two digits alone cannot, such as month 13 or February 30.
    if (!date.ok()) return false;
    int offset = 0;
    if (text.size() == 20 && text[19] == 'Z') {
        offset = 0;
    } else {
        const auto offsetHours = Digits(text, 20, 2), offsetMinutes = Digits(text, 23, 2);
        if (text.size() != 25 || !(text[19] == '+' || text[19] == '-') || !punctuation(22, ':') ||
            !offsetHours || !offsetMinutes || *offsetHours > 23 || *offsetMinutes > 59)
            return false;
        // The sign covers hours and minutes together: -05:30 gives -(18000 + 1800) = -19800.
        offset = (*offsetHours * 3600 + *offsetMinutes * 60) * (text[19] == '-' ? -1 : 1);
    }
    // The day count is widened to 64 bits before the multiplication, since seconds since 1970
    // outgrow 32 bits in 2038. 1970-01-01T01:00:00+01:00 gives local 3600, and less the offset of
    // 3600 the row's time is 0.
    const std::int64_t local = std::int64_t{sys_days(date).time_since_epoch().count()} * 86400 +
                               *hour * 3600 + *minute * 60 + *second;
    row.secondsSinceEpoch = local - offset;
    row.utcOffsetSeconds = offset;
    return true;
}

std::optional<double> Number(std::string_view text) {
    if (!IsNumberText(text)) return std::nullopt;
    return ParseDouble(text);
}

// `value` must be 0 to 99; beyond that the characters would not be digits. Hence the year is
// passed in two halves.
void AppendTwoDigits(std::string& text, std::int64_t value) {
    text += static_cast<char>('0' + value / 10);
    text += static_cast<char>('0' + value % 10);
}

// Negative zero, which a withdrawal of nothing makes, is written as 0.
double WithoutNegativeZero(double value) {
    return value == 0 ? 0.0 : value;
}

// 7 digits selects the form for money, any other number the form for coin counts. Infinity and NaN
// throw, so neither reaches the history.
std::string FiniteText(double value, int digits) {
    if (!std::isfinite(value))
        ThrowLedgerError(ErrorKind::Overflow,
                         Translatable("ledger", "a history value is beyond the range of a double"));
    return digits == 7 ? SignificantDigitsText(WithoutNegativeZero(value), 7)
                       : CountNumberText(WithoutNegativeZero(value));
}

std::string TimeText(std::int64_t secondsSinceEpoch, int utcOffsetSeconds) {
    // The text has no place for seconds of an offset, so they are dropped towards zero: 3690
    // becomes 3660, written +01:01. The local time is built from the same shortened offset, so the
    // text still names the same instant.
    const int offset = utcOffsetSeconds / 60 * 60;
    const std::int64_t local = secondsSinceEpoch + offset;
    // Division rounded down, not towards zero, for times before 1970: local -1 gives day -1 and
    // second 86399, which is 23:59:59 of the day before.
    const std::int64_t dayNumber = (local >= 0 ? local : local - 86399) / 86400;
    const std::int64_t secondOfDay = local - dayNumber * 86400;
    // Outside +-10,000 years the day number would not fit the calendar's int.
    if (dayNumber < -4'000'000 || dayNumber > 4'000'000)
        ThrowLedgerError(
            ErrorKind::Overflow,
            Translatable("ledger", "the time of a history row is beyond the year 9999"));
    const std::chrono::year_month_day date{sys_days(days(static_cast<int>(dayNumber)))};
    const int year = static_cast<int>(date.year());
    if (year < 0 || year > 9999)
        ThrowLedgerError(
            ErrorKind::Overflow,
            Translatable("ledger", "the time of a history row is beyond the year 9999"));
    std::string text;
    AppendTwoDigits(text, year / 100);
    AppendTwoDigits(text, year % 100);
    text += '-';
    AppendTwoDigits(text, static_cast<unsigned>(date.month()));
    text += '-';
    AppendTwoDigits(text, static_cast<unsigned>(date.day()));
    text += 'T';
    AppendTwoDigits(text, secondOfDay / 3600);
    text += ':';
    AppendTwoDigits(text, secondOfDay / 60 % 60);
    text += ':';
    AppendTwoDigits(text, secondOfDay % 60);
    // UTC is written as +00:00; the Z that ParseTime also accepts is not produced here.
    text += offset < 0 ? '-' : '+';
    const int magnitude = offset < 0 ? -offset : offset;
    AppendTwoDigits(text, magnitude / 3600);
    text += ':';
    AppendTwoDigits(text, magnitude / 60 % 60);
    return text;
}

// Collects the lines a source hands over in pieces and parses each once it is whole.
class HistoryReader {
public:
    // A piece may end anywhere, even between CR and LF: line_ carries the unfinished line over to
    // the next call.
    void Feed(std::string_view piece) {
        for (const char c : piece) {
            if (c != '\n') {
                // One byte more than kMaxHistoryLine is kept, room for the CR of a line of full
                // length. Further bytes are dropped, so a file without line ends cannot fill the
                // memory.
                if (line_.size() <= kMaxHistoryLine) line_ += c;
                continue;
            }
            if (!line_.empty() && line_.back() == '\r') line_.pop_back();
            Line(line_, true);
            line_.clear();
        }
    }

    HistoryContents Finish() {
        // What follows the last line end is a line that was never finished.
        if (!line_.empty()) Line(line_, false);
        return std::move(contents_);
    }

private:
    void Line(std::string_view line, bool ended) {
        ++number_;
        if (number_ == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(3);
        // The line arrives without its line end, so the header is compared without its last two
        // bytes.
        if (number_ == 1 && ended &&
            std::string_view(line) == kHistoryHeader.substr(0, kHistoryHeader.size() - 2))
            return;
        HistoryRow row;
        if (ended && line.size() <= kMaxHistoryLine && ParseHistoryLine(line, row)) {
            contents_.rows.push_back(row);
            // A first line that is a row is kept, yet falls through to be reported as bad, because
            // the header is missing.
            if (number_ > 1) return;
        }
        // Only the first bad line is recorded, counted from 1, and 0 means none; later rows are
        // still collected.
        if (contents_.firstBadLine == 0) contents_.firstBadLine = number_;
    }

    HistoryContents contents_;
    std::string line_;
    std::size_t number_ = 0;
};

}  // namespace

// The index is not checked, so `operation` must be one of the enumerators.
std::string_view HistoryOperationText(HistoryOperation operation) noexcept {
    return kOperationTexts[static_cast<std::size_t>(operation)];
}

// `line` comes without its line end. `row` is assigned only after every field has parsed, so on
// false the caller's row is unchanged.
bool ParseHistoryLine(std::string_view line, HistoryRow& row) {
    std::array<std::string, kFields> fields;
    if (!SplitFields(line, fields)) return false;
    HistoryRow parsed;
    if (!ParseTime(fields[0], parsed)) return false;
    bool known = false;
    for (std::size_t i = 0; i < kOperationTexts.size(); ++i) {
        if (fields[1] == kOperationTexts[i]) {
            parsed.operation = static_cast<HistoryOperation>(i);
            known = true;
        }
    }
    if (!known) return false;
    for (std::size_t i = 0; i < parsed.coins.size(); ++i) {
        const std::optional<double> coin = Number(fields[2 + i]);
        if (!coin) return false;
        parsed.coins[i] = *coin;
    }
    const std::optional<double> amount = Number(fields[7]), balance = Number(fields[8]);
    if (!amount || !balance) return false;
    parsed.amount = *amount;
    parsed.balance = *balance;
    row = parsed;
    return true;
}

HistoryContents ParseHistory(const ByteSource& source) {
    HistoryReader reader;
    // Feed copies what it needs, so a piece has to stay valid only until the next call of source.
    for (std::string_view piece = source(); !piece.empty(); piece = source()) reader.Feed(piece);
    return reader.Finish();
}

HistoryContents ParseHistory(std::string_view bytes) {
    HistoryReader reader;
    reader.Feed(bytes);
    return reader.Finish();
}

// The order of fields must stay that of ParseHistoryLine. Coins get 15 digits, amount and balance
// 7. A time or number that cannot be written throws Overflow before any text is returned.
std::string HistoryRowText(const HistoryRow& row) {
    std::string text = TimeText(row.secondsSinceEpoch, row.utcOffsetSeconds);
    text += ',';
    text += HistoryOperationText(row.operation);
    for (const double coin : row.coins) {
        text += ',';
        text += FiniteText(coin, 15);
    }
    text += ',';
    text += FiniteText(row.amount, 7);
    text += ',';
    text += FiniteText(row.balance, 7);
    text += "\r\n";
    return text;
}

}  // namespace ledger
