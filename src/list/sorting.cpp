#include "sorting.h"

#include <common/dateformats.h>
#include <common/daynumber.h>
#include <common/money.h>

#include "recordcells.h"

#include <QCoreApplication>
#include <QHash>
#include <QSignalBlocker>

#include <algorithm>
#include <limits>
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

// A cell's key as the sort sees its text: the date column by calendar date
// (a text that is no date sorts as text), every other one generically.
SortKey keyOfText(const QString &text, bool byDate, const QLocale &locale)
{
    if (!byDate)
        return genericKey(text, locale);
    SortKey key;
    const QDate date = DateFormats::parse(text, locale);
    key.isNumber = date.isValid();
    key.number = date.isValid() ? DayNumber::fromDate(date) : 0;
    if (!key.isNumber) {
        key.folded = text.toCaseFolded();
        key.text = text;
    }
    return key;
}

bool isDateColumn(int column)
{
    return GridModel::caption(column) == u"Date";
}

// Where each row's key is among the distinct keys of a column: a column
// repeats its texts (names, dates, statuses), so each distinct one is keyed
// once. A record row's text is known by the number behind it.
struct ColumnKeys {
    std::vector<SortKey> keys;
    std::vector<int> *keyOfRow = nullptr; // the calling thread's, until the next keying
    std::vector<int> rank;                // per key; equal keys share a rank
};

ColumnKeys keyColumn(const GridModel &grid, int column, const QLocale &locale)
{
    const bool byDate = isDateColumn(column);
    const std::vector<GridModel::RowRef> &rows = grid.rowRefs();
    const RecordCells *cells = grid.cells();
    ColumnKeys result;
    static thread_local std::vector<int> noCells;
    std::vector<int> byTextId(cells && RecordCells::valuesAreTextIds(column) ? size_t(cells->records().textCount()) : 0, -1);
    QHash<qint64, int> byValue;
    QHash<QString, int> byText;
    auto keyFor = [&](const QString &text) {
        auto found = byText.constFind(text);
        if (found == byText.constEnd()) {
            found = byText.insert(text, int(result.keys.size()));
            result.keys.push_back(keyOfText(text, byDate, locale));
        }
        return *found;
    };
    if (cells) {
        result.keyOfRow = &cells->perRow(rows, -1, [&](quint32 record, const KeptOpportunity &) {
            const qint64 value = cells->value(record, column);
            int *slot = nullptr;
            if (!byTextId.empty()) {
                slot = &byTextId[size_t(value)];
            } else {
                auto it = byValue.find(value);
                if (it == byValue.end())
                    it = byValue.insert(value, -1);
                slot = &*it;
            }
            if (*slot < 0)
                *slot = keyFor(cells->textOfValue(column, value));
            return *slot;
        });
    } else {
        noCells.assign(rows.size(), -1);
        result.keyOfRow = &noCells;
    }
    // Rows of texts, and rows whose record is gone, by their texts.
    std::vector<int> &keyOfRow = *result.keyOfRow;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (keyOfRow[i] < 0)
            keyOfRow[i] = keyFor(grid.cellText(int(i) + 1, column));
    }
    std::vector<int> byKey(result.keys.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(), [&](int a, int b) { return less(result.keys[a], result.keys[b]); });
    result.rank.resize(result.keys.size());
    for (size_t r = 0; r < byKey.size(); ++r) {
        const bool same = r > 0 && !less(result.keys[byKey[r - 1]], result.keys[byKey[r]]);
        result.rank[byKey[r]] = same ? result.rank[byKey[r - 1]] : int(r);
    }
    return result;
}

// The key of one grid row's cell, for placing a single row.
SortKey keyOfRow(const GridModel &grid, int gridRow, int column, const QLocale &locale)
{
    return keyOfText(grid.cellText(gridRow, column), isDateColumn(column), locale);
}

// Whether `a` goes before `b` in the order the grid was sorted in.
bool before(const SortKey &a, const SortKey &b, int order)
{
    return order == SortDescending ? less(b, a) : less(a, b);
}

} // namespace

void SortThem(GridModel &grid, int order)
{
    // The opportunity the user stands on stays current wherever it goes;
    // from the total row (or the placeholder a fill leaves) the first one
    // becomes current, so that the keyboard starts on an opportunity.
    const int dataRows = grid.gridRowCount() - 2;
    int standing = grid.currentRow() >= 1 && grid.currentRow() <= dataRows ? grid.currentRow() : 0;
    grid.removeRow(grid.gridRowCount() - 1);
    const int column = grid.currentColumn();
    const bool descending = order == SortDescending;
    const QLocale locale;

    if (column >= 0 && column < GridModel::MaxColumns) {
        const ColumnKeys keyed = keyColumn(grid, column, locale);
        // The rows in rank order by counting: one pass over integers, stable,
        // so rows of equal keys keep the order they had.
        const std::vector<GridModel::RowRef> &refs = grid.rowRefs();
        const size_t ranks = keyed.keys.size() + 1;
        std::vector<size_t> start(ranks + 1, 0);
        auto rankOfRow = [&](size_t i) {
            const int rank = keyed.rank[size_t((*keyed.keyOfRow)[i])];
            return descending ? size_t(int(ranks) - 1 - rank) : size_t(rank);
        };
        for (size_t i = 0; i < refs.size(); ++i)
            ++start[rankOfRow(i) + 1];
        for (size_t r = 1; r <= ranks; ++r)
            start[r] += start[r - 1];
        // Kept from sort to sort, as the rows' own list is (see perRow).
        static thread_local std::vector<GridModel::RowRef> sorted;
        static thread_local std::vector<size_t> placedAt;
        sorted.resize(refs.size());
        placedAt.resize(refs.size());
        for (size_t i = 0; i < refs.size(); ++i)
            placedAt[i] = start[rankOfRow(i)]++;
        for (size_t i = 0; i < refs.size(); ++i)
            sorted[placedAt[i]] = refs[i];
        if (standing > 0)
            standing = int(placedAt[size_t(standing - 1)]) + 1;
        // A row of texts shows a date it holds in the short form again.
        std::vector<QString> shownDates;
        if (isDateColumn(column)) {
            shownDates.resize(keyed.keys.size());
            for (size_t k = 0; k < keyed.keys.size(); ++k) {
                if (keyed.keys[k].isNumber)
                    shownDates[k] = DateFormats::shortDate(DayNumber::toDate(keyed.keys[k].number), locale);
            }
        }
        std::vector<std::pair<int, QString>> redated; // sorted grid row, shown date
        for (size_t i = 0; i < refs.size(); ++i) {
            if (!shownDates.empty() && (refs[i] & GridModel::TextRow) && keyed.keys[size_t((*keyed.keyOfRow)[i])].isNumber)
                redated.emplace_back(int(placedAt[i]) + 1, shownDates[size_t((*keyed.keyOfRow)[i])]);
        }
        grid.changeRows([&](std::vector<GridModel::RowRef> &rows) {
            rows.swap(sorted);
            // Room for the total row, so that adding it moves nothing.
            rows.reserve(rows.size() + 1);
        });
        for (const auto &[gridRow, text] : redated) {
            const QSignalBlocker quiet(grid);
            grid.setCellText(gridRow, column, text);
        }
        grid.setSortedBy(column, order);
    }
    AddTotalRow(grid);
    // The column stays "Item Total", where the total leaves it: a Sort menu
    // command given next sorts on it.
    if (grid.gridRowCount() > 2)
        grid.setCurrentCell(standing > 0 ? standing : 1, GridModel::ItemTotal);
}

bool IsInSortedPlace(const GridModel &grid, int gridRow, int dataRows)
{
    const int last = dataRows;
    const int column = grid.sortedColumn();
    if (column < 0) {
        // As listed: in record order.
        const std::optional<quint32> self = grid.recordAt(gridRow);
        const std::optional<quint32> previous = grid.recordAt(gridRow - 1);
        const std::optional<quint32> next = gridRow < last ? grid.recordAt(gridRow + 1) : std::nullopt;
        return self && (!previous || *previous < *self) && (!next || *self < *next);
    }
    const QLocale locale;
    const SortKey self = keyOfRow(grid, gridRow, column, locale);
    const int order = grid.sortedOrder();
    return (gridRow <= 1 || !before(self, keyOfRow(grid, gridRow - 1, column, locale), order))
           && (gridRow >= last || !before(keyOfRow(grid, gridRow + 1, column, locale), self, order));
}

int SortedPlace(const GridModel &grid, quint32 record, int dataRows)
{
    // After every row that goes before it or ties with it, as a stable sort
    // of the list with it at the end would put it.
    int low = 1;
    int high = dataRows + 1;
    const int column = grid.sortedColumn();
    if (column < 0) {
        while (low < high) {
            const int middle = (low + high) / 2;
            const std::optional<quint32> at = grid.recordAt(middle);
            if (at && *at < record)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }
    const QLocale locale;
    const RecordCells *cells = grid.cells();
    if (!cells)
        return high;
    const SortKey key = keyOfText(cells->text(record, column), isDateColumn(column), locale);
    const int order = grid.sortedOrder();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (before(key, keyOfRow(grid, middle, column, locale), order))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

GridModel::Total ListTotal(const GridModel &grid, int dataRows)
{
    const QLocale locale;
    qint64 sum = 0;
    quint64 magnitude = 0;
    bool exact = true;
    // An amount is summed as it is shown; record rows are read once per
    // distinct amount.
    const RecordCells *cells = grid.cells();
    const std::vector<GridModel::RowRef> &rows = grid.rowRefs();
    // Per record row: the amount as its cell shows it (rounded to cents);
    // two numbers no shown amount can be stand for a row of texts and for
    // an amount that does not read back.
    static constexpr qint64 NotARecord = std::numeric_limits<qint64>::min();
    static constexpr qint64 Unreadable = NotARecord + 1;
    static thread_local std::vector<qint64> noCells;
    if (!cells)
        noCells.assign(rows.size(), NotARecord);
    const std::vector<qint64> &shown =
        cells ? cells->perRow(rows, NotARecord, [](quint32, const KeptOpportunity &record) {
            return Money::currencyShown(record.itemAmount).value_or(Unreadable);
        })
              : noCells;
    for (size_t i = 0; i < size_t(dataRows) && i < rows.size(); ++i) {
        std::optional<qint64> amount;
        if (shown[i] == NotARecord)
            amount = Money::parse(grid.cellText(int(i) + 1, GridModel::ItemTotal), locale);
        else if (shown[i] != Unreadable)
            amount = shown[i];
        // An amount that does not read, or would overflow the sum, drops out.
        if (amount) {
            if (const std::optional<qint64> added = Money::add(sum, *amount))
                sum = *added;
            const quint64 size = *amount < 0 ? 0 - quint64(*amount) : quint64(*amount);
            exact = exact && magnitude + size >= magnitude && magnitude + size <= quint64(std::numeric_limits<qint64>::max());
            magnitude += size;
        } else if (!grid.cellText(int(i) + 1, GridModel::ItemTotal).isEmpty()) {
            exact = false;
        }
    }
    return GridModel::Total{sum, magnitude, exact};
}

void ShowTotal(GridModel &grid, const GridModel::Total &total)
{
    const int totalRow = grid.gridRowCount() - 1;
    grid.setTotal(total);
    if (totalRow >= 1)
        grid.setCellText(totalRow, GridModel::ItemTotal, Money::formatCurrency(total.sum));
}

void UpdateTotalRow(GridModel &grid)
{
    ShowTotal(grid, ListTotal(grid, grid.gridRowCount() - 2));
}

void AddTotalRow(GridModel &grid)
{
    const QLocale locale;
    const GridModel::Total total = ListTotal(grid, grid.gridRowCount() - 1);
    const qint64 sum = total.sum;
    grid.setTotal(total);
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
