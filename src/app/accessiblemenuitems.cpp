/*
 * Gives each checkable menu item without a submenu its own accessible interface, made by a factory
 * that installAccessibleMenuItems registers. CheckableMenuItem answers role, name, state, geometry
 * and its toggle action from the action and the menu it sits in. Both are held by QPointer, so
 * once either is destroyed, isValid fails and every query answers empty.
 */
#include "accessiblemenuitems.h"

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPointer>

namespace {

class CheckableMenuItem : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    CheckableMenuItem(QAction *action, QMenu *menu) : m_action(action), m_menu(menu) {}

    bool isValid() const override { return m_action && m_menu; }
    QObject *object() const override { return m_action; }
    QWindow *window() const override { return m_menu ? m_menu->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_menu.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override
    {
        const QActionGroup *group = isValid() ? m_action->actionGroup() : nullptr;
        // An exclusion policy other than None means one of the group is chosen, so the item is a
        // radio button. An ungrouped action, or one in a group without exclusion, is a check box.
        return group && group->exclusionPolicy() != QActionGroup::ExclusionPolicy::None ? QAccessible::RadioButton
                                                                                        : QAccessible::CheckBox;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name: {
            // The caption without its access key's mark ("&&" is an ampersand).
            QString caption = m_action->text();
            // The doubled ampersand is parked on a control character so that removing the single
            // access-key marks spares it: "Sort &Up && Down" becomes "Sort Up & Down".
            caption.replace(QLatin1String("&&"), QStringLiteral("\u0001"));
            caption.remove(u'&');
            return caption.replace(u'\u0001', u'&');
        }
        case QAccessible::Accelerator:
            return m_action->shortcut().toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid() || !m_menu->isVisible())
            return {};
        // actionGeometry is in the menu's own coordinates, so the top left is mapped to the screen
        // to give a global rectangle.
        const QRect place = m_menu->actionGeometry(m_action);
        return QRect(m_menu->mapToGlobal(place.topLeft()), place.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        // Invisible when the menu is closed or the action itself is hidden.
        s.invisible = !m_menu->isVisible() || !m_action->isVisible();
        s.disabled = !m_action->isEnabled();
        s.focused = m_menu->activeAction() == m_action;
        s.checkable = true;
        s.checked = m_action->isChecked();
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    // QAccessibleActionInterface: a press toggles it, as a click does.
    QStringList actionNames() const override
    {
        return isValid() && m_action->isEnabled() ? QStringList{toggleAction()} : QStringList();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &name) override
    {
        // A toggle and a plain press are both accepted, and trigger acts as a click does; a
        // disabled item ignores both.
        if (isValid() && m_action->isEnabled() && (name == toggleAction() || name == pressAction()))
            m_action->trigger();
    }

private:
    QPointer<QAction> m_action;
    QPointer<QMenu> m_menu;
};

QAccessibleInterface *checkableMenuItems(const QString &, QObject *object)
{
    auto *action = qobject_cast<QAction *>(object);
    // Submenu entries and plain commands are left to Qt's default interface.
    if (!action || !action->isCheckable() || action->menu())
        return nullptr;
    // The action's first associated menu becomes the item's parent; an action in no menu gets no
    // interface.
    for (QObject *owner : action->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(owner))
            return new CheckableMenuItem(action, menu);
    }
    return nullptr;
}

} // namespace

void installAccessibleMenuItems()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(checkableMenuItems);
        installed = true;
    }
}
