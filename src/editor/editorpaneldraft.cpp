// The editor panel's way out and back in: closing without saving, the
// drafts kept of unsaved typing, and the customer chosen in the panel when
// the list shows every prospect.
#include "editorpanel.h"

#include "picklistfield.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

std::optional<EditorDraft> EditorPanel::draft() const
{
    if (!isOpen())
        return std::nullopt;
    const OpportunityForm typed = form();
    if (typed == m_shownForm)
        return std::nullopt;
    EditorDraft draft;
    draft.recordKey = m_isNew ? QString() : m_editRecordKey;
    draft.customerKey = choosingCustomer() ? chosenCustomerKey(typed.customer) : m_context.currentCustomerKey;
    draft.form = typed;
    if (!m_isNew)
        draft.asRead = m_buffer;
    return draft;
}

void EditorPanel::openDraft(const EditorDraft &draft, const QStringList &projectIds)
{
    Q_EMIT opening();
    m_isNew = draft.isNew();
    m_editRecordKey = draft.recordKey;
    // A new one whose customer was not chosen yet is chosen again.
    const bool choosing = m_isNew && (draft.customerKey.isEmpty() || draft.form.customer == u"~All~");
    if (!choosing)
        m_context.currentCustomerKey = draft.customerKey;
    m_newCustomerText = choosing ? QStringLiteral("~All~") : draft.form.customer;
    // The record as it was read then: saving checks it against the file as
    // it is now, and asks when someone changed or deleted it meanwhile.
    m_buffer = draft.asRead;
    showPanel(projectIds);
    showForm(draft.form);
    (choosingCustomer() ? static_cast<QWidget *>(m_customerChoice) : m_projectId)->setFocus();
    Q_EMIT opened(m_isNew);
}

bool EditorPanel::reopenDropped(const QStringList &projectIds)
{
    const std::optional<EditorDraft> kept = EditorDraft::load(m_context.dataPath);
    if (!kept || !kept->dropped)
        return false;
    // In the editor again: kept anew only if dropped again.
    EditorDraft::discard(m_context.dataPath);
    openDraft(*kept, projectIds);
    return true;
}

void EditorPanel::CloseEditor()
{
    // Escape is one key away from losing a whole entry: what was typed is
    // kept, to be reopened from the Edit menu until the next draft.
    if (std::optional<EditorDraft> dropped = draft()) {
        dropped->dropped = true;
        dropped->save(m_context.dataPath);
        Q_EMIT droppedTypingKept();
    }
    m_isNew = false;
    m_editRecordKey.clear();
    m_saveKind.clear();
    stopWatching();
    // The field the focus leaves as the panel hides learns nothing. The
    // focus leaves now: a hidden field would keep it until the window
    // moves it on, and learn then.
    for (PickListField *field : {m_status, m_itemCode, m_rate})
        field->holdLearning(true);
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    hide();
    for (PickListField *field : {m_status, m_itemCode, m_rate})
        field->holdLearning(false);
    Q_EMIT closed(false);
}

void EditorPanel::showCustomerChoice(bool choosing)
{
    if (choosing) {
        QList<CustomerListEntry> customers = m_context.phoneBook.customerList(
            QLatin1String(PhoneBook::OverlayAll), m_context.options.displayOption);
        std::stable_sort(customers.begin(), customers.end(), [](const auto &a, const auto &b) {
            return a.displayName.compare(b.displayName, Qt::CaseInsensitive) < 0;
        });
        m_customerChoice->clear();
        for (const CustomerListEntry &entry : std::as_const(customers))
            m_customerChoice->addItem(entry.displayName, customerKeyText(entry.key));
        m_customerChoice->setCurrentIndex(-1);
        m_customerChoice->setEditText(QString());
    }
    m_customerChoice->setVisible(choosing);
    m_phoneList->setVisible(!choosing);
    m_customerCaption->setBuddy(choosing ? static_cast<QWidget *>(m_customerChoice) : m_phoneList);
}

bool EditorPanel::choosingCustomer() const
{
    return !m_customerChoice->isHidden();
}

QString EditorPanel::chosenCustomerKey(const QString &name) const
{
    if (name.isEmpty())
        return QString();
    const int exact = m_customerChoice->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    const int found = exact >= 0 ? exact : m_customerChoice->findText(name, Qt::MatchFixedString);
    return found >= 0 ? m_customerChoice->itemData(found).toString() : QString();
}
