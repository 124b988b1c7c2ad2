#include "quicksearch.h"

#include "gridmodel.h"

#include <QHash>

#include <algorithm>

namespace QuickSearch {

namespace {

// Letters that do not decompose into a base letter and marks, as a reader
// types them on a keyboard without them. Case-folded forms only.
QStringView plainLetters(QChar c)
{
    switch (c.unicode()) {
    case 0x00DF: return u"ss"; // ß
    case 0x00E6: return u"ae"; // æ
    case 0x00F0: return u"d";  // ð
    case 0x00F8: return u"o";  // ø
    case 0x00FE: return u"th"; // þ
    case 0x0111: return u"d";  // đ
    case 0x0127: return u"h";  // ħ
    case 0x0131: return u"i";  // ı
    case 0x0138: return u"k";  // ĸ
    case 0x0142: return u"l";  // ł
    case 0x014B: return u"ng"; // ŋ
    case 0x0153: return u"oe"; // œ
    case 0x0167: return u"t";  // ŧ
    case 0x0180: return u"b";  // ƀ
    case 0x0192: return u"f";  // ƒ
    case 0x01B6: return u"z";  // ƶ
    case 0x0237: return u"j";  // ȷ
    case 0x0268: return u"i";  // ɨ
    case 0x0289: return u"u";  // ʉ
    default: return {};
    }
}

} // namespace

QString fold(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded += c;
    }
    folded = folded.toCaseFolded();
    // Most texts hold none of those letters: only they pay for the copy.
    if (std::none_of(folded.cbegin(), folded.cend(), [](QChar c) { return !plainLetters(c).isEmpty(); }))
        return folded;
    QString plain;
    plain.reserve(folded.size() + 4);
    for (const QChar c : std::as_const(folded)) {
        const QStringView letters = plainLetters(c);
        if (letters.isEmpty())
            plain += c;
        else
            plain += letters;
    }
    return plain;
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
