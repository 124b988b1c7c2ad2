#pragma once

#include "opportunityform.h"

#include <store/opportunityrecord.h>

#include <QString>

#include <optional>

// What the editor held, unsaved, when the program was ended from outside (a
// logout, a shutdown, a kill), or when the user closed it without saving:
// kept per user and data directory until the next draft replaces it. The
// next start offers back a draft of an end from outside; one dropped by the
// user waits in the Edit menu. A draft is never saved to the file without
// the user.
struct EditorDraft {
    QString recordKey; // empty: a new opportunity
    QString customerKey;
    OpportunityForm form;
    // The record as the editor read it: a save after the restart is checked
    // against it, so a change made meanwhile by someone else is not lost.
    OpportunityRecord asRead;
    // Closed by the user with Cancel or Escape, rather than ended from outside.
    bool dropped = false;

    bool isNew() const { return recordKey.isEmpty(); }

    void save(const QString &dataDirectory) const;
    static std::optional<EditorDraft> load(const QString &dataDirectory);
    static void discard(const QString &dataDirectory);
};
