#include "accessiblecombo.h"

#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace {

// A combo box named by its caption (its accessible name); its text is the
// value. The children (the line edit of an editable one) are the widget's own.
class CaptionedComboAccessible : public QAccessibleWidget
{
public:
    explicit CaptionedComboAccessible(QComboBox *combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QComboBox *combo() const { return static_cast<QComboBox *>(object()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return combo()->accessibleName();
        case QAccessible::Value:
            return combo()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override
    {
        return {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()};
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == QAccessibleActionInterface::showMenuAction()
            || actionName == QAccessibleActionInterface::pressAction())
            combo()->showPopup();
    }
};

QAccessibleInterface *captionedCombos(const QString &, QObject *object)
{
    auto *combo = qobject_cast<QComboBox *>(object);
    if (combo && !combo->accessibleName().isEmpty())
        return new CaptionedComboAccessible(combo);
    return nullptr;
}

} // namespace

void installAccessibleCombos()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(captionedCombos);
        installed = true;
    }
}
