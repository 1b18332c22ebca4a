// SPDX-License-Identifier: MIT
#include "ledger/transactions.h"

#include "ledger/ledger_error.h"
#include "ledger/number_to_text.h"

namespace ledger {
namespace {

std::string Transact(Direction direction, const LedgerStore& store, const CoinEntries& entries,
                     std::string_view balanceText, const RegionalSettings& regional,
                     const CaptionSink& showCaption) {
    // A commit of this process that failed after its balance rename may have left the tally
    // temporary: the booking reads the counts in it, and installs it before it writes.
    std::string caption;
    auto show = [&] {
        if (showCaption) showCaption(caption);
    };
    try {
        store.Book([&](const CoinTallies& stored) {
            NewLedger values = TransactionValues(direction, stored, entries, balanceText, regional);
            caption = FormatMoney(values.balance, MoneyPattern::Plain, regional);
            return values;
        });
    } catch (const LedgerError& error) {
        if (error.Kind() == ErrorKind::Unconfirmed) show();
        throw;
    }
    show();
    return caption;
}

}  // namespace

std::string LoadBalance(const LedgerStore& store, const RegionalSettings& regional) {
    return FormatMoney(store.ReadBalance(), MoneyPattern::Plain, regional);
}

std::string Deposit(const LedgerStore& store, const CoinEntries& entries,
                    std::string_view balanceText, const RegionalSettings& regional,
                    const CaptionSink& showCaption) {
    return Transact(Direction::In, store, entries, balanceText, regional, showCaption);
}

std::string Withdraw(const LedgerStore& store, const CoinEntries& entries,
                     std::string_view balanceText, const RegionalSettings& regional,
                     const CaptionSink& showCaption) {
    return Transact(Direction::Out, store, entries, balanceText, regional, showCaption);
}

}  // namespace ledger
