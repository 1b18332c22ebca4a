// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "ledger/regional_settings.h"

namespace ledger {

// The three entries of the interest calculator, as typed.
struct InterestEntries {
    std::string_view rate;        // percent per period: "8" is 8 %
    std::string_view term;        // number of periods
    std::string_view investment;  // money invested
};

// The ending investment: the investment (ToCurrency) times a single-precision factor that
// starts at 1 and is multiplied by (1 + rate / 100) once per period. Conversions run in the
// order rate, term, investment; their errors pass through. The periodic rate and every factor
// must stay within the single range, else Overflow.
//   {"8", "10", "1000"} -> 2158.9250564575195 ; {"5", "0.4", "100"} -> 100
[[nodiscard]] double EndingInvestment(const InterestEntries& entries,
                                      const RegionalSettings& regional);

}  // namespace ledger
