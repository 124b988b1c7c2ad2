#include "sorting.h"

#include <common/dateformats.h>
#include <common/daynumber.h>
#include <common/money.h>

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
    const QString trimmed = text.trimmed();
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
            std::vector<SortKey> keys(rows.size());
            QHash<QString, QDate> dates; // reading a date is slow; a list repeats them
            for (size_t i = 0; i < rows.size(); ++i) {
                const QString &text = rows[i][column];
                if (byDate) {
                    // The date column sorts by calendar date; a text that is
                    // no date keeps its text and sorts as one.
                    auto known = dates.find(text);
                    if (known == dates.end())
                        known = dates.insert(text, DateFormats::parse(text, locale));
                    const QDate date = *known;
                    if (date.isValid()) {
                        keys[i].isNumber = true;
                        keys[i].number = DayNumber::fromDate(date);
                        continue;
                    }
                    keys[i].folded = text.toCaseFolded();
                    keys[i].text = text;
                } else {
                    keys[i] = genericKey(text, locale);
                }
            }
            std::vector<size_t> order(rows.size());
            std::iota(order.begin(), order.end(), 0);
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                return descending ? less(keys[b], keys[a]) : less(keys[a], keys[b]);
            });
            std::vector<GridModel::Row> sorted;
            sorted.reserve(rows.size());
            for (size_t i : order) {
                sorted.push_back(std::move(rows[i]));
                if (byDate && keys[i].isNumber)
                    sorted.back()[column] =
                        DateFormats::shortDate(DayNumber::toDate(keys[i].number), locale);
            }
            rows = std::move(sorted);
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
        grid.setCellText(totalRow, GridModel::Customer, QStringLiteral("Total ..."));
    grid.setBold(totalRow, GridModel::Customer, true);
    grid.setCurrentCell(totalRow, GridModel::ItemTotal);
    grid.setCellText(totalRow, GridModel::ItemTotal, Money::formatCurrency(sum, locale));
}
