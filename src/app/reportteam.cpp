// The main window on a team's server folder: a manager's hand-over of
// opportunities from the list.
#include "report.h"

#include <common/userprompts.h>
#include <editor/handover.h>
#include <list/gridmodel.h>
#include <list/gridview.h>
#include <list/rowcommands.h>

#include <QAction>

// Hand-over needs the opportunity file open with owners, the team's manager flag set, and the file
// not read-only.
bool Report::canHandOver() const
{
    const OpportunityFile &file = m_session.files.opportunities;
    return file.isOpen() && file.hasOwners() && file.team().manager && !file.isReadOnly();
}

void Report::HandOverSelected()
{
    if (!canHandOver())
        return;
    const QList<int> rows =
        RowsToDelete(*m_grid, m_gridView->selectedGridRows(), m_grid->currentRow());
    // An empty selection ends with a status message and no prompt.
    if (rows.isEmpty()) {
        showStatus(NothingSelectedText());
        return;
    }
    OpportunityFile &file = m_session.files.opportunities;
    QStringList keys;
    QStringList owners;
    for (int row : rows) {
        // The record key is the first part of the row's reference cell.
        const QString key = SplitRowReference(m_grid->cellText(row, GridModel::RecordRef)).first;
        keys << key;
        owners << file.owner(key);
    }
    // With duplicates removed, a single entry means every row shares one owner: A, A, A becomes A,
    // while A, B passes an empty owner.
    owners.removeDuplicates();
    // Offered to anyone but the one owner they all have.
    const QString owner = owners.size() == 1 ? owners.first() : QString();
    const std::optional<QString> member =
        HandOver::chooseMember(file, m_prompts, m_session.programTitle, owner, int(keys.size()));
    // Without a chosen member, nothing is handed over.
    if (!member)
        return;
    int refused = 0;
    QString reason;
    // Each key is tried even after a refusal; the message gives the count of refusals and only the
    // last reason.
    for (const QString &key : std::as_const(keys)) {
        if (file.handOver(key, *member) != Vmx::Ok) {
            ++refused;
            reason = file.errorText();
        }
    }
    // The list follows by the change feed, as for a colleague's change.
    catchUpList();
    if (refused > 0) {
        m_prompts.information(m_session.programTitle,
                              tr("%1 of the %2 opportunities could not be handed over: %3")
                                  .arg(refused)
                                  .arg(keys.size())
                                  .arg(reason));
        return;
    }
    // The wording differs for one opportunity and for several.
    showStatus(keys.size() == 1
                   ? tr("The opportunity now belongs to %1.").arg(*member)
                   : tr("%1 opportunities now belong to %2.").arg(keys.size()).arg(*member));
}
