#pragma once

#include <QDateTime>
#include <QString>

// What a team's server folder tells each member of their place in it.
struct TeamAccess {
    bool owners = false;   // every record has an owner (a server folder of this release)
    bool owned = false;    // members see and change only their own records
    bool manager = false;  // sees and changes all, and may hand a record to another member
    bool readOnly = false; // may read only
    QString me;            // the login role this program works as
};

// A colleague who has a record open in an editor, and since when.
struct Presence {
    QString who;
    QDateTime since; // UTC
};
