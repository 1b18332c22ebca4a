// SPDX-License-Identifier: MIT
#pragma once

// Which file a ledger name means: the spelling on disk, which may differ in letter case, and
// for a write the file really replaced, behind any symbolic link.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace ledger {

inline constexpr const char* kBalanceFile = "Bank.dat";
inline constexpr const char* kTalliesFile = "ViziRida.dat";
inline constexpr const char* kHistoryFile = "History.csv";

// A ledger name as its directory holds it: the path, and the file type and permission bits
// that lstat gave for it, so that no later step of the same operation has to look again.
struct FoundFile {
    std::filesystem::path path;
    std::optional<mode_t> mode;  // st_mode; nothing when no file has the name
};

// The file that `name` means in `directory`: the exact spelling if it exists, else the one
// whose name matches without regard to case (the first in byte order when there are several),
// else `name` itself in the directory, found missing.
//   {Bank.dat} -> Bank.dat ; {BANK.DAT} -> BANK.DAT ; {BANK.DAT, bank.dat} -> BANK.DAT ; {} ->
//   Bank.dat
[[nodiscard]] FoundFile ResolveName(const std::filesystem::path& directory, std::string_view name);

// Where a write really goes: `shown` is the ledger's name for the file (used in messages),
// `real` the file that is replaced, behind any symbolic link, so the link itself is kept.
struct WriteTarget {
    std::filesystem::path shown;
    std::filesystem::path real;
    std::optional<mode_t> mode;  // the real file's st_mode as found; nothing when it is missing

    // The temporary beside the real file: real + suffix.
    [[nodiscard]] std::filesystem::path Temporary(std::string_view suffix) const;
};

// The file a write of `shown` replaces: `shown` itself, or the file at the end of its chain of
// symbolic links when that is a regular file of the user running the program. Throws
// FileAccess naming the link and its target for any other link, and for every link when the
// program runs as root; naming `shown` when a link cannot be read or the chain is longer
// than 40.
//   Bank.dat -> Bank.dat ; Bank.dat@ -> kept/balance (the user's) -> kept/balance
//   Bank.dat@ -> /etc/passwd -> throws "... is a symbolic link to /etc/passwd, which belongs
//   to another user" (as root: "..., and Moneysock run as root follows no link")
[[nodiscard]] WriteTarget TargetFor(const FoundFile& shown);

// TargetFor without the error: the same target when TargetFor accepts `shown`, else nothing.
[[nodiscard]] std::optional<WriteTarget> AcceptedTarget(const FoundFile& shown);

}  // namespace ledger
