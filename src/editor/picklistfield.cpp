#include "picklistfield.h"

#include "listfile.h"
#include "picklist.h"

#include <QKeyEvent>
#include <QLineEdit>

PickListField::PickListField(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // The text is what counts; leaving the field must not pick an entry for it.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
}

QStringList PickListField::entries() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list << itemText(i);
    return list;
}

void PickListField::setEntries(const QStringList &entries)
{
    const QString text = currentText();
    const int cursor = lineEdit()->cursorPosition();
    clear();
    addItems(entries);
    setCurrentIndex(-1);
    setEditText(text);
    lineEdit()->setCursorPosition(cursor);
}

void PickListField::load()
{
    QStringList list = ListFile::read(m_path);
    ListFile::sort(list);
    setEntries(list);
}

void PickListField::write()
{
    if (!m_path.isEmpty())
        ListFile::write(m_path, entries());
}

bool PickListField::learn()
{
    QStringList list = entries();
    if (!PickList::AddIfNew(list, currentText()))
        return false;
    setEntries(list);
    write();
    return true;
}

void PickListField::forget()
{
    QStringList list = entries();
    if (PickList::RemoveFirst(list, currentText()))
        setEntries(list);
    write(); // written even when nothing matched
}

void PickListField::showPopup()
{
    load();
    QComboBox::showPopup();
}

void PickListField::keyPressEvent(QKeyEvent *event)
{
    // The keys reach the combo box (its line edit's focus proxy) first.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        learn();
    else if (event->key() == Qt::Key_Delete)
        forget();
    QComboBox::keyPressEvent(event);
}

void PickListField::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // A popup of our own list is not leaving the field, and switching to
    // another program is not either: a half-typed entry is not learnt then.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
        learn();
        Q_EMIT focusLost();
    }
}
