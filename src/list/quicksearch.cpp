#include "quicksearch.h"

#include "gridmodel.h"

#include <QHash>

namespace QuickSearch {

QString fold(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded += c;
    }
    return folded.toCaseFolded();
}

void keepRowsContaining(GridModel &grid, const QString &text)
{
    const QString needle = fold(text);
    if (needle.isEmpty())
        return;
    grid.changeRows([&](std::vector<GridModel::Row> &rows) {
        if (rows.empty())
            return;
        // The list shares one string per repeated text: each is folded and
        // searched once, then known by where it is held.
        QHash<const QChar *, bool> known;
        auto contains = [&](const QString &cell) {
            if (cell.isEmpty())
                return false;
            const auto found = known.constFind(cell.constData());
            if (found != known.constEnd())
                return *found;
            const bool hit = fold(cell).contains(needle);
            known.insert(cell.constData(), hit);
            return hit;
        };
        GridModel::Row placeholder = std::move(rows.back());
        rows.pop_back();
        const auto kept = std::remove_if(rows.begin(), rows.end(), [&](const GridModel::Row &row) {
            for (int c = 1; c < GridModel::ColumnCount; ++c) {
                if (contains(row[c]))
                    return false;
            }
            return true;
        });
        rows.erase(kept, rows.end());
        rows.push_back(std::move(placeholder));
    });
}

} // namespace QuickSearch
