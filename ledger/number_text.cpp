// SPDX-License-Identifier: MIT
#include "ledger/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>

#include "ledger/ledger_error.h"
#include "ledger/number_parsing.h"

namespace ledger {
namespace {

// Turns typed text into numbers and numbers into text. ToNumber runs a cursor over the entry once,
// rewriting regional signs, separators and exponent as period-only text for ParseDouble; ToInteger
// and ToCurrency then round that double and check its range. LeadingNumber bypasses the regional
// rules and settles on a value where ToNumber would throw. In the other direction, ToScientific
// rounds a value to decimal digits, and MoneyText or FileNumberText lays those digits out as
// strings. The reader keeps its progress in its fields, so one object serves one Read.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// What a typed number may quote in a message: long entries are cut so the box stays readable.
std::string Quoted(std::string_view text) {
    constexpr std::size_t kShown = 40;
    if (text.size() <= kShown) return '"' + std::string(text) + '"';
    return '"' + std::string(text.substr(0, kShown)) + "...\"";
}

// A number in scientific form with `digits` significant digits, correctly rounded from the
// exact binary value: the digits without the point, and the decimal exponent of the first.
struct Scientific {
    std::string digits;
    int exponent = 0;
};

// Asking for digits - 1 places after the first digit gives `digits` digits in all. For 1234.5 and
// 7 digits, to_chars writes 1.234500e+03, which comes back as "1234500" with exponent 3.
Scientific ToScientific(double magnitude, int digits) {
    std::array<char, 64> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                   std::chars_format::scientific, digits - 1)
                         .ptr;
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t e = text.find('e');
    Scientific result;
    if (e == std::string_view::npos || e + 1 >= text.size()) {
        // Only infinities and NaN print without an exponent; no caller passes them.
        result.digits.push_back('0');
        return result;
    }
    for (const char c : text.substr(0, e)) {
        if (c != '.') result.digits += c;
    }
    // from_chars accepts a minus sign but not a plus, so the '+' is stepped over; otherwise the
    // exponent would stay 0.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    result.exponent);
    return result;
}

// Adds one unit in the last place of a digit string; "999" -> "1000".
void Increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Separators are placed by the number of digits still to come, so the first group takes the
// remainder: "1234567" is split before indexes 1 and 4. The i > 0 test keeps "123" from starting
// with a separator.
std::string Grouped(std::string_view digits, std::string_view group) {
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += group;
        text += digits[i];
    }
    return text;
}

// The money text of a magnitude already cut to its kind's digits.
std::string MoneyText(double value, int digits, MoneyPattern pattern,
                      const RegionalSettings& regional) {
    std::string integer = "0", fraction;
    if (value != 0) {
        const Scientific sci = ToScientific(std::fabs(value), digits);
        if (sci.exponent >= 0) {
            const auto integerDigits = static_cast<std::size_t>(sci.exponent) + 1;
            integer = sci.digits.substr(0, integerDigits);
            // Integer places beyond the kept digits become zeros: with 15 digits, 1e20 needs 21
            // places and gets six zeros. The min keeps the unsigned subtraction from wrapping when
            // there are digits enough.
            integer.append(integerDigits - std::min(integerDigits, sci.digits.size()), '0');
            if (integerDigits < sci.digits.size()) fraction = sci.digits.substr(integerDigits);
        } else {
            fraction = std::string(static_cast<std::size_t>(-sci.exponent - 1), '0') + sci.digits;
        }
    }
    // Cents, half away from zero: the magnitude goes up when the third decimal is 5 or more.
    fraction.resize(std::max<std::size_t>(fraction.size(), 3), '0');
    std::string cents = integer + fraction.substr(0, 2);
    // Integer part and cents form one digit string, so a carry can cross the decimal separator:
    // 0.995 gives "099", then "100", shown as 1.00.
    if (fraction[2] >= '5') Increment(cents);
    integer = cents.substr(0, cents.size() - 2);
    const std::string_view cent = std::string_view(cents).substr(cents.size() - 2);

    // The sign depends on the rounded digits, so -0.004 shows as zero without one.
    const bool negative = std::signbit(value) && cents.find_first_not_of('0') != std::string::npos;
    std::string text = negative ? regional.negative : std::string();
    if (pattern == MoneyPattern::Padded) text += "   ";
    text += '$';
    text += Grouped(integer, regional.group);
    text += regional.decimal;
    text += cent;
    return text;
}

// Matches one of `tokens` at `at`, skipping empty ones; returns the length matched or 0.
std::size_t MatchAny(std::string_view text, std::size_t at,
                     std::initializer_list<std::string_view> tokens) {
    for (const std::string_view token : tokens) {
        // An empty token would match at once with length 0 and hide the tokens after it. The first
        // match wins, so order matters where one token begins another.
        if (!token.empty() && text.substr(at).starts_with(token)) return token.size();
    }
    return 0;
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    return at;
}

// Reads a whole typed number in the regional form into the period-only form that ParseDouble
// takes; throws TypeMismatch when the text is not one.
class RegionalNumberReader {
public:
    // The reader keeps a view and a reference, so the text and the settings must outlive it.
    RegionalNumberReader(std::string_view text, const RegionalSettings& regional)
        : text_(text), regional_(regional) {}

    double Read() {
        at_ = SkipBlanks(text_, 0);
        // The radix form is recognised only at the start of the entry; "-&H10" goes to the digit
        // reader and is a mismatch.
        if (at_ < text_.size() && text_[at_] == '&') return ReadRadix();
        ReadPrefix();
        ReadDigits();
        ReadSuffix();
        // Each step stops at what it cannot use, so leftovers show up here: "8%" stops at the
        // percent sign. A parenthesis opened in the prefix must also have been closed in the
        // suffix.
        if (at_ != text_.size() || (parenthesis_ && !closed_)) Mismatch();
        // The minus sign waits until now because a trailing one, as in "5-", is known only after
        // ReadSuffix.
        if (negative_) ascii_.insert(ascii_.begin(), '-');
        const std::optional<double> value = ParseDouble(ascii_);
        if (!value) {
            ThrowLedgerError(ErrorKind::Overflow,
                             Quoted(text_) + " is beyond the range of a double");
        }
        return *value;
    }

private:
    [[noreturn]] void Mismatch() const {
        ThrowLedgerError(ErrorKind::TypeMismatch, Quoted(text_) + " is not a number");
    }

    bool TakeSign() {
        // One sign serves the whole entry: after a sign or a parenthesis in the prefix, the suffix
        // takes no other, so the last character of "-5-" is left for Read to reject.
        if (signed_ || parenthesis_) return false;
        if (const std::size_t n = MatchAny(text_, at_, {regional_.negative, "-"})) {
            at_ += n;
            signed_ = negative_ = true;
            return true;
        }
        if (const std::size_t n = MatchAny(text_, at_, {regional_.positive, "+"})) {
            at_ += n;
            signed_ = true;
            return true;
        }
        return false;
    }

    bool TakeCurrency() {
        if (currency_) return false;
        // The dollar sign is accepted under every setting: the balance caption always carries
        // it, and the caption must read back.
        const std::size_t n = MatchAny(text_, at_, {regional_.currency, "$"});
        at_ += n;
        currency_ = n > 0;
        return currency_;
    }

    void ReadPrefix() {
        for (;;) {
            at_ = SkipBlanks(text_, at_);
            // A parenthesis counts as the sign and is refused after one: "-(5)" is a mismatch,
            // while "$(5)" gives -5.
            if (!signed_ && !parenthesis_ && at_ < text_.size() && text_[at_] == '(') {
                ++at_;
                parenthesis_ = negative_ = true;
                continue;
            }
            if (TakeSign() || TakeCurrency()) continue;
            return;
        }
    }

    // A group separator counts only where more integer digits follow it. Under settings whose
    // separator is a space-like character, the ordinary and the no-break space count too:
    // people type the space their keyboard has.
    std::size_t GroupAt(std::size_t at) const {
        const std::string_view group = regional_.group;
        const bool spaceLike = group == " " || group == "\u00A0" || group == "\u202F";
        if (spaceLike) return MatchAny(text_, at, {group, " ", "\u00A0", "\u202F"});
        return MatchAny(text_, at, {group});
    }

    void ReadDigits() {
        std::size_t digitCount = 0;
        for (;;) {
            if (at_ < text_.size() && IsDigit(text_[at_])) {
                ascii_ += text_[at_++];
                ++digitCount;
                continue;
            }
            if (digitCount == 0) break;
            // The look-ahead moves a copy of the cursor and commits only when a digit follows, so
            // under space grouping "5 $" keeps its space for the suffix. A run of separators is
            // skipped whole, and group lengths are not checked: "1,2" reads as 12 where the comma
            // groups.
            std::size_t next = at_;
            while (const std::size_t n = GroupAt(next)) next += n;
            if (next == at_ || next >= text_.size() || !IsDigit(text_[next])) break;
            at_ = next;
        }
        if (const std::size_t n = MatchAny(text_, at_, {regional_.decimal})) {
            at_ += n;
            ascii_ += '.';
            while (at_ < text_.size() && IsDigit(text_[at_])) {
                ascii_ += text_[at_++];
                ++digitCount;
            }
        }
        if (digitCount == 0) Mismatch();
        if (ascii_.front() == '.') ascii_.insert(ascii_.begin(), '0');
        ReadExponent();
    }

    void ReadExponent() {
        if (at_ >= text_.size() || (text_[at_] != 'e' && text_[at_] != 'E')) return;
        // An exponent letter must be followed by digits: "1e" is a mismatch here, though
        // LeadingNumber reads it as 1. A plus sign is dropped because it changes nothing.
        std::size_t at = at_ + 1;
        std::string exponent = "e";
        if (const std::size_t n = MatchAny(text_, at, {"-", regional_.negative})) {
            at += n;
            exponent += '-';
        } else if (const std::size_t m = MatchAny(text_, at, {"+", regional_.positive})) {
            at += m;
        }
        const std::size_t first = at;
        while (at < text_.size() && IsDigit(text_[at])) exponent += text_[at++];
        if (at == first) Mismatch();
        ascii_ += exponent;
        at_ = at;
    }

    void ReadSuffix() {
        for (;;) {
            at_ = SkipBlanks(text_, at_);
            if (parenthesis_ && !closed_ && at_ < text_.size() && text_[at_] == ')') {
                ++at_;
                closed_ = true;
                continue;
            }
            // Only blanks may follow the closing parenthesis: "(5$)" is read, "(5)$" is not.
            if (!closed_ && (TakeSign() || TakeCurrency())) continue;
            return;
        }
    }

    double ReadRadix() {
        const std::size_t letter = at_ + 1;
        if (letter >= text_.size()) Mismatch();
        const char kind = text_[letter];
        const int base = (kind == 'H' || kind == 'h') ? 16 : (kind == 'O' || kind == 'o') ? 8 : 0;
        if (base == 0) Mismatch();
        std::size_t digits = 0;
        const std::string_view rest = text_.substr(letter + 1);
        const std::optional<double> value = ParseRadix(rest, base, &digits);
        // ParseRadix returns empty both for missing digits and for a value too large, so the digit
        // count is tested first to tell a mismatch from an overflow.
        if (digits == 0 || SkipBlanks(rest, digits) != rest.size()) Mismatch();
        if (!value)
            ThrowLedgerError(ErrorKind::Overflow, Quoted(text_) + " needs more than 32 bits");
        return *value;
    }

    std::string_view text_;
    const RegionalSettings& regional_;
    std::size_t at_ = 0;
    // The entry rewritten in period-only form, without group separators, currency or blanks.
    std::string ascii_;
    bool negative_ = false, signed_ = false, currency_ = false;
    bool parenthesis_ = false, closed_ = false;
};

}  // namespace

double LeadingNumber(std::string_view text) noexcept {
    std::string compact;
    compact.reserve(text.size());
    for (const char c : text) {
        // Dropping blanks first joins what they separate, so "1 000" becomes "1000". A carriage
        // return is kept and ends the number.
        if (c != ' ' && c != '\t' && c != '\n') compact += c;
    }
    if (compact.size() >= 2 && compact[0] == '&') {
        const char kind = compact[1];
        const int base = (kind == 'H' || kind == 'h') ? 16 : (kind == 'O' || kind == 'o') ? 8 : 0;
        // value_or(0) covers both missing digits and values over 32 bits. Another letter after '&'
        // falls through to the general path, which finds no number and gives 0.
        if (base != 0)
            return ParseRadix(std::string_view(compact).substr(2), base, nullptr).value_or(0);
    }
    const std::string_view number = LeadingNumberText(compact);
    if (number.empty()) return 0;
    const std::optional<double> value = ParseDouble(number);
    if (value) return *value;
    // ParseDouble gives nothing only for a number too large, so the sign picks the infinity:
    // "-1e999" gives minus infinity.
    return number.front() == '-' ? -HUGE_VAL : HUGE_VAL;
}

double ToNumber(std::string_view text, const RegionalSettings& regional) {
    return RegionalNumberReader(text, regional).Read();
}

std::int16_t ToInteger(std::string_view text, const RegionalSettings& regional) {
    // nearbyint rounds in the default mode, to nearest with ties to even.
    const double rounded = std::nearbyint(ToNumber(text, regional));
    // The range is tested after rounding, so 32767.4 fits while 32767.5 has become 32768 and
    // fails. The test must precede the cast, which is undefined for a value outside the type.
    if (rounded < -32768.0 || rounded > 32767.0) {
        ThrowLedgerError(ErrorKind::Overflow, Quoted(text) + " does not fit a 16-bit integer");
    }
    return static_cast<std::int16_t>(rounded);
}

FixedMoney ToCurrency(std::string_view text, const RegionalSettings& regional) {
    const double value = ToNumber(text, regional);
    auto overflow = [&] {
        ThrowLedgerError(ErrorKind::Overflow, Quoted(text) + " is beyond the range of currency");
    };
    // This bound keeps the fixed-point text within the buffer; the exact limit of tenThousandths
    // is left to from_chars below.
    if (!(std::fabs(value) < 1e15)) overflow();
    // Rounding the exact binary value to four decimals in its decimal form avoids the error of
    // multiplying by 10,000 in binary; to_chars breaks an exact tie to even.
    std::array<char, 64> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::fixed, 4)
                         .ptr;
    std::string digits(buffer.data(), end);
    // Four decimals are always written, so removing the point multiplies by 10,000: "2500.7500"
    // becomes "25007500".
    digits.erase(digits.find('.'), 1);
    FixedMoney money;
    const auto [last, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), money.tenThousandths);
    if (error != std::errc()) overflow();
    return money;
}

std::string FormatMoney(float value, MoneyPattern pattern, const RegionalSettings& regional) {
    return MoneyText(static_cast<double>(value), 7, pattern, regional);
}

std::string FormatMoney(double value, MoneyPattern pattern, const RegionalSettings& regional) {
    return MoneyText(value, 15, pattern, regional);
}

std::string FileNumberText(double value, int digits, std::string_view decimal,
                           std::string_view negative) {
    // Zero has no nonzero digit, so the trimming below would leave an empty string; it is answered
    // first, negative zero included.
    if (value == 0) return "0";
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : value < 0 ? "-Infinity" : "Infinity";
    Scientific sci = ToScientific(std::fabs(value), digits);
    sci.digits.erase(sci.digits.find_last_not_of('0') + 1);
    std::string text = std::signbit(value) ? std::string(negative) : std::string();
    // The exponent belongs to the rounded digits: at 7 digits, 9999999.7 has already become 1 with
    // exponent 7 and takes this form.
    if (sci.exponent < -4 || sci.exponent >= digits) {
        // C's %G: the exponent form below 1E-04 and from 10^digits up.
        text += sci.digits.front();
        if (sci.digits.size() > 1) {
            text += decimal;
            text += sci.digits.substr(1);
        }
        const int exponent = std::abs(sci.exponent);
        text += sci.exponent < 0 ? "E-" : "E+";
        if (exponent < 10) text += '0';
        text += std::to_string(exponent);
        return text;
    }
    if (sci.exponent >= 0) {
        const auto integerDigits = static_cast<std::size_t>(sci.exponent) + 1;
        text += sci.digits.substr(0, integerDigits);
        // Trimmed zeros in the integer part are put back: 1000 arrives as "1" with exponent 3 and
        // gets three. When the digits end at the last integer place, neither branch runs and no
        // separator is written.
        if (integerDigits > sci.digits.size()) {
            text.append(integerDigits - sci.digits.size(), '0');
        } else if (integerDigits < sci.digits.size()) {
            text += decimal;
            text += sci.digits.substr(integerDigits);
        }
        return text;
    }
    text += '0';
    text += decimal;
    text.append(static_cast<std::size_t>(-sci.exponent - 1), '0');
    text += sci.digits;
    return text;
}

std::string NumberText(std::int64_t value, const RegionalSettings& regional) {
    std::array<char, 24> buffer{};
    // Negating in unsigned arithmetic also works for the smallest int64, whose magnitude of 2^63
    // has no signed form.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude).ptr;
    std::string text = value < 0 ? regional.negative : std::string();
    text.append(buffer.data(), end);
    return text;
}

std::string NumberText(const MixedValue& value, const RegionalSettings& regional) {
    switch (value.GetKind()) {
        case MixedValue::Kind::Empty:
            return {};
        case MixedValue::Kind::Integer:
            return NumberText(std::int64_t{value.AsInteger()}, regional);
        case MixedValue::Kind::Single:
            // At 7 digits 0.1f shows as "0.1"; 15 digits would expose its binary error as
            // 0.100000001490116.
            return FileNumberText(static_cast<double>(value.AsSingle()), 7, regional.decimal,
                                  regional.negative);
        case MixedValue::Kind::Double:
            return FileNumberText(value.AsDouble(), 15, regional.decimal, regional.negative);
        case MixedValue::Kind::Text:
            return value.AsText();
    }
    return {};
}

}  // namespace ledger
