// SPDX-License-Identifier: MIT
// The ledger under faults of the file system, on real files: a full disk or a file-size limit
// during either write, files and directories the user may not write or read, a directory where
// a file should be, symbolic links, and a second program in the same directory. Each ends in a
// clear error or the sound behaviour, and nothing is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ledger/directory_lock.h"
#include "ledger/history_format.h"
#include "ledger/ledger_error.h"
#include "ledger/ledger_store.h"
#include "ledger/transactions.h"
#include "tests/support/child_process.h"
#include "tests/support/expect_ledger_error.h"
#include "tests/support/recording_file_system.h"
#include "tests/support/temp_ledger.h"

namespace ledger {
namespace {

namespace fs = std::filesystem;
using test_support::ExpectLedgerError;

// The worked deposit: from "$12.34" with counts 10,4,0,5,20 to "$16.19" and 13,4,2,5,27.
constexpr std::string_view kBalanceBefore = "12.34\r\n";
constexpr std::string_view kTalliesBefore = "10\r\n4\r\n0\r\n5\r\n20\r\n";
constexpr std::string_view kBalanceAfter = "16.19\r\n";
constexpr std::string_view kTalliesAfter = "13\r\n4\r\n2\r\n5\r\n27\r\n";
const CoinEntries kCoins{"3", "", "2", "abc", "7"};

constexpr int kSkipped = 77;

std::string DepositOnce(const LedgerStore& store) {
    return Deposit(store, kCoins, "$12.34", {});
}

// The names in `directory`, sorted, joined by blanks.
std::string ListingOf(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const auto& name : names) listing += (listing.empty() ? "" : " ") + name;
    return listing;
}

using test_support::BecomeUnprivileged;
using test_support::RunInChild;

class FileFaultsTest : public ::testing::Test {
protected:
    void SetUp() override { dir.WriteLedger("12.34", kTalliesBefore); }

    void ExpectUnchanged() const {
        EXPECT_EQ(dir.Read("Bank.dat"), kBalanceBefore);
        EXPECT_EQ(dir.Read("ViziRida.dat"), kTalliesBefore);
    }

    test_support::TempLedger dir;
    LedgerStore store{dir.Directory()};
};

// --- a full disk and a file-size limit ------------------------------------------------------

// Which write of a commit runs out of room. The balance temporary is written first.
struct SpaceCase {
    const char* name;
    const char* failingFile;
    int roomForFiles;  // for the disk: free pages left; for the limit: the largest file size
};

// The new Bank.dat has 7 bytes, the new ViziRida.dat 17, the new History.csv 191 (the header,
// the Opening and the deposit), written between the two.
constexpr SpaceCase kFileSizeLimitCases[] = {
    {"the balance temporary", "Bank.dat", 3},
    {"the history", "History.csv", 10},
};

TEST_F(FileFaultsTest, AFileSizeLimitFailsTheDepositAndChangesNothing) {
    for (const auto& c : kFileSizeLimitCases) {
        SCOPED_TRACE(c.name);
        const int status = RunInChild([&] {
            ::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit then fails with EFBIG
            const rlimit limit{static_cast<rlim_t>(c.roomForFiles),
                               static_cast<rlim_t>(c.roomForFiles)};
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
            ExpectLedgerError(ErrorKind::FileAccess,
                              dir.Path(c.failingFile).string() + ": File too large",
                              [&] { DepositOnce(store); });
        });
        EXPECT_EQ(status, 0);
        ExpectUnchanged();
        EXPECT_EQ(dir.Listing(), "Bank.dat ViziRida.dat");
    }
    // The limit went with the child: the same deposit now goes through.
    EXPECT_EQ(DepositOnce(store), "$16.19");
    EXPECT_EQ(dir.Read("ViziRida.dat"), kTalliesAfter);
}

// A real full disk: a small tmpfs in a mount namespace of the child's own, filled up to the
// number of free pages the case leaves. Each small file takes one page.
constexpr SpaceCase kFullDiskCases[] = {
    {"no page left for the balance temporary", "Bank.dat", 0},
    {"one page left: the history finds none", "History.csv", 1},
    {"two pages left: the tally temporary finds none", "ViziRida.dat", 2},
};

void MountSmallDisk(const fs::path& at) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("moneysock-test", at.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
        _exit(kSkipped);
    }
}

// Fills the disk at `at` so that `pagesLeft` pages stay free.
void FillDisk(const fs::path& at, int pagesLeft) {
    struct statvfs disk {};
    ASSERT_EQ(::statvfs(at.c_str(), &disk), 0);
    const auto pages = static_cast<long>(disk.f_bavail) - pagesLeft;
    const int fd = ::open((at / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string page(disk.f_bsize, 'x');
    for (long i = 0; i < pages; ++i) ASSERT_EQ(::write(fd, page.data(), page.size()), page.size());
    ::close(fd);
    ASSERT_EQ(::statvfs(at.c_str(), &disk), 0);
    ASSERT_EQ(static_cast<long>(disk.f_bavail), pagesLeft);
}

TEST(FullDisk, FailsTheDepositChangesNothingAndTheNextOneSucceedsOnceThereIsRoom) {
    for (const auto& c : kFullDiskCases) {
        SCOPED_TRACE(c.name);
        const test_support::TempLedger dir;
        const int status = RunInChild([&] {
            MountSmallDisk(dir.Directory());
            dir.WriteLedger("12.34", kTalliesBefore);
            FillDisk(dir.Directory(), c.roomForFiles);
            const LedgerStore store(dir.Directory());
            ExpectLedgerError(ErrorKind::FileAccess,
                              dir.Path(c.failingFile).string() + ": No space left on device",
                              [&] { DepositOnce(store); });
            EXPECT_EQ(dir.Read("Bank.dat"), kBalanceBefore);
            EXPECT_EQ(dir.Read("ViziRida.dat"), kTalliesBefore);
            EXPECT_EQ(dir.Listing(), "Bank.dat ViziRida.dat filler");
            fs::remove(dir.Path("filler"));
            EXPECT_EQ(DepositOnce(store), "$16.19");
            EXPECT_EQ(dir.Read("Bank.dat"), kBalanceAfter);
            EXPECT_EQ(dir.Read("ViziRida.dat"), kTalliesAfter);
            EXPECT_EQ(dir.Listing(), "Bank.dat History.csv ViziRida.dat");
        });
        if (status == kSkipped) GTEST_SKIP() << "this machine does not let a test mount a tmpfs";
        EXPECT_EQ(status, 0);
    }
}

// --- permissions ------------------------------------------------------------------------------

struct PermissionCase {
    const char* name;
    const char* path;  // relative to the ledger directory; "." is the directory itself
    mode_t mode;
    // The outcome of the start-up load and of a deposit: the file the error names (empty when
    // the operation succeeds) and the system's reason.
    const char* loadFails;
    const char* depositFails;
    const char* reason;
};

constexpr PermissionCase kPermissionCases[] = {
    {"read-only Bank.dat", "Bank.dat", 0444, "", "Bank.dat", "Permission denied"},
    {"read-only ViziRida.dat", "ViziRida.dat", 0444, "", "ViziRida.dat", "Permission denied"},
    // The temporaries cannot be created beside the files; the first is the balance's.
    {"read-only directory", ".", 0555, "", "Bank.dat", "Permission denied"},
    {"unreadable Bank.dat", "Bank.dat", 0000, "Bank.dat", "Bank.dat", "Permission denied"},
    {"unreadable ViziRida.dat", "ViziRida.dat", 0200, "", "ViziRida.dat", "Permission denied"},
};

TEST_F(FileFaultsTest, AFileOrDirectoryThatMayNotBeWrittenOrReadFailsClearly) {
    for (const auto& c : kPermissionCases) {
        SCOPED_TRACE(c.name);
        ::chmod(dir.Path(c.path).c_str(), c.mode);
        const int status = RunInChild([&] {
            BecomeUnprivileged(dir.Directory());
            // The program opens the ledger in it as usual.
            const DirectoryLock lock(dir.Directory());
            store.Recover();
            if (*c.loadFails == '\0') {
                EXPECT_EQ(LoadBalance(store, {}), "$12.34");
            } else {
                ExpectLedgerError(ErrorKind::FileAccess,
                                  dir.Path(c.loadFails).string() + ": " + c.reason,
                                  [&] { static_cast<void>(LoadBalance(store, {})); });
            }
            ExpectLedgerError(ErrorKind::FileAccess,
                              dir.Path(c.depositFails).string() + ": " + c.reason,
                              [&] { DepositOnce(store); });
            EXPECT_EQ(dir.Listing(), "Bank.dat ViziRida.dat");
        });
        EXPECT_EQ(status, 0);
        ::chmod(dir.Path(c.path).c_str(), fs::is_directory(dir.Path(c.path)) ? 0700 : 0644);
        ExpectUnchanged();
    }
}

// A commit cut off between its two renames in a directory that has since become read-only:
// the recovery cannot finish it, and must say so rather than let the program go on with a new
// balance beside old counts.
TEST_F(FileFaultsTest, ARecoveryThatCannotFinishInAReadOnlyDirectoryFailsClearly) {
    dir.Write("Bank.dat", kBalanceAfter);  // the first rename had happened
    dir.Write("ViziRida.dat.moneysock-new", kTalliesAfter);
    ::chmod(dir.Directory().c_str(), 0555);
    const int status = RunInChild([&] {
        BecomeUnprivileged(dir.Directory());
        ExpectLedgerError(ErrorKind::FileAccess,
                          dir.Path("ViziRida.dat").string() + ": Permission denied",
                          [&] { store.Recover(); });
    });
    EXPECT_EQ(status, 0);
    ::chmod(dir.Directory().c_str(), 0700);
    // Once the directory may be written again, the next start completes the commit, run by the
    // user whose temporary it is.
    ASSERT_EQ(::lchown(dir.Path("ViziRida.dat.moneysock-new").c_str(), ::geteuid(), ::getegid()),
              0);
    store.Recover();
    EXPECT_EQ(dir.Read("ViziRida.dat"), kTalliesAfter);
    EXPECT_EQ(dir.Listing(), "Bank.dat ViziRida.dat");
}

// --- what stands where a file should be ----------------------------------------------------

TEST_F(FileFaultsTest, ADirectoryNamedLikeALedgerFileIsReportedAndKept) {
    for (const char* name : {"Bank.dat", "ViziRida.dat"}) {
        SCOPED_TRACE(name);
        SetUp();
        fs::remove(dir.Path(name));
        fs::create_directory(dir.Path(name));
        dir.Write(std::string(name) + "/keep", "x");
        const std::string reason = dir.Path(name).string() + ": Is a directory";
        if (std::string_view(name) == "Bank.dat") {
            ExpectLedgerError(ErrorKind::FileAccess, reason,
                              [&] { static_cast<void>(LoadBalance(store, {})); });
        } else {
            ExpectLedgerError(ErrorKind::FileAccess, reason,
                              [&] { static_cast<void>(store.ReadTallies()); });
        }
        ExpectLedgerError(ErrorKind::FileAccess, reason, [&] { DepositOnce(store); });
        EXPECT_EQ(dir.Read(std::string(name) + "/keep"), "x");
        EXPECT_EQ(dir.Listing(), "Bank.dat ViziRida.dat");
        fs::remove_all(dir.Path(name));
    }
}

// --- symbolic links ------------------------------------------------------------------------
// Links are followed only to a regular file of the user running the program, and never by
// root, so every case that follows one runs as the unprivileged user.

TEST_F(FileFaultsTest, LinkedLedgerFilesKeepTheirLinksAndTheFilesBehindThemAreReplaced) {
    // Both files kept elsewhere, in another directory, and linked into the ledger directory.
    fs::create_directory(dir.Path("kept"));
    fs::rename(dir.Path("Bank.dat"), dir.Path("kept/balance"));
    fs::rename(dir.Path("ViziRida.dat"), dir.Path("kept/coins"));
    fs::create_symlink("kept/balance", dir.Path("Bank.dat"));
    fs::create_symlink(dir.Path("kept/coins"), dir.Path("ViziRida.dat"));  // an absolute one
    const int status = RunInChild([&] {
        BecomeUnprivileged(dir.Directory());
        const DirectoryLock lock(dir.Directory());
        store.Recover();
        EXPECT_EQ(LoadBalance(store, {}), "$12.34");
        EXPECT_EQ(DepositOnce(store), "$16.19");
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::is_symlink(dir.Path("Bank.dat")));
    EXPECT_TRUE(fs::is_symlink(dir.Path("ViziRida.dat")));
    EXPECT_EQ(dir.Read("kept/balance"), kBalanceAfter);
    EXPECT_EQ(dir.Read("kept/coins"), kTalliesAfter);
    EXPECT_EQ(dir.Listing(), "Bank.dat History.csv ViziRida.dat kept");
    EXPECT_EQ(ListingOf(dir.Path("kept")), "balance coins");
}

// The files behind the links, in two directories of their own, each beside a file of the
// user's whose name only ends like a temporary of an older version. The start, a deposit and
// the recovery of a commit cut off there touch neither: before, the start deleted the one
// beside the balance and renamed the one beside the counts over them.
TEST_F(FileFaultsTest, FilesBesideTheLinkTargetsAreNeverTakenForTemporaries) {
    for (const char* left : {"nothing", "the tally temporary"}) {
        SCOPED_TRACE(std::string("a cut-off commit left ") + left);
        SetUp();
        for (const char* kept : {"kept", "other"}) fs::create_directory(dir.Path(kept));
        fs::rename(dir.Path("Bank.dat"), dir.Path("kept/X"));
        fs::rename(dir.Path("ViziRida.dat"), dir.Path("other/Y"));
        fs::create_symlink("kept/X", dir.Path("Bank.dat"));
        fs::create_symlink("other/Y", dir.Path("ViziRida.dat"));
        dir.Write("kept/X.new", "mine\r\n");
        dir.Write("other/Y.new", "also mine\r\n");
        const bool cutOff = std::string_view(left) != "nothing";
        if (cutOff) {
            dir.Write("kept/X", kBalanceAfter);
            dir.Write("other/Y.moneysock-new", kTalliesAfter);
        }
        const int status = RunInChild([&] {
            BecomeUnprivileged(dir.Directory());
            const DirectoryLock lock(dir.Directory());
            store.Recover();
            store.CreateIfMissing();
            const std::string caption = LoadBalance(store, {});
            EXPECT_EQ(caption, cutOff ? "$16.19" : "$12.34");
            EXPECT_EQ(Deposit(store, kCoins, caption, {}), cutOff ? "$20.04" : "$16.19");
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(dir.Read("kept/X.new"), "mine\r\n");
        EXPECT_EQ(dir.Read("other/Y.new"), "also mine\r\n");
        EXPECT_EQ(ListingOf(dir.Path("kept")), "X X.new");
        EXPECT_EQ(ListingOf(dir.Path("other")), "Y Y.new");
        EXPECT_EQ(dir.Read("other/Y"), cutOff ? "16\r\n4\r\n4\r\n5\r\n34\r\n" : kTalliesAfter);
        for (const char* kept : {"Bank.dat", "ViziRida.dat", "kept", "other"})
            fs::remove_all(dir.Path(kept));
    }
}

// Behind a link every directory sync goes to the directory that the rename, creation or
// removal before it changed, the link target's, never the link's: a sync of the ledger
// directory would leave the renames in the other two unordered.
TEST_F(FileFaultsTest, EverySyncOfALinkedCommitGoesToTheDirectoryItMustOrder) {
    for (const char* kept : {"kept", "other"}) fs::create_directory(dir.Path(kept));
    fs::rename(dir.Path("Bank.dat"), dir.Path("kept/X"));
    fs::rename(dir.Path("ViziRida.dat"), dir.Path("other/Y"));
    fs::create_symlink("kept/X", dir.Path("Bank.dat"));
    fs::create_symlink(dir.Path("other/Y"), dir.Path("ViziRida.dat"));
    // A commit cut off after its balance rename, finished by the deposit's recovery.
    dir.Write("other/Y.moneysock-new", kTalliesBefore);
    const int status = RunInChild([&] {
        BecomeUnprivileged(dir.Directory());
        test_support::RecordingFileSystem disk;
        const LedgerStore recorded(dir.Directory(), disk);
        (void)Deposit(recorded, kCoins, "$12.34", {});
        std::string changes;
        for (const test_support::FileCall& call : disk.Calls()) {
            using Kind = test_support::FileCall::Kind;
            const std::string path = call.path.lexically_relative(dir.Directory()).string();
            if (call.kind == Kind::SyncDirectory) {
                changes += " | sync " + path;
            } else if (call.kind == Kind::Open || call.kind == Kind::Unlink) {
                changes += std::string(" | ") + test_support::KindName(call.kind) + " " + path;
            } else if (call.kind == Kind::Rename) {
                changes += " | rename " + path + " -> " +
                           call.target.lexically_relative(dir.Directory()).string();
            }
        }
        // The history stays in the ledger directory: its mark, its creation and the mark's
        // removal are synced there.
        EXPECT_EQ(changes,
                  " | sync kept | rename other/Y.moneysock-new -> other/Y | sync other"
                  " | Open History.csv | Open kept/X.moneysock-new"
                  " | Open History.csv.moneysock-length-0 | sync kept | sync ."
                  " | Open History.csv | sync . | Open other/Y.moneysock-new"
                  " | sync other | rename kept/X.moneysock-new -> kept/X | sync kept"
                  " | Unlink History.csv.moneysock-length-0"
                  " | rename other/Y.moneysock-new -> other/Y | sync other | sync .");
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(dir.Read("kept/X"), kBalanceAfter);
    EXPECT_EQ(dir.Read("other/Y"), kTalliesAfter);
}

// Links that lead to no file of the user's. Reading through them is harmless and keeps its
// outcome; a deposit is refused, naming the link and where it leads, and changes nothing.
struct RefusedLinkCase {
    const char* name;
    const char* target;      // relative to the ledger directory; "@other" is another user's file
    const char* loadReason;  // why the start-up load fails; empty when it succeeds
    const char* depositReason;
};

constexpr RefusedLinkCase kRefusedLinkCases[] = {
    {"a link to a missing file", "balance", "File not found", "which does not exist"},
    {"a link into a missing directory", "gone/balance", "File not found", "which does not exist"},
    {"a link to itself", "Bank.dat", "Too many levels of symbolic links",
     "Too many levels of symbolic links"},
    {"a link to a directory", "kept", "Is a directory", "which is not a regular file"},
    // Before, the rename made the file the user's: its owner lost it.
    {"a link to another user's world-writable file", "@other", "", "which belongs to another user"},
};

TEST_F(FileFaultsTest, ALinkToAnythingButTheUsersOwnRegularFileIsRefusedForWriting) {
    // Another user's file, in a private directory of this test that everyone may enter.
    const test_support::TempLedger others;
    ::chmod(others.Directory().c_str(), 0755);
    others.Write("balance", kBalanceBefore);
    ::chmod(others.Path("balance").c_str(), 0666);
    for (const auto& c : kRefusedLinkCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fs::create_directory(dir.Path("kept"));
        fs::remove(dir.Path("Bank.dat"));
        const std::string target =
            std::string_view(c.target) == "@other" ? others.Path("balance").string() : c.target;
        fs::create_symlink(target, dir.Path("Bank.dat"));
        const fs::path shownTarget =
            fs::path(target).is_absolute() ? fs::path(target) : dir.Path(target);
        const int status = RunInChild([&] {
            BecomeUnprivileged(dir.Directory());
            if (*c.loadReason == '\0') {
                EXPECT_EQ(LoadBalance(store, {}), "$12.34");
            } else {
                ExpectLedgerError(std::string_view(c.loadReason) == "File not found"
                                      ? ErrorKind::FileNotFound
                                      : ErrorKind::FileAccess,
                                  dir.Path("Bank.dat").string(),
                                  [&] { static_cast<void>(LoadBalance(store, {})); });
            }
            const std::string message =
                std::string_view(c.depositReason).starts_with("which")
                    ? dir.Path("Bank.dat").string() + " is a symbolic link to " +
                          shownTarget.string() + ", " + c.depositReason
                    : dir.Path("Bank.dat").string() + ": " + c.depositReason;
            ExpectLedgerError(ErrorKind::FileAccess, message, [&] { DepositOnce(store); });
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(fs::read_symlink(dir.Path("Bank.dat")), target);
        EXPECT_EQ(dir.Read("ViziRida.dat"), kTalliesBefore);
        EXPECT_EQ(dir.Listing(), "Bank.dat ViziRida.dat kept");
        fs::remove(dir.Path("Bank.dat"));
        fs::remove_all(dir.Path("kept"));
    }
    struct stat info {};
    ASSERT_EQ(::stat(others.Path("balance").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, ::geteuid()) << "the other user's file changed hands";
    EXPECT_EQ(others.Read("balance"), kBalanceBefore);
}

// Root may write any file, so as root no link is followed at all: a Bank.dat linked to a
// system file must not replace it. The file stands in for one, inside this test's directory.
TEST_F(FileFaultsTest, AsRootNoLinkIsFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    fs::create_directory(dir.Path("system"));
    dir.Write("system/passwd", "root:x:0:0\n");
    fs::remove(dir.Path("Bank.dat"));
    fs::create_symlink(dir.Path("system/passwd"), dir.Path("Bank.dat"));
    const std::string message = dir.Path("Bank.dat").string() + " is a symbolic link to " +
                                dir.Path("system/passwd").string() +
                                ", and Moneysock run as root follows no link";
    ExpectLedgerError(ErrorKind::FileAccess, message, [&] { DepositOnce(store); });
    ExpectLedgerError(ErrorKind::FileAccess, message, [&] { store.Recover(); });
    ExpectLedgerError(ErrorKind::FileAccess, message,
                      [&] { const DirectoryLock lock(dir.Directory()); });
    EXPECT_EQ(dir.Read("system/passwd"), "root:x:0:0\n");
    EXPECT_EQ(dir.Read("ViziRida.dat"), kTalliesBefore);
    EXPECT_EQ(dir.Listing(), "Bank.dat ViziRida.dat system");
}

// A relative link is read from the directory of the link that holds it, hop by hop, as the
// kernel reads it: a deposit replaces the file at the end of the chain and nothing beside the
// ledger that a wrong base directory would reach (the "balance" planted in each ledger).
struct LinkChainCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> links;  // link -> what it holds
    const char* real;
};

const LinkChainCase kLinkChainCases[] = {
    {"one hop into another directory", {{"Bank.dat", "kept/balance"}}, "kept/balance"},
    {"two hops, the second beside the first",
     {{"Bank.dat", "kept/hop"}, {"kept/hop", "balance"}},
     "kept/balance"},
    {"two hops across directories",
     {{"Bank.dat", "kept/hop"}, {"kept/hop", "../store/balance"}},
     "store/balance"},
    {"three hops, down and across",
     {{"Bank.dat", "a/hop"}, {"a/hop", "b/hop"}, {"a/b/hop", "../../c/balance"}},
     "c/balance"},
};

TEST(LinkChains, ARelativeLinkIsReadFromTheDirectoryOfTheLinkThatHoldsIt) {
    for (const auto& c : kLinkChainCases) {
        SCOPED_TRACE(c.name);
        const test_support::TempLedger dir;
        dir.WriteLedger("12.34", kTalliesBefore);
        dir.Write("balance", "0.5\r\n");
        fs::create_directories(dir.Path(c.real).parent_path());
        fs::rename(dir.Path("Bank.dat"), dir.Path(c.real));
        for (const auto& [link, target] : c.links) {
            fs::create_directories(dir.Path(link).parent_path());
            fs::create_symlink(target, dir.Path(link));
        }
        const LedgerStore store(dir.Directory());
        const int status = RunInChild([&] {
            BecomeUnprivileged(dir.Directory());
            EXPECT_EQ(LoadBalance(store, {}), "$12.34");
            EXPECT_EQ(DepositOnce(store), "$16.19");
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(dir.Read(c.real), kBalanceAfter);
        EXPECT_EQ(dir.Read("ViziRida.dat"), kTalliesAfter);
        EXPECT_EQ(dir.Read("balance"), "0.5\r\n");
        for (const auto& [link, target] : c.links) {
            EXPECT_EQ(fs::read_symlink(dir.Path(link)), target) << link;
        }
    }
}

// --- the history ------------------------------------------------------------------------------

// A History.csv that cannot take the booking's row, and what the booking's error then says
// after the file's path. Each case runs as an unprivileged user, for whom permission bits count.
struct HistoryFaultCase {
    const char* name;
    std::function<void(const test_support::TempLedger&)> make;
    const char* error;
};

const HistoryFaultCase kHistoryFaultCases[] = {
    {"read-only",
     [](const test_support::TempLedger& dir) {
         dir.Write("History.csv", kHistoryHeader);
         ::chmod(dir.Path("History.csv").c_str(), 0444);
     },
     ": Permission denied"},
    {"a directory",
     [](const test_support::TempLedger& dir) { fs::create_directory(dir.Path("History.csv")); },
     ": Is a directory"},
    {"a named pipe",
     [](const test_support::TempLedger& dir) { ::mkfifo(dir.Path("History.csv").c_str(), 0600); },
     " is not a regular file; Moneysock keeps its history only in one"},
    {"a link to nothing",
     [](const test_support::TempLedger& dir) {
         fs::create_symlink("nowhere.csv", dir.Path("History.csv"));
     },
     " is a symbolic link to "},
};

TEST_F(FileFaultsTest, AHistoryThatCannotTakeTheRowFailsTheBookingWholeAndStopsNothingElse) {
    for (const auto& c : kHistoryFaultCases) {
        SCOPED_TRACE(c.name);
        c.make(dir);
        const int status = RunInChild([&] {
            BecomeUnprivileged(dir.Directory());
            // The start opens the ledger as usual: lock, recovery, the history's look.
            const DirectoryLock lock(dir.Directory());
            store.Recover();
            store.RecordOutsideChange();
            EXPECT_EQ(LoadBalance(store, {}), "$12.34");
            ExpectLedgerError(ErrorKind::FileAccess, dir.Path("History.csv").string() + c.error,
                              [&] { DepositOnce(store); });
            EXPECT_EQ(dir.Listing(), "Bank.dat History.csv ViziRida.dat");
        });
        EXPECT_EQ(status, 0);
        ExpectUnchanged();
        fs::remove_all(dir.Path("History.csv"));
    }
}

// A history the program cannot read stops neither the start nor a booking: the booking
// appends behind the damage, the reader names the first bad line.
TEST_F(FileFaultsTest, ADamagedHistoryStopsNothingAndBookingsStillAppend) {
    dir.Write("History.csv", "these are not\r\nthe rows you are looking for");
    store.Recover();
    store.RecordOutsideChange();
    EXPECT_EQ(DepositOnce(store), "$16.19");
    const HistoryContents history = store.ReadHistory();
    EXPECT_EQ(history.firstBadLine, 1u);
    ASSERT_EQ(history.rows.size(), 2u);
    EXPECT_EQ(history.rows[0].operation, HistoryOperation::Opening);
    EXPECT_EQ(history.rows[1].balance, 16.19);
    // The last line had no line end: the booking gave it one before its rows.
    EXPECT_TRUE(
        dir.Read("History.csv").starts_with("these are not\r\nthe rows you are looking for\r\n20"));
}

// --- two programs in one directory --------------------------------------------------------

TEST_F(FileFaultsTest, ASecondProgramIsRefusedWhileTheFirstsDepositsAllSurvive) {
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        // The first program: holds the lock, deposits, lets the second try, deposits again.
        try {
            const DirectoryLock lock(dir.Directory());
            std::string caption = "$12.34";
            char go = 0;
            for (int round = 0; round < 2; ++round) {
                for (int i = 0; i < 5; ++i) caption = Deposit(store, kCoins, caption, {});
                if (::write(toParent[1], "d", 1) != 1 || ::read(toChild[0], &go, 1) != 1) _exit(2);
            }
            _exit(caption == "$50.84" ? 0 : 1);
        } catch (...) {
            _exit(3);
        }
    }
    // Only the child writes to the parent: should it end early, the parent's read sees the end
    // of the pipe instead of waiting for ever.
    ::close(toParent[1]);
    toParent[1] = -1;
    char done = 0;
    ASSERT_EQ(::read(toParent[0], &done, 1), 1);
    ExpectLedgerError(ErrorKind::LedgerInUse, "already open in another copy",
                      [&] { const DirectoryLock second(dir.Directory()); });
    ASSERT_EQ(::write(toChild[1], "g", 1), 1);
    ASSERT_EQ(::read(toParent[0], &done, 1), 1);
    ExpectLedgerError(ErrorKind::LedgerInUse, "already open in another copy",
                      [&] { const DirectoryLock second(dir.Directory()); });
    ASSERT_EQ(::write(toChild[1], "g", 1), 1);
    int status = 0;
    ::waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const int fd : {toParent[0], toChild[0], toChild[1]}) ::close(fd);

    // All ten deposits are on file, and once the first has ended the ledger opens again.
    const DirectoryLock again(dir.Directory());
    EXPECT_EQ(LoadBalance(store, {}), "$50.84");
    EXPECT_EQ(dir.Read("ViziRida.dat"), "40\r\n4\r\n20\r\n5\r\n90\r\n");
}

// Two ledger directories whose files lead to the same files are one ledger: the second copy
// is refused whichever directory it starts in.
TEST(LinkedLedgers, TheDirectoryHoldingTheFilesIsLockedToo) {
    const test_support::TempLedger real, linked;
    real.WriteLedger("12.34", kTalliesBefore);
    for (const char* name : {"Bank.dat", "ViziRida.dat"})
        fs::create_symlink(real.Path(name), linked.Path(name));
    const int status = RunInChild([&] {
        BecomeUnprivileged(real.Directory(), linked.Directory());
        {
            const DirectoryLock first(linked.Directory());
            ExpectLedgerError(ErrorKind::LedgerInUse,
                              "the ledger in " + real.Directory().string() + " is already open",
                              [&] { const DirectoryLock second(real.Directory()); });
        }
        const DirectoryLock first(real.Directory());
        ExpectLedgerError(ErrorKind::LedgerInUse,
                          "the ledger in " + real.Directory().string() + " is already open",
                          [&] { const DirectoryLock second(linked.Directory()); });
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace ledger
