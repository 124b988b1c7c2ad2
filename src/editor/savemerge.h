#pragma once

#include <store/history.h>
#include <store/opportunityrecord.h>

#include <QList>
#include <QLocale>
#include <QString>

// What a save makes of an opportunity that another user changed after the
// editor read it: three versions per field (as read, as stored now, as
// typed). A field only one side changed takes that side's value; only a
// field both changed to different values is a conflict for the user.
struct SaveMerge {
    OpportunityRecord merged; // conflicting fields hold what was typed
    QList<int> conflicts;     // their field numbers (counted from 1), in stored order

    // Takes the stored value for the conflicting fields marked false.
    void settle(const OpportunityRecord &stored, const QList<bool> &keepMine);
};

SaveMerge MergeSave(const OpportunityRecord &read, const OpportunityRecord &stored, const OpportunityRecord &typed);

// Who last changed `field` and when, from the record's history newest
// first: "anna@office, 12/13/2026 3:04 PM"; empty when it does not say.
QString LastChangedBy(const QList<HistoryEntry> &newestFirst, int field, const QLocale &locale = QLocale());
