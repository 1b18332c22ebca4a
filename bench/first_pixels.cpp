// SPDX-License-Identifier: MIT
// Times a program's start from outside, as its user sees it: from the fork that starts it to the
// first pixels of one of its windows reaching the X server, and its peak resident memory by
// then.
//
//   moneysock_first_pixels PROGRAM [ARGUMENTS...]
//     prints "first_pixels_ms=X cpu_ms=C peak_rss_kib=N" and ends the program with SIGKILL
//     (C: the processor time the program had used by then, user and system)
//
// The display is $DISPLAY, a server of the benchmark's own with no window manager, so that
// every top-level window is a child of the root window. Each new child gets a Damage object as
// it is created, before it can be mapped; Qt gives its windows no background, so the server
// paints nothing of its own at the map and the first damage is the program's first frame.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "bench/outside_probe.h"

namespace {

using bench::Fail;
using bench::MonotonicNs;

constexpr int kTimeoutMs = 30'000;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: moneysock_first_pixels PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) Fail("cannot open the display");
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) Fail("no DAMAGE extension");
    XSetErrorHandler(bench::IgnoreXError);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const long long begin = MonotonicNs();
    const pid_t child = ::fork();
    if (child < 0) Fail("fork failed");
    if (child == 0) {
        ::close(ConnectionNumber(display));
        // What the program prints is not part of its start.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        execvp(argv[1], argv + 1);
        std::perror("moneysock_first_pixels: exec");
        ::_exit(127);
    }

    long long painted = 0;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (painted == 0) {
        if (XPending(display) == 0) {
            const int left = kTimeoutMs - static_cast<int>((MonotonicNs() - begin) / 1'000'000);
            if (left <= 0 || ::poll(&connection, 1, left) <= 0) {
                ::kill(child, SIGKILL);
                Fail("no window was drawn in time");
            }
            if (::waitpid(child, nullptr, WNOHANG) == child) Fail("the program ended first");
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
            XFlush(display);
        } else if (event.type == damageEvent + XDamageNotify) {
            painted = MonotonicNs();
        }
    }

    ::kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    std::printf("first_pixels_ms=%.3f cpu_ms=%.3f peak_rss_kib=%ld\n", (painted - begin) / 1e6,
                ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_maxrss);
    XCloseDisplay(display);
    return 0;
}
