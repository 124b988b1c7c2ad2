/*
 * Replaces Qt's accessible interface for every QComboBox through a factory that
 * installAccessibleCombos registers. ComboAccessible reads everything live from the box it wraps.
 * Its children are the item view and, for an editable box, the line edit. Its name and value are
 * the shown text, and its actions open or close the pop-up, with a focus action added.
 */
#include "accessiblecombo.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>

namespace {

class ComboAccessible : public QAccessibleWidget
{
public:
    explicit ComboAccessible(QComboBox *combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QComboBox *combo() const { return static_cast<QComboBox *>(object()); }

    // The list of items first, then the line edit of an editable box.
    int childCount() const override { return combo()->isEditable() && combo()->lineEdit() ? 2 : 1; }

    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        // Index 1 exists only for an editable box, matching childCount; a read-only box answers
        // only index 0, the item view.
        if (index == 1 && combo()->isEditable())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == combo()->view())
            return 0;
        if (combo()->isEditable() && child->object() == combo()->lineEdit())
            return 1;
        return -1;
    }

    // Only the line edit is hit-tested. Since x and y are global screen coordinates, they are
    // mapped into the line edit before the test; any other point, the list included, yields no
    // child.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (combo()->isEditable() && combo()->lineEdit()
            && combo()->lineEdit()->rect().contains(combo()->lineEdit()->mapFromGlobal(QPoint(x, y))))
            return child(1);
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        QString text;
        switch (t) {
        case QAccessible::Name: // the shown text, as Qt names a box on Linux
        case QAccessible::Value:
            // An editable box speaks what is typed in its line edit, which can differ from the
            // current item's text.
            text = combo()->isEditable() && combo()->lineEdit() ? combo()->lineEdit()->text() : combo()->currentText();
            break;
        case QAccessible::Accelerator:
            // The Down key opens the pop-up, so it is given as the accelerator, in the platform's
            // own notation.
            text = QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
            break;
        default:
            break;
        }
        // An empty box is heard by its accessible name (Presets, say).
        return text.isEmpty() ? QAccessibleWidget::text(t) : text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Expanded exactly while the pop-up's item view is shown, which doAction toggles.
        s.expandable = true;
        s.expanded = combo()->view()->isVisible();
        s.editable = combo()->isEditable();
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names{showMenuAction(), pressAction()};
        // The focus action is offered only when the box can take focus: enabled, and with a focus
        // policy other than NoFocus.
        if (combo()->isEnabled() && combo()->focusPolicy() != Qt::NoFocus)
            names.append(setFocusAction());
        return names;
    }

    QString localizedActionDescription(const QString &name) const override
    {
        if (name == showMenuAction() || name == pressAction())
            return QComboBox::tr("Open the combo box selection popup");
        return QAccessibleWidget::localizedActionDescription(name);
    }

    void doAction(const QString &name) override
    {
        // Both actions toggle: a visible pop-up is hidden and a hidden one is shown.
        if (name == showMenuAction() || name == pressAction()) {
            if (combo()->view()->isVisible())
                combo()->hidePopup();
            else
                combo()->showPopup();
        } else {
            QAccessibleWidget::doAction(name); // the focus
        }
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *combos(const QString &, QObject *object)
{
    // Any other object gets nullptr, which leaves it to other factories or to Qt's default
    // interface.
    if (auto *combo = qobject_cast<QComboBox *>(object))
        return new ComboAccessible(combo);
    return nullptr;
}

} // namespace

void installAccessibleCombos()
{
    // The static flag stops repeated calls from registering the same factory again.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(combos);
        installed = true;
    }
}
