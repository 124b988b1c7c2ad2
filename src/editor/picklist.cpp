/*
 * Keeps a pick list's entries in case-insensitive order while adding and removing them by exact
 * match; the field widget passes its entries here as a plain string list.
 */
#include "picklist.h"

#include <algorithm>

namespace PickList {

int sortedPlace(const QStringList &entries, const QString &text)
{
    // upper_bound places text after entries equal to it ignoring case: with Apple, banana, adding
    // Banana gives index 2.
    const auto at = std::upper_bound(entries.begin(), entries.end(), text, [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return int(at - entries.begin());
}

bool AddIfNew(QStringList &entries, const QString &text)
{
    if (text.isEmpty() || entries.contains(text, Qt::CaseSensitive))
        return false;
    entries.insert(sortedPlace(entries, text), text);
    return true;
}

bool RemoveFirst(QStringList &entries, const QString &text)
{
    const qsizetype at = entries.indexOf(text);
    if (at < 0)
        return false;
    entries.removeAt(at);
    return true;
}

} // namespace PickList
