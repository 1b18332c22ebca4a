// SPDX-License-Identifier: MIT
#pragma once

// The savings ledger, plain C++ without Qt: the windows call in here, and nothing below this
// header knows a window or Qt.
//
//   LoadBalance --ReadBalance, FormatMoney--> the caption at start-up
//   Deposit / Withdraw(entry texts, balance caption)
//     --ReadTallies--> stored counts ; --LeadingNumber--> which entries count
//     --MixedValue sums (texts read by ToNumber), ToSingle--> new balance and counts
//     --LedgerStore::Commit--> Bank.dat and ViziRida.dat as one change --FormatMoney--> caption
//
// The files' side (format, names, durable replacement, lock) is laid out in ledger_store.h.
// Text becomes a number in text_to_number.h and a number text in number_to_text.h; MixedValue
// builds on both. The interest calculator's sum is interest.h; every error is a LedgerError.
//
// A transaction first finishes or discards any commit left unfinished, then starts from the
// balance text that the main window shows (never from Bank.dat) and from the counts in
// ViziRida.dat, works out every new value first, writes both files as one commit, and hands
// back the new caption once Bank.dat holds the new balance. When it throws before that, the
// caller keeps its caption and both files are as they were.

#include <functional>
#include <string>
#include <string_view>

#include "ledger/ledger_store.h"
#include "ledger/regional_settings.h"

namespace ledger {

// The five entry texts, in coin order, exactly as typed.
struct CoinEntries {
    std::string dollars;
    std::string halfDollars;
    std::string quarters;
    std::string dimes;
    std::string nickels;
};

// The new balance and counts of a transaction, worked out from the balance text and the
// stored counts before anything is written.
struct NewLedger {
    float balance = 0;
    CoinTallies tallies;
};

// What Deposit writes, without writing it. Throws what the arithmetic throws (TypeMismatch,
// Overflow).
//   "$12.34" + {3, "", 2, abc, 7} on 10,4,0,5,20 -> {16.19f, 13,4,2,5,27}
[[nodiscard]] NewLedger DepositValues(const CoinTallies& stored, const CoinEntries& entries,
                                      std::string_view balanceText,
                                      const RegionalSettings& regional);

// The caption for the stored balance: FormatMoney(ReadBalance(), Plain).
//   Bank.dat "12.64" -> "$12.64" ; missing -> throws FileNotFound
[[nodiscard]] std::string LoadBalance(const LedgerStore& store, const RegionalSettings& regional);

// Adds the typed coins to the balance text and to the stored counts, commits both files and
// returns the new caption.
//   "$12.34" + {3, "", 2, abc, 7} with counts 10,4,0,5,20 -> "$16.19", counts 13,4,2,5,27
[[nodiscard]] std::string Deposit(const LedgerStore& store, const CoinEntries& entries,
                                  std::string_view balanceText, const RegionalSettings& regional);

// The same with subtraction: "$16.19" - the coins above -> "$12.34", counts 10,4,0,5,20.
[[nodiscard]] std::string Withdraw(const LedgerStore& store, const CoinEntries& entries,
                                   std::string_view balanceText, const RegionalSettings& regional);

// As above, handing the new caption to `showCaption` the moment Bank.dat holds the new balance.
// A failure after that moment (ErrorKind::Unconfirmed: the disk did not confirm the commit)
// still throws, but the caption shown is already the one the files hold, and the next
// transaction starts from it.
using CaptionSink = std::function<void(const std::string& caption)>;
void Deposit(const LedgerStore& store, const CoinEntries& entries, std::string_view balanceText,
             const RegionalSettings& regional, const CaptionSink& showCaption);
void Withdraw(const LedgerStore& store, const CoinEntries& entries, std::string_view balanceText,
              const RegionalSettings& regional, const CaptionSink& showCaption);

}  // namespace ledger
