#pragma once

#include <QString>

class KeptOpportunities;
class OpportunityFile;

// A card dropped in another column: the opportunity's Sales Status changed
// through the same checked write as the editor's save. It is written only
// while the file still holds the record as the board showed it; otherwise
// nothing is written and `reason` says why.
struct CardMove {
    enum Result { Moved, Changed, Deleted, NotYours, Failed };
    Result result = Failed;
    QString reason;
};

CardMove MoveCard(OpportunityFile &file, const KeptOpportunities &shown, quint32 record, const QString &status);
