// SPDX-License-Identifier: MIT
// Loaded into a program with LD_PRELOAD, reports the moment each of its fsync and fdatasync
// calls returns: the CLOCK_MONOTONIC time in nanoseconds, 8 bytes, written to the file
// descriptor named by MONEYSOCK_SYNC_CLOCK_FD. The program is otherwise unchanged; the report
// costs one write of 8 bytes to a pipe per sync, after the sync has returned.
//
// It lets a benchmark time a booking from outside, up to the sync that makes it durable,
// without tracing every system call (which would slow each one down many times over).
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace {

using SyncCall = int (*)(int);

int ReportFd() {
    static const int fd = [] {
        const char* text = std::getenv("MONEYSOCK_SYNC_CLOCK_FD");
        return text == nullptr ? -1 : std::atoi(text);
    }();
    return fd;
}

int Reported(SyncCall call, int fd) {
    const int result = call(fd);
    const int error = errno;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t ns = std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
    if (ReportFd() >= 0 && ::write(ReportFd(), &ns, sizeof ns) < 0) {
        // A reader that went away stops the reports, not the program.
    }
    errno = error;
    return result;
}

SyncCall Next(const char* name) {
    return reinterpret_cast<SyncCall>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    static const SyncCall next = Next("fsync");
    return Reported(next, fd);
}

extern "C" int fdatasync(int fd) {
    static const SyncCall next = Next("fdatasync");
    return Reported(next, fd);
}
