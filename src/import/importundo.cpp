/*
 * Reverses one logged import. UndoImport finds the import in the log, refuses one already undone
 * and reads all its changes. It then opens the opportunity file and applies the reversal in one
 * batch: added records are removed and replaced ones get their before values back. Records that
 * are gone, changed since, or another member's are skipped and listed. The undone mark is written
 * to the log only after the batch commits.
 */
#include "importundo.h"

#include "importer.h"
#include "importlog.h"

#include <store/opportunityfile.h>

#include <QCoreApplication>
#include <QDir>

namespace
{

QString tr(const char *text)
{
    return QCoreApplication::translate("UndoImport", text);
}

} // namespace

ImportUndoOutcome UndoImport(const QString &dataDirectory, const QString &importId)
{
    ImportUndoOutcome out;
    ImportLog log;
    if (log.open(dataDirectory, false) != Vmx::Ok) {
        out.error = tr("This folder has no imports to undo.");
        return out;
    }
    ImportRecord import;
    if (log.find(importId, import) != Vmx::Ok) {
        out.error = tr("There is no import %1.").arg(importId);
        return out;
    }
    // The undone field holds who undid the import and when; any text in it refuses a second undo.
    if (!import.undone.isEmpty()) {
        out.error = tr("The import %1 was undone already (%2).").arg(importId, import.undone);
        return out;
    }
    // What the import did, read before anything is written.
    QList<ImportChange> changes;
    const int read =
        log.changes(importId, [&changes](const ImportChange &change) { changes.append(change); });
    if (read != Vmx::Ok) {
        out.error = log.errorText();
        return out;
    }

    OpportunityFile file;
    const QString path = QDir(dataDirectory).filePath(OpportunityFile::fileName());
    const OpportunityFile::OpenResult opened = file.open(path);
    // A read-only file is refused with its read-only reason, not the open error.
    if (opened.result != Vmx::Ok || opened.readOnly) {
        out.error = opened.readOnly ? opened.readOnlyReason : opened.errorText;
        return out;
    }
    if (file.beginBatch() != Vmx::Ok) {
        out.error = file.errorText();
        return out;
    }
    const TeamAccess &team = file.team();
    OpportunityRecord now;
    for (const ImportChange &change : std::as_const(changes)) {
        if (!file.read(change.recordKey, now)) {
            out.kept.append(tr("%1 (%2): deleted since the import")
                                .arg(change.recordKey, change.after.itemSold));
            continue;
        }
        // A record is reversed only if it still equals the import's after value exactly.
        if (now != change.after) {
            out.kept.append(tr("%1 (%2): changed since the import")
                                .arg(change.recordKey, change.after.itemSold));
            continue;
        }
        const QString owner = file.owner(change.recordKey);
        // Ownership counts only when the file has owners: a manager or the owner may undo, and a
        // record with no owner is open to anyone.
        if (file.hasOwners() && !team.manager && !owner.isEmpty() && owner != team.me) {
            out.kept.append(
                tr("%1 (%2): another member's").arg(change.recordKey, change.after.itemSold));
            continue;
        }
        int written;
        if (change.kind == ImportChange::Added) {
            written = file.remove(change.recordKey);
            out.removed += written == Vmx::Ok;
        } else {
            written = file.update(change.recordKey, change.before, now, ChangeKind::Restore());
            out.restored += written == Vmx::Ok;
        }
        // The first failed write ends the batch with false and returns its error, leaving the
        // import unmarked.
        if (written != Vmx::Ok) {
            out.error = file.errorText();
            file.endBatch(false);
            return out;
        }
    }
    if (file.endBatch(true) != Vmx::Ok) {
        out.error = file.errorText();
        return out;
    }
    // Remembered as undone once it is: a second undo of an import whose
    // mark was lost finds its opportunities changed and keeps them.
    import.undone =
        QStringLiteral("%1, %2").arg(file.team().me.isEmpty() ? ImportWriterName() : file.team().me,
                                     QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    // The mark set above names the team member, or the import writer's name when there is none,
    // with the UTC time in ISO form.
    if (log.putImport(import) != Vmx::Ok) {
        out.error = tr("Undone, but not marked so in the list of imports: %1").arg(log.errorText());
        return out;
    }
    out.ok = true;
    return out;
}
