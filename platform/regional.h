// SPDX-License-Identifier: MIT
#pragma once

#include "ledger/regional_settings.h"

class QLocale;

namespace platform {

// The user's number conventions from the desktop (QLocale::system()), read afresh at each call.
// The C locale and missing values fall back to the US-like set.
[[nodiscard]] ledger::RegionalSettings SystemRegional();

// The same for any locale, for tests and for SystemRegional itself.
[[nodiscard]] ledger::RegionalSettings RegionalFrom(const QLocale& locale);

}  // namespace platform
