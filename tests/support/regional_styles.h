// SPDX-License-Identifier: MIT
#pragma once

#include "ledger/regional_settings.h"

namespace test_support {

// The regional styles the tests run under: the US-like defaults, two real comma-decimal ones
// (the French group separator is the narrow no-break space U+202F), and an odd one with
// multi-byte separators and signs, so that a hard-coded "." or "-" cannot pass.
inline const ledger::RegionalSettings kUs;
inline const ledger::RegionalSettings kGerman{.decimal = ",", .group = ".", .currency = "\u20AC"};
inline const ledger::RegionalSettings kFrench{
    .decimal = ",", .group = "\u202F", .currency = "\u20AC"};
inline const ledger::RegionalSettings kOdd{.decimal = "\u00B7",
                                           .group = "\u2019",
                                           .currency = "kr.",
                                           .negative = "\u2212",
                                           .positive = "\u2295"};

}  // namespace test_support
