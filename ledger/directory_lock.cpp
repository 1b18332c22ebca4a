// SPDX-License-Identifier: MIT
#include "ledger/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "ledger/ledger_error.h"

namespace ledger {
namespace fs = std::filesystem;

DirectoryLock::DirectoryLock(const fs::path& directory)
    : fd_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) ThrowFileError(ErrorKind::FileAccess, directory, errno);
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd_);
        if (error == EWOULDBLOCK) {
            ThrowLedgerError(ErrorKind::LedgerInUse,
                             "the ledger in " + directory.string() +
                                 " is already open in another copy of Moneysock");
        }
        ThrowFileError(ErrorKind::FileAccess, directory, error);
    }
}

DirectoryLock::~DirectoryLock() {
    ::close(fd_);
}

}  // namespace ledger
