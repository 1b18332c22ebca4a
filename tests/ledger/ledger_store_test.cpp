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

struct BalanceReadCase {
    std::string_view bytes;
    float expected;
};

constexpr BalanceReadCase kBalanceReadCases[] = {
    {"12.64\r\n", 12.64f},
    {"-5.551115E-17\r\n", -5.551115e-17f},
    {"1.234568E+07\r\n", 12345680.0f},
    {"0\r\n", 0.0f},
    {".5\r\n", 0.5f},
    {"  7\r\n", 7.0f},             // blanks before a field are skipped
    {"12.5", 12.5f},               // no line end
    {"12.5\n", 12.5f},             // a Linux editor's line end
    {"12.5\r", 12.5f},             // an old Mac's
    {"3,4\r\n", 3.0f},             // the first field only
    {"abc\r\n", 0.0f},             // a field without a number
    {"\r\n", 0.0f},                // an empty field
    {"\"12\"\r\n", 12.0f},         // a quoted one
    {"16.190000534\r\n", 16.19f},  // read straight into a single, rounded once
    {"1e-50\r\n", 0.0f},
};

TEST_F(LedgerStoreTest, ReadsTheBalanceFromTheFirstField) {
    for (const auto& c : kBalanceReadCases) {
        SCOPED_TRACE(c.bytes);
        dir.Write("Bank.dat", c.bytes);
        EXPECT_EQ(store.ReadBalance(), c.expected);
    }
}

TEST_F(LedgerStoreTest, ReportsAMissingOrEmptyBalanceFile) {
    ExpectLedgerError(ErrorKind::FileNotFound, dir.Path("Bank.dat").string(),
                      [&] { (void)store.ReadBalance(); });
    dir.Write("Bank.dat", "");
    ExpectLedgerError(ErrorKind::ReadPastEnd, dir.Path("Bank.dat").string(),
                      [&] { (void)store.ReadBalance(); });
    dir.Write("Bank.dat", "1e39\r\n");
    ExpectLedgerError(ErrorKind::Overflow, "range of a single", [&] { (void)store.ReadBalance(); });
}

struct TalliesReadCase {
    const char* name;
    std::string_view bytes;
    CoinTallies expected;
};

const TalliesReadCase kTalliesReadCases[] = {
    {"five lines", "3\r\n0\r\n12\r\n-2\r\n7\r\n", {Dbl(3), Dbl(0), Dbl(12), Dbl(-2), 7}},
    {"one line with commas", "3,0,12,-2,7", {Dbl(3), Dbl(0), Dbl(12), Dbl(-2), 7}},
    {"a sixth line and trailing text",
     "3\r\n0\r\n12\r\n-2\r\n7,9\r\nextra\r\n",
     {Dbl(3), Dbl(0), Dbl(12), Dbl(-2), 7}},
    {"LF line ends", "3\n0\n12\n-2\n7\n", {Dbl(3), Dbl(0), Dbl(12), Dbl(-2), 7}},
    {"CR line ends", "3\r0\r12\r-2\r7\r", {Dbl(3), Dbl(0), Dbl(12), Dbl(-2), 7}},
    {"quoted and empty counts",
     "\"4\"\r\n\r\n2.5\r\n-3\r\n-32768\r\n",
     {MixedValue::Text("4"), MixedValue(), Dbl(2.5), Dbl(-3), -32768}},
    {"a quoted text with a comma",
     "\"a,b\" x,1,2,3,4",
     {MixedValue::Text("a,b"), Dbl(1), Dbl(2), Dbl(3), 4}},
    {"a field that is not a number",
     "12 coins,abc,.5,1E+15,3",
     {MixedValue::Text("12 coins"), MixedValue::Text("abc"), Dbl(0.5), Dbl(1e15), 3}},
    {"a number beyond the double range stays text",
     "1e400,0,0,0,0",
     {MixedValue::Text("1e400"), Dbl(0), Dbl(0), Dbl(0), 0}},
    {"a fractional nickel count rounds half to even",
     "0,0,0,0,2.5",
     {Dbl(0), Dbl(0), Dbl(0), Dbl(0), 2}},
    {"a nickel field without a number", "0,0,0,0,x", {Dbl(0), Dbl(0), Dbl(0), Dbl(0), 0}},
    {"a trailing comma gives an empty last field", "1,2,3,4,", {Dbl(1), Dbl(2), Dbl(3), Dbl(4), 0}},
};

TEST_F(LedgerStoreTest, ReadsTheTalliesFromTheFirstFiveFields) {
    for (const auto& c : kTalliesReadCases) {
        SCOPED_TRACE(c.name);
        dir.Write("ViziRida.dat", c.bytes);
        EXPECT_EQ(store.ReadTallies(), c.expected);
    }
}

TEST_F(LedgerStoreTest, ReportsShortOrOverflowingTallyFiles) {
    const std::string file = dir.Path("ViziRida.dat").string();
    ExpectLedgerError(ErrorKind::FileNotFound, file, [&] { (void)store.ReadTallies(); });
    for (const std::string_view bytes : {"", "1\r\n2\r\n3\r\n4\r\n", "1,2,3,4", "\""}) {
        SCOPED_TRACE(bytes);
        dir.Write("ViziRida.dat", bytes);
        ExpectLedgerError(ErrorKind::ReadPastEnd, file, [&] { (void)store.ReadTallies(); });
    }
    for (const std::string_view bytes :
         {"0,0,0,0,32768", "0,0,0,0,-32769", "0,0,0,0,32767.5", "0,0,0,0,1e400"}) {
        SCOPED_TRACE(bytes);
        dir.Write("ViziRida.dat", bytes);
        ExpectLedgerError(ErrorKind::Overflow, "16-bit", [&] { (void)store.ReadTallies(); });
    }
}

TEST_F(LedgerStoreTest, ReadsOnlyTheFieldsItNeeds) {
    // Anything after the fifth field is never read, however large or odd.
    std::string bytes = "1\r\n2\r\n3\r\n4\r\n5\r\n";
    bytes += std::string(1 << 20, '\0');
    dir.Write("ViziRida.dat", bytes);
    EXPECT_EQ(store.ReadTallies().nickels, 5);
    dir.Write("ViziRida.dat", std::string(10000, '7'));
    ExpectLedgerError(ErrorKind::BadFileFormat, "longer than", [&] { (void)store.ReadTallies(); });
}

struct BalanceWriteCase {
    float balance;
    std::string_view bytes;
};

constexpr BalanceWriteCase kBalanceWriteCases[] = {
    {0.0f, "0\r\n"},
    {-5.0f, "-5\r\n"},
    {12.5f, "12.5\r\n"},
    {12.64f, "12.64\r\n"},
    {16.19f, "16.19\r\n"},
    {0.5f, "0.5\r\n"},
    {-5.551115e-17f, "-5.551115E-17\r\n"},
    {1e7f, "1E+07\r\n"},
    {12345678.0f, "1.234568E+07\r\n"},
};

TEST_F(LedgerStoreTest, WritesTheBalanceWithSevenDigits) {
    for (const auto& c : kBalanceWriteCases) {
        SCOPED_TRACE(c.bytes);
        store.WriteBalance(c.balance);
        EXPECT_EQ(dir.Read("Bank.dat"), c.bytes);
        // What is written reads back as the single whose 7-digit text it is.
        EXPECT_EQ(FileNumberText(static_cast<double>(store.ReadBalance()), 7),
                  FileNumberText(static_cast<double>(c.balance), 7));
    }
}

TEST_F(LedgerStoreTest, WritesTalliesWithFifteenDigitsAndReadsThemBack) {
    const CoinTallies tallies{Dbl(2.5), Dbl(-3), Dbl(0.1 + 0.2), MixedValue::Integer(4), -32768};
    store.WriteTallies(tallies);
    EXPECT_EQ(dir.Read("ViziRida.dat"), "2.5\r\n-3\r\n0.3\r\n4\r\n-32768\r\n");
    const CoinTallies back = store.ReadTallies();
    EXPECT_EQ(back, (CoinTallies{Dbl(2.5), Dbl(-3), Dbl(0.3), Dbl(4), -32768}));
    // Counts the program never writes still read back as they were.
    store.WriteTallies({MixedValue::Text("4"), MixedValue(), Dbl(1e15), Dbl(0), 0});
    EXPECT_EQ(store.ReadTallies(),
              (CoinTallies{MixedValue::Text("4"), MixedValue(), Dbl(1e15), Dbl(0), 0}));
    EXPECT_EQ(dir.Listing(), "ViziRida.dat");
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
        dir.Write("Bank.dat.tmp", "half");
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

TEST(DirectoryLock, RefusesASecondHolder) {
    test_support::TempLedger dir;
    const DirectoryLock first(dir.Directory());
    ExpectLedgerError(ErrorKind::LedgerInUse, "already open",
                      [&] { DirectoryLock second(dir.Directory()); });
}

}  // namespace
}  // namespace ledger
