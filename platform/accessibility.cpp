// SPDX-License-Identifier: MIT
#include "platform/accessibility.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <QVariant>
#include <QWidget>

#include "platform/accessible_box.h"
#include "platform/accessible_calendar.h"

namespace platform {
namespace {

constexpr char kRoleProperty[] = "platform.accessibleRole";
constexpr char kHiddenProperty[] = "platform.accessibleHidden";
constexpr char kCheckableProperty[] = "platform.accessibleCheckable";
constexpr char kBoxProperty[] = "platform.accessibleBox";
constexpr char kCalendarProperty[] = "platform.accessibleCalendar";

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

// A checkable menu entry. Qt's own menu entry reports its check mark but not that it can carry
// one, and its AT-SPI bridge knows no check menu item. This one is a menu item that says both
// (Qt 6.4's bridge passes the check mark on to screen readers, not that it can carry one). It
// must stay a menu item: Qt's menu gives only its menu items and separators a place among its
// children, and a screen reader passes over an entry that has none.
class CheckableEntry final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit CheckableEntry(QAction* action) : action_(action) {}

    bool isValid() const override { return !action_.isNull() && Menu() != nullptr; }
    QObject* object() const override { return action_.data(); }
    QWindow* window() const override {
        const QAccessibleInterface* menu = parent();
        return menu != nullptr ? menu->window() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(Menu());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QString text(QAccessible::Text kind) const override {
        if (action_.isNull()) return {};
        switch (kind) {
            case QAccessible::Name:
                return QString(action_->text()).remove(u'&');
            case QAccessible::Accelerator:
                return action_->shortcut().toString(QKeySequence::NativeText);
            default:
                return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const QMenu* menu = Menu();
        if (menu == nullptr || !menu->isVisible()) return {};
        const QRect place = menu->actionGeometry(action_.data());
        return {menu->mapToGlobal(place.topLeft()), place.size()};
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        const QMenu* menu = Menu();
        state.checkable = true;
        state.checked = !action_.isNull() && action_->isChecked();
        state.disabled = action_.isNull() || !action_->isEnabled();
        state.invisible = menu == nullptr || !menu->isVisible() || !action_->isVisible();
        state.focusable = true;
        state.focused = menu != nullptr && menu->activeAction() == action_.data();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& name) override {
        if (name == toggleAction() && !action_.isNull()) action_->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QMenu* Menu() const {
        if (action_.isNull()) return nullptr;
        for (QObject* holder : action_->associatedObjects()) {
            if (auto* menu = qobject_cast<QMenu*>(holder)) return menu;
        }
        return nullptr;
    }

    QPointer<QAction> action_;
};

QAccessibleInterface* Factory(const QString& /*className*/, QObject* object) {
    if (auto* action = qobject_cast<QAction*>(object)) {
        return action->property(kCheckableProperty).toBool() ? new CheckableEntry(action) : nullptr;
    }
    if (auto* box = qobject_cast<QLineEdit*>(object)) {
        return box->property(kBoxProperty).toBool() ? new AccessibleBox(box) : nullptr;
    }
    if (auto* grid = qobject_cast<QTableView*>(object)) {
        auto* calendar = grid->property(kCalendarProperty).value<QCalendarWidget*>();
        if (calendar != nullptr) return new AccessibleCalendarGrid(grid, calendar);
    }
    if (!object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    const QVariant role = widget->property(kRoleProperty);
    if (!role.isValid()) return nullptr;
    return new RoleAccessible(widget, static_cast<QAccessible::Role>(role.toInt()));
}

void InstallFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
}

// Qt asks the factories for every object the first time its accessible object is needed and
// keeps the answer, so one that was made before the object asked for its own is dropped.
template <class Own>
void Renew(QObject* object) {
    QAccessibleInterface* current = QAccessible::queryAccessibleInterface(object);
    if (current != nullptr && dynamic_cast<Own*>(current) == nullptr) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
    }
}

void Apply(QWidget* widget, QAccessible::Role role) {
    InstallFactory();
    widget->setProperty(kRoleProperty, static_cast<int>(role));
    Renew<RoleAccessible>(widget);
}

}  // namespace

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
    Apply(widget, role);
}

void HideFromAccessibility(QWidget* widget) {
    widget->setProperty(kHiddenProperty, true);
    // It keeps the role of its class; only its visibility changes.
    QAccessibleInterface* current = QAccessible::queryAccessibleInterface(widget);
    Apply(widget, current != nullptr ? current->role() : QAccessible::StaticText);
}

void ExposeCheckable(QAction* entry) {
    InstallFactory();
    entry->setProperty(kCheckableProperty, true);
    Renew<CheckableEntry>(entry);
}

void ExposeBox(QLineEdit* box) {
    InstallFactory();
    box->setProperty(kBoxProperty, true);
    Renew<AccessibleBox>(box);
    // Qt reports a box's caret the first time it moves, which is otherwise when the box first
    // takes the focus, just before the focus itself; a screen reader then follows the caret
    // quietly and drops the focus as old news. Placing the caret now reports it while nobody
    // listens.
    box->setCursorPosition(box->cursorPosition());
}

void ExposeCalendar(QCalendarWidget* calendar) {
    InstallFactory();
    // The grid of days is the calendar's one table view.
    auto* grid = calendar->findChild<QTableView*>();
    if (grid == nullptr) return;
    grid->setProperty(kCalendarProperty, QVariant::fromValue(calendar));
    Renew<AccessibleCalendarGrid>(grid);
    TellFocusedDay(grid);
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
