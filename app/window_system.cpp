// SPDX-License-Identifier: MIT
#include "app/window_system.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QMessageLogContext>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/wayland_seat.h"

using namespace Qt::Literals::StringLiterals;

namespace app {

namespace {

bool IsSet(const char* value) {
    return value != nullptr && value[0] != '\0';
}

// The value after Qt's own -platform or -display (also spelled with two dashes), as
// QGuiApplication reads it; empty when the argument is not there.
QString QtArgument(const QStringList& arguments, QStringView name) {
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        QStringView word = arguments[i];
        if (word.startsWith(u"--")) word = word.mid(1);
        if (word.size() == name.size() + 1 && word.startsWith(u'-') && word.mid(1) == name) {
            return arguments[i + 1];
        }
    }
    return {};
}

// Each entry of a platform list, without its options ("xcb:nograb" is xcb), is a platform
// that needs a display: X11 or Wayland.
bool EveryPlatformNeedsADisplay(const QString& platforms) {
    if (platforms.isEmpty()) return true;  // Qt's own choice is X11 or Wayland
    for (const QString& entry : platforms.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0);
        if (!name.startsWith(u"xcb") && !name.startsWith(u"wayland")) return false;
    }
    return true;
}

// Qt's messages while the platform starts. They are held, not printed: a start that fails
// says why in one line of its own, and a start that succeeds passes them on to Qt's handler,
// except the plugin loader's report of the platforms it tried before the one that worked.
// Qt's message handler is a plain function, so the start's messages live in one place for
// the time of the start.
struct HeldMessage {
    QtMsgType type;
    bool fromPluginLoader;
    QString text;
};
QList<HeldMessage>* heldMessages = nullptr;

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const bool fromPluginLoader =
        context.category != nullptr && std::strcmp(context.category, "qt.qpa.plugin") == 0;
    if (type != QtFatalMsg) {
        heldMessages->append({type, fromPluginLoader, text});
        return;
    }
    // The connection error comes before the plugin loader's words about it.
    QString reason = text;
    for (const HeldMessage& held : *heldMessages) {
        if (!held.fromPluginLoader) {
            reason = held.text;
            break;
        }
    }
    std::fprintf(stderr, "moneysock: cannot open a display: %s\n",
                 reason.trimmed().toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

QString PlatformsToTry(const QStringList& arguments, const WindowSystemEnvironment& environment) {
    if (const QString given = QtArgument(arguments, u"platform"); !given.isEmpty()) return given;
    if (IsSet(environment.qpaPlatform)) return QString::fromLocal8Bit(environment.qpaPlatform);
    // Qt 6.4 keeps to X11 on some Wayland desktops; the program runs natively wherever the
    // session has a Wayland display, and on X11 when the Wayland plugin is not installed.
    if (IsSet(environment.waylandDisplay)) return u"wayland;xcb"_s;
    return {};
}

std::string MissingDisplay(const QString& platforms, const QStringList& arguments,
                           const WindowSystemEnvironment& environment) {
    if (!EveryPlatformNeedsADisplay(platforms)) return {};
    if (IsSet(environment.display) || IsSet(environment.waylandDisplay)) return {};
    if (!QtArgument(arguments, u"display").isEmpty()) return {};
    return "DISPLAY and WAYLAND_DISPLAY are not set";
}

namespace {

// The platforms to hand to Qt once it is clear that one of them can open a display, or the
// reason why none can. A Wayland compositor without a seat would make Qt 6.4's Wayland client
// crash at the first focused entry box; X11 (through the compositor's X server) is the way
// in where the list offers it. (An unknown answer is no reason to refuse.)
struct Reachable {
    QString platforms;
    std::string unreachable;
};
Reachable ReachablePlatforms(const QStringList& arguments,
                             const WindowSystemEnvironment& environment) {
    const QString platforms = PlatformsToTry(arguments, environment);
    if (std::string missing = MissingDisplay(platforms, arguments, environment); !missing.empty())
        return {{}, std::move(missing)};
    if (!platforms.startsWith(u"wayland") || WaylandCompositorHasSeat() != false) {
        return {platforms, {}};
    }
    const QStringList x11 = platforms.split(u';', Qt::SkipEmptyParts).filter(u"xcb"_s);
    // The -platform argument outranks the environment, so it cannot be narrowed down.
    if (x11.isEmpty() || !IsSet(environment.display) ||
        !QtArgument(arguments, u"platform").isEmpty()) {
        return {{}, "the Wayland compositor offers no seat (no keyboard and no pointer)"};
    }
    return {x11.join(u';'), {}};
}

// QApplication on the platforms in QT_QPA_PLATFORM, with Qt's messages held meanwhile.
std::unique_ptr<QApplication> StartQt(int& argc, char** argv) {
    QList<HeldMessage> held;
    heldMessages = &held;
    const QtMessageHandler previous = qInstallMessageHandler(HoldStartMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    heldMessages = nullptr;
    const QMessageLogContext noContext;
    for (const HeldMessage& message : held) {
        if (!message.fromPluginLoader) qt_message_output(message.type, noContext, message.text);
    }
    return application;
}

}  // namespace

std::unique_ptr<QApplication> OpenWindowSystem(int& argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    const WindowSystemEnvironment environment{
        std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")};
    const Reachable reachable = ReachablePlatforms(arguments, environment);
    if (!reachable.unreachable.empty()) {
        std::fprintf(stderr, "moneysock: cannot open a display: %s\n",
                     reachable.unreachable.c_str());
        return nullptr;
    }
    // The choice reaches Qt through its own variable; a -platform argument already has.
    if (!reachable.platforms.isEmpty() && QtArgument(arguments, u"platform").isEmpty())
        qputenv("QT_QPA_PLATFORM", reachable.platforms.toLocal8Bit());
    return StartQt(argc, argv);
}

}  // namespace app
