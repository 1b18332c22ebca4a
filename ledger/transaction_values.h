// SPDX-License-Identifier: MIT
#pragma once

// The arithmetic of a deposit or a withdrawal, without the files: the new balance and counts
// worked out from the balance text and the stored counts before anything is written.
// transactions.h runs it between reading the counts and committing the files.

#include <string>
#include <string_view>

#include "ledger/file_format.h"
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

// Whether the coins go in (Add) or out (Subtract).
enum class Direction { In, Out };

// The new balance and counts of a transaction.
struct NewLedger {
    float balance = 0;
    CoinTallies tallies;
};

// The balance text plus or minus the value of the counting entries, left to right, narrowed to
// a single; each stored count plus or minus its entry. Throws what the arithmetic throws
// (TypeMismatch, Overflow).
//   In:  "$12.34" + {3, "", 2, abc, 7} on 10,4,0,5,20 -> {16.19f, 13,4,2,5,27}
//   Out: "$16.19" - the same on 13,4,2,5,27 -> {12.34f, 10,4,0,5,20}
[[nodiscard]] NewLedger TransactionValues(Direction direction, const CoinTallies& stored,
                                          const CoinEntries& entries, std::string_view balanceText,
                                          const RegionalSettings& regional);

}  // namespace ledger
