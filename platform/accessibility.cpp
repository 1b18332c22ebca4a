// SPDX-License-Identifier: MIT
#include "platform/accessibility.h"

#include <QAccessibleWidget>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace platform {
namespace {

constexpr char kRoleProperty[] = "platform.accessibleRole";
constexpr char kHiddenProperty[] = "platform.accessibleHidden";

// A widget's accessible object with the role and visibility its properties ask for; names,
// descriptions, relations and children stay those of a plain widget.
class RoleAccessible final : public QAccessibleWidget {
public:
    RoleAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (widget()->property(kHiddenProperty).toBool()) state.invisible = true;
        return state;
    }
};

QAccessibleInterface* Factory(const QString& /*className*/, QObject* object) {
    if (!object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    const QVariant role = widget->property(kRoleProperty);
    if (!role.isValid()) return nullptr;
    return new RoleAccessible(widget, static_cast<QAccessible::Role>(role.toInt()));
}

// Qt asks the factories for every object the first time its accessible object is needed and
// keeps the answer, so one that was made before the widget asked for its role is dropped.
void Apply(QWidget* widget, QAccessible::Role role) {
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
    widget->setProperty(kRoleProperty, static_cast<int>(role));
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* current = QAccessible::queryAccessibleInterface(widget);
    if (current != nullptr && dynamic_cast<RoleAccessible*>(current) == nullptr) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
    }
}

}  // namespace

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
    Apply(widget, role);
}

void HideFromAccessibility(QWidget* widget) {
    widget->setProperty(kHiddenProperty, true);
    // The role of the widget's own class, only read through the factory now.
    QAccessibleInterface* current = QAccessible::queryAccessibleInterface(widget);
    Apply(widget, current != nullptr ? current->role() : QAccessible::StaticText);
}

QWidget* MakeAnnouncer(QWidget* parent, const QString& name) {
    auto* announcer = new QWidget(parent);
    announcer->setObjectName(name);
    announcer->setGeometry(0, 0, 0, 0);
    announcer->setFocusPolicy(Qt::NoFocus);
    announcer->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetAccessibleRole(announcer, QAccessible::Notification);
    announcer->hide();
    return announcer;
}

void Announce(QWidget* announcer, const QString& message) {
    announcer->hide();
    announcer->setAccessibleName(message);
    announcer->show();
}

}  // namespace platform
