// SPDX-License-Identifier: MIT
#pragma once

// What the sync clock library (sync_clock.cpp) reports of a program's calls, one record each.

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
