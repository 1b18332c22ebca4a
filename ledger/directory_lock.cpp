// SPDX-License-Identifier: MIT
#include "ledger/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "ledger/file_names.h"
#include "ledger/ledger_error.h"

namespace ledger {
namespace fs = std::filesystem;

DirectoryLock::DirectoryLock(const fs::path& directory) {
    try {
        // The start directory first: a second copy must not even look behind its links.
        Lock(directory);
        for (const char* name : {kBalanceFile, kTalliesFile})
            Lock(TargetFor(ResolveName(directory, name)).real.parent_path());
        // The history behind a link the rules allow; behind one they refuse nothing is ever
        // written, and the first booking names it.
        if (const auto history = AcceptedTarget(ResolveName(directory, kHistoryFile)))
            Lock(history->real.parent_path());
    } catch (...) {
        for (const int fd : fds_) ::close(fd);
        throw;
    }
}

DirectoryLock::~DirectoryLock() {
    for (const int fd : fds_) ::close(fd);
}

void DirectoryLock::Lock(const fs::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) ThrowFileError(ErrorKind::FileAccess, directory, errno);
    // The same directory under another name is locked once; a second flock on it through
    // another descriptor would refuse this very copy.
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
        for (const int held : fds_) {
            struct stat other {};
            if (::fstat(held, &other) == 0 && other.st_dev == info.st_dev &&
                other.st_ino == info.st_ino) {
                ::close(fd);
                return;
            }
        }
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            ThrowLedgerError(ErrorKind::LedgerInUse,
                             Translatable("ledger",
                                          "the ledger in %1 is already open in another copy of "
                                          "Moneysock"),
                             directory.string());
        }
        ThrowFileError(ErrorKind::FileAccess, directory, error);
    }
    fds_.push_back(fd);
}

}  // namespace ledger
