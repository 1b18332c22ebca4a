// SPDX-License-Identifier: MIT
#include "ledger/number_to_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace ledger {
namespace {

// A number in scientific form with `digits` significant digits, correctly rounded from the
// exact binary value: the digits without the point, and the decimal exponent of the first.
struct Scientific {
    std::string digits;
    // The power of ten of the first digit: "125" with exponent 1 stands for 12.5.
    int exponent = 0;
};

// Rounding can carry into a new first digit, and the exponent then already includes it: 99.96 at 3
// digits is written 1.00e+02 and returns "100" with exponent 2.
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
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    result.exponent);
    return result;
}

// Adds one unit in the last place of a digit string; "999" -> "1000".
void Increment(std::string& digits) {
    // The carry moves left through the nines and ends at the first other digit: "1299" becomes
    // "1300".
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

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
    // Starting from "0" lets zero and amounts below one take the same path as the rest and puts a
    // digit in front of the decimal separator.
    std::string integer = "0", fraction;
    if (value != 0) {
        const Scientific sci = ToScientific(std::fabs(value), digits);
        if (sci.exponent >= 0) {
            const auto integerDigits = static_cast<std::size_t>(sci.exponent) + 1;
            integer = sci.digits.substr(0, integerDigits);
            integer.append(integerDigits - std::min(integerDigits, sci.digits.size()), '0');
            if (integerDigits < sci.digits.size()) fraction = sci.digits.substr(integerDigits);
        } else {
            // Below one, the exponent gives the zeros that lead the fraction: 0.05 has exponent
            // -2, so one zero precedes its digits.
            fraction = std::string(static_cast<std::size_t>(-sci.exponent - 1), '0') + sci.digits;
        }
    }
    // Cents, half away from zero: the magnitude goes up when the third decimal is 5 or more.
    fraction.resize(std::max<std::size_t>(fraction.size(), 3), '0');
    std::string cents = integer + fraction.substr(0, 2);
    // The earlier cut to significant digits decides this test: 2.675 is stored slightly below that
    // value, but its 15 digits end the fraction's first three places in 5, so "267" becomes "268".
    if (fraction[2] >= '5') Increment(cents);
    integer = cents.substr(0, cents.size() - 2);
    // This view points into cents, which must stay unchanged until the text is built.
    const std::string_view cent = std::string_view(cents).substr(cents.size() - 2);

    const bool negative = std::signbit(value) && cents.find_first_not_of('0') != std::string::npos;
    std::string text = negative ? regional.negative : std::string();
    if (pattern == MoneyPattern::Padded) text += "   ";
    text += '$';
    text += Grouped(integer, regional.group);
    text += regional.decimal;
    text += cent;
    return text;
}

}  // namespace

// Widening a float is exact but adds no precision, so 7 digits are kept: 123456.78f is held as
// 123456.78125 and shows as $123,456.80.
std::string FormatMoney(float value, MoneyPattern pattern, const RegionalSettings& regional) {
    return MoneyText(static_cast<double>(value), 7, pattern, regional);
}

std::string FormatMoney(double value, MoneyPattern pattern, const RegionalSettings& regional) {
    return MoneyText(value, 15, pattern, regional);
}

std::string SignificantDigitsText(double value, int digits, std::string_view decimal,
                                  std::string_view negative) {
    if (value == 0) return "0";
    // Infinities and NaN have no digits to lay out, so they leave as words before ToScientific;
    // the `negative` argument does not apply to them.
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : value < 0 ? "-Infinity" : "Infinity";
    Scientific sci = ToScientific(std::fabs(value), digits);
    // A nonzero value has a nonzero first digit, so at least one digit survives the trimming and
    // front() below is valid.
    sci.digits.erase(sci.digits.find_last_not_of('0') + 1);
    std::string text = std::signbit(value) ? std::string(negative) : std::string();
    if (sci.exponent < -4 || sci.exponent >= digits) {
        // C's %G: the exponent form below 1E-04 and from 10^digits up.
        text += sci.digits.front();
        if (sci.digits.size() > 1) {
            text += decimal;
            text += sci.digits.substr(1);
        }
        const int exponent = std::abs(sci.exponent);
        text += sci.exponent < 0 ? "E-" : "E+";
        // Exponents under 10 are padded to two digits, as in "1E+07"; three-digit ones are written
        // in full.
        if (exponent < 10) text += '0';
        text += std::to_string(exponent);
        return text;
    }
    if (sci.exponent >= 0) {
        const auto integerDigits = static_cast<std::size_t>(sci.exponent) + 1;
        text += sci.digits.substr(0, integerDigits);
        if (integerDigits > sci.digits.size()) {
            text.append(integerDigits - sci.digits.size(), '0');
        } else if (integerDigits < sci.digits.size()) {
            text += decimal;
            text += sci.digits.substr(integerDigits);
        }
        return text;
    }
    // Exponents -1 to -4 arrive here: 0.0001 has exponent -4, so three zeros stand between the
    // separator and its digit.
    text += '0';
    text += decimal;
    text.append(static_cast<std::size_t>(-sci.exponent - 1), '0');
    text += sci.digits;
    return text;
}

std::string NumberText(std::int64_t value, const RegionalSettings& regional) {
    std::array<char, 24> buffer{};
    // The magnitude is written unsigned so that the regional sign can go in front, and subtracting
    // from 0 in unsigned arithmetic avoids the signed overflow of negating the smallest int64.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude).ptr;
    std::string text = value < 0 ? regional.negative : std::string();
    text.append(buffer.data(), end);
    return text;
}

}  // namespace ledger
