#include "pipelinesums.h"

#include <common/dateformats.h>
#include <common/money.h>
#include <list/gridmodel.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

QStringList StatusOrder::arrange(QStringList statuses) const
{
    // Where a status stands: open ones of the pick list, closing ones, the
    // rest, no status; then its place in the list that holds it.
    auto place = [this](const QString &status) -> std::pair<int, qsizetype> {
        if (status.isEmpty())
            return {3, 0};
        if (const qsizetype closed = closing.indexOf(status); closed >= 0)
            return {1, closed};
        if (const qsizetype listed = pickList.indexOf(status); listed >= 0)
            return {0, listed};
        return {2, 0};
    };
    std::stable_sort(statuses.begin(), statuses.end(), [&place](const QString &a, const QString &b) {
        const auto first = place(a);
        const auto second = place(b);
        if (first != second)
            return first < second;
        // The rest alphabetically, as the pick list sorts itself.
        const int compared = a.compare(b, Qt::CaseInsensitive);
        return compared != 0 ? compared < 0 : a < b;
    });
    return statuses;
}

PipelineSums SumPipeline(const GridModel &grid, const StatusOrder &order, const QLocale &locale)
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
    QStringList found;
    for (const auto &entry : statusIndex)
        found << entry.first;
    sums.statuses = order.arrange(found);
    for (qsizetype i = 0; i < sums.statuses.size(); ++i)
        statusIndex[sums.statuses[i]] = size_t(i);
    for (auto &[month, index] : monthIndex) {
        index = size_t(sums.months.size());
        sums.months << month;
    }
    sums.statusSum.assign(size_t(sums.statuses.size()), 0);
    sums.statusCount.assign(size_t(sums.statuses.size()), 0);
    sums.monthStatusSum.assign(size_t(sums.months.size()), std::vector<qint64>(size_t(sums.statuses.size()), 0));
    sums.monthStatusCount.assign(size_t(sums.months.size()), std::vector<int>(size_t(sums.statuses.size()), 0));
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
        ++sums.monthStatusCount[month][status];
    }
    return sums;
}

qint64 PipelineSums::monthSum(size_t month) const
{
    if (month >= monthStatusSum.size())
        return 0;
    // The parts add up without overflow: the total holds them all.
    return std::accumulate(monthStatusSum[month].begin(), monthStatusSum[month].end(), qint64(0));
}

int PipelineSums::monthCount(size_t month) const
{
    if (month >= monthStatusCount.size())
        return 0;
    return std::accumulate(monthStatusCount[month].begin(), monthStatusCount[month].end(), 0);
}

MoneyTicks RoundMoneyTicks(qint64 least, qint64 most, int count)
{
    least = std::min<qint64>(least, 0);
    most = std::max<qint64>(most, 0);
    count = std::max(count, 1);
    // A cent is the finest mark; the widest span a sum can have still fits in
    // a double closely enough to choose a step.
    const double span = double(most) - double(least);
    const double wanted = std::max(span / count, 100.0);
    double power = 100.0;
    while (power * 10 <= wanted)
        power *= 10;
    double step = power;
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (power * factor >= wanted) {
            step = power * factor;
            break;
        }
    }
    MoneyTicks ticks;
    constexpr double Limit = 9.2e18;
    ticks.step = qint64(std::min(step, Limit));
    // Floor and ceiling to whole steps, kept inside the 64-bit range.
    const double low = std::floor(double(least) / step) * step;
    const double high = std::ceil(double(most) / step) * step;
    ticks.low = qint64(std::max(low, -Limit));
    ticks.high = qint64(std::min(high, Limit));
    // Rounding on the way through double must not leave a bar outside.
    while (ticks.high < most && ticks.high <= qint64(Limit) - ticks.step)
        ticks.high += ticks.step;
    while (ticks.low > least && ticks.low >= -qint64(Limit) + ticks.step)
        ticks.low -= ticks.step;
    if (ticks.high == ticks.low)
        ticks.high = ticks.low + ticks.step;
    return ticks;
}
