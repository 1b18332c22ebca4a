// SPDX-License-Identifier: MIT
// Deposits killed at random moments leave a ledger that opens whole and in step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "ledger/directory_lock.h"
#include "ledger/ledger_store.h"
#include "ledger/transactions.h"
#include "tests/support/crash_harness.h"
#include "tests/support/temp_ledger.h"

namespace ledger {
namespace {

using namespace std::chrono_literals;

// What the program does from its start: lock the directory, recover, load the caption, and
// then deposit, each time from the caption the last deposit returned.
[[noreturn]] void DepositForever(const std::filesystem::path& directory, int progress) {
    try {
        const DirectoryLock lock(directory);
        const LedgerStore store(directory);
        store.Recover();
        std::string caption = LoadBalance(store, {});
        for (;;) {
            caption = Deposit(store, test_support::kCrashCoins, caption, {});
            if (::write(progress, "+", 1) != 1) _exit(5);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "deposit failed: %s\n", error.what());
        _exit(3);
    }
}

TEST(CrashConsistency, DepositsKilledAtRandomMomentsLeaveTheFilesInStep) {
    const test_support::TempLedger dir;
    test_support::CrashRun run(dir,
                               [&](int progress) { DepositForever(dir.Directory(), progress); });
    const int kills = test_support::EnvironmentNumber("MONEYSOCK_CRASH_KILLS", 200);
    // A durable deposit takes about a millisecond or two: the waits spread the kills over
    // every step of several deposits, the start-up recovery included.
    const int survived = run.Run(kills, 8000us);
    EXPECT_EQ(survived, kills);
    EXPECT_GT(run.Deposits(), 0) << "no deposit ever completed: the kills came too early";
    std::printf("kills survived: %d of %d; deposits on file: %d\n", survived, kills,
                run.Deposits());
    std::printf("left for the recovery: %s\n", run.LeftBehind().c_str());
}

}  // namespace
}  // namespace ledger
