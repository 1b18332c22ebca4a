// SPDX-License-Identifier: MIT
#include "app/start.h"

#include <QApplication>
#include <QWidget>

#include "ledger/directory_lock.h"
#include "ledger/ledger_store.h"
#include "platform/errors.h"
#include "platform/services.h"

namespace app {

int Start(const std::filesystem::path& directory,
          const MainWindowFactory& openMainWindow) noexcept {
    try {
        platform::Services services(directory);
        // The lock comes first: a second copy must not even recover the first one's files.
        const ledger::DirectoryLock lock(services.store.Directory());
        services.store.Recover();
        services.store.CreateIfMissing();
        const std::unique_ptr<QWidget> window = openMainWindow(services);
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
