#include "sorting.h"

#include <common/dateformats.h>
#include <common/daynumber.h>
#include <common/money.h>

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <numeric>

namespace {

// A cell's sort key: a number where the text reads as one, else the text.
struct SortKey {
    bool isNumber = false;
    qint64 number = 0;
    QString folded; // case-folded text, then the text itself to break ties
    QString text;
};

bool mayBeNumber(const QString &text, const QLocale &locale)
{
    // Names and words are most cells: a look at the first character saves a parse.
    const QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.isEmpty())
        return false;
    const QChar c = trimmed.at(0);
    return c.isDigit() || c == u'-' || c == u'+' || c == u'(' || c == locale.decimalPoint().at(0)
           || locale.currencySymbol().startsWith(c);
}

SortKey genericKey(const QString &text, const QLocale &locale)
{
    SortKey key;
    if (mayBeNumber(text, locale)) {
        if (const std::optional<qint64> value = Money::parse(text, locale)) {
            key.isNumber = true;
            key.number = *value;
            return key;
        }
    }
    key.folded = text.toCaseFolded();
    key.text = text;
    return key;
}

// Numbers rank before texts.
bool less(const SortKey &a, const SortKey &b)
{
    if (a.isNumber != b.isNumber)
        return a.isNumber;
    if (a.isNumber)
        return a.number < b.number;
    const int folded = a.folded.compare(b.folded);
    return folded != 0 ? folded < 0 : a.text < b.text;
}

} // namespace

void SortThem(GridModel &grid, int order)
{
    grid.removeRow(grid.gridRowCount() - 1);
    const int column = grid.currentColumn();
    const bool byDate = GridModel::caption(column) == u"Date";
    const bool descending = order == SortDescending;
    const QLocale locale;

    if (column >= 0 && column < GridModel::ColumnCount) {
        grid.changeRows([&](std::vector<GridModel::Row> &rows) {
            // A column repeats its texts (names, dates, statuses): key and
            // rank each distinct text once, then sort the rows by rank.
            // The list shares one string for each repeated text, so texts are
            // told apart by where they are held first, by content only then:
            // a key is made once per distinct text either way (equal keys
            // rank alike, whichever string holds them).
            QHash<const QChar *, int> held;
            QHash<QString, int> known;
            std::vector<SortKey> keys;
            std::vector<int> keyOfRow(rows.size());
            for (size_t i = 0; i < rows.size(); ++i) {
                const QString &text = rows[i][column];
                if (const auto same = held.constFind(text.constData()); same != held.constEnd()) {
                    keyOfRow[i] = *same;
                    continue;
                }
                auto found = known.constFind(text);
                if (found == known.constEnd()) {
                    SortKey key;
                    if (byDate) {
                        // The date column sorts by calendar date; a text that
                        // is no date keeps its text and sorts as one.
                        const QDate date = DateFormats::parse(text, locale);
                        key.isNumber = date.isValid();
                        key.number = date.isValid() ? DayNumber::fromDate(date) : 0;
                        if (!key.isNumber) {
                            key.folded = text.toCaseFolded();
                            key.text = text;
                        }
                    } else {
                        key = genericKey(text, locale);
                    }
                    found = known.insert(text, int(keys.size()));
                    keys.push_back(std::move(key));
                }
                held.insert(text.constData(), *found);
                keyOfRow[i] = *found;
            }
            std::vector<int> byKey(keys.size());
            std::iota(byKey.begin(), byKey.end(), 0);
            std::sort(byKey.begin(), byKey.end(), [&](int a, int b) { return less(keys[a], keys[b]); });
            // Equal keys share a rank.
            std::vector<int> rank(keys.size());
            for (size_t r = 0; r < byKey.size(); ++r) {
                const bool same = r > 0 && !less(keys[byKey[r - 1]], keys[byKey[r]]);
                rank[byKey[r]] = same ? rank[byKey[r - 1]] : int(r);
            }

            std::vector<size_t> sequence(rows.size());
            std::iota(sequence.begin(), sequence.end(), 0);
            std::stable_sort(sequence.begin(), sequence.end(), [&](size_t a, size_t b) {
                const int ra = rank[keyOfRow[a]];
                const int rb = rank[keyOfRow[b]];
                return descending ? rb < ra : ra < rb;
            });
            // Dates are shown again in the short form.
            std::vector<QString> shownDates;
            if (byDate) {
                shownDates.resize(keys.size());
                for (size_t k = 0; k < keys.size(); ++k) {
                    if (keys[k].isNumber)
                        shownDates[k] = DateFormats::shortDate(DayNumber::toDate(keys[k].number), locale);
                }
            }
            if (byDate) {
                for (size_t i = 0; i < rows.size(); ++i) {
                    if (keys[keyOfRow[i]].isNumber)
                        rows[i][column] = shownDates[keyOfRow[i]];
                }
            }
            // Rows move into their places in the list they are in: a list of
            // 100,000 rows is not allocated (and its pages touched) again.
            std::vector<bool> placed(rows.size(), false);
            for (size_t start = 0; start < rows.size(); ++start) {
                if (placed[start] || sequence[start] == start) {
                    placed[start] = true;
                    continue;
                }
                GridModel::Row held = std::move(rows[start]);
                size_t at = start;
                while (sequence[at] != start) {
                    rows[at] = std::move(rows[sequence[at]]);
                    placed[at] = true;
                    at = sequence[at];
                }
                rows[at] = std::move(held);
                placed[at] = true;
            }
            // Room for the total row, so that adding it moves nothing.
            rows.reserve(rows.size() + 1);
        });
    }
    AddTotalRow(grid);
}

void AddTotalRow(GridModel &grid)
{
    const QLocale locale;
    qint64 sum = 0;
    for (const GridModel::Row &row : grid.rows()) {
        // An amount that does not read, or would overflow the sum, drops out.
        if (const std::optional<qint64> amount = Money::parse(row[GridModel::ItemTotal], locale)) {
            if (const std::optional<qint64> added = Money::add(sum, *amount))
                sum = *added;
        }
    }
    grid.appendRow();
    const int totalRow = grid.gridRowCount() - 1;
    grid.setCurrentCell(totalRow, GridModel::Customer);
    if (!grid.isColumnHidden(GridModel::ItemTotal))
        grid.setCellText(totalRow, GridModel::Customer,
                         QCoreApplication::translate("Sorting", "Total ..."));
    grid.setBold(totalRow, GridModel::Customer, true);
    grid.setCurrentCell(totalRow, GridModel::ItemTotal);
    grid.setCellText(totalRow, GridModel::ItemTotal, Money::formatCurrency(sum, locale));
}

QString ListSummary(const GridModel &grid)
{
    // Grid rows: the captions, the opportunities, the total row.
    const int count = std::max(grid.gridRowCount() - 2, 0);
    const int totalRow = grid.gridRowCount() - 1;
    const QString total = totalRow >= 1 ? grid.cellText(totalRow, GridModel::ItemTotal)
                                        : Money::formatCurrency(0, QLocale());
    const QString counted = count == 1 ? QCoreApplication::translate("Sorting", "1 opportunity")
                                       : QCoreApplication::translate("Sorting", "%1 opportunities")
                                             .arg(QLocale().toString(count));
    return counted + QCoreApplication::translate("Sorting", ", total ") + total;
}
