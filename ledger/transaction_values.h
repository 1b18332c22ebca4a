// SPDX-License-Identifier: MIT
#pragma once

// The arithmetic of a deposit or a withdrawal, without the files: the new balance and counts
// worked out from the balance text and the stored counts before anything is written.
// transactions.h runs it between reading the counts and committing the files.

#include <string>
#include <string_view>

#include "ledger/booking.h"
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

// The new balance and counts of a transaction, and its history row's values.
struct NewLedger {
    float balance = 0;
    CoinTallies tallies;
    Booking booking;
};

// The balance text plus or minus the value of the counting entries, left to right, narrowed to
// a single; each stored count plus or minus its entry; for the history, each entry's number
// and the coins' value (negated going out) and the balance and counts it started from.
// Throws what the arithmetic throws (TypeMismatch, Overflow).
//   In:  "$12.34" + {3, "", 2, abc, 7} on 10,4,0,5,20 -> {16.19f, 13,4,2,5,27,
//        booking {Deposit, {3,0,2,0,7}, 3.85, from 12.34 and 10,4,0,5,20}}
//   Out: "$16.19" - the same on 13,4,2,5,27 -> {12.34f, 10,4,0,5,20,
//        booking {Withdrawal, {-3,0,-2,0,-7}, -3.85, from 16.19 and 13,4,2,5,27}}
[[nodiscard]] NewLedger TransactionValues(Direction direction, const CoinTallies& stored,
                                          const CoinEntries& entries, std::string_view balanceText,
                                          const RegionalSettings& regional);

}  // namespace ledger
