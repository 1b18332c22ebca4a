// SPDX-License-Identifier: MIT
// The whole user space of the power-cut guest: a static program that the kernel starts as its
// first process. It loads the disk and file-system drivers and says so; the host may save the
// machine at that point and start every later run from there. On the host's word it mounts the
// ledger disk, opens the ledger as the program does at its start (lock, recovery, first-start
// pair), reports what it found, and then deposits one dollar after another until the host cuts
// the power.
//
// It talks to the host over the second serial port, one line per event, each line drained to
// the host before the program goes on:
//
//   ready                                                drivers loaded; waits for the host
//   go FILESYSTEM [no-syncs]                             (from the host) mount and start; with
//                                                        no-syncs the ledger's syncs do nothing,
//                                                        the fault the host must then see
//   mounting FILESYSTEM                                  the host's word arrived; the mount starts
//   found NAME...                                        the ledger directory as the cut left it
//   opened BALANCE DOLLARS HALF QUARTERS DIMES NICKELS   the pair as the ledger reads it
//   bytes BANK VIZI                                      both files' bytes: CR as \r, LF as \n,
//                                                        blanks and others as \xHH
//   files NAME...                                        what the ledger directory holds
//   history ROWS BADLINE OPENINGS DEPOSITS OUTSIDE LAST  History.csv as the ledger reads it,
//                                                        when there is one: its rows, its
//                                                        first bad line (0: none), the rows of
//                                                        each kind, the last row's balance
//   begin N                                              deposit N is about to start
//   done N                                               deposit N returned
//   error TEXT                                           anything that went wrong; then it idles
//
// Deposit N moves the balance from N-1 to N and the dollar count with it, so the host can tell
// an old pair from a new one and both from a torn one.
//
// When the port itself fails, there is nobody on it to tell: the reason goes to the kernel's
// console (the first serial port), which the host shows when the guest falls silent.

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ledger/directory_lock.h"
#include "ledger/file_format.h"
#include "ledger/file_names.h"
#include "ledger/file_system.h"
#include "ledger/history_format.h"
#include "ledger/ledger_store.h"
#include "ledger/transactions.h"

namespace {

constexpr const char* kModules = "/modules";
constexpr const char* kDisk = "/dev/vda";
constexpr const char* kLedger = "/ledger";
constexpr const char* kHostPort = "/dev/ttyS1";

[[noreturn]] void Idle() {
    // The first process must never end: the kernel would panic, and the host would read that
    // as a cut of its own.
    for (;;) ::pause();
}

// The kernel starts the first process without a console when the initramfs has no device
// nodes yet; once devtmpfs is mounted, standard error goes to it.
void OpenConsole() {
    const int console = ::open("/dev/console", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (console < 0) return;
    ::dup2(console, STDERR_FILENO);
    ::close(console);
}

[[noreturn]] void PortFailed(const char* what, ssize_t result) {
    const std::string text =
        std::string("power-cut guest: ") + kHostPort + ": " + what +
        (result == 0 ? " reached its end" : std::string(": ") + std::strerror(errno)) + "\n";
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
    Idle();
}

// The port to the host, raw, so that a line arrives as written.
class HostPort {
public:
    HostPort() {
        fd_ = ::open(kHostPort, O_RDWR | O_NOCTTY);
        if (fd_ < 0) PortFailed("open", fd_);
        termios settings{};
        if (::tcgetattr(fd_, &settings) == 0) {
            ::cfmakeraw(&settings);
            ::tcsetattr(fd_, TCSANOW, &settings);
        }
    }

    // Returns once the line has left the serial port, so that what the host has read is what
    // the program had done by then.
    void Say(const std::string& line) const {
        const std::string text = line + "\n";
        std::size_t written = 0;
        while (written < text.size()) {
            const ssize_t n = ::write(fd_, text.data() + written, text.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) PortFailed("write", n);
            written += static_cast<std::size_t>(n);
        }
        if (::tcdrain(fd_) != 0) PortFailed("drain", -1);
    }

    [[nodiscard]] std::string Hear() const {
        std::string line;
        char c = 0;
        for (;;) {
            const ssize_t n = ::read(fd_, &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) PortFailed("read", n);
            if (c == '\n') return line;
            line += c;
        }
    }

private:
    int fd_ = -1;
};

// The real system calls, except that a sync returns at once: what a ledger that forgot its
// syncs would do.
class WithoutSyncs final : public ledger::FileSystem {
public:
    int Open(const std::filesystem::path& file, int flags, mode_t mode) override {
        return real_.Open(file, flags, mode);
    }
    long Write(int fd, std::string_view bytes) override { return real_.Write(fd, bytes); }
    int ChangeMode(int fd, mode_t mode) override { return real_.ChangeMode(fd, mode); }
    int Truncate(int fd, off_t length) override { return real_.Truncate(fd, length); }
    int Sync(int /*fd*/) override { return 0; }
    int Close(int fd) override { return real_.Close(fd); }
    int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return real_.Rename(from, to);
    }
    int Unlink(const std::filesystem::path& file) override { return real_.Unlink(file); }
    int SyncDirectory(const std::filesystem::path& /*directory*/) override { return 0; }

private:
    ledger::FileSystem& real_ = ledger::PosixFileSystem();
};

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

std::vector<std::string> FileNames(const char* directory) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory);
    if (dir == nullptr) throw std::runtime_error(SystemError(std::string("opendir ") + directory));
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// The drivers come as loose modules with no dependency list: each round loads those whose
// dependencies are in by now, until a round loads none.
void LoadModules() {
    std::set<std::string> pending;
    for (const std::string& name : FileNames(kModules)) pending.insert(name);
    std::string lastError;
    for (bool progress = true; progress && !pending.empty();) {
        progress = false;
        for (auto it = pending.begin(); it != pending.end();) {
            const std::string path = std::string(kModules) + "/" + *it;
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) throw std::runtime_error(SystemError("open " + path));
            const long result = ::syscall(SYS_finit_module, fd, "", 0);
            const int error = errno;
            ::close(fd);
            if (result == 0 || error == EEXIST) {
                it = pending.erase(it);
                progress = true;
            } else {
                lastError = path + ": " + std::strerror(error);
                ++it;
            }
        }
    }
    if (!pending.empty()) throw std::runtime_error("cannot load " + lastError);
}

void AwaitDisk() {
    // The disk's node appears once its driver has probed it.
    for (int tries = 0; ::access(kDisk, F_OK) != 0; ++tries) {
        if (tries == 1000) throw std::runtime_error(std::string(kDisk) + " never appeared");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void MountLedgerDisk(const std::string& fileSystem) {
    // A machine started from the host's saved state has read the disk as it was when the state
    // was saved (the partition scan at the probe): those blocks go before the mount reads any.
    const int disk = ::open(kDisk, O_RDONLY | O_CLOEXEC);
    if (disk < 0 || ::ioctl(disk, BLKFLSBUF, 0) != 0) {
        throw std::runtime_error(SystemError(std::string("flush ") + kDisk));
    }
    ::close(disk);
    ::mkdir(kLedger, 0700);
    if (::mount(kDisk, kLedger, fileSystem.c_str(), 0, nullptr) != 0) {
        throw std::runtime_error(SystemError(std::string("mount ") + kDisk + " as " + fileSystem));
    }
}

std::string Escaped(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e) {
            constexpr char kHex[] = "0123456789abcdef";
            const auto byte = static_cast<unsigned char>(c);
            out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
        } else {
            out += c;
        }
    }
    return out;
}

std::string NameList(const char* word, const char* directory) {
    std::string line = word;
    for (const std::string& name : FileNames(directory)) line += " " + Escaped(name);
    return line;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    return Escaped(std::string(std::istreambuf_iterator<char>(in), {}));
}

// One field per count, as the file would hold it.
std::string TalliesFields(const ledger::CoinTallies& tallies) {
    const std::string text = ledger::TalliesFileText(tallies);
    std::string fields;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        fields += " " + text.substr(at, end - at);
        at = end + 2;
    }
    return fields;
}

std::string BalanceField(float balance) {
    const std::string text = ledger::BalanceFileText(balance);
    return text.substr(0, text.find("\r\n"));
}

std::string HistoryReport(const ledger::LedgerStore& store) {
    const ledger::HistoryContents history = store.ReadHistory();
    auto rowsOf = [&](ledger::HistoryOperation operation) {
        return std::to_string(
            std::count_if(history.rows.begin(), history.rows.end(),
                          [&](const auto& row) { return row.operation == operation; }));
    };
    const std::string last = history.rows.empty()
                                 ? "none"
                                 : BalanceField(static_cast<float>(history.rows.back().balance));
    return "history " + std::to_string(history.rows.size()) + " " +
           std::to_string(history.firstBadLine) + " " + rowsOf(ledger::HistoryOperation::Opening) +
           " " + rowsOf(ledger::HistoryOperation::Deposit) + " " +
           rowsOf(ledger::HistoryOperation::OutsideChange) + " " + last;
}

[[noreturn]] void RunLedger(const HostPort& host, ledger::FileSystem& fileSystem) {
    const ledger::CoinEntries oneDollar{"1", "", "", "", ""};
    // What the program does at its start, then a deposit at a time from the caption the last
    // one returned.
    host.Say(NameList("found", kLedger));
    const ledger::DirectoryLock lock(kLedger);
    const ledger::LedgerStore store(kLedger, fileSystem);
    store.Recover();
    store.CreateIfMissing();
    store.RecordOutsideChange();
    const float balance = store.ReadBalance();
    host.Say("opened " + BalanceField(balance) + TalliesFields(store.ReadTallies()));
    host.Say("bytes " + FileBytes(std::string(kLedger) + "/Bank.dat") + " " +
             FileBytes(std::string(kLedger) + "/ViziRida.dat"));
    host.Say(NameList("files", kLedger));
    if (::access((std::string(kLedger) + "/" + ledger::kHistoryFile).c_str(), F_OK) == 0) {
        host.Say(HistoryReport(store));
    }

    std::string caption = ledger::LoadBalance(store, {});
    for (long next = std::lround(balance) + 1;; ++next) {
        host.Say("begin " + std::to_string(next));
        caption = ledger::Deposit(store, oneDollar, caption, {});
        host.Say("done " + std::to_string(next));
    }
}

}  // namespace

int main() {
    ::mount("devtmpfs", "/dev", "devtmpfs", 0, nullptr);
    OpenConsole();
    const HostPort host;
    try {
        LoadModules();
        AwaitDisk();
        host.Say("ready");
        const std::string go = host.Hear();
        if (go.rfind("go ", 0) != 0) throw std::runtime_error("the host said " + go);
        const std::size_t options = go.find(' ', 3);
        const std::string fileSystemType = go.substr(3, options - 3);
        host.Say("mounting " + fileSystemType);
        MountLedgerDisk(fileSystemType);
        WithoutSyncs withoutSyncs;
        const bool noSyncs = options != std::string::npos && go.substr(options + 1) == "no-syncs";
        RunLedger(host, noSyncs ? withoutSyncs : ledger::PosixFileSystem());
    } catch (const std::exception& error) {
        host.Say(std::string("error ") + error.what());
    }
    Idle();
}
