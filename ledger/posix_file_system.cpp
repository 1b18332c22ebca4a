// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ledger/file_system.h"

namespace ledger {
namespace {

// Passes each file operation to its POSIX call and folds failure into the return value: -1 with
// errno ENOENT becomes -ENOENT, while zero or a positive result, such as a descriptor, passes
// through.
int Result(int result) {
    return result < 0 ? -errno : result;
}

class Posix final : public FileSystem {
public:
    int Open(const std::filesystem::path& file, int flags, mode_t mode) override {
        return Result(::open(file.c_str(), flags, mode));
    }
    long Write(int fd, std::string_view bytes) override {
        // A short write is no error here: its byte count comes back, so the caller must compare it
        // with bytes.size().
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        return written < 0 ? -errno : written;
    }
    int ChangeMode(int fd, mode_t mode) override { return Result(::fchmod(fd, mode)); }
    int Truncate(int fd, off_t length) override { return Result(::ftruncate(fd, length)); }
    int Sync(int fd) override { return Result(::fsync(fd)); }
    int Close(int fd) override { return Result(::close(fd)); }
    int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return Result(::rename(from.c_str(), to.c_str()));
    }
    int Unlink(const std::filesystem::path& file) override {
        return Result(::unlink(file.c_str()));
    }
    // Makes a rename or unlink inside the directory durable, which fsync on the file alone does
    // not promise.
    int SyncDirectory(const std::filesystem::path& directory) override {
        const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return -errno;
        // Captures errno before close can overwrite it.
        const int result = Result(::fsync(fd));
        ::close(fd);
        return result;
    }
};

}  // namespace

FileSystem& PosixFileSystem() {
    // Built on the first call; it has no fields, so callers share no state through it.
    static Posix posix;
    return posix;
}

}  // namespace ledger
