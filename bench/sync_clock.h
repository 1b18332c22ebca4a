// SPDX-License-Identifier: MIT
#pragma once

// What the sync clock library (sync_clock.cpp) reports of a program's calls, one record each,
// in a page of memory that the benchmark shares with the program.

#include <atomic>
#include <cstdint>

enum class SyncClockKind : std::int32_t {
    Sync = 0,    // an fsync or fdatasync returned
    Look = 1,    // a look at a ledger path began: a stat, an access check, an open to read
    Create = 2,  // an open that may create a file began: a temporary of the commit
};

struct SyncClockEvent {
    std::int64_t ns;  // CLOCK_MONOTONIC
    std::int32_t kind;
    std::int32_t unused;
};

// The shared memory: the program stores each record in events[count % kCapacity] and then
// publishes it by raising `count` (release); the benchmark reads the records below `count`
// (acquire) after a booking has ended, long before the ring could come round.
struct SyncClockLog {
    static constexpr std::uint32_t kCapacity = 4096;
    std::atomic<std::uint32_t> count;
    std::uint32_t unused;
    SyncClockEvent events[kCapacity];
};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
