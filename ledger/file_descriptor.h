// SPDX-License-Identifier: MIT
#pragma once

#include <unistd.h>

namespace ledger {

// An open file descriptor that only reads, closed at the end of its scope. Descriptors that
// write are closed through the FileSystem seam instead, where a failing close is an error.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    [[nodiscard]] int Get() const { return fd_; }

private:
    int fd_;
};

}  // namespace ledger
