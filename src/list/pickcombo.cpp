#include "pickcombo.h"

#include <QKeyEvent>
#include <QWheelEvent>

PickCombo::PickCombo(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this] { Q_EMIT picked(!m_stepping); });
}

void PickCombo::keyPressEvent(QKeyEvent *event)
{
    // Letters would pick an entry by its first character; the list is pick-only.
    if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        event->accept();
        return;
    }
    // Enter on the closed box takes the entry it shows, as a click in the list does.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier
        && currentIndex() >= 0) {
        event->accept();
        Q_EMIT activated(currentIndex());
        return;
    }
    // The keys that change the entry of the closed box step through the
    // list; opening it (Alt+Down, F4) leaves the choice to the list.
    m_stepping = true;
    QComboBox::keyPressEvent(event);
    m_stepping = false;
}

void PickCombo::wheelEvent(QWheelEvent *event)
{
    m_stepping = true;
    QComboBox::wheelEvent(event);
    m_stepping = false;
}
