// SPDX-License-Identifier: MIT
#include "app/start.h"

#include <QApplication>
#include <QString>
#include <QWidget>
#include <optional>

#include "ledger/directory_lock.h"
#include "ledger/ledger_error.h"
#include "ledger/ledger_store.h"
#include "platform/errors.h"
#include "platform/services.h"
#include "platform/single_window.h"

using namespace Qt::Literals::StringLiterals;

namespace app {

namespace {

// The lock of the ledger directory, or nothing when another copy holds it and has brought
// its window to the front at this start's request.
std::optional<ledger::DirectoryLock> LockOrActivate(const std::filesystem::path& directory) {
    try {
        return std::optional<ledger::DirectoryLock>(std::in_place, directory);
    } catch (const ledger::LedgerError& error) {
        if (error.Kind() != ledger::ErrorKind::LedgerInUse ||
            !platform::ActivateOpenLedger(u"" MONEYSOCK_APP_ID ""_s, directory)) {
            throw;
        }
    }
    return std::nullopt;
}

}  // namespace

int Start(const std::filesystem::path& directory,
          const MainWindowFactory& openMainWindow) noexcept {
    try {
        platform::Services services(directory);
        // The lock comes first: a second copy must not even recover the first one's files.
        const std::optional<ledger::DirectoryLock> lock =
            LockOrActivate(services.store.Directory());
        if (!lock) return 0;
        // Owned from the lock on, so that a later start finds the name as soon as the lock;
        // its call is answered once the event loop runs, with the window up.
        platform::LedgerWindowService service(u"" MONEYSOCK_APP_ID ""_s,
                                              services.store.Directory());
        services.store.Recover();
        services.store.CreateIfMissing();
        services.store.RecordOutsideChange();
        const std::unique_ptr<QWidget> window = openMainWindow(services);
        service.SetWindow(window.get());
        window->show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        platform::ReportError(nullptr, error);
    } catch (...) {
        platform::ReportUnknownError(nullptr);
    }
    return 1;
}

}  // namespace app
