// SPDX-License-Identifier: MIT
#pragma once

// The platform layer: the adapters between the Qt-free ledger and Qt and the desktop, used by
// every window and by the program's start; nothing here knows a window of the program.
//
//   Services        the ledger of the start directory + the regional settings and the clock
//   regional.h      QLocale --> ledger::RegionalSettings      qt_text.h  QString <-> UTF-8
//   errors.h        Guarded handlers --> the one stop box      message_box.h  stop box, Yes/No
//   printer.h       plain print lines --> Qt Print Support     clock_text.h  the time of day
//   twips.h, fonts.h, program_images.h   layout units, font substitutes, icon and cursor
//   widgets.h       named, placed labels, boxes and fonts    button_face.h  flat coloured faces
//   contrast.h      readable text colours                    accessibility.h  roles, notices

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
    // The clock's text of the current time in the user's format, as UTF-8, read at every tick
    // (tests install a fixed time in a locale of their choice here).
    std::function<std::string()> clock;
    // Where the balance report goes: empty for the system's default printer, else the name of
    // a PDF file that receives the same drawing (tests).
    std::string printToFile;
};

}  // namespace platform
