// SPDX-License-Identifier: MIT
#pragma once

// Kills a depositing process at random moments and checks, after every kill, that the ledger
// opens as the program opens it and holds a pair of files in step.
//
//   child process: deposits the same coins again and again, starting from the caption the
//                  ledger gives at start-up, and writes one byte to the progress pipe after each
//                  deposit that returned
//   this process:  waits a random time, SIGKILL, then locks the directory, runs Recover(), reads
//                  both files and compares them with a reference ledger that has made the same
//                  number of deposits undisturbed
//
// A deposit that returned must survive the kill; at most one more (the one under way) may have
// reached the files. Kill count and seed come from MONEYSOCK_CRASH_KILLS and
// MONEYSOCK_CRASH_SEED when set, so a soak run is:
//   MONEYSOCK_CRASH_KILLS=10000 ctest -R CrashConsistency --output-on-failure

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ledger/directory_lock.h"
#include "ledger/file_names.h"
#include "ledger/ledger_store.h"
#include "ledger/number_to_text.h"
#include "ledger/transactions.h"
#include "tests/support/temp_ledger.h"

namespace test_support {

// The coins every deposit of a crash run adds: one of each kind, $1.90.
inline const ledger::CoinEntries kCrashCoins{"1", "1", "1", "1", "1"};

inline int EnvironmentNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

// The ledger a crash run starts from, and the one it is compared with: both at zero.
inline void WriteZeroLedger(const TempLedger& dir) {
    dir.WriteLedger("0", "0\r\n0\r\n0\r\n0\r\n0\r\n");
}

class CrashRun {
public:
    // When the random wait before a kill starts: at once (kills also land in the start-up), or
    // once the child deposits steadily, after its first few deposits (for a child whose
    // start-up is long and goes on for a while after its first deposit, as a window's does).
    enum class Wait { FromStart, WhileDepositing };

    // `child` runs in the forked process and never returns; it gets the write end of the
    // progress pipe. The ledger under test is `dir`, which starts at zero.
    CrashRun(const TempLedger& dir, std::function<void(int progress)> child,
             Wait wait = Wait::FromStart)
        : dir_(dir), child_(std::move(child)), wait_(wait) {
        WriteZeroLedger(dir_);
        WriteZeroLedger(reference_);
        balances_.push_back(0.0f);
        captions_.push_back("$0.00");
    }

    // Kills the child `kills` times, each after a random wait of up to `maxWait`, checking
    // the ledger after each kill. Returns the number of kills after which the ledger was
    // whole and in step; a torn or out-of-step state is a test failure.
    int Run(int kills, std::chrono::microseconds maxWait) {
        const auto seed = static_cast<unsigned>(
            EnvironmentNumber("MONEYSOCK_CRASH_SEED", static_cast<int>(std::random_device{}())));
        std::mt19937 random(seed);
        std::uniform_int_distribution<long> wait(0, maxWait.count());
        SCOPED_TRACE("MONEYSOCK_CRASH_SEED=" + std::to_string(seed));
        int survived = 0;
        for (int kill = 0; kill < kills; ++kill) {
            SCOPED_TRACE("kill " + std::to_string(kill + 1));
            const int returned = KillOnce(std::chrono::microseconds(wait(random)));
            if (returned < 0 || !CheckLedger(returned)) return survived;
            ++survived;
            // Long soaks start over before the nickel count reaches its 16-bit limit.
            if (deposits_ > 30000) {
                WriteZeroLedger(dir_);
                std::filesystem::remove(dir_.Path(ledger::kHistoryFile));
                deposits_ = 0;
            }
        }
        return survived;
    }

    [[nodiscard]] int Deposits() const { return deposits_; }

    // What the kills left for the recovery, by directory listing, with how often:
    // "Bank.dat Bank.dat.moneysock-new ViziRida.dat: 12, Bank.dat ViziRida.dat: 180, ..."
    [[nodiscard]] std::string LeftBehind() const {
        std::string text;
        for (const auto& [listing, count] : leftBehind_)
            text += (text.empty() ? "" : ", ") + listing + ": " + std::to_string(count);
        return text;
    }

private:
    // One child life; the number of deposits it reported as returned, or -1 on failure.
    int KillOnce(std::chrono::microseconds wait) {
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe2 failed";
            return -1;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            ADD_FAILURE() << "fork failed";
            return -1;
        }
        if (pid == 0) {
            ::close(pipeEnds[0]);
            child_(pipeEnds[1]);
            _exit(4);
        }
        ::close(pipeEnds[1]);
        int returned = 0;
        constexpr int kSteady = 3;
        while (wait_ == Wait::WhileDepositing && returned < kSteady) {
            pollfd ready{pipeEnds[0], POLLIN, 0};
            char bytes[kSteady];
            const ssize_t got =
                ::poll(&ready, 1, 60'000) == 1 ? ::read(pipeEnds[0], bytes, kSteady - returned) : 0;
            if (got <= 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
                ::close(pipeEnds[0]);
                ADD_FAILURE() << "the depositing process made no deposit within a minute";
                return -1;
            }
            returned += static_cast<int>(got);
        }
        std::this_thread::sleep_for(wait);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        char bytes[512];
        for (ssize_t got; (got = ::read(pipeEnds[0], bytes, sizeof bytes)) > 0;) {
            returned += static_cast<int>(got);
        }
        ::close(pipeEnds[0]);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            ADD_FAILURE() << "the depositing process ended by itself (status " << status
                          << ") instead of being killed";
            return -1;
        }
        return returned;
    }

    // The balance after `n` undisturbed deposits from zero.
    float ReferenceBalance(int n) {
        const ledger::LedgerStore store(reference_.Directory());
        while (static_cast<int>(balances_.size()) <= n) {
            captions_.push_back(ledger::Deposit(store, kCrashCoins, captions_.back(), {}));
            balances_.push_back(store.ReadBalance());
        }
        return balances_[static_cast<std::size_t>(n)];
    }

    bool CheckLedger(int returned) {
        const ledger::LedgerStore store(dir_.Directory());
        try {
            const ledger::DirectoryLock lock(dir_.Directory());
            ++leftBehind_[dir_.Listing()];
            store.Recover();
            const std::string files = dir_.Listing();
            const float balance = store.ReadBalance();
            const ledger::CoinTallies counts = store.ReadTallies();
            const int n = counts.nickels;
            for (const ledger::MixedValue* count :
                 {&counts.dollars, &counts.halfDollars, &counts.quarters, &counts.dimes}) {
                EXPECT_EQ(*count, ledger::MixedValue::Double(n)) << "a count out of step";
            }
            EXPECT_EQ(balance, ReferenceBalance(n))
                << "the balance is out of step with " << n << " deposits";
            EXPECT_GE(n, deposits_ + returned) << "a deposit that returned was lost";
            EXPECT_LE(n, deposits_ + returned + 1) << "more deposits than were made";
            EXPECT_TRUE(dir_.Read("Bank.dat").ends_with("\r\n")) << "a torn balance file";
            EXPECT_TRUE(dir_.Read("ViziRida.dat").ends_with("\r\n")) << "a torn tally file";
            EXPECT_EQ(files, n == 0 ? "Bank.dat ViziRida.dat" : "Bank.dat History.csv ViziRida.dat")
                << "a temporary file was left";
            CheckHistory(store, n);
            deposits_ = n;
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the ledger does not open after the kill: " << error.what();
        }
        return !::testing::Test::HasFailure();
    }

    // One row for each deposit on file, behind the Opening of the first, none torn; the last
    // holds the balance Bank.dat holds.
    void CheckHistory(const ledger::LedgerStore& store, int n) {
        const ledger::HistoryContents history = store.ReadHistory();
        EXPECT_EQ(history.firstBadLine, 0u) << "the history does not parse";
        const auto rows = static_cast<std::size_t>(n == 0 ? 0 : n + 1);
        ASSERT_EQ(history.rows.size(), rows)
            << "the history is out of step with " << n << " deposits";
        if (rows == 0) return;
        EXPECT_EQ(history.rows.front().operation, ledger::HistoryOperation::Opening);
        EXPECT_EQ(history.rows.back().operation, ledger::HistoryOperation::Deposit);
        EXPECT_EQ(ledger::SignificantDigitsText(history.rows.back().balance, 7),
                  ledger::SignificantDigitsText(static_cast<double>(ReferenceBalance(n)), 7))
            << "the history's last balance is not the ledger's";
    }

    const TempLedger& dir_;
    TempLedger reference_;
    std::function<void(int)> child_;
    Wait wait_;
    std::vector<float> balances_;
    std::vector<std::string> captions_;
    int deposits_ = 0;
    std::map<std::string, int> leftBehind_;
};

}  // namespace test_support
