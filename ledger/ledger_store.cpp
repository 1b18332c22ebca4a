// SPDX-License-Identifier: MIT
#include "ledger/ledger_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "ledger/file_descriptor.h"
#include "ledger/file_names.h"
#include "ledger/ledger_error.h"

namespace ledger {
namespace fs = std::filesystem;
namespace {

// A commit's temporaries sit beside the files they replace, in the protocol that Recover() knows.
constexpr std::string_view kCommitSuffix = ".new";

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

// A file that exists but may not be written is not replaced, even though the directory would
// allow a rename over it: the user made it read-only for a reason. Returns the permission bits
// of the file that will be replaced, none when it will be created.
std::optional<mode_t> CheckWritable(const WriteTarget& target) {
    struct stat info {};
    if (::stat(target.real.c_str(), &info) != 0) return std::nullopt;
    if (S_ISDIR(info.st_mode)) ThrowFileError(ErrorKind::FileAccess, target.shown, EISDIR);
    if (::access(target.real.c_str(), W_OK) != 0)
        ThrowFileError(ErrorKind::FileAccess, target.shown, errno);
    return info.st_mode & 07777;
}

// Writes `content` to `temporary`, flushed to the disk; on failure removes it and throws a file
// access error naming the ledger file.
void WriteDurably(const fs::path& temporary, const WriteTarget& target,
                  std::optional<mode_t> replacedMode, std::string_view content) {
    auto fail = [&](int error) {
        ::unlink(temporary.c_str());
        ThrowFileError(ErrorKind::FileAccess, target.shown, error);
    };
    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.Get() < 0) ThrowFileError(ErrorKind::FileAccess, target.shown, errno);
    // The replacement keeps the permissions of the file it replaces.
    if (replacedMode) ::fchmod(fd.Get(), *replacedMode);
    while (!content.empty()) {
        const ssize_t written = ::write(fd.Get(), content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) fail(written < 0 ? errno : ENOSPC);
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fsync(fd.Get()) != 0) fail(errno);
    if (fd.Close() != 0) fail(errno);
}

void RenameInto(const fs::path& temporary, const WriteTarget& target) {
    if (::rename(temporary.c_str(), target.real.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        ThrowFileError(ErrorKind::FileAccess, target.shown, error);
    }
}

void SyncDirectory(const fs::path& directory, const WriteTarget& target) {
    FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0 || ::fsync(fd.Get()) != 0)
        ThrowFileError(ErrorKind::FileAccess, target.shown, errno);
}

}  // namespace

LedgerStore::LedgerStore(const fs::path& directory)
    : directory_(fs::absolute(directory).lexically_normal()) {
    if (directory_.has_filename() == false && directory_.has_parent_path())
        directory_ = directory_.parent_path();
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

void LedgerStore::Commit(float balance, const CoinTallies& tallies) const {
    const WriteTarget bank = TargetFor(ResolveName(directory_, kBalanceFile));
    const WriteTarget vizi = TargetFor(ResolveName(directory_, kTalliesFile));
    const std::optional<mode_t> bankMode = CheckWritable(bank);
    const std::optional<mode_t> viziMode = CheckWritable(vizi);
    const std::string bankText = BalanceFileText(balance);
    const std::string viziText = TalliesFileText(tallies);
    // The balance temporary is written first: while it exists, a crash leaves nothing that
    // Recover() would put in place. Only once both are complete does anything move.
    const fs::path bankTemporary = bank.Temporary(kCommitSuffix);
    const fs::path viziTemporary = vizi.Temporary(kCommitSuffix);
    WriteDurably(bankTemporary, bank, bankMode, bankText);
    try {
        WriteDurably(viziTemporary, vizi, viziMode, viziText);
        RenameInto(bankTemporary, bank);
    } catch (...) {
        ::unlink(bankTemporary.c_str());
        ::unlink(viziTemporary.c_str());
        throw;
    }
    // From here the balance is in place: if the second rename fails, its temporary stays for
    // Recover() to complete the commit.
    if (::rename(viziTemporary.c_str(), vizi.real.c_str()) != 0)
        ThrowFileError(ErrorKind::FileAccess, vizi.shown, errno);
    SyncDirectory(bank.real.parent_path(), bank);
    if (vizi.real.parent_path() != bank.real.parent_path())
        SyncDirectory(vizi.real.parent_path(), vizi);
}

void LedgerStore::Recover() const {
    const WriteTarget bank = TargetFor(ResolveName(directory_, kBalanceFile));
    const WriteTarget vizi = TargetFor(ResolveName(directory_, kTalliesFile));
    const fs::path bankTemporary = bank.Temporary(kCommitSuffix);
    const fs::path viziTemporary = vizi.Temporary(kCommitSuffix);
    bool changed = false;
    if (Exists(bankTemporary)) {
        // Interrupted before its first rename: nothing has moved, so the commit is dropped.
        ::unlink(bankTemporary.c_str());
        ::unlink(viziTemporary.c_str());
        changed = true;
    } else if (Exists(viziTemporary)) {
        // Interrupted between the renames: the balance is new, the complete tallies follow it.
        if (::rename(viziTemporary.c_str(), vizi.real.c_str()) != 0)
            ThrowFileError(ErrorKind::FileAccess, vizi.shown, errno);
        changed = true;
    }
    if (changed) SyncDirectory(vizi.real.parent_path(), vizi);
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
