// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace ledger {

// The user's number conventions, as plain data. Each field is UTF-8 and may be more than one
// byte long (the French group separator is U+202F). The program fills it from the desktop's
// settings at every user action; the core never reads the environment and never caches it.
struct RegionalSettings {
    std::string decimal = ".";
    std::string group = ",";
    std::string currency = "$";
    std::string negative = "-";
    std::string positive = "+";
};

}  // namespace ledger
