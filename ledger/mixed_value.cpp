// SPDX-License-Identifier: MIT
#include "ledger/mixed_value.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "ledger/ledger_error.h"
#include "ledger/number_to_text.h"
#include "ledger/text_to_number.h"

namespace ledger {
namespace {

// Calculates with values of mixed kind in three steps: each operand is reduced to a number of one
// of three widths, the wider width picks the type of the calculation, and a result too large for
// that type is worked out or kept as a double. Texts are read through ToNumber on the way in, and
// its errors pass straight to the caller. The conversions at the end follow the same reading
// rules, and a double becomes a single only through NearestSingle, which checks the range before
// it casts.
enum class Operation { Add, Subtract, Multiply };

// The article is part of each text because the name fills %1 in InDouble's message: "the result of
// a subtraction is beyond the range of a double".
const char* Name(Operation operation) {
    switch (operation) {
        case Operation::Add:
            return Translatable("ledger", "an addition");
        case Operation::Subtract:
            return Translatable("ledger", "a subtraction");
        case Operation::Multiply:
            return Translatable("ledger", "a multiplication");
    }
    return Translatable("ledger", "an operation");
}

// An operand as the arithmetic sees it: texts already read as doubles, empty as integer 0.
// Kinds are ordered by width, so the wider of two is the larger.
struct Operand {
    enum Width { Integer, Single, Double } width = Integer;
    // Only the field that belongs to the width is set and the others keep 0, so Calculate reads
    // operands of mixed width through AsSingle and AsDouble.
    std::int16_t integer = 0;
    float single = 0;
    double real = 0;

    // Must not be called on a Double operand, for which it would return the unset 0. Calculate
    // calls it only when the wider operand is a Single. A 16-bit integer fits a float exactly.
    [[nodiscard]] float AsSingle() const {
        return width == Integer ? static_cast<float>(integer) : single;
    }
    [[nodiscard]] double AsDouble() const {
        switch (width) {
            case Integer:
                return integer;
            case Single:
                return static_cast<double>(single);
            case Double:
                return real;
        }
        return real;
    }
};

Operand ToOperand(const MixedValue& value, const RegionalSettings& regional) {
    Operand operand;
    switch (value.GetKind()) {
        case MixedValue::Kind::Empty:
            break;
        case MixedValue::Kind::Integer:
            operand.integer = value.AsInteger();
            break;
        case MixedValue::Kind::Single:
            operand.width = Operand::Single;
            operand.single = value.AsSingle();
            break;
        case MixedValue::Kind::Double:
            operand.width = Operand::Double;
            operand.real = value.AsDouble();
            break;
        case MixedValue::Kind::Text:
            // A text is a Double even when it spells a whole number, so Text("5") + Integer(1)
            // gives Double(6), not an integer.
            operand.width = Operand::Double;
            operand.real = ToNumber(value.AsText(), regional);
            break;
    }
    return operand;
}

template <class Number>
Number Apply(Operation operation, Number left, Number right) {
    switch (operation) {
        case Operation::Add:
            return left + right;
        case Operation::Subtract:
            return left - right;
        case Operation::Multiply:
            return left * right;
    }
    return left;
}

MixedValue InDouble(Operation operation, double left, double right) {
    const double result = Apply(operation, left, right);
    // Catches NaN as well as infinity: an infinite operand minus another infinite one ends here as
    // Overflow too.
    if (!std::isfinite(result)) {
        // The operation's name goes in as a pattern without parts, so that it is translated with
        // the sentence; a std::string would count as a value and stay English.
        ThrowLedgerError(ErrorKind::Overflow,
                         Translatable("ledger", "the result of %1 is beyond the range of a double"),
                         Message(Name(operation), {}));
    }
    return MixedValue::Double(result);
}

MixedValue Calculate(Operation operation, const MixedValue& left, const MixedValue& right,
                     const RegionalSettings& regional) {
    // The left operand is read first, so its type mismatch is the one reported.
    const Operand a = ToOperand(left, regional);
    const Operand b = ToOperand(right, regional);
    switch (std::max(a.width, b.width)) {
        case Operand::Integer: {
            // int is named because two int16_t arguments would make Apply return int16_t and
            // narrow the result before the range check. The largest product, -32768 * -32768 =
            // 1073741824, fits a 32-bit int.
            const int result = Apply<int>(operation, a.integer, b.integer);
            if (result >= INT16_MIN && result <= INT16_MAX) {
                return MixedValue::Integer(static_cast<std::int16_t>(result));
            }
            return MixedValue::Double(result);
        }
        case Operand::Single: {
            const float result = Apply(operation, a.AsSingle(), b.AsSingle());
            if (std::isfinite(result)) return MixedValue::Single(result);
            // Calculated afresh from the operands, since an infinite float has lost the value:
            // 3e38f + 3e38f gives about 6e38 here. With finite singles this cannot overflow again,
            // as even FLT_MAX squared is only about 1.2e77.
            return InDouble(operation, a.AsDouble(), b.AsDouble());
        }
        case Operand::Double:
            return InDouble(operation, a.AsDouble(), b.AsDouble());
    }
    return {};
}

}  // namespace

MixedValue Add(const MixedValue& left, const MixedValue& right, const RegionalSettings& regional) {
    return Calculate(Operation::Add, left, right, regional);
}

MixedValue Subtract(const MixedValue& left, const MixedValue& right,
                    const RegionalSettings& regional) {
    return Calculate(Operation::Subtract, left, right, regional);
}

MixedValue Multiply(const MixedValue& left, const MixedValue& right,
                    const RegionalSettings& regional) {
    return Calculate(Operation::Multiply, left, right, regional);
}

std::string NumberText(const MixedValue& value, const RegionalSettings& regional) {
    switch (value.GetKind()) {
        case MixedValue::Kind::Empty:
            return {};
        case MixedValue::Kind::Integer:
            // The int64_t argument selects the overload for integers instead of calling this
            // function again.
            return NumberText(std::int64_t{value.AsInteger()}, regional);
        case MixedValue::Kind::Single:
            // Widening to double is exact and brings out the single's own rounding error,
            // 0.100000001490116 for 0.1f; stopping at 7 digits hides it and gives "0.1".
            return SignificantDigitsText(static_cast<double>(value.AsSingle()), 7, regional.decimal,
                                         regional.negative);
        case MixedValue::Kind::Double:
            return SignificantDigitsText(value.AsDouble(), 15, regional.decimal, regional.negative);
        case MixedValue::Kind::Text:
            return value.AsText();
    }
    return {};
}

float NearestSingle(double value) {
    // Halfway between FLT_MAX and 2^128 a tie would round to the even neighbour 2^128, which is
    // beyond the range; below it the nearest single is FLT_MAX itself. Converting such a value
    // with a cast is left undefined by C++, so it is done here.
    constexpr double kFirstBeyond = 0x1.ffffffp127;
    const double magnitude = std::fabs(value);
    // Written as a negated "less than" so that NaN, for which each comparison is false, is refused
    // here and never reaches the cast.
    if (!(magnitude < kFirstBeyond)) {
        ThrowLedgerError(ErrorKind::Overflow,
                         Translatable("ledger", "%1 is beyond the range of a single"),
                         SignificantDigitsText(value, 15));
    }
    // Values between FLT_MAX and the bound, such as 3.4028235e38, are settled by hand with their
    // sign kept; what remains lies within the single range, where the cast is defined.
    if (magnitude > static_cast<double>(FLT_MAX)) return std::signbit(value) ? -FLT_MAX : FLT_MAX;
    return static_cast<float>(value);
}

// Integers and singles widen without loss, so only a text can make this throw.
double ToDouble(const MixedValue& value, const RegionalSettings& regional) {
    switch (value.GetKind()) {
        case MixedValue::Kind::Empty:
            return 0;
        case MixedValue::Kind::Integer:
            return value.AsInteger();
        case MixedValue::Kind::Single:
            return static_cast<double>(value.AsSingle());
        case MixedValue::Kind::Double:
            return value.AsDouble();
        case MixedValue::Kind::Text:
            return ToNumber(value.AsText(), regional);
    }
    return 0;
}

float ToSingle(const MixedValue& value, const RegionalSettings& regional) {
    // A single stays as it is; any other value is read as a double and rounds once.
    if (value.GetKind() == MixedValue::Kind::Single) return value.AsSingle();
    return NearestSingle(ToDouble(value, regional));
}

}  // namespace ledger
