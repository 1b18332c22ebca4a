// SPDX-License-Identifier: MIT
#include "ledger/number_parsing.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

namespace ledger {
namespace {

// Finds the number at the start of a text and converts decimal or radix digits to values.
// LeadingNumberText settles the syntax, and ParseDouble and ParseSingle expect text of the form it
// returns, because Parse acts on no error except out of range. In that case IsTooLarge decides
// between no value for an overflow and a signed zero for an underflow. ParseRadix works apart from
// these and does its own digit and range checks.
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
    // The power of ten of the first non-zero digit: "1234.5" has first 0 and point 4, giving 3;
    // "0.001" has first 4 and point 1, giving -3.
    const long long magnitude = first < point ? static_cast<long long>(point - first) - 1
                                              : -static_cast<long long>(first - point);
    long long exponent = 0;
    // Without an exponent this lies past the end, so the sign test and the loop are both skipped
    // and the exponent stays 0.
    at = mantissaEnd + 1;
    bool negative = false;
    if (at < number.size() && (number[at] == '+' || number[at] == '-')) {
        negative = number[at] == '-';
        ++at;
    }
    for (; at < number.size(); ++at) {
        // Digits after the cap are dropped, which keeps the exponent below 10^13 and clear of
        // overflow while its sign still decides the result.
        if (exponent < 1'000'000'000'000) exponent = exponent * 10 + (number[at] - '0');
    }
    // The sign is enough, because the number is already known to be out of range: "1e400" gives
    // 400, "0.001e-400" gives -403.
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

}  // namespace

std::string_view LeadingNumberText(std::string_view text) noexcept {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t integerEnd = SkipDigits(text, at);
    bool anyDigit = integerEnd > at;
    at = integerEnd;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fractionEnd = SkipDigits(text, at + 1);
        // A point needs a digit on at least one side: "5." and ".5" are taken whole, a lone "."
        // gives an empty result.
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
        // An exponent without digits is left out, so "12e+" gives "12".
        if (exponentEnd > exponent) at = exponentEnd;
    }
    // The result is a view into the caller's text and lives no longer than it.
    return text.substr(0, at);
}

std::optional<double> ParseDouble(std::string_view numberText) noexcept {
    return Parse<double>(numberText);
}

std::optional<float> ParseSingle(std::string_view numberText) noexcept {
    return Parse<float>(numberText);
}

std::optional<double> ParseRadix(std::string_view digits, int base,
                                 std::size_t* digitCount) noexcept {
    std::uint64_t value = 0;
    std::size_t count = 0;
    bool tooLarge = false;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0 || digit >= base) break;
        ++count;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (value > 0xFFFF'FFFFu) tooLarge = true;
        // From 2^32 the next step stays far below 2^64, and the loop runs on so that count still
        // covers all the digits.
        if (tooLarge) value = 0xFFFF'FFFFu + 1;  // keep it from wrapping
    }
    // Set before the failure return, so a caller can tell no digits (0) from a value that is too
    // large.
    if (digitCount != nullptr) *digitCount = count;
    if (count == 0 || tooLarge) return std::nullopt;
    // The value, not the number of digits, picks the signed width: in base 16 "FFFF" and
    // "0000FFFF" both give -1, "10000" gives 65536 and "FFFFFFFF" gives -1.
    if (value <= 0xFFFF) return static_cast<double>(static_cast<std::int16_t>(value));
    return static_cast<double>(static_cast<std::int32_t>(value));
}

}  // namespace ledger
