#include "quicksearch.h"

#include "gridmodel.h"
#include "recordcells.h"

#include <common/money.h>

#include <QHash>

#include <algorithm>
#include <array>
#include <vector>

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

bool recordContains(const RecordCells &cells, quint32 record, const QString &needle, int columnEnd)
{
    for (int c = 1; c < columnEnd; ++c) {
        const QString text = cells.text(record, c);
        if (!text.isEmpty() && fold(text).contains(needle))
            return true;
    }
    return false;
}

void keepRowsContaining(GridModel &grid, const QString &text)
{
    const QString needle = fold(text);
    if (needle.isEmpty() || grid.rowRefs().empty())
        return;
    // A column repeats its texts: each distinct one is folded and searched
    // once, known for a record row by the number behind it.
    const RecordCells *cells = grid.cells();
    auto hit = [&](const QString &cell) { return !cell.isEmpty() && fold(cell).contains(needle); };
    enum : char { Unknown, Yes, No };
    std::array<std::vector<char>, GridModel::MaxColumns> byTextId;
    std::array<QHash<qint64, bool>, GridModel::MaxColumns> byValue;
    const int columnEnd = grid.listedColumnEnd();
    if (cells) {
        for (int c = 1; c < columnEnd; ++c) {
            if (RecordCells::valuesAreTextIds(c))
                byTextId[size_t(c)].assign(size_t(cells->records().textCount()), Unknown);
        }
    }
    // An amount's text holds digits and the few signs of the money forms:
    // a search for anything else skips the amount columns.
    const QLocale locale;
    const QString amountSigns = fold(Money::formatCurrency(-1234567890, locale) + Money::formatPlain(-12345678901, locale));
    const bool mayBeAmount = std::all_of(needle.cbegin(), needle.cend(), [&](QChar c) { return amountSigns.contains(c); });
    auto recordHit = [&](quint32 record, const KeptOpportunity &) {
        for (int c = 1; c < columnEnd; ++c) {
            std::vector<char> &known = byTextId[size_t(c)];
            if (!known.empty()) {
                const qint64 value = cells->value(record, c);
                char &state = known[size_t(value)];
                if (state == Unknown)
                    state = hit(cells->textOfValue(c, value)) ? Yes : No;
                if (state == Yes)
                    return Yes;
                continue;
            }
            if (!mayBeAmount)
                continue;
            const qint64 value = cells->value(record, c);
            QHash<qint64, bool> &values = byValue[size_t(c)];
            auto it = values.constFind(value);
            if (it == values.constEnd())
                it = values.insert(value, hit(cells->textOfValue(c, value)));
            if (*it)
                return Yes;
        }
        return No;
    };
    const std::vector<GridModel::RowRef> &rows = grid.rowRefs();
    static thread_local std::vector<char> noCells;
    if (!cells)
        noCells.assign(rows.size(), Unknown);
    const std::vector<char> &recordHits = cells ? cells->perRow(rows, char(Unknown), recordHit) : noCells;
    // Kept from search to search, as the rows' own list is.
    static thread_local std::vector<GridModel::RowRef> kept;
    kept.clear();
    kept.reserve(rows.size());
    // The last row is the total row's place: it stays.
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        bool found = recordHits[i] == Yes;
        if (recordHits[i] == Unknown) {
            for (int c = 1; c < columnEnd && !found; ++c)
                found = hit(grid.cellText(int(i) + 1, c));
        }
        if (found)
            kept.push_back(rows[i]);
    }
    kept.push_back(rows.back());
    grid.changeRows([&](std::vector<GridModel::RowRef> &refs) { refs.swap(kept); });
}

} // namespace QuickSearch
