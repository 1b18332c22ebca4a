// SPDX-License-Identifier: MIT
#include "ledger/booking.h"

#include <time.h>

namespace ledger {

BookingTime LocalTimeNow() {
    // localtime_r, unlike localtime, need not look at TZ again: tzset makes it.
    ::tzset();
    const time_t now = ::time(nullptr);
    struct tm local {};
    if (::localtime_r(&now, &local) == nullptr) return {now, 0};
    return {now, static_cast<int>(local.tm_gmtoff)};
}

}  // namespace ledger
