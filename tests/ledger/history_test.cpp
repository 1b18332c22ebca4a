// SPDX-License-Identifier: MIT
// The history as bookings, starts and hand edits write it, byte for byte, on real files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "ledger/booking.h"
#include "ledger/ledger_store.h"
#include "ledger/transactions.h"
#include "tests/support/expect_ledger_error.h"
#include "tests/support/temp_ledger.h"

namespace ledger {
namespace {

using test_support::ExpectLedgerError;

// A clock that moves on a minute at each reading, from 2026-12-25T14:03:07+01:00.
class SteppingClock {
public:
    // The count goes up after its use, so the first reading is the start time itself and the next
    // is 60 seconds on. The expected rows therefore also show how often the clock was read.
    BookingTime operator()() { return {1798203787 + 60 * readings_++, 3600}; }

private:
    std::int64_t readings_ = 0;
};

class HistoryTest : public ::testing::Test {
protected:
    // Each test begins with this pair and without a history. The balance is not the worth of the
    // counts, which would be 13.50, so the amounts in the history cannot be taken from the coins
    // on file.
    void SetUp() override { dir.WriteLedger("12.34", "10\r\n4\r\n0\r\n5\r\n20\r\n"); }

    // The program's start: recovery, the first-start check, the history's look at the pair.
    [[nodiscard]] LedgerStore Start() const {
        // The store's clock goes back to the fixture's through this, so the minutes run on from
        // one start to the next. The store must not outlive the fixture.
        LedgerStore store(dir.Directory(), PosixFileSystem(), [this] { return clock(); });
        store.Recover();
        store.CreateIfMissing();
        store.RecordOutsideChange();
        return store;
    }

    test_support::TempLedger dir;
    // It is mutable because Start is const, while each reading changes the clock.
    mutable SteppingClock clock;  // shared by every start
};

TEST_F(HistoryTest, BookingsFailuresAHandEditAndRestartsWriteExactlyTheseRows) {
    {
        const LedgerStore store = Start();
        std::string caption = LoadBalance(store, {});
        // Empty fields and "abc" count as 0, so this is 3 dollars, 2 quarters and 7 nickels: 3 +
        // 0.50 + 0.35 = 3.85, and 12.34 becomes 16.19. One coin of each kind is 1.90, which leaves
        // 14.29. Each booking is given the caption that the one before returned.
        caption = Deposit(store, {"3", "", "2", "abc", "7"}, caption, {});
        caption = Withdraw(store, {"1", "1", "1", "1", "1"}, caption, {});
        // Failed bookings write nothing.
        ExpectLedgerError(ErrorKind::TypeMismatch, "", [&] {
            (void)Deposit(store, {"5 coins", "", "", "", ""}, caption, {});
        });
        // 40000 nickels are more than a 16-bit count can hold.
        ExpectLedgerError(ErrorKind::Overflow, "", [&] {
            (void)Deposit(store, {"", "", "", "", "40000"}, caption, {});
        });
        EXPECT_EQ(caption, "$14.29");
    }
    // Restored by hand while the program was closed.
    dir.WriteLedger("20", "1\r\n2\r\n3\r\n4\r\n5\r\n");
    (void)Start();
    {
        // A second start finds the pair in step with the history.
        const LedgerStore store = Start();
        std::string caption = LoadBalance(store, {});
        caption = Deposit(store, {"2.5", "", "", "", ""}, caption, {});
        caption = Withdraw(store, {"", "", "", "", ""}, caption, {});
    }
    // Opening and the first deposit share one reading of the clock. The failed bookings and the
    // start that found nothing new took none, or the later rows would be minutes further on. The
    // outside change lists the counts as they now stand, not their differences, and its amount is
    // the difference of the balances: 20 - 14.29 = 5.71.
    EXPECT_EQ(dir.Read("History.csv"),
              "Time,Operation,Dollars,Half-Dollars,Quarters,Dimes,Nickels,Amount,Balance\r\n"
              "2026-12-25T14:03:07+01:00,Opening,10,4,0,5,20,12.34,12.34\r\n"
              "2026-12-25T14:03:07+01:00,Deposit,3,0,2,0,7,3.85,16.19\r\n"
              "2026-12-25T14:04:07+01:00,Withdrawal,-1,-1,-1,-1,-1,-1.9,14.29\r\n"
              "2026-12-25T14:05:07+01:00,Outside change,1,2,3,4,5,5.71,20\r\n"
              "2026-12-25T14:06:07+01:00,Deposit,2.5,0,0,0,0,2.5,22.5\r\n"
              "2026-12-25T14:07:07+01:00,Withdrawal,0,0,0,0,0,0,22.5\r\n");
    // The listing also shows that no further file is left behind by the bookings.
    EXPECT_EQ(dir.Listing(), "Bank.dat History.csv ViziRida.dat");
}

TEST_F(HistoryTest, ARemovedOrEmptyHistoryStartsAgainWithAnOpening) {
    const char* const kOpened =
        "Time,Operation,Dollars,Half-Dollars,Quarters,Dimes,Nickels,Amount,Balance\r\n"
        "2026-12-25T14:03:07+01:00,Opening,10,4,0,5,20,12.34,12.34\r\n"
        "2026-12-25T14:03:07+01:00,Deposit,1,0,0,0,0,1,13.34\r\n";
    for (const char* history : {"",
                                "Time,Operation,Dollars,Half-Dollars,Quarters,Dimes,Nickels,"
                                "Amount,Balance\r\n"}) {
        SCOPED_TRACE(history);
        // The deposit of the previous pass left 13.34 in the pair, so it is put back before each
        // pass.
        dir.WriteLedger("12.34", "10\r\n4\r\n0\r\n5\r\n20\r\n");
        dir.Write("History.csv", history);
        // Without a new clock the second pass would start a minute later and miss the expected
        // times.
        clock = SteppingClock();
        const LedgerStore store = Start();
        EXPECT_EQ(Deposit(store, {"1", "", "", "", ""}, "$12.34", {}), "$13.34");
        EXPECT_EQ(dir.Read("History.csv"), kOpened);
    }
    // Removed, the history takes nothing else with it.
    std::filesystem::remove(dir.Path("History.csv"));
    const LedgerStore store = Start();
    EXPECT_EQ(LoadBalance(store, {}), "$13.34");
    // Neither a start nor loading the balance creates the history; the opening row waits for the
    // first booking.
    EXPECT_FALSE(dir.Exists("History.csv"));
}

TEST_F(HistoryTest, ABookingAppendsToTheHistoryWhateverTheCaseOfItsName) {
    const std::string before =
        std::string(kHistoryHeader) + "2026-12-24T10:00:00+01:00,Deposit,1,0,0,0,0,1,12.34\r\n";
    // The last row ends at 12.34, the balance on file, so the start adds no outside change and the
    // booking's row comes next.
    dir.Write("history.CSV", before);
    const LedgerStore store = Start();
    EXPECT_EQ(Deposit(store, {"1", "", "", "", ""}, "$12.34", {}), "$13.34");
    EXPECT_EQ(dir.Read("history.CSV"),
              before + "2026-12-25T14:03:07+01:00,Deposit,1,0,0,0,0,1,13.34\r\n");
    // A second file in the standard spelling would show up here.
    EXPECT_EQ(dir.Listing(), "Bank.dat ViziRida.dat history.CSV");
}

TEST_F(HistoryTest, AStartRecordsAnOutsideChangeOnlyWhenTheBalanceMovedAndTheCountsRead) {
    const std::string header(kHistoryHeader);
    const std::string last = "2026-12-24T10:00:00+01:00,Deposit,1,0,0,0,0,1,12.34\r\n";
    // In step: nothing.
    dir.Write("History.csv", header + last);
    (void)Start();
    EXPECT_EQ(dir.Read("History.csv"), header + last);
    // A count held as a text that is no number: nothing until it is repaired, then the change.
    dir.WriteLedger("11", "\"four\"\r\n4\r\n0\r\n5\r\n20\r\n");
    (void)Start();
    // The balance has already moved from 12.34 to 11, but no row is written while "four" cannot be
    // read as a count.
    EXPECT_EQ(dir.Read("History.csv"), header + last);
    // A quoted "4" counts as 4 and an empty field as 0. The amount is 11 - 12.34 = -1.34, measured
    // from the last row in the history. The row has the clock's first time, so the two earlier
    // starts did not read it.
    dir.WriteLedger("11", "\"4\"\r\n\r\n0\r\n5\r\n20\r\n");
    (void)Start();
    EXPECT_EQ(dir.Read("History.csv"),
              header + last + "2026-12-25T14:03:07+01:00,Outside change,4,0,0,5,20,-1.34,11\r\n");
}

TEST(BookingClock, ReadsTheLocalOffsetAfreshAtEveryCall) {
    const char* const saved = ::getenv("TZ");
    // The value is copied because a later setenv may change or free what getenv points to.
    const std::string before = saved != nullptr ? saved : "";
    ::setenv("TZ", "XYZ-2", 1);
    // In a POSIX TZ value the sign is turned round: it is what has to be added to local time to
    // get UTC. XYZ-2 therefore lies two hours east, +7200 seconds, and ABC+5:30 lies west, -19800.
    EXPECT_EQ(LocalTimeNow().utcOffsetSeconds, 2 * 3600);
    ::setenv("TZ", "ABC+5:30", 1);
    EXPECT_EQ(LocalTimeNow().utcOffsetSeconds, -(5 * 3600 + 30 * 60));
    // The variable is put back as it was, or removed if it was not set, since it belongs to the
    // whole process and would shift the local time of tests that run later.
    if (saved != nullptr) {
        ::setenv("TZ", before.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

}  // namespace
}  // namespace ledger
