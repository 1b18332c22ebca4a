// SPDX-License-Identifier: MIT
#include "ledger/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "ledger/ledger_error.h"

namespace ledger {
namespace {

// What open(2) with mode 0666 would give a new file: the umask read from /proc, since umask(2)
// can only be read by changing it, for every thread of the process at once.
mode_t NewFileMode() {
    mode_t mask = S_IWGRP | S_IWOTH;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Umask:")) {
            const std::string_view digits = std::string_view(line).substr(6);
            const std::size_t first = digits.find_first_not_of(" \t");
            if (first == std::string_view::npos) break;
            unsigned value = 0;
            const auto [end, error] =
                std::from_chars(digits.data() + first, digits.data() + digits.size(), value, 8);
            if (error == std::errc()) mask = static_cast<mode_t>(value & 0777);
            break;
        }
    }
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

FileReplacement::FileReplacement(FileSystem& fileSystem, WriteTarget target,
                                 std::string_view suffix)
    : fileSystem_(&fileSystem), target_(std::move(target)), temporary_(target_.Temporary(suffix)) {}

void FileReplacement::CheckReplaceable() {
    // The file as TargetFor found it, behind any link: no need to look at it again.
    if (!target_.mode) return;
    if (S_ISDIR(*target_.mode)) Fail(EISDIR);
    if (::access(target_.real.c_str(), W_OK) != 0) Fail(errno);
    mode_ = *target_.mode & 07777;
}

void FileReplacement::WriteTemporary(std::string_view content) const {
    // Created afresh and never through a link: a link planted under the temporary's name must
    // not send the new balance to its target. Only the user may read it until it has its
    // final mode.
    const int fd = fileSystem_->Open(
        temporary_, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) Fail(-fd);
    auto fail = [&](long error) {
        (void)fileSystem_->Close(fd);
        (void)fileSystem_->Unlink(temporary_);
        Fail(static_cast<int>(-error));
    };
    // The replacement keeps the permissions of the file it replaces; a new file gets those
    // that the user's umask gives.
    if (const int changed = fileSystem_->ChangeMode(fd, mode_ ? *mode_ : NewFileMode());
        changed != 0)
        fail(changed);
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

bool FileReplacement::LeftTemporary() const {
    struct stat info {};
    if (::lstat(temporary_.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        ThrowFileError(ErrorKind::FileAccess, temporary_, errno);
    }
    const auto odd = [&info]() -> std::optional<Message> {
        if (S_ISLNK(info.st_mode)) return Message(Translatable("ledger", "a symbolic link"), {});
        if (S_ISFIFO(info.st_mode)) return Message(Translatable("ledger", "a named pipe"), {});
        if (S_ISDIR(info.st_mode)) return Message(Translatable("ledger", "a directory"), {});
        if (!S_ISREG(info.st_mode)) return Message(Translatable("ledger", "a special file"), {});
        if (info.st_uid != ::geteuid())
            return Message(Translatable("ledger", "another user's file"), {});
        if (info.st_nlink != 1) {
            return Message(Translatable("ledger", "a file with %1 links"),
                           {std::to_string(info.st_nlink)});
        }
        return std::nullopt;
    }();
    if (!odd) return true;
    ThrowLedgerError(ErrorKind::FileAccess,
                     Translatable("ledger",
                                  "%1 is %2, not what an interrupted change of the ledger "
                                  "leaves; Moneysock leaves the ledger as it is until "
                                  "that file is moved away"),
                     temporary_.string(), *odd);
}

void FileReplacement::SyncDirectory() const {
    if (const int synced = fileSystem_->SyncDirectory(target_.real.parent_path()); synced != 0)
        Fail(-synced);
}

void FileReplacement::Fail(int error) const {
    ThrowFileError(ErrorKind::FileAccess, target_.shown, error);
}

}  // namespace ledger
