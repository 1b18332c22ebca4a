// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>

namespace ledger {

// An exclusive advisory lock (flock) on the ledger directory itself, held for the life of the
// object, so a second copy of the program in the same directory is refused. Throws
// LedgerInUse when another process holds it, FileAccess when the directory cannot be opened.
class DirectoryLock {
public:
    explicit DirectoryLock(const std::filesystem::path& directory);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace ledger
