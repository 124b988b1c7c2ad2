#include "picklistfield.h"

#include "listfile.h"
#include "picklist.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

PickListField::PickListField(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // The text is what counts; leaving the field must not pick an entry for it.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    // An entry chosen from the list shows whole and selected, as Tab shows
    // it: Delete then means the entry, not a character of it.
    connect(this, &QComboBox::activated, this, [this] { lineEdit()->selectAll(); });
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
    const int selectionStart = lineEdit()->selectionStart();
    const int selectionLength = int(lineEdit()->selectedText().size());
    clear();
    addItems(entries);
    setCurrentIndex(-1);
    setEditText(text);
    if (selectionStart >= 0 && selectionLength > 0)
        lineEdit()->setSelection(selectionStart, selectionLength);
    else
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
    const QString text = currentText();
    if (PickList::RemoveFirst(list, text)) {
        setEntries(list);
        m_forgotten.append(text);
        write();
        Q_EMIT forgotten(text);
        return;
    }
    write(); // written even when nothing matched
}

bool PickListField::restoreForgotten()
{
    if (m_forgotten.isEmpty())
        return false;
    const QString entry = m_forgotten.takeLast();
    QStringList list = entries();
    if (PickList::AddIfNew(list, entry)) {
        setEntries(list);
        write();
    }
    Q_EMIT restored(entry);
    return true;
}

bool PickListField::entryIsSelected() const
{
    // Selected text that is no entry is deleted as text.
    const QLineEdit *edit = lineEdit();
    return !edit->text().isEmpty() && edit->selectedText() == edit->text() &&
           findText(edit->text(), Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
}

void PickListField::showPopup()
{
    load();
    QComboBox::showPopup();
}

void PickListField::keyPressEvent(QKeyEvent *event)
{
    // The keys reach the combo box (its line edit's focus proxy) first.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        learn();
    } else if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier &&
               entryIsSelected()) {
        // The text stays as it was: the entry, selected, goes from the list only.
        forget();
        event->accept();
        return;
    } else if (event->matches(QKeySequence::Undo) && !m_forgotten.isEmpty() &&
               (currentText() == m_forgotten.last() || !lineEdit()->isUndoAvailable())) {
        // Undoes the forgetting when nothing was typed since.
        restoreForgotten();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void PickListField::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // A popup of our own list is not leaving the field, and switching to
    // another program is not either: a half-typed entry is not learnt then.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // Nor is leaving for Cancel, or the panel closing unsaved: what was
    // typed there is being thrown away, not offered for next time.
    QWidget *to = QApplication::focusWidget();
    const bool unlearnt = m_learningHeld || (to && m_unlearntTargets.contains(to));
    if (!unlearnt)
        learn();
    Q_EMIT focusLost();
}
