// SPDX-License-Identifier: MIT
#include "platform/single_window.h"

#include <QApplication>
#include <QByteArray>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <system_error>

using namespace Qt::Literals::StringLiterals;

namespace platform {

namespace {

// The desktop's own interface for activating a running application (the one a launcher uses
// for a D-Bus activatable program), at the object path that mirrors the name.
constexpr char16_t kInterface[] = u"org.freedesktop.Application";
constexpr char16_t kActivate[] = u"Activate";
// A copy that is still starting answers once its window is up; one that never answers is
// not waited for beyond this.
constexpr int kAnswerTimeoutMs = 20000;

QString ObjectPath(const QString& busName) {
    return u'/' + QString(busName).replace(u'.', u'/');
}

// The launcher's token for this start: the window that comes to the front is the user's
// answer to it, so the desktop lets it take the focus.
QVariantMap PlatformData() {
    QVariantMap data;
    if (const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN"); !token.isEmpty())
        data.insert(u"activation-token"_s, QString::fromUtf8(token));
    if (const QByteArray id = qgetenv("DESKTOP_STARTUP_ID"); !id.isEmpty())
        data.insert(u"desktop-startup-id"_s, QString::fromUtf8(id));
    return data;
}

// The window to bring forward: the main window while it is open, else any other open one.
QWidget* OpenWindow(QWidget* main) {
    if (main != nullptr && main->isVisible()) return main;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isWindow()) return window;
    }
    return nullptr;
}

void BringToFront(QWidget& window, const QVariantMap& platformData) {
    // Qt's Wayland client hands this token to the compositor with the next activation.
    if (const QString token = platformData.value(u"activation-token"_s).toString();
        !token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    if (window.isMinimized()) {
        window.showNormal();
    } else {
        window.show();
    }
    window.raise();
    window.activateWindow();
}

}  // namespace

QString LedgerBusName(const QString& appId, const std::filesystem::path& directory) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(directory, error);
    if (error) resolved = directory.lexically_normal();
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(resolved.string()),
                                                       QCryptographicHash::Sha256)
                                  .toHex()
                                  .left(32);
    return appId + u".Ledger_"_s + QString::fromLatin1(digest);
}

bool ActivateOpenLedger(const QString& appId, const std::filesystem::path& directory) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    const QString name = LedgerBusName(appId, directory);
    QDBusMessage call = QDBusMessage::createMethodCall(
        name, ObjectPath(name), QString::fromUtf16(kInterface), QString::fromUtf16(kActivate));
    call << PlatformData();
    const QDBusMessage reply = bus.call(call, QDBus::Block, kAnswerTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// The object behind the name. A virtual object answers the one call by hand, which needs
// neither an adaptor class nor generated code.
class LedgerWindowService::Answer final : public QDBusVirtualObject {
public:
    explicit Answer(QString name) : name_(std::move(name)) {}

    [[nodiscard]] const QString& Name() const { return name_; }
    void SetWindow(QWidget* window) { window_ = window; }

    QString introspect(const QString&) const override {
        return uR"(<interface name="org.freedesktop.Application">
  <method name="Activate"><arg type="a{sv}" name="platform_data" direction="in"/></method>
</interface>
)"_s;
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QString::fromUtf16(kInterface) ||
            message.member() != QString::fromUtf16(kActivate)) {
            return false;
        }
        const QVariantMap platformData =
            message.arguments().isEmpty() ? QVariantMap{} : message.arguments().front().toMap();
        if (QWidget* window = OpenWindow(window_)) BringToFront(*window, platformData);
        connection.send(message.createReply());
        return true;
    }

private:
    QString name_;
    QPointer<QWidget> window_;
};

LedgerWindowService::LedgerWindowService(const QString& appId,
                                         const std::filesystem::path& directory) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    auto answer = std::make_unique<Answer>(LedgerBusName(appId, directory));
    if (!bus.registerVirtualObject(ObjectPath(answer->Name()), answer.get())) return;
    const auto owned =
        bus.interface()->registerService(answer->Name(), QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (owned.value() != QDBusConnectionInterface::ServiceRegistered) {
        bus.unregisterObject(ObjectPath(answer->Name()));
        return;
    }
    answer_ = std::move(answer);
}

LedgerWindowService::~LedgerWindowService() {
    if (!answer_) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(answer_->Name());
    bus.unregisterObject(ObjectPath(answer_->Name()));
}

void LedgerWindowService::SetWindow(QWidget* window) {
    if (answer_) answer_->SetWindow(window);
}

}  // namespace platform
