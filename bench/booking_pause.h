// SPDX-License-Identifier: MIT
#pragma once

// The time from one booking that bench/run times to the next, the same from outside
// (moneysock_deposit_probe) and in the replay of its calls (moneysock_syscall_replay), so that
// both start from an equally quiet machine: the caches, the disk's queue, the processor's clock.
// A booking's calls follow each other within milliseconds, so this long after its key press it
// has made all of them, and the next one starts from a quiet program.
inline constexpr int kBookingPauseMs = 300;
