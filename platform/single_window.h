// SPDX-License-Identifier: MIT
#pragma once

// One window per ledger. The copy of the program that holds a ledger directory's lock also
// owns a name on the session bus, made from the application id and the directory, and answers
// the desktop's standard call to activate an application there. A later start on the same
// directory finds the lock held, makes that call, and ends quietly once the open window has
// come to the front. The lock stays the guard: without a session bus nothing is owned or
// asked, and the later start reports the held lock as before.
//
//   first start:  DirectoryLock --> LedgerWindowService (owns the name) --> SetWindow(main)
//   later start:  DirectoryLock throws LedgerInUse --> ActivateOpenLedger --> status 0

#include <QString>
#include <filesystem>
#include <memory>

class QWidget;

namespace platform {

// The session-bus name of the ledger in a directory: the application id, then "Ledger_" and
// 32 hex digits of the SHA-256 of the directory's resolved path, so that every spelling of
// the same directory gives the same name:
//   ("org.moneysock.moneysock", "/home/u/coins")   -> "org.moneysock.moneysock.Ledger_5c0b..."
//   ("org.moneysock.moneysock", "/home/u/coins/.") -> the same name
[[nodiscard]] QString LedgerBusName(const QString& appId, const std::filesystem::path& directory);

// Asks the copy that owns the ledger's name to bring its window to the front, handing on the
// launcher's activation token (XDG_ACTIVATION_TOKEN, DESKTOP_STARTUP_ID) so that the desktop
// lets it take the focus. True once that copy has answered; false without a session bus or
// without an owner of the name (the lock is held by a copy that owns none).
[[nodiscard]] bool ActivateOpenLedger(const QString& appId, const std::filesystem::path& directory);

// Owns the ledger's name on the session bus for its lifetime and answers activation calls by
// bringing the window handed to SetWindow (or, once that is closed, another open window of
// the program) to the front, activated. Without a session bus it does nothing.
class LedgerWindowService {
public:
    LedgerWindowService(const QString& appId, const std::filesystem::path& directory);
    ~LedgerWindowService();
    LedgerWindowService(const LedgerWindowService&) = delete;
    LedgerWindowService& operator=(const LedgerWindowService&) = delete;

    void SetWindow(QWidget* window);

private:
    class Answer;
    std::unique_ptr<Answer> answer_;
};

}  // namespace platform
