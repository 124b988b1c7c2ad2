// The main window's way back to deleted opportunities: the folder's history
// lists them, whichever window deleted them, and one chosen is put back.
#include "report.h"

#include <common/userprompts.h>
#include <editor/editorpanel.h>
#include <editor/historydialog.h>
#include <list/deletedopportunities.h>
#include <list/gridmodel.h>
#include <list/gridview.h>

#include <QPushButton>

bool Report::canRestoreDeleted()
{
    const OpportunityFile &file = m_session.files.opportunities;
    return file.isOpen() && file.hasHistory() && !file.isReadOnly();
}

void Report::RestoreDeletedOpportunity()
{
    if (m_editor->isOpen() || !canRestoreDeleted())
        return;
    OpportunityFile &file = m_session.files.opportunities;
    QList<HistoryEntry> deleted;
    if (file.deletedRecords(deleted) != Vmx::Ok) {
        m_prompts.information(
            m_session.programTitle,
            tr("The deleted opportunities could not be read: %1").arg(file.errorText()));
        return;
    }
    DeletedModel model(FieldTexts([this](const QString &key) { return customerName(key); }));
    model.setDeleted(std::move(deleted));
    HistoryDialog dialog(tr("Deleted Opportunities"),
                         tr("&Opportunities deleted in this folder, newest first:"), &model, this);
    dialog.setObjectName(QStringLiteral("DeletedList"));
    dialog.addCommand(tr("&Restore"), QStringLiteral("RestoreDeleted"), [](int) { return true; })
        ->setToolTip(tr("Puts the selected opportunity back in the list"));
    dialog.setEmptyText(tr("No deleted opportunity is kept in this folder's history."));
    const int answer = dialog.exec();
    // The keys come back to the list, also where no window manager hands them back.
    activateWindow();
    if (answer != QDialog::Accepted || dialog.chosenRow() < 0)
        return;
    const int row = dialog.chosenRow();
    const QString what =
        tr("%1, %2").arg(model.index(row, DeletedModel::Customer).data().toString(),
                         model.index(row, DeletedModel::Item).data().toString());
    const RestoredOpportunity restored = RestoreDeleted(file, model.entryOf(row));
    if (restored.result != Vmx::Ok) {
        m_prompts.information(
            m_session.programTitle,
            tr("The opportunity could not be restored: %1").arg(file.errorText()));
        RefreshList(false);
        return;
    }
    // A change since the last delete: Undo Delete would no longer put back what it says.
    setUndoable({});
    RefreshList(false);
    // On the restored opportunity, when the list shows it.
    for (int gridRow = 1; gridRow < m_grid->gridRowCount() - 1; ++gridRow) {
        if (m_grid->cellText(gridRow, GridModel::RecordRef).section(u'|', 0, 0) ==
            restored.recordKey) {
            m_gridView->moveTo(gridRow, m_grid->currentColumn());
            break;
        }
    }
    sayStatus(
        restored.newKey
            ? tr("Restored %1 as a new opportunity: another one has its old key now.").arg(what)
            : tr("Restored %1.").arg(what));
}
