// SPDX-License-Identifier: MIT
#include "ledger/ledger_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "ledger/durable_file.h"
#include "ledger/file_names.h"
#include "ledger/ledger_error.h"

namespace ledger {
namespace fs = std::filesystem;
namespace {

// A commit's temporaries sit beside the files they replace, in the protocol that Recover() knows.
constexpr std::string_view kCommitSuffix = ".new";

// An open file descriptor, closed at the end of its scope.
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

bool Exists(const fs::path& file) {
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0;
}

// The bytes of a ledger file for a reader, a buffer at a time. Non-blocking, so that a named
// pipe put in a ledger file's place reads as an empty file instead of waiting for a writer; it
// changes nothing for a regular file.
class FileSource {
public:
    explicit FileSource(const fs::path& file)
        : file_(file), fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
        if (fd_.Get() < 0) {
            const int error = errno;
            ThrowFileError(error == ENOENT ? ErrorKind::FileNotFound : ErrorKind::FileAccess, file,
                           error == ENOENT ? 0 : error);
        }
        struct stat info {};
        if (::fstat(fd_.Get(), &info) == 0 && S_ISDIR(info.st_mode))
            ThrowFileError(ErrorKind::FileAccess, file, EISDIR);
    }

    [[nodiscard]] ByteSource Source() {
        return [this] { return Next(); };
    }

private:
    std::string_view Next() {
        ssize_t got = 0;
        do {
            got = ::read(fd_.Get(), buffer_.data(), buffer_.size());
        } while (got < 0 && errno == EINTR);
        if (got < 0) ThrowFileError(ErrorKind::FileAccess, file_, errno);
        return {buffer_.data(), static_cast<std::size_t>(got)};
    }

    fs::path file_;
    FileDescriptor fd_;
    std::array<char, 4096> buffer_{};
};

}  // namespace

LedgerStore::LedgerStore(const fs::path& directory, FileSystem& fileSystem)
    : directory_(fs::absolute(directory).lexically_normal()), fileSystem_(&fileSystem) {
    if (directory_.has_filename() == false && directory_.has_parent_path())
        directory_ = directory_.parent_path();
}

FileReplacement LedgerStore::Replacement(const char* name) const {
    return {*fileSystem_, TargetFor(ResolveName(directory_, name)), kCommitSuffix};
}

float LedgerStore::ReadBalance() const {
    const fs::path file = ResolveName(directory_, kBalanceFile);
    FileSource bytes(file);
    return ParseBalance(bytes.Source(), file.string());
}

CoinTallies LedgerStore::ReadTallies() const {
    const fs::path file = ResolveName(directory_, kTalliesFile);
    FileSource bytes(file);
    return ParseTallies(bytes.Source(), file.string());
}

HistoryContents LedgerStore::ReadHistory() const {
    const fs::path file = ResolveName(directory_, kHistoryFile);
    if (!Exists(file)) return {};
    FileSource bytes(file);
    return ParseHistory(bytes.Source());
}

// Why the commit and the recovery are safe, and why each directory sync is needed.
//
// The files are in step when Bank.dat and ViziRida.dat are both old or both new. Recovery sees
// only which temporaries exist, so each mix of them that a crash can leave must say one thing:
//
//   Bank.dat.new present            the balance had not moved: drop the commit
//   only ViziRida.dat.new present   the balance had moved: rename the tallies into place
//
// The weakest model a file system is held to here: a file's data is on disk only once fsync
// has returned for it (until then a crash may lose it or leave zeros), and a creation, rename
// or removal in a directory only once that directory has been synced; until then any of them
// may persist without the others, in any order. So every "must be on disk before" below costs
// one directory sync between the two operations, and no two of them can share one:
//
//   1 create Bank.dat.new, write, fsync     the mark, its content on disk
//   2 sync the directory                    else ViziRida.dat.new alone could persist while the
//                                           balance is old, and recovery would install it
//   3 create ViziRida.dat.new, write, fsync
//   4 sync the directory                    else the balance rename could persist without the
//                                           tally temporary, and the new counts would be lost
//   5 rename Bank.dat.new -> Bank.dat       the commit point
//   6 sync the directory                    else the tally rename could persist alone, beside the
//                                           mark, and recovery would drop a half-installed pair
//   7 rename ViziRida.dat.new -> ViziRida.dat
//   8 sync the directory                    else the next commit's mark could persist before
//                                           this rename, and its recovery would drop the tallies
//
// With both data fsyncs that is six syncs, against three for a file system that keeps its
// directory operations in order (ext4, XFS); a directory sync right after a file's fsync is
// cheap, as that fsync has already committed the journal. Once step 6 has returned the commit
// survives any crash: a deposit that returned was saved.
//
// Recovery removes the tally temporary first and syncs before it removes the mark, so that a
// second crash cannot leave the tally temporary alone. The removal of the mark needs no sync of
// its own: a mark left alone on disk only says "drop" again, and the next commit's first sync
// covers it. Installing the tallies, recovery syncs the balance's directory first, since the
// balance rename it completes may be this process's own, from a commit whose later syncs
// failed, and afterwards, for the same reason as step 8.
void LedgerStore::Commit(float balance, const CoinTallies& tallies,
                         const std::function<void()>& balanceInPlace) const {
    FileReplacement bank = Replacement(kBalanceFile);
    FileReplacement vizi = Replacement(kTalliesFile);
    bank.CheckReplaceable();
    vizi.CheckReplaceable();
    const std::string bankText = BalanceFileText(balance);
    const std::string viziText = TalliesFileText(tallies);
    // A temporary left over (planted, or from a commit whose clean-up failed) is finished or
    // discarded first: the temporaries are only ever created afresh.
    RecoverTemporaries(bank, vizi);
    try {
        bank.WriteTemporary(bankText);
        bank.SyncDirectory();
        vizi.WriteTemporary(viziText);
        vizi.SyncDirectory();
        bank.Install();
    } catch (...) {
        AbandonCommit(bank, vizi);
        throw;
    }
    if (balanceInPlace) balanceInPlace();
    // From here the commit is decided. A failure leaves at most the tally temporary, for the
    // next recovery to install; the user learns that the change is in the files but was not
    // confirmed on disk.
    try {
        bank.SyncDirectory();
        vizi.Install();
        vizi.SyncDirectory();
    } catch (const LedgerError& error) {
        // The file and the system's reason, without the kind in front.
        const std::string detail =
            std::string(error.what()).substr(std::strlen(KindName(error.Kind())) + 2);
        ThrowLedgerError(ErrorKind::Unconfirmed,
                         detail +
                             "; the change is in the files, but the disk could not "
                             "confirm that it is saved");
    }
}

void LedgerStore::Recover() const {
    RecoverTemporaries(Replacement(kBalanceFile), Replacement(kTalliesFile));
}

void LedgerStore::RecoverTemporaries(const FileReplacement& bank, const FileReplacement& vizi) {
    if (bank.TemporaryExists()) {
        // Interrupted before its balance rename: nothing has moved, so the commit is dropped.
        vizi.RemoveTemporary();
        vizi.SyncDirectory();
        bank.RemoveTemporary();
    } else if (vizi.TemporaryExists()) {
        // Interrupted after it: the balance is new, the complete tallies follow it.
        bank.SyncDirectory();
        vizi.Install();
        vizi.SyncDirectory();
    }
}

void LedgerStore::AbandonCommit(const FileReplacement& bank, const FileReplacement& vizi) noexcept {
    try {
        vizi.RemoveTemporary();
        vizi.SyncDirectory();
        bank.RemoveTemporary();
    } catch (const LedgerError&) {
        // The balance temporary stays: the next recovery reads it as "drop the rest".
    }
}

void LedgerStore::CreateIfMissing() const {
    const fs::path bank = ResolveName(directory_, kBalanceFile);
    const fs::path vizi = ResolveName(directory_, kTalliesFile);
    const bool haveBank = Exists(bank), haveVizi = Exists(vizi);
    if (haveBank && haveVizi) return;
    if (!haveBank && !haveVizi) {
        const MixedValue zero = MixedValue::Integer(0);
        Commit(0.0f, CoinTallies{zero, zero, zero, zero, 0});
        return;
    }
    const fs::path& missing = haveBank ? vizi : bank;
    const fs::path& present = haveBank ? bank : vizi;
    ThrowLedgerError(ErrorKind::DamagedLedger,
                     missing.string() + " is missing while " + present.filename().string() +
                         " exists; restore it from a copy or remove " +
                         present.filename().string() + " to start a new ledger");
}

}  // namespace ledger
