// SPDX-License-Identifier: MIT
// Times the History window's opening from outside, as its user sees it: from the synthetic key
// press of H in the open View menu to the first pixels of the window captioned "History"
// reaching the X server.
//
//   moneysock_history_pixels PROGRAM [ARGUMENTS...]
//     starts PROGRAM in the current directory (a ledger with a long History.csv), waits for its
//     main window, gives it the keyboard focus, opens the View menu with Alt+V, presses H and
//     prints "history_pixels_ms=X". Ends the program.
//
// The display is $DISPLAY, a server of the benchmark's own with no window manager, so that
// every top-level window is a child of the root window. Each new child gets a Damage object as
// it is created, before it can be mapped; Qt gives its windows no background, so the first
// damage of the History window is its first frame, drawn whole into Qt's backing store before
// any of it goes to the server. The keys go through the XTEST extension, the way a keyboard's
// do.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/outside_probe.h"

namespace {

using bench::Fail;
using bench::MonotonicNs;

constexpr int kTimeoutMs = 30'000;

void Press(Display* display, KeySym key, bool down) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), down ? True : False, CurrentTime);
    XSync(display, False);
}

// The window's caption as Qt sets it (_NET_WM_NAME, UTF-8).
std::string Caption(Display* display, Window window) {
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string caption;
    if (XGetWindowProperty(display, window, name, 0, 256, False, utf8, &type, &format, &items,
                           &after, &data) == Success &&
        data != nullptr) {
        caption.assign(reinterpret_cast<const char*>(data), items);
    }
    if (data != nullptr) XFree(data);
    return caption;
}

class ServerEvents {
public:
    ServerEvents(Display* display, int damageEvent, pid_t child)
        : display_(display), damageEvent_(damageEvent), child_(child) {}

    // Handles the server's events until `done` holds for one of them; fails after the time out.
    template <class Done>
    void Until(const Done& done) {
        const long long begin = MonotonicNs();
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == CreateNotify &&
                    event.xcreatewindow.parent == DefaultRootWindow(display_)) {
                    XDamageCreate(display_, event.xcreatewindow.window, XDamageReportNonEmpty);
                    XFlush(display_);
                }
                if (done(event)) return;
            }
            const int left = kTimeoutMs - static_cast<int>((MonotonicNs() - begin) / 1'000'000);
            if (left <= 0) Fail("the screen did not show what was awaited in time");
            if (::waitpid(child_, nullptr, WNOHANG) == child_) Fail("the program ended first");
            ::poll(&connection, 1, left < 100 ? left : 100);
        }
    }

    [[nodiscard]] bool IsDamage(const XEvent& event) const {
        return event.type == damageEvent_ + XDamageNotify;
    }

private:
    Display* display_;
    int damageEvent_;
    pid_t child_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: moneysock_history_pixels PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) Fail("cannot open the display");
    int damageEvent = 0, damageError = 0, event = 0, error = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) Fail("no DAMAGE extension");
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) Fail("no XTEST extension");
    XSetErrorHandler(bench::IgnoreXError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const pid_t child = ::fork();
    if (child < 0) Fail("fork failed");
    if (child == 0) {
        ::close(ConnectionNumber(display));
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        execvp(argv[1], argv + 1);
        ::_exit(127);
    }
    ServerEvents screen(display, damageEvent, child);

    Window main = None;
    screen.Until([&](const XEvent& e) {
        if (e.type != MapNotify || e.xmap.override_redirect) return false;
        main = e.xmap.window;
        return true;
    });
    // The program settles (its first frames, the focus on its first box) before the keys come.
    ::usleep(500'000);
    XSetInputFocus(display, main, RevertToParent, CurrentTime);
    XSync(display, False);
    ::usleep(200'000);
    // Alt+V as a hand presses it, Alt held while V goes down and up; then the menu is drawn.
    Press(display, XK_Alt_L, true);
    Press(display, XK_v, true);
    Press(display, XK_v, false);
    Press(display, XK_Alt_L, false);
    ::usleep(400'000);

    const long long pressed = MonotonicNs();
    Press(display, XK_h, true);
    Press(display, XK_h, false);
    long long shown = 0;
    screen.Until([&](const XEvent& e) {
        if (!screen.IsDamage(e)) return false;
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(e);
        if (Caption(display, damage.drawable) != "History") return false;
        shown = MonotonicNs();
        return true;
    });
    std::printf("history_pixels_ms=%.3f\n", (shown - pressed) / 1e6);

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return 0;
}
