// SPDX-License-Identifier: MIT
#pragma once

// The savings ledger, plain C++ without Qt: the windows call in here, and nothing below this
// header knows a window or Qt.
//
//   LoadBalance --ReadBalance, FormatMoney--> the caption at start-up
//   Deposit / Withdraw(entry texts, balance caption) --LedgerStore::Book:
//     the stored counts --TransactionValues--> new balance, counts and history row
//     --> Bank.dat and ViziRida.dat as one change, the row in History.csv --FormatMoney--> caption
//
// The files' side (format, names, durable replacement, lock) is laid out in ledger_store.h.
// Text becomes a number in text_to_number.h and a number text in number_to_text.h; MixedValue
// builds on both. The interest calculator's sum is interest.h; every error is a LedgerError.
//
// A transaction starts from the balance text that the main window shows (never from Bank.dat)
// and from the counts in ViziRida.dat (or in the tallies that a commit cut off after its
// balance rename left to be installed), works out every new value first, finishes or
// discards any commit left unfinished, writes both files as one commit, and hands back the
// new caption once the commit is on disk. When it throws before the balance is in
// Bank.dat, the caller keeps its caption and both files are as they were.

#include <functional>
#include <string>
#include <string_view>

#include "ledger/ledger_store.h"
#include "ledger/regional_settings.h"
#include "ledger/transaction_values.h"

namespace ledger {

// The caption for the stored balance: FormatMoney(ReadBalance(), Plain).
//   Bank.dat "12.64" -> "$12.64" ; missing -> throws FileNotFound
[[nodiscard]] std::string LoadBalance(const LedgerStore& store, const RegionalSettings& regional);

// Where the new caption goes: the main window's balance label.
using CaptionSink = std::function<void(const std::string& caption)>;

// Adds the typed coins to the balance text and to the stored counts, commits both files,
// hands the new caption to `showCaption` (when given) and returns it. The caption is shown
// once the commit has returned, so nothing on screen is ahead of the disk; or when the commit
// fails after Bank.dat holds the new balance (Unconfirmed: the disk did not confirm it), just
// before that error is thrown, since the files and the next start then hold the new pair and
// the next transaction must start from it. Any other failure shows nothing and changes
// neither file.
//   "$12.34" + {3, "", 2, abc, 7} with counts 10,4,0,5,20 -> "$16.19", counts 13,4,2,5,27
std::string Deposit(const LedgerStore& store, const CoinEntries& entries,
                    std::string_view balanceText, const RegionalSettings& regional,
                    const CaptionSink& showCaption = {});

// The same with subtraction: "$16.19" - the coins above -> "$12.34", counts 10,4,0,5,20.
std::string Withdraw(const LedgerStore& store, const CoinEntries& entries,
                     std::string_view balanceText, const RegionalSettings& regional,
                     const CaptionSink& showCaption = {});

}  // namespace ledger
