// SPDX-License-Identifier: MIT
#include "ledger/text_to_number.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string>

#include "ledger/ledger_error.h"

namespace ledger {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at;
}

// from_chars reports both overflow and underflow as out of range and leaves the value alone.
// Telling them apart needs the number's decimal magnitude: the position of its first non-zero
// digit relative to the decimal point, plus the exponent.
bool IsTooLarge(std::string_view number) {
    std::size_t at = 0;
    if (at < number.size() && (number[at] == '+' || number[at] == '-')) ++at;
    const std::size_t mantissaEnd = std::min(number.find_first_of("eE"), number.size());
    const std::string_view mantissa = number.substr(at, mantissaEnd - at);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) return false;  // zero
    const long long magnitude = first < point ? static_cast<long long>(point - first) - 1
                                              : -static_cast<long long>(first - point);
    long long exponent = 0;
    at = mantissaEnd + 1;
    bool negative = false;
    if (at < number.size() && (number[at] == '+' || number[at] == '-')) {
        negative = number[at] == '-';
        ++at;
    }
    for (; at < number.size(); ++at) {
        if (exponent < 1'000'000'000'000) exponent = exponent * 10 + (number[at] - '0');
    }
    return magnitude + (negative ? -exponent : exponent) > 0;
}

template <class Float>
std::optional<Float> Parse(std::string_view number) noexcept {
    // from_chars takes no plus sign.
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    Float value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        if (IsTooLarge(number)) return std::nullopt;
        return number.front() == '-' ? -Float(0) : Float(0);
    }
    return value;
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

// The base that the letter after "&" names: H for 16, O for 8, anything else 0.
int RadixBase(char letter) {
    if (letter == 'H' || letter == 'h') return 16;
    if (letter == 'O' || letter == 'o') return 8;
    return 0;
}

// Digits in base 16 or 8 from the start of `digits`, stopping at the first other character.
// A value that fits 16 bits is read as a signed 16-bit integer, one that fits 32 bits as a
// signed 32-bit one. Empty when there is no digit (*digitCount 0) or the value needs more
// than 32 bits.
//   ("FFFF", 16) -> -1 ; ("10", 16) -> 16 ; ("17", 8) -> 15 ; ("1FFFFFFFF", 16) -> empty
std::optional<double> ParseRadix(std::string_view digits, int base, std::size_t* digitCount) {
    std::uint64_t value = 0;
    std::size_t count = 0;
    bool tooLarge = false;
    for (const char c : digits) {
        int digit = -1;
        if (IsDigit(c)) digit = c - '0';
        if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0 || digit >= base) break;
        ++count;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (value > 0xFFFF'FFFFu) tooLarge = true;
        if (tooLarge) value = 0xFFFF'FFFFu + 1;  // keep it from wrapping
    }
    if (digitCount != nullptr) *digitCount = count;
    if (count == 0 || tooLarge) return std::nullopt;
    if (value <= 0xFFFF) return static_cast<double>(static_cast<std::int16_t>(value));
    return static_cast<double>(static_cast<std::int32_t>(value));
}

// Matches one of `tokens` at `at`, skipping empty ones; returns the length matched or 0.
std::size_t MatchAny(std::string_view text, std::size_t at,
                     std::initializer_list<std::string_view> tokens) {
    for (const std::string_view token : tokens) {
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
    RegionalNumberReader(std::string_view text, const RegionalSettings& regional)
        : text_(text), regional_(regional) {}

    double Read() {
        at_ = SkipBlanks(text_, 0);
        if (at_ < text_.size() && text_[at_] == '&') return ReadRadix();
        ReadPrefix();
        ReadDigits();
        ReadSuffix();
        if (at_ != text_.size() || (parenthesis_ && !closed_)) Mismatch();
        if (negative_) ascii_.insert(ascii_.begin(), '-');
        const std::optional<double> value = ParseDouble(ascii_);
        if (!value) {
            ThrowLedgerError(ErrorKind::Overflow,
                             Translatable("ledger", "%1 is beyond the range of a double"),
                             Quoted(text_));
        }
        return *value;
    }

private:
    [[noreturn]] void Mismatch() const {
        ThrowLedgerError(ErrorKind::TypeMismatch, Translatable("ledger", "%1 is not a number"),
                         Quoted(text_));
    }

    bool TakeSign() {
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
            if (!closed_ && (TakeSign() || TakeCurrency())) continue;
            return;
        }
    }

    double ReadRadix() {
        const std::size_t letter = at_ + 1;
        if (letter >= text_.size()) Mismatch();
        const int base = RadixBase(text_[letter]);
        if (base == 0) Mismatch();
        std::size_t digits = 0;
        const std::string_view rest = text_.substr(letter + 1);
        const std::optional<double> value = ParseRadix(rest, base, &digits);
        if (digits == 0 || SkipBlanks(rest, digits) != rest.size()) Mismatch();
        if (!value)
            ThrowLedgerError(ErrorKind::Overflow,
                             Translatable("ledger", "%1 needs more than 32 bits"), Quoted(text_));
        return *value;
    }

    std::string_view text_;
    const RegionalSettings& regional_;
    std::size_t at_ = 0;
    std::string ascii_;
    bool negative_ = false, signed_ = false, currency_ = false;
    bool parenthesis_ = false, closed_ = false;
};

}  // namespace

std::string_view LeadingNumberText(std::string_view text) noexcept {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t integerEnd = SkipDigits(text, at);
    bool anyDigit = integerEnd > at;
    at = integerEnd;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fractionEnd = SkipDigits(text, at + 1);
        if (fractionEnd > at + 1 || anyDigit) {
            anyDigit = anyDigit || fractionEnd > at + 1;
            at = fractionEnd;
        }
    }
    if (!anyDigit) return {};
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        const std::size_t exponentEnd = SkipDigits(text, exponent);
        if (exponentEnd > exponent) at = exponentEnd;
    }
    return text.substr(0, at);
}

std::optional<double> ParseDouble(std::string_view numberText) noexcept {
    return Parse<double>(numberText);
}

std::optional<float> ParseSingle(std::string_view numberText) noexcept {
    return Parse<float>(numberText);
}

double LeadingNumber(std::string_view text) noexcept {
    std::string compact;
    compact.reserve(text.size());
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') compact += c;
    }
    if (compact.size() >= 2 && compact[0] == '&') {
        const int base = RadixBase(compact[1]);
        if (base != 0)
            return ParseRadix(std::string_view(compact).substr(2), base, nullptr).value_or(0);
    }
    const std::string_view number = LeadingNumberText(compact);
    if (number.empty()) return 0;
    const std::optional<double> value = ParseDouble(number);
    if (value) return *value;
    return number.front() == '-' ? -HUGE_VAL : HUGE_VAL;
}

double ToNumber(std::string_view text, const RegionalSettings& regional) {
    return RegionalNumberReader(text, regional).Read();
}

std::int16_t ToInteger(std::string_view text, const RegionalSettings& regional) {
    // nearbyint rounds in the default mode, to nearest with ties to even.
    const double rounded = std::nearbyint(ToNumber(text, regional));
    if (rounded < -32768.0 || rounded > 32767.0) {
        ThrowLedgerError(ErrorKind::Overflow,
                         Translatable("ledger", "%1 does not fit a 16-bit integer"), Quoted(text));
    }
    return static_cast<std::int16_t>(rounded);
}

FixedMoney ToCurrency(std::string_view text, const RegionalSettings& regional) {
    const double value = ToNumber(text, regional);
    auto overflow = [&] {
        ThrowLedgerError(ErrorKind::Overflow,
                         Translatable("ledger", "%1 is beyond the range of currency"),
                         Quoted(text));
    };
    if (!(std::fabs(value) < 1e15)) overflow();
    // Rounding the exact binary value to four decimals in its decimal form avoids the error of
    // multiplying by 10,000 in binary; to_chars breaks an exact tie to even.
    std::array<char, 64> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::fixed, 4)
                         .ptr;
    std::string digits(buffer.data(), end);
    digits.erase(digits.find('.'), 1);
    FixedMoney money;
    const auto [last, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), money.tenThousandths);
    if (error != std::errc()) overflow();
    return money;
}

}  // namespace ledger
