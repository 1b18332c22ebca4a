// SPDX-License-Identifier: MIT
#include "app/start.h"

#include <QApplication>
#include <QWidget>

#include "app/errors.h"
#include "app/services.h"
#include "ledger/ledger_store.h"

namespace app {

int Start(const std::filesystem::path& directory,
          const MainWindowFactory& openMainWindow) noexcept {
    try {
        Services services(directory);
        // The lock comes first: a second copy must not even recover the first one's files.
        const ledger::DirectoryLock lock(services.store.Directory());
        services.store.Recover();
        services.store.CreateIfMissing();
        const std::unique_ptr<QWidget> window = openMainWindow(services);
        window->show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        ReportError(nullptr, error);
    } catch (...) {
        ReportUnknownError(nullptr);
    }
    return 1;
}

}  // namespace app
