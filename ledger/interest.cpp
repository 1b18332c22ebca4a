// SPDX-License-Identifier: MIT
#include "ledger/interest.h"

#include <cstdint>

#include "ledger/fixed_money.h"
#include "ledger/mixed_value.h"
#include "ledger/text_to_number.h"

namespace ledger {

double EndingInvestment(const InterestEntries& entries, const RegionalSettings& regional) {
    const double rate = ToNumber(entries.rate, regional);
    const float periodicRate = NearestSingle(rate / 100.0);
    const std::int16_t term = ToInteger(entries.term, regional);
    const FixedMoney investment = ToCurrency(entries.investment, regional);
    // Compounded in single precision, one rounding per period: the cents can differ from the
    // exact amount, and the factor can leave the single range long before a double would.
    float factor = 1;
    for (int period = 1; period <= term; ++period) {
        factor =
            NearestSingle((static_cast<double>(periodicRate) + 1.0) * static_cast<double>(factor));
    }
    return ToDouble(investment) * static_cast<double>(factor);
}

}  // namespace ledger
