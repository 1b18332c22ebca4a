// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "ledger/ledger_store.h"
#include "ledger/regional_settings.h"

namespace platform {

// What the windows and the report need from outside themselves, passed down from main():
// the ledger in the start directory and the source of the regional settings, read afresh at
// every call (tests install fixed settings here).
struct Services {
    explicit Services(const std::filesystem::path& directory);

    ledger::LedgerStore store;
    std::function<ledger::RegionalSettings()> regional;
    // Where the balance report goes: empty for the system's default printer, else the name of
    // a PDF file that receives the same drawing (tests).
    std::string printToFile;
};

}  // namespace platform
