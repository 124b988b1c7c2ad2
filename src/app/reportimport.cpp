// File > Import Opportunities... and Undo Import...: the import core's
// dialog, and the list of imports to undo one of them.
#include "report.h"
#include "session.h"

#include <common/userprompts.h>
#include <import/importdialog.h>
#include <import/importlog.h>
#include <import/importundo.h>

#include <QCoreApplication>
#include <QInputDialog>

// Runs the import core's dialog on the data folder. Only an accepted dialog refreshes the list,
// and then the counts and any warning go out together in one message.
void Report::ImportOpportunities()
{
    ImportDialog dialog(m_session.dataPath, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    RefreshList();
    const ImportCounts &counts = dialog.outcome().counts;
    QString said = tr("Imported: %L1 new, %L2 updated, %L3 unchanged; %L4 rows with errors left out.")
                       .arg(counts.added)
                       .arg(counts.updated)
                       .arg(counts.unchanged)
                       .arg(counts.errors);
    if (!dialog.outcome().warning.isEmpty())
        said += u'\n' + dialog.outcome().warning;
    m_prompts.information(QCoreApplication::applicationName(), said);
}

// Lists the imports not yet undone, newest first, and undoes the one the user picks.
void Report::UndoImportChosen()
{
    ImportLog log;
    QList<ImportRecord> imports;
    // If the log does not open, imports stays empty, so the user is told there is no import to
    // undo instead of seeing an error.
    if (log.open(m_session.dataPath, false) == Vmx::Ok)
        log.imports(imports);
    QStringList items;
    QStringList ids;
    // Walking backwards puts the newest import first. items and ids grow together, so an item's
    // position is also its id's position.
    for (qsizetype i = imports.size() - 1; i >= 0; --i) {
        const ImportRecord &r = imports.at(i);
        // An import with an undone mark has already been taken back and is left out.
        if (!r.undone.isEmpty())
            continue;
        items.append(tr("%1, %2 by %3: %L4 new, %L5 updated")
                         .arg(r.fileName,
                              QLocale().toString(r.at.toLocalTime(), QLocale::ShortFormat), r.who)
                         .arg(r.counts.added)
                         .arg(r.counts.updated));
        ids.append(r.id);
    }
    if (items.isEmpty()) {
        m_prompts.information(QCoreApplication::applicationName(),
                              tr("There is no import to undo."));
        return;
    }
    bool ok = false;
    const QString chosen = QInputDialog::getItem(this, tr("Undo Import"), tr("&Import to undo:"),
                                                 items, 0, false, &ok);
    if (!ok)
        return;
    // The chosen caption's index in items picks the matching id.
    const ImportUndoOutcome undone = UndoImport(m_session.dataPath, ids.at(items.indexOf(chosen)));
    // The list is refreshed before any message, whether the undo worked or not.
    RefreshList();
    if (!undone.ok) {
        m_prompts.information(QCoreApplication::applicationName(),
                              tr("The import could not be undone: %1").arg(undone.error));
        return;
    }
    QString text = tr("%L1 opportunities removed, %L2 put back as they were.")
                       .arg(undone.removed)
                       .arg(undone.restored);
    // Opportunities that changed since the import stay as they are and are listed after the
    // counts, one per line.
    if (!undone.kept.isEmpty())
        text += u'\n' + tr("Kept, because they changed since the import:") + u'\n' +
                undone.kept.join(u'\n');
    m_prompts.information(QCoreApplication::applicationName(), text);
}
