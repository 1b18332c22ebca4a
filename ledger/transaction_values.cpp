// SPDX-License-Identifier: MIT
#include "ledger/transaction_values.h"

#include <cstdint>

#include "ledger/ledger_error.h"
#include "ledger/mixed_value.h"
#include "ledger/text_to_number.h"

namespace ledger {
namespace {

// An entry counts when its leading number is above zero; it then enters the sums as its text.
MixedValue EntryValue(const std::string& text) {
    return LeadingNumber(text) > 0 ? MixedValue::Text(text) : MixedValue::Integer(0);
}

}  // namespace

NewLedger TransactionValues(Direction direction, const CoinTallies& stored,
                            const CoinEntries& entries, std::string_view balanceText,
                            const RegionalSettings& regional) {
    const MixedValue dollars = EntryValue(entries.dollars);
    const MixedValue halfDollars = EntryValue(entries.halfDollars);
    const MixedValue quarters = EntryValue(entries.quarters);
    const MixedValue dimes = EntryValue(entries.dimes);
    const std::int16_t nickels =
        LeadingNumber(entries.nickels) > 0 ? ToInteger(entries.nickels, regional) : 0;

    const MixedValue balance = MixedValue::Text(std::string(balanceText));
    // 7 nickels are worth 0.35000000000000003: the product is formed in double.
    const double nickelTerm = static_cast<double>(nickels) * 0.05;

    // Strictly left to right, each product formed just before the sum that uses it.
    const auto step = direction == Direction::In ? &Add : &Subtract;
    // The coins' value for the history, summed in the same order as the balance.
    double coinValue = 0;
    auto term = [&](const MixedValue& entry, const MixedValue& worth) {
        MixedValue product = Multiply(entry, worth, regional);
        coinValue += ToDouble(product, regional);
        return product;
    };
    MixedValue sum = step(balance, term(dollars, MixedValue::Integer(1)), regional);
    sum = step(sum, term(halfDollars, MixedValue::Double(0.5)), regional);
    sum = step(sum, term(quarters, MixedValue::Double(0.25)), regional);
    sum = step(sum, term(dimes, MixedValue::Double(0.1)), regional);
    sum = step(sum, MixedValue::Double(nickelTerm), regional);
    const float newBalance = ToSingle(sum, regional);

    auto count = [&](const MixedValue& entry, const MixedValue& storedCount) {
        return direction == Direction::In ? Add(entry, storedCount, regional)
                                          : Subtract(storedCount, entry, regional);
    };
    CoinTallies counts;
    counts.dollars = count(dollars, stored.dollars);
    counts.halfDollars = count(halfDollars, stored.halfDollars);
    counts.quarters = count(quarters, stored.quarters);
    counts.dimes = count(dimes, stored.dimes);
    const int newNickels =
        direction == Direction::In ? stored.nickels + nickels : stored.nickels - nickels;
    if (newNickels < INT16_MIN || newNickels > INT16_MAX) {
        ThrowLedgerError(
            ErrorKind::Overflow,
            Translatable("ledger", "the nickel count %1 does not fit a 16-bit integer"),
            std::to_string(newNickels));
    }
    counts.nickels = static_cast<std::int16_t>(newNickels);
    coinValue += nickelTerm;

    // Every conversion below has already succeeded above: the history adds no error. Going
    // out, the changes are negative; 0 - x, unlike -x, leaves no negative zero.
    const bool in = direction == Direction::In;
    auto change = [&](double value) { return in ? value : 0.0 - value; };
    Booking booking;
    booking.operation = in ? HistoryOperation::Deposit : HistoryOperation::Withdrawal;
    booking.coins = {change(ToDouble(dollars, regional)), change(ToDouble(halfDollars, regional)),
                     change(ToDouble(quarters, regional)), change(ToDouble(dimes, regional)),
                     change(static_cast<double>(nickels))};
    booking.amount = change(coinValue);
    booking.balanceBefore = ToDouble(balance, regional);
    booking.countsBefore = {ToDouble(stored.dollars, regional),
                            ToDouble(stored.halfDollars, regional),
                            ToDouble(stored.quarters, regional), ToDouble(stored.dimes, regional),
                            static_cast<double>(stored.nickels)};
    return {newBalance, counts, booking};
}

}  // namespace ledger
