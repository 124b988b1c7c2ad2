#include "pipelinesums.h"

#include <common/dateformats.h>
#include <common/money.h>
#include <list/gridmodel.h>

#include <map>

PipelineSums SumPipeline(const GridModel &grid, const QLocale &locale)
{
    struct Row {
        QString status;
        QString month;
        qint64 amount;
    };
    std::vector<Row> rows;
    std::map<QString, size_t> statusIndex;
    std::map<QString, size_t> monthIndex;
    // The data rows: every row but the total row.
    const int last = grid.gridRowCount() - 1;
    for (int r = 1; r < last; ++r) {
        // What the total row leaves out (no amount, or past the range) is left out here too.
        const std::optional<qint64> amount = Money::parse(grid.cellText(r, GridModel::ItemTotal), locale);
        if (!amount)
            continue;
        const QDate date = DateFormats::parse(grid.cellText(r, GridModel::Date), locale);
        Row row{grid.cellText(r, GridModel::Status), date.isValid() ? date.toString(QStringLiteral("yyyy-MM")) : QString(),
                *amount};
        statusIndex.emplace(row.status, 0);
        monthIndex.emplace(row.month, 0);
        rows.push_back(std::move(row));
    }
    PipelineSums sums;
    for (auto &[status, index] : statusIndex) {
        index = size_t(sums.statuses.size());
        sums.statuses << status;
    }
    for (auto &[month, index] : monthIndex) {
        index = size_t(sums.months.size());
        sums.months << month;
    }
    sums.statusSum.assign(size_t(sums.statuses.size()), 0);
    sums.statusCount.assign(size_t(sums.statuses.size()), 0);
    sums.monthStatusSum.assign(size_t(sums.months.size()), std::vector<qint64>(size_t(sums.statuses.size()), 0));
    for (const Row &row : rows) {
        // The total row's rule: an amount that would overflow the sum drops out.
        const std::optional<qint64> total = Money::add(sums.total, row.amount);
        if (!total)
            continue;
        const size_t status = statusIndex[row.status];
        const size_t month = monthIndex[row.month];
        sums.total = *total;
        sums.statusSum[status] += row.amount;
        ++sums.statusCount[status];
        sums.monthStatusSum[month][status] += row.amount;
    }
    return sums;
}
