// SPDX-License-Identifier: MIT
#pragma once

// The system calls with which the ledger changes the disk, behind one narrow interface, so that
// a test can record them or make one of them fail. The product uses PosixFileSystem(), which
// makes the calls themselves. Calls that only look (stat, access, reading a file) do not pass
// through here.
//
// Each returns what its system call returns, with the error number negated in place of -1 and
// errno: Open gives a descriptor or -ENOENT, Write the bytes written or -ENOSPC, the others 0
// or -EIO.

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace ledger {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // open(2) with these flags and creation mode.
    [[nodiscard]] virtual int Open(const std::filesystem::path& file, int flags, mode_t mode) = 0;
    // write(2) once; EINTR is the caller's to retry.
    [[nodiscard]] virtual long Write(int fd, std::string_view bytes) = 0;
    [[nodiscard]] virtual int ChangeMode(int fd, mode_t mode) = 0;  // fchmod(2)
    [[nodiscard]] virtual int Truncate(int fd, off_t length) = 0;   // ftruncate(2)
    [[nodiscard]] virtual int Sync(int fd) = 0;                     // fsync(2)
    [[nodiscard]] virtual int Close(int fd) = 0;                    // close(2)
    [[nodiscard]] virtual int Rename(const std::filesystem::path& from,
                                     const std::filesystem::path& to) = 0;
    [[nodiscard]] virtual int Unlink(const std::filesystem::path& file) = 0;
    // open(2) of the directory, fsync(2), close(2): its entries made durable.
    [[nodiscard]] virtual int SyncDirectory(const std::filesystem::path& directory) = 0;

protected:
    FileSystem() = default;
    FileSystem(const FileSystem&) = default;
    FileSystem& operator=(const FileSystem&) = default;
};

// The real system calls; one instance shared by every store, holding no state.
[[nodiscard]] FileSystem& PosixFileSystem();

}  // namespace ledger
