#pragma once

#include "history.h"
#include "opportunityrecord.h"

// An opportunity as it was at a point of its history, worked out backwards
// from what is known now, so that a history pruned at its old end still
// gives every state it holds.

// The record right after change `change`: `now` with every newer change
// undone. `newestFirst` is the record's history as the file gives it.
OpportunityRecord RecordAfterChange(const OpportunityRecord &now, const QList<HistoryEntry> &newestFirst,
                                    qint64 change);
// The record a delete removed.
OpportunityRecord RecordAsDeleted(const HistoryEntry &deletion);
