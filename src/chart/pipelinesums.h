#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <vector>

class GridModel;

// The order the sales statuses run in along the pipeline: the status pick
// list's own order, with the closing statuses (the "Closed Statuses" of the
// preferences, Won and Lost) after the open ones in their order there. The
// statuses the pick list lacks follow alphabetically, rows without a status
// last. Without a pick list or closing statuses, statuses are alphabetical.
struct StatusOrder {
    QStringList pickList;
    QStringList closing;

    // `statuses` (each once) in that order.
    QStringList arrange(QStringList statuses) const;
};

// The pipeline of the list as it is filtered now: the Item Total summed by
// Sales Status, and by month of the estimated sale date with the statuses
// stacked. Money is summed exactly, as the total row sums it, so that every
// view of it adds up to the total row.
struct PipelineSums {
    QStringList statuses;       // in StatusOrder; "" for rows without a status
    std::vector<qint64> statusSum; // per status, money units
    std::vector<int> statusCount;
    QStringList months;         // "2026-03", sorted; "" for rows without a date
    // monthStatusSum[month][status], and how many rows each holds
    std::vector<std::vector<qint64>> monthStatusSum;
    std::vector<std::vector<int>> monthStatusCount;
    qint64 total = 0;

    qint64 monthSum(size_t month) const;
    int monthCount(size_t month) const;
};

PipelineSums SumPipeline(const GridModel &grid, const StatusOrder &order = {},
                         const QLocale &locale = QLocale());

// The marks of a money axis: from `low` to `high` (money units) in `step`s of
// 1, 2, 2.5 or 5 times a power of ten, taking in zero and every bar between
// `least` and `most` in about `count` steps.
struct MoneyTicks {
    qint64 low = 0;
    qint64 high = 0;
    qint64 step = 0;
};
MoneyTicks RoundMoneyTicks(qint64 least, qint64 most, int count = 5);
