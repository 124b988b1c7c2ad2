#pragma once

#include <store/recordfile.h>

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// A merging push against the records as they were pulled: three versions of
// every record (as pulled, as the server holds it now, as the local folder
// holds it now), merged field by field.
namespace ServerTool {

struct MergeCounts {
    qint64 added = 0;    // new here
    qint64 replaced = 0; // changed here only
    qint64 merged = 0;   // changed on both sides, in different fields or alike
    qint64 deleted = 0;  // deleted here, unchanged on the server
    // One line per field both sides changed to different values (or a
    // record changed on one side and deleted on the other); those records
    // are not written.
    QStringList conflicts;
    qint64 conflicting = 0; // records
    // The records whose change here the server now holds, as they are here
    // (none: deleted); the rest of the base stays as pulled.
    QList<std::pair<QString, std::optional<RecordArea>>> settled;
};

// Writes into `to` (a server table, inside the push's transaction) what
// `from` changed since `base`, merged with what the server's side changed
// meanwhile; records with a conflict are left as the server holds them.
// `history`: the table records the kind of each write. Failures name the
// local files as `fromName` and `baseName` say.
QString mergeRecords(RecordFile &base, const QString &baseName, RecordFile &from, const QString &fromName,
                     RecordFile &to, const QString &table, bool history, MergeCounts &counts);

QString mergedText(const QString &table, const MergeCounts &counts);

// Brings the records as pulled (the base file at `path`) up to what a push
// that committed settled, so that the next push merges from there: the
// folder's changes are not taken again for a colleague's later ones.
QString settleBase(const QString &path, const QString &layout, const MergeCounts &counts);

} // namespace ServerTool
