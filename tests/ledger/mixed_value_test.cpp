// SPDX-License-Identifier: MIT
#include "ledger/mixed_value.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>

#include "ledger/number_to_text.h"
#include "ledger/text_to_number.h"
#include "tests/support/expect_ledger_error.h"
#include "tests/support/regional_styles.h"

namespace ledger {
namespace {

using test_support::ExpectLedgerError;
using Kind = MixedValue::Kind;

// Checks arithmetic on values of mixed kinds, their conversion to single and double, and their
// text form. Tables pair operands with an expected value, and loops run them through the free
// functions under these settings, which read and write numbers in the US form. Errors are checked
// apart from the tables, by handing a lambda to a helper together with the expected kind and
// wording. The text tests also use German settings and read the written text back, which ties
// writing and reading together.
const RegionalSettings kUs;

MixedValue Text(const char* text) {
    return MixedValue::Text(text);
}
// The parameter is 16 bits wide, so a row that needs a larger whole number has to use Dbl; an int
// beyond the range would be converted before Integer() received it.
MixedValue Int(std::int16_t value) {
    return MixedValue::Integer(value);
}
MixedValue Dbl(double value) {
    return MixedValue::Double(value);
}
MixedValue Sgl(float value) {
    return MixedValue::Single(value);
}

using Operation = MixedValue (*)(const MixedValue&, const MixedValue&, const RegionalSettings&);

struct ArithmeticCase {
    const char* name;
    // A function pointer lets one loop run Add, Subtract and Multiply; the operands keep their
    // order, which matters for Subtract.
    Operation operation;
    MixedValue left, right, expected;
};

// The result's kind depends on the value as well as on the operands. 30000 + 30000 is 60000, above
// 32767, so two integers give a double, and -32768 * -1 is 32768, just one past the top. Two texts
// under Add are summed, not joined: "5" and "3" give 8. 0.1f widened to double keeps the single's
// error, so the expected value is the cast and not 0.1.
const ArithmeticCase kArithmeticCases[] = {
    // texts are read as doubles at the moment they meet the arithmetic
    {"money text plus product", &Add, Text("$1,234.50"), Dbl(2), Dbl(1236.5)},
    {"text plus text", &Add, Text("5"), Text("3"), Dbl(8)},
    {"text minus text", &Subtract, Text("5"), Text("3"), Dbl(2)},
    {"text plus empty", &Add, Text("5"), MixedValue(), Dbl(5)},
    {"text times integer one", &Multiply, Text("2.5"), Int(1), Dbl(2.5)},
    // empty counts as the integer 0
    {"integer zero plus empty", &Add, Int(0), MixedValue(), Int(0)},
    {"empty minus text", &Subtract, MixedValue(), Text("5"), Dbl(-5)},
    {"integer zero plus integer", &Add, Int(0), Int(12), Int(12)},
    {"integer times integer zero", &Multiply, Int(1), Int(0), Int(0)},
    // the wider kind wins; integers leave 16 bits as doubles
    {"integer plus single", &Add, Int(2), Sgl(0.5f), Sgl(2.5f)},
    {"single plus double", &Add, Sgl(0.1f), Dbl(0.0), Dbl(static_cast<double>(0.1f))},
    {"integer plus integer beyond 16 bits", &Add, Int(30000), Int(30000), Dbl(60000)},
    {"integer times integer beyond 16 bits", &Multiply, Int(-32768), Int(-1), Dbl(32768)},
    {"single beyond its range becomes double", &Multiply, Sgl(FLT_MAX), Sgl(2.0f),
     Dbl(static_cast<double>(FLT_MAX) * 2)},
    // double rounding is the ledger's: three dimes off thirty cents leave a tiny remainder
    {"thirty cents less three dimes", &Subtract, Dbl(0.3), Dbl(3 * 0.1),
     Dbl(-5.551115123125783e-17)},
};

TEST(MixedValue, CombinesKindsByTheWiderKind) {
    for (const auto& c : kArithmeticCases) {
        SCOPED_TRACE(c.name);
        const MixedValue result = c.operation(c.left, c.right, kUs);
        // The kind has its own check, so a failure tells a wrong kind from a wrong number.
        EXPECT_EQ(result.GetKind(), c.expected.GetKind());
        EXPECT_EQ(result, c.expected);
    }
}

TEST(MixedValue, ReportsTheErrorsOfItsTextOperands) {
    ExpectLedgerError(ErrorKind::TypeMismatch, "\"5 coins\"",
                      [] { (void)Add(Text("5 coins"), Int(1), kUs); });
    ExpectLedgerError(ErrorKind::TypeMismatch, "\"abc\"",
                      [] { (void)Multiply(Int(1), Text("abc"), kUs); });
    // The left operand is read first.
    ExpectLedgerError(ErrorKind::TypeMismatch, "\"x\"",
                      [] { (void)Subtract(Text("x"), Text("y"), kUs); });
    ExpectLedgerError(ErrorKind::Overflow, "range of a double",
                      [] { (void)Multiply(Dbl(1e300), Dbl(1e300), kUs); });
    // Each text is a valid double by itself; only the sum, 3.4e308, passes the largest double of
    // about 1.8e308. The overflow therefore comes from the addition and not from reading the
    // operands.
    ExpectLedgerError(ErrorKind::Overflow, "range of a double",
                      [] { (void)Add(Text("1.7e308"), Text("1.7e308"), kUs); });
}

struct SingleCase {
    MixedValue value;
    float expected;
};

// Values too small for a single become 0 without an error, as 1e-50 does, while the top of the
// range is decided by rounding: a double slightly above FLT_MAX still gives FLT_MAX.
const SingleCase kSingleCases[] = {
    {MixedValue(), 0.0f},
    {Int(-7), -7.0f},
    {Sgl(2.5f), 2.5f},
    {Dbl(0.1), 0.1f},
    {Dbl(16.19), 16.19f},
    {Text("$12.50"), 12.5f},
    {Dbl(1e-50), 0.0f},
    {Dbl(1e-40), 1e-40f},                   // the nearest subnormal
    {Dbl(0x1.fffffefffffffp127), FLT_MAX},  // just below halfway to 2^128
    {Dbl(-0x1.fffffefffffffp127), -FLT_MAX},
    {Dbl(1.0000000596046448), 1.0f},  // a tie goes to the even neighbour
};

TEST(ToSingle, TakesTheNearestSingle) {
    for (const auto& c : kSingleCases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ToSingle(c.value, kUs), c.expected);
    }
}

TEST(ToSingle, ReportsValuesBeyondTheSingleRange) {
    // 0x1.ffffffp127 lies exactly halfway between FLT_MAX and 2^128. The tie goes to the even
    // neighbour, which is 2^128 and has no finite single, so this is the smallest positive value
    // that overflows.
    for (const double value : {1e39, -1e39, 0x1.ffffffp127, 1e308}) {
        SCOPED_TRACE(value);
        ExpectLedgerError(ErrorKind::Overflow, "range of a single",
                          [&] { (void)ToSingle(Dbl(value), kUs); });
    }
    ExpectLedgerError(ErrorKind::TypeMismatch, "\"abc\"", [] { (void)ToSingle(Text("abc"), kUs); });
}

TEST(ToDouble, TakesEachKindsValueAndReadsATextAsANumber) {
    // The long decimal is the exact value of 0.1f, as widening a single adds no rounding.
    const std::pair<MixedValue, double> cases[] = {
        {MixedValue(), 0.0}, {Int(-3), -3.0},        {Sgl(0.1f), 0.100000001490116119384765625},
        {Dbl(1e300), 1e300}, {Text("$12.50"), 12.5},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(ToDouble(value, kUs), expected);
    }
    ExpectLedgerError(ErrorKind::TypeMismatch, "\"abc\"", [] { (void)ToDouble(Text("abc"), kUs); });
}

struct NumberTextCase {
    MixedValue value;
    std::string_view us;
    std::string_view german;
};

// Doubles are written with at most 15 significant digits and singles with at most 7. 0.1 + 0.2 is
// held as 0.30000000000000004 and comes out as 0.3. A number needing more integer digits than its
// kind allows takes the exponent form, and this is decided after rounding: 999999999999999.9 first
// becomes 1E+15. Settings change the decimal separator, but no group separators are written.
const NumberTextCase kNumberTextCases[] = {
    {MixedValue::Integer(21), "21", "21"},
    {MixedValue::Integer(-3), "-3", "-3"},
    {MixedValue::Double(8), "8", "8"},
    {MixedValue::Double(2.5), "2.5", "2,5"},
    {MixedValue::Double(0.1 + 0.2), "0.3", "0,3"},
    {MixedValue::Double(0.5), "0.5", "0,5"},
    {MixedValue::Double(-0.5), "-0.5", "-0,5"},
    {MixedValue::Double(123456789012345.0), "123456789012345", "123456789012345"},
    {MixedValue::Double(1e15), "1E+15", "1E+15"},
    {MixedValue::Double(1234567890123456.0), "1.23456789012346E+15", "1,23456789012346E+15"},
    {MixedValue::Double(999999999999999.9), "1E+15", "1E+15"},
    {MixedValue::Double(0.0001), "0.0001", "0,0001"},
    {MixedValue::Double(0.00001), "1E-05", "1E-05"},
    {MixedValue::Double(-5.551115123125783e-17), "-5.55111512312578E-17", "-5,55111512312578E-17"},
    {MixedValue::Double(1e300), "1E+300", "1E+300"},
    {MixedValue::Double(-0.0), "0", "0"},
    {MixedValue::Single(12345678.0f), "1.234568E+07", "1,234568E+07"},
    {MixedValue::Single(0.1f), "0.1", "0,1"},
    {MixedValue::Single(9999999.0f), "9999999", "9999999"},
    {MixedValue::Text("12"), "12", "12"},
    {MixedValue::Text("4 coins"), "4 coins", "4 coins"},
    {MixedValue(), "", ""},
};

TEST(NumberText, WritesPlainNumbersWithTheirKindsDigits) {
    for (const auto& c : kNumberTextCases) {
        SCOPED_TRACE(c.us);
        EXPECT_EQ(NumberText(c.value, kUs), c.us);
        EXPECT_EQ(NumberText(c.value, test_support::kGerman), c.german);
        // Both sides start from the cut text, so 0.1 + 0.2 is compared as 0.3 and not as the sum
        // itself. Only doubles are checked this way, because the expected side is cut to 15 digits
        // and a single's text has at most 7.
        if (c.value.GetKind() == MixedValue::Kind::Double) {
            // Read back, the text gives the value cut to 15 digits.
            EXPECT_EQ(ToNumber(NumberText(c.value, test_support::kGerman), test_support::kGerman),
                      std::stod(std::string(SignificantDigitsText(c.value.AsDouble(), 15))));
        }
    }
}

}  // namespace
}  // namespace ledger
