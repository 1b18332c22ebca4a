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

void LedgerStore::Commit(float balance, const CoinTallies& tallies) const {
    FileReplacement bank = Replacement(kBalanceFile);
    FileReplacement vizi = Replacement(kTalliesFile);
    bank.CheckReplaceable();
    vizi.CheckReplaceable();
    const std::string bankText = BalanceFileText(balance);
    const std::string viziText = TalliesFileText(tallies);
    // The balance temporary is written first: while it exists, a crash leaves nothing that
    // Recover() would put in place. Only once both are complete does anything move.
    bank.WriteTemporary(bankText);
    try {
        vizi.WriteTemporary(viziText);
        bank.Install();
    } catch (...) {
        DiscardTemporaries(bank, vizi);
        throw;
    }
    // From here the balance is in place: if the second rename fails, its temporary stays for
    // Recover() to complete the commit.
    vizi.Install();
    bank.SyncDirectory();
    if (vizi.Target().real.parent_path() != bank.Target().real.parent_path()) vizi.SyncDirectory();
}

void LedgerStore::Recover() const {
    const FileReplacement bank = Replacement(kBalanceFile);
    const FileReplacement vizi = Replacement(kTalliesFile);
    bool changed = false;
    if (bank.TemporaryExists()) {
        // Interrupted before its first rename: nothing has moved, so the commit is dropped.
        DiscardTemporaries(bank, vizi);
        changed = true;
    } else if (vizi.TemporaryExists()) {
        // Interrupted between the renames: the balance is new, the complete tallies follow it.
        vizi.Install();
        changed = true;
    }
    if (changed) vizi.SyncDirectory();
}

void LedgerStore::DiscardTemporaries(const FileReplacement& bank, const FileReplacement& vizi) {
    try {
        bank.RemoveTemporary();
    } catch (const LedgerError&) {
    }
    try {
        vizi.RemoveTemporary();
    } catch (const LedgerError&) {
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
