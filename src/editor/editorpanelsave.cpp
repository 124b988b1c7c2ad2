// The editor panel's save: the checks, the write, and the settling of a
// save that meets another user's change or delete.
#include "editorpanel.h"

#include "historytexts.h"
#include "picklistfield.h"
#include "savemerge.h"

#include <calendar/datecombo.h>
#include <common/userprompts.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>

void EditorPanel::SaveOpportunity()
{
    OpportunityForm f = form();
    const std::optional<OpportunityForm::Problem> problem = f.check();
    // The defaults ("Misc", "0.00") show in the fields even when a later check fails.
    if (m_projectId->currentText() != f.projectId)
        m_projectId->setEditText(f.projectId);
    if (m_dollar->text() != f.amount)
        m_dollar->setText(f.amount);
    if (problem) {
        refuse(problem->message, fieldWidget(problem->field));
        return;
    }

    QString customerKey = m_context.currentCustomerKey;
    if (choosingCustomer()) {
        customerKey = chosenCustomerKey(f.customer);
        if (customerKey.isEmpty()) {
            refuse(tr("\"%1\" is not in the telephone book. Choose the customer from the list "
                      "(Alt+Down opens it).")
                       .arg(f.customer),
                   m_customerChoice);
            return;
        }
    }
    if (!m_context.names.contains(customerKey)) {
        PhoneBookRecord entry;
        if (m_context.phoneBook.read(customerKey, entry) && !m_context.names.contains(entry.key))
            m_context.names.insert(entry.key, CustomerDisplayName(entry, m_context.options.displayOption));
    }
    OpportunityRecord record = f.record(customerKey, m_isNew ? QString() : m_buffer.spare);
    // A new record gets its key as it is inserted, so that another instance
    // saving at the same moment cannot take the same one; an edit rewrites its own.
    QString key = m_editRecordKey;
    int written = Vmx::Ok;
    if (key.isEmpty()) {
        written = m_context.opportunities.add(record, key);
    } else {
        // An edit replaces only the record as the editor read it; another
        // program's change or delete since then is the user's to settle.
        written = m_context.opportunities.update(key, record, m_buffer, m_saveKind);
        OpportunityRecord base = m_buffer;
        while (written == Vmx::Changed || written == Vmx::NotFound) {
            const std::optional<int> settled = settleConflict(written, key, record, base);
            if (!settled)
                return; // still editing: nothing typed is lost
            written = *settled;
        }
    }
    if (written == Vmx::NotYours) {
        // Another member's (handed over meanwhile, or a role changed): the
        // panel stays open with everything typed.
        refuseNotYours();
        return;
    }
    if (written != Vmx::Ok) {
        // Nothing is lost: the panel stays open with everything typed.
        m_context.prompts.information(
            m_context.programTitle,
            tr("The opportunity could not be saved: %1").arg(m_context.opportunities.errorText()));
        return;
    }
    m_buffer = record;
    m_shownForm = form(); // saved: nothing left unsaved
    Q_EMIT saved();
    if (m_isNew && m_context.options.remainTrans != u"No")
        return; // ready for the next one; the list is read at the next refresh
    m_isNew = false;
    m_editRecordKey.clear();
    stopWatching();
    hide();
    Q_EMIT closed(true);
}

namespace {

// A record field's text as the editor shows it.
QString shownText(const OpportunityForm &f, int field)
{
    switch (field) {
    case 1:
        return f.customer;
    case 2:
        return f.projectId;
    case 3:
        return f.status;
    case 4:
        return f.item;
    case 5:
        return f.comment;
    case 6:
        return f.saleDate;
    case 7:
        return f.qty;
    case 8:
        return f.unitPrice;
    case 9:
        return f.amount;
    default:
        return QString();
    }
}

} // namespace

std::optional<int> EditorPanel::settleConflict(int result, QString &key, OpportunityRecord &record,
                                               OpportunityRecord &base)
{
    OpportunityRecord stored;
    if (result == Vmx::NotFound || !m_context.opportunities.read(key, stored)) {
        const int choice = m_context.prompts.choose(
            m_context.programTitle,
            tr("Another user deleted this opportunity after you opened it.\n\n"
               "Save as New stores what you typed as a new opportunity; "
               "Go Back returns to the editor."),
            {tr("Save as New"), tr("Go Back")});
        if (choice != 0)
            return std::nullopt;
        key.clear();
        const int added = m_context.opportunities.add(record, key);
        if (added == Vmx::Ok)
            m_editRecordKey = key;
        return added;
    }
    // Changes to different fields merge without a question; a field both
    // changed is the user's to settle.
    SaveMerge merge = MergeSave(base, stored, record);
    if (!merge.conflicts.isEmpty()) {
        QList<HistoryEntry> history;
        m_context.opportunities.history(key, history); // who and when, where the file says
        auto shown = [this](const OpportunityRecord &r) {
            OpportunityForm f;
            f.show(r, m_context.names.value(r.customerKey));
            return f;
        };
        const OpportunityForm was = shown(base);
        const OpportunityForm theirs = shown(stored);
        const OpportunityForm mine = shown(record);
        QList<FieldConflict> fields;
        for (int field : std::as_const(merge.conflicts))
            fields.append({HistoryTexts::fieldCaption(field), shownText(was, field), shownText(theirs, field),
                           LastChangedBy(history, field), shownText(mine, field)});
        const std::optional<QList<bool>> keepMine = m_context.prompts.chooseFieldValues(
            m_context.programTitle,
            tr("Another user changed this opportunity after you opened it. Their changes and yours to "
               "other fields are both kept; these fields you both changed. Choose the value to keep "
               "for each."),
            fields);
        if (!keepMine)
            return std::nullopt; // still editing: nothing typed is lost
        merge.settle(stored, *keepMine);
        // What was typed and not kept stays at hand.
        QStringList dropped;
        for (int i = 0; i < fields.size(); ++i) {
            if (!keepMine->value(i, true))
                dropped << fields[i].field + QStringLiteral(": ") + fields[i].mine;
        }
        if (!dropped.isEmpty()) {
            QGuiApplication::clipboard()->setText(dropped.join(u'\n'));
            Q_EMIT told(tr("What you typed in the fields not kept is on the clipboard."));
        }
    }
    record = merge.merged;
    base = stored; // changed again meanwhile: the next merge starts from here
    // A restore that met another's change is still a restore.
    return m_context.opportunities.update(key, record, stored,
                                          m_saveKind.isEmpty() ? ChangeKind::Merge() : m_saveKind);
}
