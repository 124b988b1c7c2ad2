#pragma once

#include <QString>
#include <QStringList>

// The in-memory side of a pick list: sorted without regard to case,
// entries compared exactly.
namespace PickList {

// Adds `text` in its sorted place unless it is empty or an entry equals it
// exactly. True when the list changed.
bool AddIfNew(QStringList &entries, const QString &text);
// Removes the first entry equal to `text`; true when one was there.
bool RemoveFirst(QStringList &entries, const QString &text);
// Where `text` goes in the sorted list.
int sortedPlace(const QStringList &entries, const QString &text);

} // namespace PickList
