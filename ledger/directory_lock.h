// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <vector>

namespace ledger {

// Exclusive advisory locks (flock) on the ledger directory and on every directory that holds
// a ledger file or the history behind a symbolic link, held for the life of the object: a second
// copy of the program is refused in the same directory, and also in another one whose files lead to
// the same place. Throws LedgerInUse when another process holds one of them, FileAccess when a
// directory cannot be opened or a link may not be followed (see TargetFor).
class DirectoryLock {
public:
    explicit DirectoryLock(const std::filesystem::path& directory);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    void Lock(const std::filesystem::path& directory);

    std::vector<int> fds_;
};

}  // namespace ledger
