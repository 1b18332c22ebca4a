// SPDX-License-Identifier: MIT
#pragma once

// The window system, reached after the command line and before the ledger. Qt ends a program
// that cannot open its display with an abort and the advice to reinstall it; this start says
// in one line why and ends with status 1, having made nothing:
//
//   PlatformsToTry (the -platform argument, QT_QPA_PLATFORM, or Wayland before X11 when the
//   session has a Wayland display) --> MissingDisplay --> QApplication on those platforms

#include <QString>
#include <QStringList>
#include <memory>
#include <string>

class QApplication;

namespace app {

// What the choice reads from the environment; nullptr is an unset variable.
struct WindowSystemEnvironment {
    const char* qpaPlatform = nullptr;     // QT_QPA_PLATFORM
    const char* display = nullptr;         // DISPLAY
    const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY
};

// The platforms for Qt to try, in order, separated by ';' as QT_QPA_PLATFORM takes them, or
// empty to leave the choice to Qt (X11, or Wayland where the session type says so). A Wayland
// session runs the program natively when Qt's Wayland plugin is there, and on X11 otherwise:
//   ({"moneysock"}, {.waylandDisplay = "wayland-0"})               -> "wayland;xcb"
//   ({"moneysock"}, {.display = ":0"})                             -> ""
//   ({"moneysock", "-platform", "offscreen"}, {.waylandDisplay = "wayland-0"}) -> "offscreen"
//   ({"moneysock"}, {.qpaPlatform = "xcb", .waylandDisplay = "w"}) -> "xcb"
[[nodiscard]] QString PlatformsToTry(const QStringList& arguments,
                                     const WindowSystemEnvironment& environment);

// Why no display can be opened, before any platform is tried, or empty when Qt may try:
//   ("", {})                        -> "DISPLAY and WAYLAND_DISPLAY are not set"
//   ("wayland;xcb", {})             -> "DISPLAY and WAYLAND_DISPLAY are not set"
//   ("", {.display = ":0"})         -> ""
//   ("offscreen", {})               -> ""
// A -display argument names the X display itself.
[[nodiscard]] std::string MissingDisplay(const QString& platforms, const QStringList& arguments,
                                         const WindowSystemEnvironment& environment);

// The program's QApplication on the platforms PlatformsToTry picks from the process's own
// arguments and environment. Where no display can be opened it writes
// "moneysock: cannot open a display: REASON" to standard error (REASON from MissingDisplay,
// or Qt's own connection error) and returns nullptr, or, once Qt has failed inside, ends the
// process with status 1. Qt's messages of the start are kept back until it has succeeded.
[[nodiscard]] std::unique_ptr<QApplication> OpenWindowSystem(int& argc, char** argv);

}  // namespace app
