// SPDX-License-Identifier: MIT
// Loaded into a program with LD_PRELOAD, reports the moments of its calls that touch the
// ledger: each as a record (the CLOCK_MONOTONIC time in nanoseconds, then the kind, see
// sync_clock.h) in the shared memory named by the file descriptor MONEYSOCK_SYNC_CLOCK_FD. A
// sync is reported when it returns, any other call when it begins; the calls that name a path
// only for paths inside MONEYSOCK_SYNC_CLOCK_DIR. The program is otherwise unchanged: a report
// costs a read of the clock and two stores to memory, no system call, so the program under
// measure makes exactly the calls it makes without the library.
//
// It lets a benchmark time a booking from outside and split it (the way from the key to the
// first look at a ledger file, the checks before the first temporary, the commit up to its last
// sync) without tracing every system call, which would slow each one down many times over.
#include "bench/sync_clock.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Mapped when the library is loaded, before the program runs, so that no report pays for it.
SyncClockLog* const clockLog = []() -> SyncClockLog* {
    const char* text = std::getenv("MONEYSOCK_SYNC_CLOCK_FD");
    if (text == nullptr) return nullptr;
    void* shared = ::mmap(nullptr, sizeof(SyncClockLog), PROT_READ | PROT_WRITE, MAP_SHARED,
                          std::atoi(text), 0);
    return shared == MAP_FAILED ? nullptr : static_cast<SyncClockLog*>(shared);
}();

bool InLedger(const char* path) {
    static const char* directory = std::getenv("MONEYSOCK_SYNC_CLOCK_DIR");
    return path != nullptr && directory != nullptr &&
           std::strncmp(path, directory, std::strlen(directory)) == 0;
}

// Every call is reported: a report is a read of the clock and two stores, so there is no need
// to pick. The probe takes the first look, the first creation and the syncs of each booking.
void Report(SyncClockKind kind) {
    if (clockLog == nullptr) return;
    const int error = errno;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t ns = std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
    const std::uint32_t index = clockLog->count.load(std::memory_order_relaxed);
    clockLog->events[index % SyncClockLog::kCapacity] = {ns, static_cast<std::int32_t>(kind), 0};
    clockLog->count.store(index + 1, std::memory_order_release);
    errno = error;
}

template <class Call>
Call Next(const char* name) {
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    static const auto next = Next<int (*)(int)>("fsync");
    const int result = next(fd);
    Report(SyncClockKind::Sync);
    return result;
}

extern "C" int fdatasync(int fd) {
    static const auto next = Next<int (*)(int)>("fdatasync");
    const int result = next(fd);
    Report(SyncClockKind::Sync);
    return result;
}

// What an open passes on after its flags: a mode, for a call that may create a file; and
// the report of the call.
mode_t OpenMode(int flags, va_list rest) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, mode_t) : 0;
}

void ReportOpen(const char* path, int flags) {
    if (InLedger(path))
        Report((flags & O_CREAT) != 0 ? SyncClockKind::Create : SyncClockKind::Look);
}

extern "C" int open(const char* path, int flags, ...) {
    static const auto next = Next<int (*)(const char*, int, ...)>("open");
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = OpenMode(flags, rest);
    va_end(rest);
    ReportOpen(path, flags);
    return next(path, flags, mode);
}

extern "C" int openat(int directory, const char* path, int flags, ...) {
    static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = OpenMode(flags, rest);
    va_end(rest);
    ReportOpen(path, flags);
    return next(directory, path, flags, mode);
}

extern "C" int lstat(const char* path, struct stat* status) {
    static const auto next = Next<int (*)(const char*, struct stat*)>("lstat");
    if (InLedger(path)) Report(SyncClockKind::Look);
    return next(path, status);
}

extern "C" int stat(const char* path, struct stat* status) {
    static const auto next = Next<int (*)(const char*, struct stat*)>("stat");
    if (InLedger(path)) Report(SyncClockKind::Look);
    return next(path, status);
}

extern "C" int access(const char* path, int mode) {
    static const auto next = Next<int (*)(const char*, int)>("access");
    if (InLedger(path)) Report(SyncClockKind::Look);
    return next(path, mode);
}
