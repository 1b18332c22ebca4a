// SPDX-License-Identifier: MIT
#include "ledger/file_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "ledger/ledger_error.h"

namespace ledger {
namespace fs = std::filesystem;
namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

fs::path ResolveName(const fs::path& directory, std::string_view name) {
    fs::path exact = directory / name;
    struct stat info {};
    if (::lstat(exact.c_str(), &info) == 0) return exact;
    // Another spelling of the same name (BANK.DAT from another system) is the same file. With
    // several, the first in byte order is taken so the choice does not depend on the listing.
    std::vector<fs::path> matches;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        if (EqualIgnoringCase(it->path().filename().string(), name)) matches.push_back(it->path());
    }
    if (matches.empty()) return exact;
    return *std::min_element(matches.begin(), matches.end());
}

fs::path WriteTarget::Temporary(std::string_view suffix) const {
    return fs::path(real.string() + std::string(suffix));
}

WriteTarget TargetFor(const fs::path& shown) {
    WriteTarget target{shown, shown};
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(shown, error))) return target;
    // A link is replaced through, never over: the rename goes to the file behind it. That file
    // is written by whoever runs the program, so it must be one of theirs. Root may write any
    // file, so as root no link is followed at all: a link to /etc/passwd must not replace it.
    auto refuse = [&](const std::string& why) {
        ThrowLedgerError(ErrorKind::FileAccess, shown.string() + " is a symbolic link to " +
                                                    target.real.string() + ", " + why);
    };
    const uid_t user = ::geteuid();
    // Followed by hand: weakly_canonical stops at a dangling link.
    for (int hops = 0; fs::is_symlink(fs::symlink_status(target.real, error)); ++hops) {
        if (hops == 40) ThrowFileError(ErrorKind::FileAccess, shown, ELOOP);
        const fs::path next = fs::read_symlink(target.real, error);
        if (error) ThrowFileError(ErrorKind::FileAccess, shown, error.value());
        target.real = next.is_absolute() ? next : target.real.parent_path() / next;
        if (user == 0) refuse("and Moneysock run as root follows no link");
    }
    struct stat info {};
    if (::lstat(target.real.c_str(), &info) != 0) refuse("which does not exist");
    if (!S_ISREG(info.st_mode)) refuse("which is not a regular file");
    if (info.st_uid != user) refuse("which belongs to another user");
    return target;
}

}  // namespace ledger
