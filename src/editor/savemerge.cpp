/*
 * Merges three versions of an opportunity field by field. The merge starts from the stored record,
 * so fields taken from the other side need no copying. The user's answers can then put back the
 * stored value of conflicting fields. Also names who last changed a field.
 */
#include "savemerge.h"

#include "historytexts.h"

#include <store/recordmerge.h>

SaveMerge MergeSave(const OpportunityRecord &read, const OpportunityRecord &stored, const OpportunityRecord &typed)
{
    SaveMerge merge;
    merge.merged = stored;
    for (int field = 1; field <= OpportunityRecord::FieldCount; ++field) {
        const QVariant mine = typed.value(field);
        const RecordMerge::Take take = RecordMerge::field(read.value(field), stored.value(field), mine);
        if (take == RecordMerge::Take::Theirs)
            continue;
        merge.merged.setValue(field, mine);
        if (take == RecordMerge::Take::Conflict)
            merge.conflicts.append(field);
    }
    return merge;
}

void SaveMerge::settle(const OpportunityRecord &stored, const QList<bool> &keepMine)
{
    for (int i = 0; i < conflicts.size(); ++i) {
        // A missing answer keeps what was typed: with three conflicts and keepMine {false}, only
        // the first reverts.
        if (!keepMine.value(i, true))
            merged.setValue(conflicts[i], stored.value(conflicts[i]));
    }
}

QString LastChangedBy(const QList<HistoryEntry> &newestFirst, int field, const QLocale &locale)
{
    // The first entry touching the field is the newest; without a user name only the time is
    // given.
    for (const HistoryEntry &entry : newestFirst) {
        if (!entry.find(field))
            continue;
        const QString when = HistoryTexts::whenText(entry.at, locale);
        return entry.who.isEmpty() ? when : entry.who + QStringLiteral(", ") + when;
    }
    return QString();
}
