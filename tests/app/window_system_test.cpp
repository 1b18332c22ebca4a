// SPDX-License-Identifier: MIT
#include "app/window_system.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <string>

namespace {

QStringList Arguments(const QString& words) {
    return QStringList{QStringLiteral("moneysock")} + words.split(u' ', Qt::SkipEmptyParts);
}

struct PlatformCase {
    const char* arguments;
    app::WindowSystemEnvironment environment;
    const char* platforms;  // what Qt is to try
    const char* missing;    // why no display can be opened, or ""
};
const PlatformCase kPlatformCases[] = {
    // nothing chosen: Qt's own choice, which needs a display
    {"", {}, "", "DISPLAY and WAYLAND_DISPLAY are not set"},
    {"", {.display = ""}, "", "DISPLAY and WAYLAND_DISPLAY are not set"},
    {"", {.display = ":0"}, "", ""},
    {"-display :3", {}, "", ""},
    // a Wayland session: natively first, X11 when Qt's Wayland plugin is missing
    {"", {.waylandDisplay = "wayland-0"}, "wayland;xcb", ""},
    {"", {.display = ":0", .waylandDisplay = "wayland-0"}, "wayland;xcb", ""},
    // chosen by the user, in the argument before the environment
    {"-platform offscreen", {.waylandDisplay = "wayland-0"}, "offscreen", ""},
    {"--platform offscreen", {}, "offscreen", ""},
    {"-platform xcb",
     {.qpaPlatform = "offscreen"},
     "xcb",
     "DISPLAY and WAYLAND_DISPLAY are not set"},
    {"", {.qpaPlatform = "xcb", .waylandDisplay = "w"}, "xcb", ""},
    {"", {.qpaPlatform = "offscreen"}, "offscreen", ""},
    {"",
     {.qpaPlatform = "xcb:nograb;wayland"},
     "xcb:nograb;wayland",
     "DISPLAY and WAYLAND_DISPLAY are not set"},
    {"", {.qpaPlatform = "wayland;offscreen"}, "wayland;offscreen", ""},
};

TEST(WindowSystem, ChoosesThePlatformAndSaysWhenNoneCanOpenADisplay) {
    for (const PlatformCase& c : kPlatformCases) {
        const QStringList arguments = Arguments(QString::fromLatin1(c.arguments));
        SCOPED_TRACE(arguments.join(u' ').toStdString() + " QT_QPA_PLATFORM=" +
                     (c.environment.qpaPlatform ? c.environment.qpaPlatform : "-") + " DISPLAY=" +
                     (c.environment.display ? c.environment.display : "-") + " WAYLAND_DISPLAY=" +
                     (c.environment.waylandDisplay ? c.environment.waylandDisplay : "-"));
        const QString platforms = app::PlatformsToTry(arguments, c.environment);
        EXPECT_EQ(platforms.toStdString(), c.platforms);
        EXPECT_EQ(app::MissingDisplay(platforms, arguments, c.environment), c.missing);
    }
}

}  // namespace
