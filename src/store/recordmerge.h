#pragma once

#include "layout.h"

#include <QList>
#include <QVariant>

// Three versions of one record merged field by field: what both sides
// started from, what the other side holds now, what this side holds now. A
// field only one side changed takes that side's value, a field both changed
// alike takes it, and only a field both changed to different values is a
// conflict. The editor's save and the server tool's merging push decide
// each field by the same rule.
namespace RecordMerge {

enum class Take { Theirs, Mine, Conflict };

inline Take field(const QVariant &was, const QVariant &theirs, const QVariant &mine)
{
    if (mine == was || mine == theirs)
        return Take::Theirs; // only they changed it, or both alike, or neither
    return theirs == was ? Take::Mine : Take::Conflict;
}

struct Result {
    RecordArea merged;    // conflicting fields hold this side's value
    QList<int> conflicts; // their field numbers (counted from 1), in order
};

// Areas of one layout; a field an area lacks counts as empty.
Result areas(const RecordArea &was, const RecordArea &theirs, const RecordArea &mine);

} // namespace RecordMerge
