// SPDX-License-Identifier: MIT
#pragma once

// The program's start, the top layer: main() (main.cpp) makes the QApplication, installs the
// font substitutes and the icon, and calls Start with a factory for the main window:
//
//   Start --> DirectoryLock --> LedgerWindowService --> LedgerStore::Recover --> CreateIfMissing
//         --> the factory builds BankForm (its Form_Load reads Bank.dat) --> event loop
//
// A start on a ledger that another copy has open asks that copy over the session bus to bring
// its window to the front (platform/single_window.h) and ends with status 0.
//
// Only this layer knows both the windows and the platform; the start itself names no window,
// so its tests open a window of their own through the same factory.

#include <filesystem>
#include <functional>
#include <memory>

class QWidget;

namespace platform {
struct Services;
}

namespace app {

// Builds the main window on the services; its load step runs inside and may throw.
using MainWindowFactory = std::function<std::unique_ptr<QWidget>(platform::Services&)>;

// The program's start in the ledger directory, in order: the exclusive lock on the directory
// (a second copy of the program brings the first one's window to the front and returns 0, or
// is refused where there is no session bus or no answer), the recovery of an interrupted commit,
// the empty ledger of a first start, the main window, then the event loop until the last window
// closes. Any error on the way is reported in the stop box and gives status 1; the files stay as
// they were. Returns the event loop's status otherwise.
[[nodiscard]] int Start(const std::filesystem::path& directory,
                        const MainWindowFactory& openMainWindow) noexcept;

}  // namespace app
