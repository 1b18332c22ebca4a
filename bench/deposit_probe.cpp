// SPDX-License-Identifier: MIT
// Times deposits from outside, as the user makes them: from the synthetic key press of Ctrl+A
// on the program's window to the return of the last sync that the deposit makes durable.
//
//   moneysock_deposit_probe SYNC_CLOCK LEDGER DEPOSITS PROGRAM [ARGUMENTS...]
//     starts PROGRAM with SYNC_CLOCK (the sync_clock library) preloaded, reporting its calls on
//     the ledger directory LEDGER, types "1" into the window's focused box, books one deposit
//     to learn how many syncs a deposit makes, then DEPOSITS more, and prints for each
//       deposit_us=T key_us=K checks_us=C commit_us=M key_realtime_ns=R
//     T the whole, split into K (the key press to the first look at a ledger file: the X server,
//     Qt's event loop, the shortcut, the handler up to the ledger), C (from there to the first
//     temporary of the commit: what the deposit reads and checks), M (the commit from its first
//     temporary to its last sync); R the key press on the wall clock, to find the deposit in a
//     system call trace. Ends the program.
//
// The display is $DISPLAY, a server of the benchmark's own with no window manager: the
// program's main window is the one top-level window that gets mapped, and the keyboard focus
// is given to it directly. The keys go through the XTEST extension, so they reach the program
// the way a keyboard's do: X server, Qt's event loop, the shortcut, Add_Click.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/booking_pause.h"
#include "bench/outside_probe.h"
#include "bench/sync_clock.h"

namespace {

constexpr int kTimeoutMs = 30'000;

using bench::Fail;
using bench::MonotonicNs;

// The wall clock, for finding a key press in a system call trace.
std::int64_t RealtimeNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The program's reports, read from the memory it shares with this probe.
class Reports {
public:
    Reports() {
        fd_ = ::memfd_create("moneysock-sync-clock", 0);  // inherited by the program
        if (fd_ < 0 || ::ftruncate(fd_, sizeof(SyncClockLog)) != 0) Fail("no shared memory");
        void* shared =
            ::mmap(nullptr, sizeof(SyncClockLog), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        if (shared == MAP_FAILED) Fail("cannot map the shared memory");
        log_ = static_cast<const SyncClockLog*>(shared);
    }

    [[nodiscard]] int Fd() const { return fd_; }

    // The next report not read yet, if any.
    std::optional<SyncClockEvent> Next() {
        if (read_ == log_->count.load(std::memory_order_acquire)) return std::nullopt;
        return log_->events[read_++ % SyncClockLog::kCapacity];
    }

private:
    int fd_ = -1;
    const SyncClockLog* log_ = nullptr;
    std::uint32_t read_ = 0;
};

// The moments of one deposit's calls that split its time.
struct Booking {
    std::int64_t firstLook = 0, firstCreate = 0, lastSync = 0;
    int syncs = 0;

    void Take(const SyncClockEvent& event) {
        const auto kind = static_cast<SyncClockKind>(event.kind);
        if (firstLook == 0) firstLook = event.ns;
        if (kind == SyncClockKind::Create && firstCreate == 0) firstCreate = event.ns;
        if (kind == SyncClockKind::Sync) {
            lastSync = event.ns;
            ++syncs;
        }
    }
};

void Press(Display* display, KeySym key, bool down) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), down ? True : False, CurrentTime);
}

void Tap(Display* display, KeySym key) {
    Press(display, key, true);
    Press(display, key, false);
    XSync(display, False);
}

Window AwaitMainWindow(Display* display, pid_t child) {
    const std::int64_t begin = MonotonicNs();
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display) &&
                !event.xmap.override_redirect)
                return event.xmap.window;
        }
        const auto left = kTimeoutMs - static_cast<int>((MonotonicNs() - begin) / 1'000'000);
        if (left <= 0) Fail("no window was mapped in time");
        if (::waitpid(child, nullptr, WNOHANG) == child) Fail("the program ended first");
        ::poll(&connection, 1, left < 100 ? left : 100);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: moneysock_deposit_probe SYNC_CLOCK LEDGER DEPOSITS PROGRAM "
                     "[ARGUMENTS...]\n");
        return 2;
    }
    const int deposits = std::atoi(argv[3]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) Fail("cannot open the display");
    int xtestEvent = 0, xtestError = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &xtestEvent, &xtestError, &major, &minor))
        Fail("no XTEST extension");
    XSetErrorHandler(bench::IgnoreXError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    Reports reports;
    const pid_t child = ::fork();
    if (child < 0) Fail("fork failed");
    if (child == 0) {
        ::close(ConnectionNumber(display));
        ::setenv("MONEYSOCK_SYNC_CLOCK_FD", std::to_string(reports.Fd()).c_str(), 1);
        ::setenv("LD_PRELOAD", argv[1], 1);
        ::setenv("MONEYSOCK_SYNC_CLOCK_DIR", argv[2], 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        execvp(argv[4], argv + 4);
        ::_exit(127);
    }

    const Window window = AwaitMainWindow(display, child);
    // The program settles (its first frames, the focus on its first box) before the keys come.
    ::usleep(500'000);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    ::usleep(200'000);
    Tap(display, XK_1);
    ::usleep(100'000);

    // Ctrl+A as a synthetic key press sends it, all four key events at once, timed from the
    // press of A: the server has taken the press of Ctrl before, but the program handles both
    // and the releases within the time.
    const auto deposit = [&] {
        Press(display, XK_Control_L, true);
        XSync(display, False);
        const std::int64_t realtime = RealtimeNs();
        const std::int64_t pressed = MonotonicNs();
        Press(display, XK_a, true);
        XFlush(display);
        Press(display, XK_a, false);
        Press(display, XK_Control_L, false);
        XFlush(display);
        return std::pair{pressed, realtime};
    };

    // The reports wait in the shared memory while the deposit runs: this process sleeps
    // through the booking, so that it takes no processor from the program.
    const auto collect = [&] {
        Booking booking;
        ::usleep(kBookingPauseMs * 1000);
        if (::waitpid(child, nullptr, WNOHANG) == child) Fail("the program ended");
        while (const auto event = reports.Next()) booking.Take(*event);
        return booking;
    };

    // The first deposit tells how many syncs one makes.
    deposit();
    const Booking first = collect();
    if (first.syncs == 0) Fail("the first deposit made no sync");
    std::printf("syncs_per_deposit=%d\n", first.syncs);

    for (int i = 0; i < deposits; ++i) {
        const auto [pressed, realtime] = deposit();
        const Booking booking = collect();
        if (booking.syncs != first.syncs) Fail("a deposit made another number of syncs");
        const auto us = [](std::int64_t from, std::int64_t to) { return (to - from) / 1e3; };
        std::printf(
            "deposit_us=%.1f key_us=%.1f checks_us=%.1f commit_us=%.1f "
            "key_realtime_ns=%lld\n",
            us(pressed, booking.lastSync), us(pressed, booking.firstLook),
            us(booking.firstLook, booking.firstCreate), us(booking.firstCreate, booking.lastSync),
            static_cast<long long>(realtime));
        std::fflush(stdout);
    }

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return 0;
}
