// SPDX-License-Identifier: MIT
#pragma once

// One file replaced atomically and durably, through a temporary beside the real file:
//
//   CheckReplaceable -> WriteTemporary (create, write, fsync, close) -> Install (rename over the
//   file) -> SyncDirectory (the rename made durable)
//
// The steps are apart so that a commit of several files can order them between the files.
// Every change to the disk goes through the FileSystem seam; a failing step throws FileAccess
// naming the ledger's name for the file.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include "ledger/file_names.h"
#include "ledger/file_system.h"

namespace ledger {

class FileReplacement {
public:
    // The replacement of `target` through the temporary target.real + `suffix`.
    FileReplacement(FileSystem& fileSystem, WriteTarget target, std::string_view suffix);

    // A file that exists but may not be written is not replaced, though the directory would
    // allow a rename over it: the user made it read-only for a reason. Throws FileAccess; a
    // directory in the file's place is EISDIR. Remembers the file's permission bits, which
    // the replacement keeps.
    void CheckReplaceable();

    // Creates the temporary holding `content`, synced to the disk. On failure removes it.
    void WriteTemporary(std::string_view content) const;
    // Renames the temporary over the file. On failure the temporary stays.
    void Install() const;
    // Removes the temporary; one that is not there is no failure.
    void RemoveTemporary() const;
    // Whether an earlier replacement left its temporary: false when nothing has the name,
    // true when a regular file of the user's with one link has it, the only thing that
    // WriteTemporary creates. Anything else there (a symbolic link, dangling or not, a named
    // pipe, a directory, another user's file, a file with a second link) was put there by
    // someone else, and installing it would make it the ledger file: throws FileAccess naming
    // it, and it stays as it is.
    //   nothing -> false ; Bank.dat.moneysock-new (0600, the user's) -> true ;
    //   Bank.dat.moneysock-new@ -> notes.txt -> throws "... is a symbolic link, ..."
    [[nodiscard]] bool LeftTemporary() const;
    // Makes the creations, renames and removals in the real file's directory durable.
    void SyncDirectory() const;

    [[nodiscard]] const std::filesystem::path& Temporary() const noexcept { return temporary_; }

private:
    [[noreturn]] void Fail(int error) const;

    FileSystem* fileSystem_;
    WriteTarget target_;
    std::filesystem::path temporary_;
    std::optional<mode_t> mode_;
};

}  // namespace ledger
