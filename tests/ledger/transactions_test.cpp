// SPDX-License-Identifier: MIT
#include "ledger/transactions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/expect_ledger_error.h"
#include "tests/support/recording_file_system.h"
#include "tests/support/regional_styles.h"
#include "tests/support/temp_ledger.h"

namespace ledger {
namespace {

using test_support::ExpectLedgerError;
using test_support::kFrench;
using test_support::kGerman;
using test_support::kUs;

// Counts are stored one to a line in falling coin value, which the expected sums fix as 1.00,
// 0.50, 0.25, 0.10 and 0.05. The text already has the line form the store writes, so a deposit
// followed by the same withdrawal must restore it byte for byte.
constexpr std::string_view kWorkedTallies = "10\r\n4\r\n0\r\n5\r\n20\r\n";

class TransactionTest : public ::testing::Test {
protected:
    test_support::TempLedger dir;
    // Must stay below dir: members are initialized in declaration order, and the store takes its
    // directory from dir.
    LedgerStore store{dir.Directory()};
};

// The entries add 3 + 2 x 0.25 + 7 x 0.05 = 3.85, so 12.34 becomes 16.19. The empty box and "abc"
// add nothing, which is why the second and fourth counts stay at 4 and 5.
TEST_F(TransactionTest, DepositsAndWithdrawsTheWorkedExample) {
    dir.WriteLedger("12.34", kWorkedTallies);
    const CoinEntries entries{"3", "", "2", "abc", "7"};
    const std::string afterDeposit = Deposit(store, entries, "$12.34", kUs);
    EXPECT_EQ(afterDeposit, "$16.19");
    EXPECT_EQ(dir.Read("Bank.dat"), "16.19\r\n");
    EXPECT_EQ(dir.Read("ViziRida.dat"), "13\r\n4\r\n2\r\n5\r\n27\r\n");
    // The balance is read back as a single, so the expected value is the float nearest to 16.19,
    // not the decimal itself.
    EXPECT_EQ(store.ReadBalance(), 16.190000534057617f);

    // The withdrawal is handed the caption that the deposit returned, because a transaction takes
    // its starting balance from the caption and not from Bank.dat.
    EXPECT_EQ(Withdraw(store, entries, afterDeposit, kUs), "$12.34");
    EXPECT_EQ(store.ReadBalance(), 12.34000015258789f);
    EXPECT_EQ(dir.Read("ViziRida.dat"), kWorkedTallies);
}

// One deposit or withdrawal with the state before and after it. The first caption is the starting
// balance and the tallies are the raw file text; the three new fields are the caption returned and
// the exact bytes of both files.
struct TransactionCase {
    const char* name;
    bool deposit;
    CoinEntries entries;
    std::string_view caption;
    std::string_view tallies;
    std::string_view newCaption;
    std::string_view newBalanceFile;
    std::string_view newTallies;
};

const TransactionCase kTransactionCases[] = {
    {"all boxes empty rewrite what is shown and stored",
     true,
     {"", "", "", "", ""},
     "$5.25",
     "1\r\n\"4\"\r\n\r\n2.5\r\n3\r\n",
     "$5.25",
     "5.25\r\n",
     "1\r\n4\r\n0\r\n2.5\r\n3\r\n"},
    {"entries that do not count contribute nothing",
     true,
     {"0", "-3", "abc", "$5", ""},
     "$1.00",
     "0,0,0,0,0",
     "$1.00",
     "1\r\n",
     "0\r\n0\r\n0\r\n0\r\n0\r\n"},
    {"a grouped dollar entry counts in full",
     true,
     {"1,000", "", "", "", ""},
     "$0.00",
     "0,0,0,0,0",
     "$1,000.00",
     "1000\r\n",
     "1000\r\n0\r\n0\r\n0\r\n0\r\n"},
    {"a fractional dollar entry",
     true,
     {"2.5", "", "", "", ""},
     "$0.00",
     "0,0,0,0,0",
     "$2.50",
     "2.5\r\n",
     "2.5\r\n0\r\n0\r\n0\r\n0\r\n"},
    {"nickel entries round half to even",
     true,
     {"", "", "", "", "2.5"},
     "$0.00",
     "0,0,0,0,0",
     "$0.10",
     "0.1\r\n",
     "0\r\n0\r\n0\r\n0\r\n2\r\n"},
    {"a nickel entry of 3.5 becomes 4",
     true,
     {"", "", "", "", "3.5"},
     "$0.00",
     "0,0,0,0,0",
     "$0.20",
     "0.2\r\n",
     "0\r\n0\r\n0\r\n0\r\n4\r\n"},
    {"a nickel entry of 0.4 counts but is no nickel",
     true,
     {"", "", "", "", "0.4"},
     "$0.00",
     "0,0,0,0,0",
     "$0.00",
     "0\r\n",
     "0\r\n0\r\n0\r\n0\r\n0\r\n"},
    {"withdrawing more than is stored goes negative",
     false,
     {"5", "", "", "", "1"},
     "$0.00",
     "0,0,0,0,0",
     "-$5.05",
     "-5.05\r\n",
     "-5\r\n0\r\n0\r\n0\r\n-1\r\n"},
    {"three dimes off thirty cents leave a tiny remainder",
     false,
     {"", "", "", "3", ""},
     "$0.30",
     "0,0,0,3,0",
     "$0.00",
     "-5.551115E-17\r\n",
     "0\r\n0\r\n0\r\n0\r\n0\r\n"},
    {"the next one starts from the shown zero",
     true,
     {"", "", "", "", ""},
     "$0.00",
     "0,0,0,0,0",
     "$0.00",
     "0\r\n",
     "0\r\n0\r\n0\r\n0\r\n0\r\n"},
    {"a large balance loses what the caption does not show",
     true,
     {"", "", "", "", ""},
     "$123,456.80",
     "0,0,0,0,0",
     "$123,456.80",
     "123456.8\r\n",
     "0\r\n0\r\n0\r\n0\r\n0\r\n"},
    {"every coin kind",
     true,
     {"1", "1", "1", "1", "1"},
     "$0.00",
     "0,0,0,0,0",
     "$1.90",
     "1.9\r\n",
     "1\r\n1\r\n1\r\n1\r\n1\r\n"},
    // 163 x 0.05 is 8.15 in double; formed in single precision it would be 8.150001.
    {"the nickel term is formed in double",
     true,
     {"", "", "", "", "163"},
     "$0.00",
     "0,0,0,0,0",
     "$8.15",
     "8.15\r\n",
     "0\r\n0\r\n0\r\n0\r\n163\r\n"},
};

TEST_F(TransactionTest, FollowsTheLedgerRules) {
    for (const auto& c : kTransactionCases) {
        SCOPED_TRACE(c.name);
        dir.Write("Bank.dat", "999\r\n");  // never read by a transaction
        // Both files are rewritten for each row because the rows share one directory, and counts
        // left by the row before would otherwise be added to.
        dir.Write("ViziRida.dat", c.tallies);
        const std::string caption = c.deposit ? Deposit(store, c.entries, c.caption, kUs)
                                              : Withdraw(store, c.entries, c.caption, kUs);
        EXPECT_EQ(caption, c.newCaption);
        EXPECT_EQ(dir.Read("Bank.dat"), c.newBalanceFile);
        EXPECT_EQ(dir.Read("ViziRida.dat"), c.newTallies);
    }
}

// A deposit does not use up its entries. Each press adds 1 + 4 x 0.25 = 2.00, so two presses reach
// $4.00 and counts of 2 and 8, provided the first caption is passed to the second call.
TEST_F(TransactionTest, DepositsTheSameCoinsAgainOnASecondPress) {
    dir.WriteLedger("0", "0,0,0,0,0");
    const CoinEntries entries{"1", "", "4", "", ""};
    std::string caption = Deposit(store, entries, "$0.00", kUs);
    caption = Deposit(store, entries, caption, kUs);
    EXPECT_EQ(caption, "$4.00");
    EXPECT_EQ(dir.Read("ViziRida.dat"), "2\r\n0\r\n8\r\n0\r\n0\r\n");
}

// One transaction that must throw, with the error kind and a fragment of its message. The fragment
// names the offending text, value or file, so a row cannot pass on an error from another step.
struct FailureCase {
    const char* name;
    bool deposit;
    CoinEntries entries;
    std::string_view caption;
    std::string_view tallies;
    ErrorKind kind;
    std::string_view message;
};

// An entry that starts with a number but goes on with a word is an error, while "abc" in the
// tables above simply does not count. The limits are those of the stored types: 1e39 fits a double
// but not a single, and a nickel count of 32767 plus 1, or -32768 less 1, leaves 16 bits.
const FailureCase kFailureCases[] = {
    {"a nickel entry that is not a number",
     true,
     {"", "", "", "", "5 coins"},
     "$1.00",
     "0,0,0,0,0",
     ErrorKind::TypeMismatch,
     "\"5 coins\""},
    {"a nickel entry beyond 16 bits",
     true,
     {"", "", "", "", "40000"},
     "$1.00",
     "0,0,0,0,0",
     ErrorKind::Overflow,
     "\"40000\" does not fit"},
    {"a dollar entry with a word",
     true,
     {"3 dollars", "", "", "", ""},
     "$1.00",
     "0,0,0,0,0",
     ErrorKind::TypeMismatch,
     "\"3 dollars\""},
    {"a dime entry with a word",
     false,
     {"", "", "", "5 coins", ""},
     "$1.00",
     "0,0,0,0,0",
     ErrorKind::TypeMismatch,
     "\"5 coins\""},
    {"a balance text that is not a number",
     true,
     {"1", "", "", "", ""},
     "####",
     "0,0,0,0,0",
     ErrorKind::TypeMismatch,
     "\"####\""},
    {"a sum beyond the single range",
     true,
     {"1e39", "", "", "", ""},
     "$0.00",
     "0,0,0,0,0",
     ErrorKind::Overflow,
     "range of a single"},
    {"a stored count that is text",
     true,
     {"1", "", "", "", ""},
     "$1.00",
     "\"four\",0,0,0,0",
     ErrorKind::TypeMismatch,
     "\"four\""},
    {"one nickel past the top",
     true,
     {"", "", "", "", "1"},
     "$1.00",
     "0,0,0,0,32767",
     ErrorKind::Overflow,
     "32768"},
    {"one nickel past the bottom",
     false,
     {"", "", "", "", "1"},
     "$1.00",
     "0,0,0,0,-32768",
     ErrorKind::Overflow,
     "-32769"},
    {"too few stored counts",
     true,
     {"1", "", "", "", ""},
     "$1.00",
     "0,0,0,0",
     ErrorKind::ReadPastEnd,
     "ViziRida.dat"},
};

TEST_F(TransactionTest, ChangesNothingWhenAStepFails) {
    for (const auto& c : kFailureCases) {
        SCOPED_TRACE(c.name);
        dir.Write("Bank.dat", "1\r\n");
        dir.Write("ViziRida.dat", c.tallies);
        ExpectLedgerError(c.kind, c.message, [&] {
            (void)(c.deposit ? Deposit(store, c.entries, c.caption, kUs)
                             : Withdraw(store, c.entries, c.caption, kUs));
        });
        EXPECT_EQ(dir.Read("Bank.dat"), "1\r\n");
        // The tallies were seeded in comma form, so a rewrite with unchanged counts would show
        // here too, as the store writes one count to a line.
        EXPECT_EQ(dir.Read("ViziRida.dat"), c.tallies);
        // Neither a temporary file nor a History.csv may remain after a failed transaction.
        EXPECT_EQ(dir.Listing(), "Bank.dat ViziRida.dat");
    }
}

TEST_F(TransactionTest, ReportsAMissingTallyFileWithoutWritingTheBalance) {
    dir.Write("Bank.dat", "1\r\n");
    // The entries and caption are valid, so the missing tally file is the one cause of failure,
    // and the message must give its full path.
    ExpectLedgerError(ErrorKind::FileNotFound, dir.Path("ViziRida.dat").string(), [&] {
        (void)Deposit(store, {"1", "", "", "", ""}, "$1.00", kUs);
    });
    EXPECT_EQ(dir.Listing(), "Bank.dat");
}

struct RegionalCase {
    const char* name;
    const RegionalSettings* regional;
    std::string_view startCaption;
    std::string_view afterDeposit;
    std::string_view afterWithdrawal;
};

// Each row deposits 2.5 + 5 x 0.25 = 3.75, taking 1234.50 to 1238.25, and then withdraws it again.
// The start is above one thousand so that the caption holds a group separator as well as a decimal
// one.
const RegionalCase kRegionalCases[] = {
    {"US", &kUs, "$1,234.50", "$1,238.25", "$1,234.50"},
    {"German", &kGerman, "$1.234,50", "$1.238,25", "$1.234,50"},
    {"French", &kFrench, "$1\u202F234,50", "$1\u202F238,25", "$1\u202F234,50"},
};

TEST_F(TransactionTest, ReadsItsOwnCaptionBackUnderEveryRegionalSetting) {
    for (const auto& c : kRegionalCases) {
        SCOPED_TRACE(c.name);
        dir.WriteLedger("1234.5", "0,0,0,0,0");
        EXPECT_EQ(LoadBalance(store, *c.regional), c.startCaption);
        // Entries typed with the regional decimal separator: 2,5 dollars under a comma setting.
        const CoinEntries entries{c.regional->decimal == "," ? "2,5" : "2.5", "", "5", "", ""};
        // The caption is parsed with the same settings that formatted it. Read under the US form,
        // "$1.234,50" would not give 1234.5.
        const std::string deposited = Deposit(store, entries, c.startCaption, *c.regional);
        EXPECT_EQ(deposited, c.afterDeposit);
        EXPECT_EQ(dir.Read("Bank.dat"), "1238.25\r\n");  // the files stay period-decimal
        EXPECT_EQ(dir.Read("ViziRida.dat"), "2.5\r\n0\r\n5\r\n0\r\n0\r\n");
        EXPECT_EQ(Withdraw(store, entries, deposited, *c.regional), c.afterWithdrawal);
    }
}

TEST_F(TransactionTest, LoadBalanceFormatsTheStoredSingle) {
    dir.Write("Bank.dat", "-5.551115E-17\r\n");
    // A tiny negative remainder must show as plain zero, without a minus sign. Text that is not a
    // number also loads as zero, whereas a missing file is an error.
    EXPECT_EQ(LoadBalance(store, kUs), "$0.00");
    dir.Write("Bank.dat", "abc\r\n");
    EXPECT_EQ(LoadBalance(store, kUs), "$0.00");
    ExpectLedgerError(ErrorKind::FileNotFound, "Bank.dat", [&] {
        std::filesystem::remove(dir.Path("Bank.dat"));
        (void)LoadBalance(store, kUs);
    });
}

// Each call of a deposit made to fail in turn. The caption the user is shown must always be the
// one the files hold: the old one when the failure came before the balance rename, the new one
// after it, with the error saying that the disk did not confirm the change. The next deposit
// starts from that caption and leaves the files in step, without a restart in between.
TEST_F(TransactionTest, TheCaptionShownIsTheFilesWhereverTheDepositFails) {
    const CoinEntries entries{"3", "", "2", "abc", "7"};
    dir.WriteLedger("12.34", kWorkedTallies);
    // A run without faults counts the file system calls of one deposit and records their kinds and
    // paths, which the loop uses to choose and describe the call that fails.
    test_support::RecordingFileSystem clean;
    (void)Deposit(LedgerStore(dir.Directory(), clean), entries, "$12.34", kUs);
    const std::size_t calls = clean.Calls().size();
    // Guards the loop below, which would pass without testing anything if no calls were recorded.
    ASSERT_GT(calls, 10u);
    for (std::size_t failing = 0; failing < calls; ++failing) {
        SCOPED_TRACE("call " + std::to_string(failing) +
                     " fails: " + test_support::KindName(clean.Calls()[failing].kind) + " " +
                     clean.Calls()[failing].path.filename().string());
        dir.WriteLedger("12.34", kWorkedTallies);
        // The run before left a history behind, and its rows would upset the row count checked at
        // the end.
        std::filesystem::remove(dir.Path("History.csv"));
        test_support::RecordingFileSystem disk;
        disk.FailCall(failing, EIO);
        const LedgerStore faulty(dir.Directory(), disk);
        std::string shown = "$12.34";
        // The shown caption changes through this callback alone. The return value is lost when
        // Deposit throws, so an unconfirmed save could not report its new caption that way.
        const auto show = [&](const std::string& caption) { shown = caption; };
        try {
            Deposit(faulty, entries, shown, kUs, show);
            // A failure at any of the calls must reach the caller; a deposit that swallowed one
            // would end up here.
            ADD_FAILURE() << "no error";
        } catch (const LedgerError& error) {
            // The check works both ways: an Unconfirmed error must come with the new caption, and
            // any other kind must leave $12.34 on show.
            EXPECT_EQ(error.Kind() == ErrorKind::Unconfirmed, shown == "$16.19") << error.what();
        }
        // The next deposit, through the same store, as the window would make it.
        Deposit(faulty, entries, shown, kUs, show);
        // Both deposits add 3.85. If the first was saved, the second goes from 16.19 to 20.04 and
        // the counts rise twice, as in 10 + 3 + 3 = 16 dollars and 20 + 7 + 7 = 34 nickels.
        // Otherwise the second one starts from 12.34 and ends at 16.19.
        const bool firstSaved = shown == "$20.04";
        EXPECT_EQ(shown, firstSaved ? "$20.04" : "$16.19");
        EXPECT_EQ(dir.Read("Bank.dat"), firstSaved ? "20.04\r\n" : "16.19\r\n");
        EXPECT_EQ(dir.Read("ViziRida.dat"),
                  firstSaved ? "16\r\n4\r\n4\r\n5\r\n34\r\n" : "13\r\n4\r\n2\r\n5\r\n27\r\n");
        EXPECT_EQ(dir.Listing(), "Bank.dat History.csv ViziRida.dat");
        // The history holds a row for each deposit on file, behind the Opening: a failed
        // deposit wrote none, an unconfirmed one its own.
        const HistoryContents history = faulty.ReadHistory();
        EXPECT_EQ(history.firstBadLine, 0u);
        ASSERT_EQ(history.rows.size(), firstSaved ? 3u : 2u);
        // Compared as a double, so the history must give the decimal amount itself; a single
        // widened to double would read 16.190000534057617 and fail.
        EXPECT_EQ(history.rows.back().balance, firstSaved ? 20.04 : 16.19);
    }
}

}  // namespace
}  // namespace ledger
