/*
 * Rebuilds an opportunity's earlier state by writing back each changed field's before value,
 * walking the history newest first; a deletion's entry alone rebuilds the deleted record.
 */
#include "opportunityhistory.h"

OpportunityRecord RecordAfterChange(const OpportunityRecord &now, const QList<HistoryEntry> &newestFirst,
                                    qint64 change)
{
    OpportunityRecord record = now;
    for (const HistoryEntry &entry : newestFirst) {
        // Entries come newest first, so the first at or before `change` ends the undoing.
        if (entry.change <= change)
            break;
        for (const HistoryField &field : entry.fields)
            record.setValue(field.field, field.before);
    }
    return record;
}

OpportunityRecord RecordAsDeleted(const HistoryEntry &deletion)
{
    OpportunityRecord record;
    for (const HistoryField &field : deletion.fields)
        record.setValue(field.field, field.before);
    return record;
}
