// SPDX-License-Identifier: MIT
#pragma once

// What every fuzz target shares: the regional settings it runs under, an independent decimal
// oracle, the rule that the core throws nothing but LedgerError, and a reader's source that
// hands over one byte at a time.
//
// The oracle rounds with std::to_chars/from_chars and decimal string arithmetic of its own, so
// a fault in the core's rounding helpers cannot hide behind the same fault in the check.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "ledger/file_format.h"
#include "ledger/ledger_error.h"
#include "ledger/mixed_value.h"
#include "ledger/regional_settings.h"
#include "tests/support/byte_sources.h"

namespace fuzz {

// US-like, German-like, French-like (narrow no-break space) and an odd one whose every symbol
// is several bytes long, so that no single-byte assumption passes.
inline const std::array<ledger::RegionalSettings, 4> kSettings = {{
    {".", ",", "$", "-", "+"},
    {",", ".", "\u20AC", "-", "+"},
    {",", "\u202F", "\u20AC", "-", "+"},
    {"\u00B7", "\u2019", "kr.", "\u2212", "+"},
}};

[[noreturn]] inline void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "PROPERTY FAILED: %s\n  %s\n", what, detail.c_str());
    std::abort();
}

inline void Check(bool holds, const char* what, const std::string& detail) {
    if (!holds) Fail(what, detail);
}

// Runs `operation`; a LedgerError is an allowed outcome (returns false), anything else thrown
// is a finding. Returns true when the operation returned.
template <class Operation>
bool Returns(Operation&& operation, const std::string& input) {
    try {
        operation();
        return true;
    } catch (const ledger::LedgerError&) {
        return false;
    } catch (const std::exception& error) {
        Fail("only LedgerError may be thrown", input + " threw " + error.what());
    } catch (...) {
        Fail("only LedgerError may be thrown", input + " threw something else");
    }
}

// A printable rendering of arbitrary bytes for failure messages.
inline std::string Escaped(std::string_view bytes) {
    std::string text = "\"";
    for (const unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            text += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        }
    }
    return text + "\"";
}

inline std::string Show(double value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// The decimal digits of a value cut to `digits` significant digits: "1.234568e+07".
inline std::string Cut(double value, int digits) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::scientific, digits - 1)
                         .ptr;
    return std::string(buffer, end);
}

// The nearest double to a decimal text; empty when it lies beyond the double range.
inline std::optional<double> Parse(std::string_view text) {
    double value = 0;
    const char* first = text.data();
    if (!text.empty() && text.front() == '+') ++first;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error != std::errc()) return std::nullopt;
    return value;
}

// The value cut to `digits` significant digits, then to cents, half away from zero, as the
// nearest double: (1.005f, 7) -> 1.01 ; (123456.78f, 7) -> 123456.8 ; (-0.004, 15) -> -0.
// Empty when the cut value lies beyond the double range.
inline std::optional<double> CutToCents(double value, int digits) {
    const std::string sci = Cut(value, digits);
    const std::size_t e = sci.find('e');
    const bool negative = sci.front() == '-';
    std::string mantissa;
    for (const char c : sci.substr(0, e)) {
        if (c >= '0' && c <= '9') mantissa += c;
    }
    int exponent = 0;
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                    exponent);
    // value * 100 = mantissa * 10^shift
    const long shift = exponent - static_cast<long>(mantissa.size()) + 3;
    std::string cents;
    if (shift >= 0) {
        cents = mantissa + std::string(static_cast<std::size_t>(shift), '0');
    } else {
        const long keep = static_cast<long>(mantissa.size()) + shift;
        const char firstDropped = keep >= 0 ? mantissa[static_cast<std::size_t>(keep)] : '0';
        cents = keep > 0 ? mantissa.substr(0, static_cast<std::size_t>(keep)) : "0";
        if (firstDropped >= '5') {
            std::size_t at = cents.size();
            while (at > 0 && cents[at - 1] == '9') cents[--at] = '0';
            if (at == 0) {
                cents.insert(cents.begin(), '1');
            } else {
                ++cents[at - 1];
            }
        }
    }
    return Parse((negative ? "-" : "") + cents + "e-2");
}

using test_support::OneByteAtATime;

// Reads fixed-size values off the front of the fuzzer's bytes; zero once they run out.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    template <class T>
    T Take() {
        T value{};
        const std::size_t n = std::min(sizeof value, size_);
        std::memcpy(&value, data_, n);
        data_ += n;
        size_ -= n;
        return value;
    }
    std::string TakeText(std::size_t length) {
        const std::size_t n = std::min(length, size_);
        std::string text(reinterpret_cast<const char*>(data_), n);
        data_ += n;
        size_ -= n;
        return text;
    }
    std::string Rest() { return TakeText(size_); }
    [[nodiscard]] std::size_t Left() const { return size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// A number of the kind `kind` picks (0 empty, 1 integer, 2 single, anything else double), its
// value read off the bytes.
inline ledger::MixedValue TakeNumberOfKind(Bytes& bytes, unsigned kind) {
    switch (kind) {
        case 0:
            return {};
        case 1:
            return ledger::MixedValue::Integer(bytes.Take<std::int16_t>());
        case 2:
            return ledger::MixedValue::Single(bytes.Take<float>());
        default:
            return ledger::MixedValue::Double(bytes.Take<double>());
    }
}

}  // namespace fuzz
