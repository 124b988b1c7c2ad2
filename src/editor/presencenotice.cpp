/*
 * Makes the editor's presence label an accessibility alert. On the first label built, a factory is
 * installed that gives each PresenceNotice an accessible with the alert role, named by the label's
 * text. tell() hides the label, sets the text and shows it again, raising an Alert event each time
 * the text changes.
 */
#include "presencenotice.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace
{

// An alert: what a screen reader presents by itself when it appears.
class AccessiblePresenceNotice : public QAccessibleWidget
{
public:
    explicit AccessiblePresenceNotice(QWidget *notice)
        : QAccessibleWidget(notice, QAccessible::AlertMessage)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *accessiblePresenceNotice(const QString &className, QObject *object)
{
    if (className == u"PresenceNotice" && object && object->isWidgetType())
        return new AccessiblePresenceNotice(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

PresenceNotice::PresenceNotice(QWidget *parent) : QLabel(parent)
{
    // A static's initializer runs once per process, so building more labels never installs the
    // factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(accessiblePresenceNotice);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("PresenceNotice"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void PresenceNotice::tell(const QString &text)
{
    // Nothing happens when the text is unchanged and the visibility already fits it (hidden for
    // empty, shown otherwise), so telling the same line again is not heard twice.
    if (text == this->text() && isHidden() == text.isEmpty())
        return;
    // Hidden and shown again: the alert appears anew, and is presented again.
    hide();
    setText(text);
    setAccessibleName(text);
    if (text.isEmpty())
        return;
    show();
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
