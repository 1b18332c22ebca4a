// SPDX-License-Identifier: MIT
#pragma once

// What the probes that time the program from outside on an X server share: the monotonic
// clock they time with, the end of a probe that cannot go on, and the X error handler for
// windows that are gone before they are looked at.

#include <X11/Xlib.h>
#include <errno.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

inline long long MonotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// Says why on standard error, after the probe's name, and ends it with status 1.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what);
    std::exit(1);
}

// A window can be gone before the probe asks about it (Qt creates and destroys helper windows
// at start); those errors are expected and change nothing.
inline int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace bench
