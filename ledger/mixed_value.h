// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "ledger/regional_settings.h"

namespace ledger {

// A value whose kind is decided at run time: empty, 16-bit integer, single, double or text.
// The ledger does its sums in it; a text operand is read as a number (ToNumber) only at the
// moment an operation meets it. MixedValue builds on both directions of the number text
// (text_to_number.h, number_to_text.h); neither of them knows it.
class MixedValue {
public:
    enum class Kind { Empty, Integer, Single, Double, Text };

    MixedValue() = default;  // empty
    static MixedValue Integer(std::int16_t value) { return MixedValue(value); }
    static MixedValue Single(float value) { return MixedValue(value); }
    static MixedValue Double(double value) { return MixedValue(value); }
    static MixedValue Text(std::string text) { return MixedValue(std::move(text)); }

    [[nodiscard]] Kind GetKind() const noexcept { return static_cast<Kind>(value_.index()); }
    [[nodiscard]] bool IsNumber() const noexcept {
        return GetKind() == Kind::Integer || GetKind() == Kind::Single || GetKind() == Kind::Double;
    }

    // The held value; calling the accessor of another kind is a programmer error.
    [[nodiscard]] std::int16_t AsInteger() const { return std::get<std::int16_t>(value_); }
    [[nodiscard]] float AsSingle() const { return std::get<float>(value_); }
    [[nodiscard]] double AsDouble() const { return std::get<double>(value_); }
    [[nodiscard]] const std::string& AsText() const { return std::get<std::string>(value_); }

    friend bool operator==(const MixedValue&, const MixedValue&) = default;

private:
    explicit MixedValue(std::int16_t value) : value_(value) {}
    explicit MixedValue(float value) : value_(value) {}
    explicit MixedValue(double value) : value_(value) {}
    explicit MixedValue(std::string text) : value_(std::move(text)) {}

    // The index order is the order of Kind.
    std::variant<std::monostate, std::int16_t, float, double, std::string> value_;
};

// Arithmetic. A text operand is converted with ToNumber (its errors pass through) and counts
// as a double; empty counts as the integer 0. The result has the wider kind (integer < single
// < double); an integer result outside 16 bits and a single result beyond the single range
// are computed in double instead; a double result beyond the double range is an Overflow.
//   Text("$1,234.50") + Double(2)   -> Double(1236.5)
//   Text("5") - Text("3")           -> Double(2)
//   Integer(30000) + Integer(30000) -> Double(60000)
//   Empty - Text("5")               -> Double(-5)
//   Text("5 coins") + anything      -> throws TypeMismatch
[[nodiscard]] MixedValue Add(const MixedValue& left, const MixedValue& right,
                             const RegionalSettings& regional);
[[nodiscard]] MixedValue Subtract(const MixedValue& left, const MixedValue& right,
                                  const RegionalSettings& regional);
[[nodiscard]] MixedValue Multiply(const MixedValue& left, const MixedValue& right,
                                  const RegionalSettings& regional);

// The value as a single, the nearest one for a double (ties to even). Empty -> 0; a text is
// read with ToNumber first. A value whose nearest single lies beyond the single range throws
// Overflow; one below the smallest single gives 0 or the nearest subnormal.
//   Double(0.1) -> 0.100000001490116f ; Text("$12.50") -> 12.5f ; Double(1e39) -> Overflow
[[nodiscard]] float ToSingle(const MixedValue& value, const RegionalSettings& regional);

// The value as a double. Empty -> 0; a text is read with ToNumber (its errors pass through).
//   Integer(-3) -> -3 ; Single(0.1f) -> 0.100000001490116 ; Text("$12.50") -> 12.5
[[nodiscard]] double ToDouble(const MixedValue& value, const RegionalSettings& regional);

// The value as plain text: an integer as its digits; a single to 7 and a double to 15
// significant digits without trailing zeros or grouping (SignificantDigitsText with the regional
// decimal separator and negative sign), the separator written only when a fraction remains,
// the exponent form from 1E+07 (single) or 1E+15 (double) up and below 0.0001; a text
// unchanged; empty as "". Never throws.
//   Integer(-3) -> "-3" ; Double(0.1 + 0.2) -> "0.3" ; Double(1e15) -> "1E+15"
//   Single(12345678) -> "1.234568E+07" ; German: Double(2.5) -> "2,5"
[[nodiscard]] std::string NumberText(const MixedValue& value, const RegionalSettings& regional);

// The single nearest to a double (ties to even), or Overflow beyond the single range.
//   0.1 -> 0.100000001490116f ; 3.4028235677973366e38 -> 3.40282347e38f ; 1e39 -> Overflow
[[nodiscard]] float NearestSingle(double value);

}  // namespace ledger
