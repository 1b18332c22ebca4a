// SPDX-License-Identifier: MIT
#include "ledger/ledger_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "ledger/number_to_text.h"
#include "tests/support/expect_ledger_error.h"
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

TEST_F(LedgerStoreTest, CommitLeavesBothFilesUntouchedWhenTheSecondWriteFails) {
    dir.WriteLedger("12.34", "10\r\n4\r\n0\r\n5\r\n20\r\n");
    // A directory where the tally temporary should go makes its creation fail half-way through
    // the commit, after the balance temporary has been written.
    std::filesystem::create_directory(dir.Path("ViziRida.dat.new"));
    ExpectLedgerError(ErrorKind::FileAccess, dir.Path("ViziRida.dat").string(), [&] {
        store.Commit(99.0f, {Dbl(1), Dbl(1), Dbl(1), Dbl(1), 1});
    });
    EXPECT_EQ(dir.Read("Bank.dat"), "12.34\r\n");
    EXPECT_EQ(dir.Read("ViziRida.dat"), "10\r\n4\r\n0\r\n5\r\n20\r\n");
    EXPECT_FALSE(dir.Exists("Bank.dat.new"));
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
        if (c.balanceTemporary) dir.Write("Bank.dat.new", "2\r\n");
        if (c.talliesTemporary) dir.Write("ViziRida.dat.new", "2\r\n2\r\n2\r\n2\r\n2\r\n");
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

TEST_F(LedgerStoreTest, ReplacesTheFileBehindASymbolicLink) {
    dir.WriteLedger("1", "1,1,1,1,1");
    std::filesystem::create_directory(dir.Path("real"));
    std::filesystem::rename(dir.Path("Bank.dat"), dir.Path("real/balance.txt"));
    std::filesystem::create_symlink("real/balance.txt", dir.Path("Bank.dat"));
    store.Commit(5.0f, {Dbl(1), Dbl(1), Dbl(1), Dbl(1), 1});
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("Bank.dat")));
    EXPECT_EQ(dir.Read("real/balance.txt"), "5\r\n");
    store.Recover();
    EXPECT_EQ(dir.Listing(), "Bank.dat ViziRida.dat real");
}

// Root ignores permission bits, so a read-only case runs in a child that is not root.
void RunAsUnprivileged(const std::filesystem::path& directory, const std::function<void()>& body) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0) {
            const uid_t nobody = 65534;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
                if (::lchown(entry.path().c_str(), nobody, nobody) != 0) _exit(3);
            }
            if (::chown(directory.c_str(), nobody, nobody) != 0) _exit(3);
            if (::setresgid(nobody, nobody, nobody) != 0 ||
                ::setresuid(nobody, nobody, nobody) != 0)
                _exit(3);
        }
        body();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the unprivileged child failed";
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

}  // namespace
}  // namespace ledger
