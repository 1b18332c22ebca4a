// SPDX-License-Identifier: MIT
// Arbitrary text through the typed-entry readers under four regional settings.
//
// LeadingNumber never throws and never gives NaN. ToInteger and ToCurrency read the text as
// ToNumber does, so they fail exactly when it fails and with the same kind; when it succeeds,
// ToInteger is its value rounded half to even (or Overflow outside 16 bits) and ToCurrency is
// within half a ten-thousandth of it (or Overflow beyond the FixedMoney range).
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "ledger/text_to_number.h"

namespace {

template <class Operation>
std::optional<ledger::ErrorKind> ErrorOf(Operation&& operation, const std::string& input) {
    try {
        operation();
        return std::nullopt;
    } catch (const ledger::LedgerError& error) {
        return error.Kind();
    } catch (...) {
        fuzz::Fail("only LedgerError may be thrown", input);
    }
}

void CheckUnder(const std::string& text, const ledger::RegionalSettings& regional) {
    const std::string input = fuzz::Escaped(text) + " under decimal " +
                              fuzz::Escaped(regional.decimal) + " group " +
                              fuzz::Escaped(regional.group);
    double number = 0;
    const auto numberError = ErrorOf([&] { number = ledger::ToNumber(text, regional); }, input);
    std::int16_t integer = 0;
    const auto integerError = ErrorOf([&] { integer = ledger::ToInteger(text, regional); }, input);
    ledger::FixedMoney money;
    const auto moneyError = ErrorOf([&] { money = ledger::ToCurrency(text, regional); }, input);

    if (numberError) {
        fuzz::Check(*numberError == ledger::ErrorKind::TypeMismatch ||
                        *numberError == ledger::ErrorKind::Overflow,
                    "ToNumber fails only with a type mismatch or an overflow", input);
        fuzz::Check(integerError == numberError && moneyError == numberError,
                    "ToInteger and ToCurrency fail as ToNumber does", input);
        return;
    }
    fuzz::Check(std::isfinite(number), "ToNumber gives a finite number", input);

    const double rounded = std::nearbyint(number);
    if (rounded >= -32768.0 && rounded <= 32767.0) {
        fuzz::Check(!integerError && integer == rounded, "ToInteger rounds half to even",
                    input + " -> " + fuzz::Show(number));
    } else {
        fuzz::Check(integerError == ledger::ErrorKind::Overflow, "ToInteger overflows", input);
    }

    // FixedMoney holds up to 922,337,203,685,477.5807; close to that bound the rounding to
    // ten-thousandths decides, so only clear cases are checked for the outcome.
    const long double scaled = static_cast<long double>(number) * 10000.0L;
    if (std::fabs(number) < 9.2e14) {
        fuzz::Check(!moneyError, "ToCurrency takes a number within range", input);
    } else if (std::fabs(number) > 9.3e14) {
        fuzz::Check(moneyError == ledger::ErrorKind::Overflow, "ToCurrency overflows", input);
    }
    if (!moneyError) {
        const long double error =
            std::fabs(static_cast<long double>(money.tenThousandths) - scaled);
        fuzz::Check(
            error <= 0.5L + std::fabs(scaled) * 1e-15L,
            "ToCurrency rounds to the nearest ten-thousandth",
            input + " -> " + fuzz::Show(number) + " -> " + std::to_string(money.tenThousandths));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double leading = ledger::LeadingNumber(text);  // noexcept: a throw ends the process
    fuzz::Check(!std::isnan(leading), "LeadingNumber never gives NaN", fuzz::Escaped(text));
    for (const ledger::RegionalSettings& regional : fuzz::kSettings) CheckUnder(text, regional);
    return 0;
}
