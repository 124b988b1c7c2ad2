// The editor panel's History view: the changes of the opportunity being
// edited, and earlier values put back into the fields from them. What is
// put back is saved like any typing, and recorded as a restore.
#include "editorpanel.h"

#include "historydialog.h"
#include "historymodel.h"

#include <common/userprompts.h>

#include <QPushButton>
#include <QTableView>

void EditorPanel::ShowHistory()
{
    if (!isOpen() || m_isNew || m_editRecordKey.isEmpty())
        return;
    QList<HistoryEntry> entries;
    if (m_context.opportunities.history(m_editRecordKey, entries) != Vmx::Ok) {
        m_context.prompts.information(m_context.programTitle,
                                      tr("The history of this opportunity could not be read: %1")
                                          .arg(m_context.opportunities.errorText()));
        return;
    }
    HistoryModel model(FieldTexts([this](const QString &key) { return customerNameOf(key); }));
    model.setHistory(std::move(entries));
    HistoryDialog dialog(tr("Opportunity History"),
                         tr("&Changes to this opportunity, newest first:"), &model, window());
    dialog.setObjectName(QStringLiteral("HistoryView"));
    dialog
        .addCommand(tr("Put Back &Value"), QStringLiteral("PutBackValue"),
                    [&model](int row) { return model.canPutBack(row); })
        ->setToolTip(tr("Puts the selected field's value before that change into the editor"));
    dialog
        .addCommand(tr("Restore &Record"), QStringLiteral("RestoreRecord"),
                    [&model](int row) { return model.canRestoreRecord(row); })
        ->setToolTip(
            tr("Puts the whole opportunity as it was after the selected change into the editor"));
    dialog.setEmptyText(tr("No change of this opportunity is recorded."));
    const int answer = dialog.exec();
    // The keys come back to the editor, also where no window manager hands them back.
    window()->activateWindow();
    if (answer != QDialog::Accepted)
        return;
    const int row = dialog.chosenRow();
    if (row < 0)
        return;

    // Into the fields, not the file: the user sees the values and saves them
    // with Save Record, checked against the record as the editor read it.
    OpportunityForm shown = form();
    const QString when = HistoryTexts::whenText(model.entryOf(row).at);
    if (dialog.chosenCommand() == 0) {
        const HistoryField &field = model.fieldOf(row);
        OpportunityRecord earlier;
        earlier.setValue(field.field, field.before);
        if (field.field == 1)
            m_context.currentCustomerKey = earlier.customerKey;
        shown.showField(field.field, earlier, customerNameOf(earlier.customerKey));
        Q_EMIT told(
            tr("%1 is back in the editor as it was before the change of %2. Save Record stores it.")
                .arg(HistoryTexts::fieldCaption(field.field), when));
    } else {
        const OpportunityRecord earlier = model.recordAfter(row, m_buffer);
        m_context.currentCustomerKey = earlier.customerKey;
        shown.show(earlier, customerNameOf(earlier.customerKey));
        Q_EMIT told(tr("The opportunity as it was after the change of %1 is in the editor. Save "
                       "Record stores it.")
                        .arg(when));
    }
    showForm(shown);
    m_saveKind = ChangeKind::Restore();
}

QString EditorPanel::customerNameOf(const QString &customerKey) const
{
    if (const auto known = m_context.names.constFind(customerKey);
        known != m_context.names.constEnd())
        return *known;
    PhoneBookRecord entry;
    if (customerKey.isEmpty() || !m_context.phoneBook.read(customerKey, entry))
        return QString();
    return CustomerDisplayName(entry, m_context.options.displayOption);
}
