#include "savemerge.h"

#include "historytexts.h"

SaveMerge MergeSave(const OpportunityRecord &read, const OpportunityRecord &stored, const OpportunityRecord &typed)
{
    SaveMerge merge;
    merge.merged = stored;
    for (int field = 1; field <= OpportunityRecord::FieldCount; ++field) {
        const QVariant was = read.value(field);
        const QVariant theirs = stored.value(field);
        const QVariant mine = typed.value(field);
        if (mine == was || mine == theirs)
            continue; // theirs stands: only they changed it, or both alike
        merge.merged.setValue(field, mine);
        if (theirs != was)
            merge.conflicts.append(field);
    }
    return merge;
}

void SaveMerge::settle(const OpportunityRecord &stored, const QList<bool> &keepMine)
{
    for (int i = 0; i < conflicts.size(); ++i) {
        if (!keepMine.value(i, true))
            merged.setValue(conflicts[i], stored.value(conflicts[i]));
    }
}

QString LastChangedBy(const QList<HistoryEntry> &newestFirst, int field, const QLocale &locale)
{
    for (const HistoryEntry &entry : newestFirst) {
        if (!entry.find(field))
            continue;
        const QString when = HistoryTexts::whenText(entry.at, locale);
        return entry.who.isEmpty() ? when : entry.who + QStringLiteral(", ") + when;
    }
    return QString();
}
