// SPDX-License-Identifier: MIT
#include "ledger/ledger_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "ledger/number_to_text.h"
#include "tests/support/child_process.h"
#include "tests/support/expect_ledger_error.h"
#include "tests/support/odd_files.h"
#include "tests/support/recording_file_system.h"
#include "tests/support/temp_ledger.h"

namespace ledger {
namespace {

using test_support::ExpectLedgerError;

MixedValue Dbl(double value) {
    return MixedValue::Double(value);
}

class LedgerStoreTest : public ::testing::Test {
protected:
    test_support::TempLedger dir;
    LedgerStore store{dir.Directory()};
};

TEST_F(LedgerStoreTest, ReportsAMissingOrEmptyBalanceFile) {
    ExpectLedgerError(ErrorKind::FileNotFound, dir.Path("Bank.dat").string(),
                      [&] { (void)store.ReadBalance(); });
    dir.Write("Bank.dat", "");
    ExpectLedgerError(ErrorKind::ReadPastEnd, dir.Path("Bank.dat").string(),
                      [&] { (void)store.ReadBalance(); });
    dir.Write("Bank.dat", "1e39\r\n");
    ExpectLedgerError(ErrorKind::Overflow, "range of a single", [&] { (void)store.ReadBalance(); });
}

TEST_F(LedgerStoreTest, ReportsAMissingOrShortTallyFile) {
    const std::string file = dir.Path("ViziRida.dat").string();
    ExpectLedgerError(ErrorKind::FileNotFound, file, [&] { (void)store.ReadTallies(); });
    dir.Write("ViziRida.dat", "1,2,3,4");
    ExpectLedgerError(ErrorKind::ReadPastEnd, file, [&] { (void)store.ReadTallies(); });
}

TEST_F(LedgerStoreTest, ReadsOnlyTheFieldsItNeeds) {
    // A reader stops at its fields, whatever follows them in the file.
    std::string bytes = "1\r\n2\r\n3\r\n4\r\n5\r\n";
    bytes += std::string(1 << 20, '\0');
    dir.Write("ViziRida.dat", bytes);
    EXPECT_EQ(store.ReadTallies().nickels, 5);
}

TEST_F(LedgerStoreTest, ReadsTheHistoryWhereverItsNameIsSpelledInAnyCase) {
    HistoryContents none = store.ReadHistory();
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.firstBadLine, 0u);
    dir.Write("HISTORY.CSV", std::string(kHistoryHeader) +
                                 "2026-12-25T14:03:07+01:00,Deposit,3,0,12,-2,7,16.19,28.83\r\n"
                                 "torn");
    const HistoryContents read = store.ReadHistory();
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0].balance, 28.83);
    EXPECT_EQ(read.firstBadLine, 3u);
}

TEST_F(LedgerStoreTest, ReportsAHistoryItCannotRead) {
    std::filesystem::create_directory(dir.Path("History.csv"));
    ExpectLedgerError(ErrorKind::FileAccess, dir.Path("History.csv").string() + ": Is a directory",
                      [&] { (void)store.ReadHistory(); });
}

TEST_F(LedgerStoreTest, MatchesFileNamesWithoutRegardToCase) {
    dir.Write("BANK.DAT", "7\r\n");
    dir.Write("vizirida.DAT", "1,2,3,4,5");
    EXPECT_EQ(store.ReadBalance(), 7.0f);
    EXPECT_EQ(store.ReadTallies().nickels, 5);
    store.Commit(8.0f, {Dbl(1), Dbl(2), Dbl(3), Dbl(4), 6});
    // The other spelling is replaced, not joined by a second file.
    EXPECT_EQ(dir.Listing(), "BANK.DAT vizirida.DAT");
    EXPECT_EQ(dir.Read("BANK.DAT"), "8\r\n");
    EXPECT_EQ(dir.Read("vizirida.DAT"), "1\r\n2\r\n3\r\n4\r\n6\r\n");
    // The exact spelling wins when both exist.
    dir.Write("Bank.dat", "9\r\n");
    EXPECT_EQ(store.ReadBalance(), 9.0f);
}

TEST_F(LedgerStoreTest, CommitLeavesBothFilesUntouchedWhenADirectoryStandsForATemporary) {
    dir.WriteLedger("12.34", "10\r\n4\r\n0\r\n5\r\n20\r\n");
    // A directory where the tally temporary should go cannot be put in place of the tally file
    // nor removed: the commit stops before it writes anything. (A write failing half-way is
    // in RecordedLedgerTest and in the file-size limit of the file faults.)
    std::filesystem::create_directory(dir.Path("ViziRida.dat.moneysock-new"));
    ExpectLedgerError(ErrorKind::FileAccess, dir.Path("ViziRida.dat").string(), [&] {
        store.Commit(99.0f, {Dbl(1), Dbl(1), Dbl(1), Dbl(1), 1});
    });
    EXPECT_EQ(dir.Read("Bank.dat"), "12.34\r\n");
    EXPECT_EQ(dir.Read("ViziRida.dat"), "10\r\n4\r\n0\r\n5\r\n20\r\n");
    EXPECT_FALSE(dir.Exists("Bank.dat.moneysock-new"));
}

struct RecoveryCase {
    const char* name;
    bool balanceTemporary, talliesTemporary;
    std::string_view balanceAfter, talliesAfter;
};

// A crash inside a commit leaves one of these states; recovery must end in a pair that is in
// step: the old one, or the new one when the balance had already been put in place.
constexpr RecoveryCase kRecoveryCases[] = {
    {"crash before any rename", true, true, "1\r\n", "1\r\n1\r\n1\r\n1\r\n1\r\n"},
    {"crash while writing the tally temporary", true, false, "1\r\n", "1\r\n1\r\n1\r\n1\r\n1\r\n"},
    {"crash between the renames", false, true, "2\r\n", "2\r\n2\r\n2\r\n2\r\n2\r\n"},
    {"no crash", false, false, "2\r\n", "1\r\n1\r\n1\r\n1\r\n1\r\n"},
};

TEST_F(LedgerStoreTest, RecoveryFinishesOrDiscardsAnInterruptedCommit) {
    for (const auto& c : kRecoveryCases) {
        SCOPED_TRACE(c.name);
        // The old pair is 1/1s; the balance file already holds 2 when the crash came after its
        // rename.
        dir.WriteLedger(c.balanceTemporary ? "1" : "2", "1\r\n1\r\n1\r\n1\r\n1\r\n");
        if (c.balanceTemporary) dir.Write("Bank.dat.moneysock-new", "2\r\n");
        if (c.talliesTemporary)
            dir.Write("ViziRida.dat.moneysock-new", "2\r\n2\r\n2\r\n2\r\n2\r\n");
        store.Recover();
        EXPECT_EQ(dir.Read("Bank.dat"), c.balanceAfter);
        EXPECT_EQ(dir.Read("ViziRida.dat"), c.talliesAfter);
        EXPECT_EQ(dir.Listing(), "Bank.dat ViziRida.dat");
    }
}

TEST_F(LedgerStoreTest, CreatesAFreshLedgerOnlyWhenBothFilesAreMissing) {
    store.CreateIfMissing();
    EXPECT_EQ(dir.Read("Bank.dat"), "0\r\n");
    EXPECT_EQ(dir.Read("ViziRida.dat"), "0\r\n0\r\n0\r\n0\r\n0\r\n");
    store.CreateIfMissing();  // both present: nothing changes
    EXPECT_EQ(dir.Listing(), "Bank.dat ViziRida.dat");

    std::filesystem::remove(dir.Path("ViziRida.dat"));
    ExpectLedgerError(ErrorKind::DamagedLedger, dir.Path("ViziRida.dat").string(),
                      [&] { store.CreateIfMissing(); });
    EXPECT_EQ(dir.Listing(), "Bank.dat");
}

// Root ignores permission bits and follows no link, so such a case runs in a child that is not
// root, which owns the ledger directory.
void RunAsUnprivileged(const std::filesystem::path& directory, const std::function<void()>& body) {
    EXPECT_EQ(test_support::RunInChild([&] {
                  test_support::BecomeUnprivileged(directory);
                  body();
              }),
              0)
        << "the unprivileged child failed";
}

// A link to a file of the user's is replaced through; only an unprivileged user follows one.
TEST_F(LedgerStoreTest, ReplacesTheFileBehindASymbolicLink) {
    dir.WriteLedger("1", "1,1,1,1,1");
    std::filesystem::create_directory(dir.Path("real"));
    std::filesystem::rename(dir.Path("Bank.dat"), dir.Path("real/balance.txt"));
    std::filesystem::create_symlink("real/balance.txt", dir.Path("Bank.dat"));
    RunAsUnprivileged(dir.Directory(), [&] {
        store.Commit(5.0f, {Dbl(1), Dbl(1), Dbl(1), Dbl(1), 1});
        EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("Bank.dat")));
        EXPECT_EQ(dir.Read("real/balance.txt"), "5\r\n");
        store.Recover();
        EXPECT_EQ(dir.Listing(), "Bank.dat ViziRida.dat real");
    });
}

TEST_F(LedgerStoreTest, RefusesToReplaceAReadOnlyFile) {
    dir.WriteLedger("12.34", "10\r\n4\r\n0\r\n5\r\n20\r\n");
    ::chmod(dir.Path("ViziRida.dat").c_str(), 0444);
    RunAsUnprivileged(dir.Directory(), [&] {
        ExpectLedgerError(ErrorKind::FileAccess,
                          dir.Path("ViziRida.dat").string() + ": Permission denied", [&] {
                              store.Commit(99.0f, {Dbl(1), Dbl(1), Dbl(1), Dbl(1), 1});
                          });
        EXPECT_EQ(dir.Read("Bank.dat"), "12.34\r\n");
        EXPECT_EQ(dir.Listing(), "Bank.dat ViziRida.dat");
    });
}

// --- the calls a commit and a recovery make -------------------------------------------------

using test_support::FileCall;
using test_support::RecordingFileSystem;

const CoinTallies kNewTallies{Dbl(2), Dbl(2), Dbl(2), Dbl(2), 2};

class RecordedLedgerTest : public ::testing::Test {
protected:
    void SetUp() override { dir.WriteLedger("1", "1\r\n1\r\n1\r\n1\r\n1\r\n"); }

    test_support::TempLedger dir;
    RecordingFileSystem disk;
    LedgerStore store{dir.Directory(), disk};
};

// A temporary is never opened through whatever stands under its name, nor readable by others
// while it holds the new values, nor inherited by a program started meanwhile.
TEST_F(RecordedLedgerTest, CreatesEachTemporaryAfreshForTheUserAlone) {
    store.Commit(2.0f, kNewTallies);
    int opened = 0;
    for (const FileCall& call : disk.Calls()) {
        if (call.kind != FileCall::Kind::Open) continue;
        SCOPED_TRACE(call.path.string());
        ++opened;
        constexpr int kRequired = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
        EXPECT_EQ(call.flags & kRequired, kRequired);
        EXPECT_EQ(call.flags & O_TRUNC, 0);
        EXPECT_EQ(call.mode, 0600u);
    }
    EXPECT_EQ(opened, 2);
}

// Something else under a temporary's name stops a deposit as it stops the start: the commit
// and both readers name it and change nothing, whatever a link planted there leads to. It is
// looked at with lstat, so a dangling link is seen too. Before, a planted link was renamed
// over ViziRida.dat, and a link to a missing file hid from the check and broke every commit.
TEST_F(RecordedLedgerTest, TheCommitAndTheReadersRefuseWhatElseHasATemporarysName) {
    for (const char* temporary : {"Bank.dat.moneysock-new", "ViziRida.dat.moneysock-new"}) {
        for (const test_support::OddFile& odd : test_support::OddFiles()) {
            SCOPED_TRACE(std::string(temporary) + ": " + odd.what);
            for (const auto& entry : std::filesystem::directory_iterator(dir.Directory()))
                std::filesystem::remove_all(entry.path());
            SetUp();
            dir.Write("notes.txt", test_support::kNotes);
            odd.plant(dir, temporary);
            const std::string listing = dir.Listing();
            const std::string message = test_support::OddFileMessage(dir.Path(temporary), odd);
            disk.Clear();
            ExpectLedgerError(ErrorKind::FileAccess, message,
                              [&] { store.Commit(2.0f, kNewTallies); });
            ExpectLedgerError(ErrorKind::FileAccess, message, [&] { (void)store.ReadBalance(); });
            ExpectLedgerError(ErrorKind::FileAccess, message, [&] { (void)store.ReadTallies(); });
            EXPECT_EQ(disk.Describe(), "") << "the refused commit changed the disk";
            EXPECT_EQ(dir.Listing(), listing);
            EXPECT_EQ(dir.Read("Bank.dat"), "1\r\n");
            EXPECT_EQ(dir.Read("ViziRida.dat"), "1\r\n1\r\n1\r\n1\r\n1\r\n");
            EXPECT_EQ(dir.Read("notes.txt"), test_support::kNotes);
        }
    }
}

// While a commit cut off after its balance rename waits for its tallies (the disk did not
// confirm it, or a crash left it), the readers give the pair that the next start will hold.
TEST_F(LedgerStoreTest, ReadersSeeTheTalliesThatTheNextStartInstalls) {
    struct WaitingCase {
        const char* what;
        bool mark;  // the balance temporary too: the commit is dropped
        double dollarsRead;
    };
    constexpr WaitingCase kCases[] = {
        {"cut off after the balance rename", false, 2},
        {"cut off before it", true, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        dir.WriteLedger("2", "1\r\n1\r\n1\r\n1\r\n1\r\n");
        if (c.mark) dir.Write("Bank.dat.moneysock-new", "3\r\n");
        dir.Write("ViziRida.dat.moneysock-new", "2\r\n2\r\n2\r\n2\r\n2\r\n");
        EXPECT_EQ(store.ReadBalance(), 2.0f);
        EXPECT_EQ(store.ReadTallies().dollars, Dbl(c.dollarsRead));
        store.Recover();
        EXPECT_EQ(store.ReadTallies().dollars, Dbl(c.dollarsRead));
        EXPECT_EQ(dir.Listing(), "Bank.dat ViziRida.dat");
    }
}

struct ModeCase {
    const char* name;
    mode_t bank, vizi;  // 0: the file does not exist yet
    mode_t umask;
    mode_t bankAfter, viziAfter;
};

constexpr ModeCase kModeCases[] = {
    {"a private Bank.dat stays private", 0600, 0640, 022, 0600, 0640},
    {"an open pair stays open", 0644, 0666, 077, 0644, 0666},
    {"a new ledger follows the umask", 0, 0, 027, 0640, 0640},
};

TEST_F(RecordedLedgerTest, EachFileKeepsItsPermissionsAndANewOneFollowsTheUmask) {
    for (const auto& c : kModeCases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"Bank.dat", "ViziRida.dat"})
            std::filesystem::remove(dir.Path(name));
        if (c.bank != 0) {
            SetUp();
            ::chmod(dir.Path("Bank.dat").c_str(), c.bank);
            ::chmod(dir.Path("ViziRida.dat").c_str(), c.vizi);
        }
        const mode_t previous = ::umask(c.umask);
        store.Commit(2.0f, kNewTallies);
        ::umask(previous);
        struct stat bank {
        }, vizi{};
        ASSERT_EQ(::stat(dir.Path("Bank.dat").c_str(), &bank), 0);
        ASSERT_EQ(::stat(dir.Path("ViziRida.dat").c_str(), &vizi), 0);
        EXPECT_EQ(bank.st_mode & 07777, c.bankAfter);
        EXPECT_EQ(vizi.st_mode & 07777, c.viziAfter);
    }
}

// The order in which a drop removes the temporaries, and what a failure keeps: the tally
// temporary goes first and that is made durable before the mark goes, so that no crash can
// leave the tally temporary alone, which the next start would install beside the old balance.
struct DropCase {
    const char* name;
    std::vector<std::size_t> failingCalls;  // made to fail with EIO
    const char* calls;
    const char* left;  // the directory afterwards
};

const DropCase kDropCases[] = {
    {"a recovery",
     {},
     "Unlink ViziRida.dat.moneysock-new, SyncDirectory *, Unlink Bank.dat.moneysock-new",
     "Bank.dat ViziRida.dat"},
    {"a recovery whose first removal fails keeps the mark",
     {0},
     "Unlink ViziRida.dat.moneysock-new",
     "Bank.dat Bank.dat.moneysock-new ViziRida.dat ViziRida.dat.moneysock-new"},
    {"a recovery whose sync fails keeps the mark",
     {1},
     "Unlink ViziRida.dat.moneysock-new, SyncDirectory *",
     "Bank.dat Bank.dat.moneysock-new ViziRida.dat"},
};

TEST_F(RecordedLedgerTest, ADroppedCommitLosesItsTallyTemporaryFirstAndDurably) {
    for (const auto& c : kDropCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        dir.Write("Bank.dat.moneysock-new", "2\r\n");
        dir.Write("ViziRida.dat.moneysock-new", "2\r\n2\r\n2\r\n2\r\n2\r\n");
        RecordingFileSystem failing;
        for (const std::size_t call : c.failingCalls) failing.FailCall(call, EIO);
        const LedgerStore faulty(dir.Directory(), failing);
        if (c.failingCalls.empty()) {
            faulty.Recover();
        } else {
            ExpectLedgerError(ErrorKind::FileAccess, "Input/output error",
                              [&] { faulty.Recover(); });
        }
        std::string calls = failing.Describe();
        const std::string directory = dir.Directory().filename().string();
        for (std::size_t at; (at = calls.find(directory)) != std::string::npos;)
            calls.replace(at, directory.size(), "*");
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(dir.Listing(), c.left);
        EXPECT_EQ(dir.Read("Bank.dat"), "1\r\n");
        EXPECT_EQ(dir.Read("ViziRida.dat"), "1\r\n1\r\n1\r\n1\r\n1\r\n");
        for (const char* name : {"Bank.dat.moneysock-new", "ViziRida.dat.moneysock-new"})
            std::filesystem::remove(dir.Path(name));
    }
}

// A commit that fails before its balance rename takes its temporaries back in the same order,
// and keeps the mark when it cannot remove the tally temporary durably.
TEST_F(RecordedLedgerTest, AFailedCommitRemovesItsTallyTemporaryFirstAndDurably) {
    store.Commit(2.0f, kNewTallies);
    // Open, ChangeMode, Write, Sync, Close, SyncDirectory for each temporary, then the renames.
    const std::vector<FileCall> clean = disk.Calls();
    ASSERT_EQ(clean[11].kind, FileCall::Kind::SyncDirectory);
    struct FailedCase {
        const char* name;
        std::vector<std::size_t> failingCalls;
        const char* left;
    };
    const FailedCase cases[] = {
        {"the sync after the tally temporary fails", {11}, "Bank.dat ViziRida.dat"},
        {"and so does the removal of the tally temporary",
         {11, 12},
         "Bank.dat Bank.dat.moneysock-new ViziRida.dat ViziRida.dat.moneysock-new"},
        {"and so does the sync after that removal",
         {11, 13},
         "Bank.dat Bank.dat.moneysock-new ViziRida.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        RecordingFileSystem failing;
        for (const std::size_t call : c.failingCalls) failing.FailCall(call, EIO);
        const LedgerStore faulty(dir.Directory(), failing);
        ExpectLedgerError(ErrorKind::FileAccess, dir.Path("ViziRida.dat").string(),
                          [&] { faulty.Commit(3.0f, kNewTallies); });
        const std::vector<FileCall>& calls = failing.Calls();
        ASSERT_GE(calls.size(), 13u);
        EXPECT_EQ(calls[12].kind, FileCall::Kind::Unlink);
        EXPECT_EQ(calls[12].path.filename(), "ViziRida.dat.moneysock-new");
        EXPECT_EQ(dir.Listing(), c.left);
        EXPECT_EQ(dir.Read("Bank.dat"), "1\r\n");
        if (calls.size() > 14) {
            EXPECT_EQ(calls[13].kind, FileCall::Kind::SyncDirectory);
            EXPECT_EQ(calls[14].path.filename(), "Bank.dat.moneysock-new");
        }
        for (const char* name : {"Bank.dat.moneysock-new", "ViziRida.dat.moneysock-new"})
            std::filesystem::remove(dir.Path(name));
    }
}

}  // namespace
}  // namespace ledger
