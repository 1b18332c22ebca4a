// SPDX-License-Identifier: MIT
// MixedValue arithmetic on arbitrary pairs of operands, under one of four regional settings.
//
// Each operation returns a number or fails with a type mismatch or an overflow. A result has
// the wider kind of its operands (a text counts as a double), holds exactly the value that
// operation gives in that kind, is never an infinity or NaN, and falls back to double where an
// integer or single result would not fit. ToSingle gives the nearest single or an overflow.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "ledger/mixed_value.h"
#include "ledger/text_to_number.h"

namespace {

using ledger::ErrorKind;
using ledger::MixedValue;

MixedValue TakeValue(fuzz::Bytes& bytes) {
    const unsigned kind = bytes.Take<std::uint8_t>() % 5u;
    if (kind == 4) return MixedValue::Text(bytes.TakeText(bytes.Take<std::uint8_t>() % 48));
    return fuzz::TakeNumberOfKind(bytes, kind);
}

std::string Describe(const MixedValue& value) {
    switch (value.GetKind()) {
        case MixedValue::Kind::Empty:
            return "Empty";
        case MixedValue::Kind::Integer:
            return "Integer(" + std::to_string(value.AsInteger()) + ")";
        case MixedValue::Kind::Single:
            return "Single(" + fuzz::Show(static_cast<double>(value.AsSingle())) + ")";
        case MixedValue::Kind::Double:
            return "Double(" + fuzz::Show(value.AsDouble()) + ")";
        case MixedValue::Kind::Text:
            return "Text(" + fuzz::Escaped(value.AsText()) + ")";
    }
    return "?";
}

// An operand as the rules see it: 0 = integer, 1 = single, 2 = double.
struct Operand {
    int width = 0;
    double value = 0;
};

enum class Op { Add, Subtract, Multiply };

template <class Number>
Number Apply(Op op, Number a, Number b) {
    return op == Op::Add ? a + b : op == Op::Subtract ? a - b : a * b;
}

// The expected result, or the expected error.
struct Expected {
    std::optional<MixedValue> value;
    ErrorKind error = ErrorKind::Overflow;
};

Expected Expect(Op op, const std::optional<Operand>& a, const std::optional<Operand>& b,
                ErrorKind textError) {
    if (!a || !b) return {std::nullopt, textError};
    const int width = std::max(a->width, b->width);
    if (width == 0) {
        const long result =
            Apply<long>(op, static_cast<long>(a->value), static_cast<long>(b->value));
        if (result >= INT16_MIN && result <= INT16_MAX)
            return {MixedValue::Integer(static_cast<std::int16_t>(result))};
        return {MixedValue::Double(static_cast<double>(result))};
    }
    if (width == 1) {
        const float result = Apply(op, static_cast<float>(a->value), static_cast<float>(b->value));
        if (std::isfinite(result)) return {MixedValue::Single(result)};
    }
    const double result = Apply(op, a->value, b->value);
    if (std::isfinite(result)) return {MixedValue::Double(result)};
    return {std::nullopt, ErrorKind::Overflow};
}

// The operand as the rules read it; empty when a text is not a number (the error kind goes to
// *error).
std::optional<Operand> Read(const MixedValue& value, const ledger::RegionalSettings& regional,
                            ErrorKind* error) {
    switch (value.GetKind()) {
        case MixedValue::Kind::Empty:
            return Operand{0, 0};
        case MixedValue::Kind::Integer:
            return Operand{0, static_cast<double>(value.AsInteger())};
        case MixedValue::Kind::Single:
            return Operand{1, static_cast<double>(value.AsSingle())};
        case MixedValue::Kind::Double:
            return Operand{2, value.AsDouble()};
        case MixedValue::Kind::Text:
            try {
                return Operand{2, ledger::ToNumber(value.AsText(), regional)};
            } catch (const ledger::LedgerError& thrown) {
                *error = thrown.Kind();
                return std::nullopt;
            }
    }
    return std::nullopt;
}

bool SameValue(const MixedValue& a, const MixedValue& b) {
    // NaN never comes out, so plain equality is exact; -0 and 0 differ only in sign.
    if (a.GetKind() != b.GetKind()) return false;
    if (a.GetKind() == MixedValue::Kind::Double)
        return a.AsDouble() == b.AsDouble() &&
               std::signbit(a.AsDouble()) == std::signbit(b.AsDouble());
    if (a.GetKind() == MixedValue::Kind::Single)
        return a.AsSingle() == b.AsSingle() &&
               std::signbit(a.AsSingle()) == std::signbit(b.AsSingle());
    return a == b;
}

void CheckOperation(Op op, const MixedValue& left, const MixedValue& right,
                    const ledger::RegionalSettings& regional) {
    static constexpr const char* kNames[] = {" + ", " - ", " * "};
    const std::string input = Describe(left) + kNames[static_cast<int>(op)] + Describe(right);
    // The left operand is read first, so its error is the one reported.
    ErrorKind leftError = ErrorKind::Overflow, rightError = ErrorKind::Overflow;
    const std::optional<Operand> a = Read(left, regional, &leftError);
    const std::optional<Operand> b = Read(right, regional, &rightError);
    const Expected expected = Expect(op, a, b, a ? rightError : leftError);

    MixedValue result;
    try {
        result = op == Op::Add        ? ledger::Add(left, right, regional)
                 : op == Op::Subtract ? ledger::Subtract(left, right, regional)
                                      : ledger::Multiply(left, right, regional);
    } catch (const ledger::LedgerError& error) {
        fuzz::Check(!expected.value && error.Kind() == expected.error,
                    "an operation fails only as its rules say", input + " threw " + error.what());
        return;
    } catch (...) {
        fuzz::Fail("only LedgerError may be thrown", input);
    }
    fuzz::Check(expected.value && SameValue(result, *expected.value),
                "the result has the wider kind and that kind's exact value",
                input + " gave " + Describe(result) +
                    (expected.value ? ", expected " + Describe(*expected.value) : ""));
}

void CheckToSingle(const MixedValue& value, const ledger::RegionalSettings& regional) {
    // An infinite or NaN single is never made by the arithmetic or the readers.
    if (value.GetKind() == MixedValue::Kind::Single && !std::isfinite(value.AsSingle())) return;
    const std::string input = "ToSingle(" + Describe(value) + ")";
    ErrorKind textError = ErrorKind::Overflow;
    const std::optional<Operand> operand = Read(value, regional, &textError);
    float single = 0;
    try {
        single = ledger::ToSingle(value, regional);
    } catch (const ledger::LedgerError& error) {
        if (!operand) {
            fuzz::Check(error.Kind() == textError, "ToSingle fails as ToNumber does", input);
            return;
        }
        // Beyond the single range: past FLT_MAX by at least half a unit in the last place.
        const double magnitude = std::fabs(operand->value);
        fuzz::Check(error.Kind() == ErrorKind::Overflow &&
                        (std::isnan(magnitude) || magnitude >= 0x1.ffffffp127),
                    "ToSingle overflows only beyond the single range", input);
        return;
    } catch (...) {
        fuzz::Fail("only LedgerError may be thrown", input);
    }
    fuzz::Check(operand.has_value(), "ToSingle of a non-number fails", input);
    fuzz::Check(std::isfinite(single), "ToSingle gives a finite single", input);
    // Nearest: neither neighbour of the result lies closer to the exact value.
    const double exact = operand->value;
    const double distance = std::fabs(static_cast<double>(single) - exact);
    for (const float towards : {-INFINITY, INFINITY}) {
        const float neighbour = std::nextafter(single, towards);
        if (!std::isfinite(neighbour)) continue;
        fuzz::Check(std::fabs(static_cast<double>(neighbour) - exact) >= distance,
                    "ToSingle gives the nearest single",
                    input + " gave " + fuzz::Show(static_cast<double>(single)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    const ledger::RegionalSettings& regional =
        fuzz::kSettings[bytes.Take<std::uint8_t>() % fuzz::kSettings.size()];
    const MixedValue left = TakeValue(bytes);
    const MixedValue right = TakeValue(bytes);
    for (const Op op : {Op::Add, Op::Subtract, Op::Multiply}) {
        CheckOperation(op, left, right, regional);
        CheckOperation(op, right, left, regional);
    }
    CheckToSingle(left, regional);
    CheckToSingle(right, regional);
    return 0;
}
