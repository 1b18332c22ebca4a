// SPDX-License-Identifier: MIT
#include "ledger/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "ledger/ledger_error.h"

namespace ledger {

FileReplacement::FileReplacement(FileSystem& fileSystem, WriteTarget target,
                                 std::string_view suffix)
    : fileSystem_(&fileSystem), target_(std::move(target)), temporary_(target_.Temporary(suffix)) {}

void FileReplacement::CheckReplaceable() {
    struct stat info {};
    if (::stat(target_.real.c_str(), &info) != 0) return;
    if (S_ISDIR(info.st_mode)) Fail(EISDIR);
    if (::access(target_.real.c_str(), W_OK) != 0) Fail(errno);
    mode_ = info.st_mode & 07777;
}

void FileReplacement::WriteTemporary(std::string_view content) const {
    const int fd = fileSystem_->Open(temporary_, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) Fail(-fd);
    auto fail = [&](long error) {
        (void)fileSystem_->Close(fd);
        (void)fileSystem_->Unlink(temporary_);
        Fail(static_cast<int>(-error));
    };
    // The replacement keeps the permissions of the file it replaces.
    if (mode_) (void)fileSystem_->ChangeMode(fd, *mode_);
    while (!content.empty()) {
        const long written = fileSystem_->Write(fd, content);
        if (written == -EINTR) continue;
        if (written <= 0) fail(written < 0 ? written : -ENOSPC);
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    if (const int synced = fileSystem_->Sync(fd); synced != 0) fail(synced);
    // A failing close can be a delayed write error.
    if (const int closed = fileSystem_->Close(fd); closed != 0) {
        (void)fileSystem_->Unlink(temporary_);
        Fail(-closed);
    }
}

void FileReplacement::Install() const {
    if (const int renamed = fileSystem_->Rename(temporary_, target_.real); renamed != 0)
        Fail(-renamed);
}

void FileReplacement::RemoveTemporary() const {
    if (const int removed = fileSystem_->Unlink(temporary_); removed != 0 && removed != -ENOENT)
        Fail(-removed);
}

bool FileReplacement::TemporaryExists() const {
    struct stat info {};
    return ::lstat(temporary_.c_str(), &info) == 0;
}

void FileReplacement::SyncDirectory() const {
    if (const int synced = fileSystem_->SyncDirectory(target_.real.parent_path()); synced != 0)
        Fail(-synced);
}

void FileReplacement::Fail(int error) const {
    ThrowFileError(ErrorKind::FileAccess, target_.shown, error);
}

}  // namespace ledger
