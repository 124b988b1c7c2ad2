/*
 * Starts from theirs and applies RecordMerge::field at each position, writing mine where mine wins
 * or conflicts.
 */
#include "recordmerge.h"

#include <algorithm>

namespace RecordMerge {

Result areas(const RecordArea &was, const RecordArea &theirs, const RecordArea &mine)
{
    Result result;
    // The widest area sets the length; value(i) gives an empty QVariant past an area's end.
    const qsizetype fields = std::max({was.size(), theirs.size(), mine.size()});
    result.merged = theirs;
    result.merged.resize(fields);
    for (qsizetype i = 0; i < fields; ++i) {
        const QVariant &mineValue = mine.value(i);
        switch (field(was.value(i), theirs.value(i), mineValue)) {
        case Take::Theirs:
            break;
        case Take::Conflict:
            // Indexes count from 0 and field numbers from 1, so index 0 is recorded as field 1.
            result.conflicts.append(int(i) + 1);
            [[fallthrough]];
        case Take::Mine:
            result.merged[i] = mineValue;
            break;
        }
    }
    return result;
}

} // namespace RecordMerge
