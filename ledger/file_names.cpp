// SPDX-License-Identifier: MIT
#include "ledger/file_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>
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

// Where a write of `shown` would go, and why it may not go there when it may not: either an
// explanation after "... is a symbolic link to TARGET, " or an errno value.
struct FollowedLink {
    WriteTarget target;
    const char* refusal = nullptr;  // why a link is refused, from Translatable
    int error = 0;
};

FollowedLink Follow(const FoundFile& shown) {
    FollowedLink followed{{shown.path, shown.path, shown.mode}, {}, 0};
    WriteTarget& target = followed.target;
    if (!shown.mode || !S_ISLNK(*shown.mode)) return followed;
    // A link is replaced through, never over: the rename goes to the file behind it. That file
    // is written by whoever runs the program, so it must be one of theirs. Root may write any
    // file, so as root no link is followed at all: a link to /etc/passwd must not replace it.
    const uid_t user = ::geteuid();
    // Followed by hand: weakly_canonical stops at a dangling link.
    std::error_code error;
    for (int hops = 0; fs::is_symlink(fs::symlink_status(target.real, error)); ++hops) {
        if (hops == 40) {
            followed.error = ELOOP;
            return followed;
        }
        const fs::path next = fs::read_symlink(target.real, error);
        if (error) {
            followed.error = error.value();
            return followed;
        }
        target.real = next.is_absolute() ? next : target.real.parent_path() / next;
        if (user == 0) {
            followed.refusal = Translatable("ledger", "and Moneysock run as root follows no link");
            return followed;
        }
    }
    struct stat info {};
    target.mode.reset();
    if (::lstat(target.real.c_str(), &info) != 0) {
        followed.refusal = Translatable("ledger", "which does not exist");
    } else if (!S_ISREG(info.st_mode)) {
        followed.refusal = Translatable("ledger", "which is not a regular file");
    } else if (info.st_uid != user) {
        followed.refusal = Translatable("ledger", "which belongs to another user");
    } else {
        target.mode = info.st_mode;
    }
    return followed;
}

}  // namespace

FoundFile ResolveName(const fs::path& directory, std::string_view name) {
    fs::path exact = directory / name;
    struct stat info {};
    if (::lstat(exact.c_str(), &info) == 0) return {std::move(exact), info.st_mode};
    // Another spelling of the same name (BANK.DAT from another system) is the same file. With
    // several, the first in byte order is taken so the choice does not depend on the listing.
    std::vector<fs::path> matches;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        if (EqualIgnoringCase(it->path().filename().string(), name)) matches.push_back(it->path());
    }
    if (matches.empty()) return {std::move(exact), std::nullopt};
    fs::path found = *std::min_element(matches.begin(), matches.end());
    if (::lstat(found.c_str(), &info) != 0) return {std::move(found), std::nullopt};
    return {std::move(found), info.st_mode};
}

fs::path WriteTarget::Temporary(std::string_view suffix) const {
    return fs::path(real.string() + std::string(suffix));
}

WriteTarget TargetFor(const FoundFile& shown) {
    FollowedLink followed = Follow(shown);
    if (followed.error != 0) ThrowFileError(ErrorKind::FileAccess, shown.path, followed.error);
    if (followed.refusal != nullptr) {
        ThrowLedgerError(
            ErrorKind::FileAccess, Translatable("ledger", "%1 is a symbolic link to %2, %3"),
            shown.path.string(), followed.target.real.string(), Message(followed.refusal, {}));
    }
    return std::move(followed.target);
}

std::optional<WriteTarget> AcceptedTarget(const FoundFile& shown) {
    FollowedLink followed = Follow(shown);
    if (followed.error != 0 || followed.refusal != nullptr) return std::nullopt;
    return std::move(followed.target);
}

}  // namespace ledger
