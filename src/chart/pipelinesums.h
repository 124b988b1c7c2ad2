#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <vector>

class GridModel;

// The pipeline of the list as it is filtered now: the Item Total summed by
// Sales Status, and by month of the estimated sale date with the statuses
// stacked. Money is summed exactly, as the total row sums it, so that every
// view of it adds up to the total row.
struct PipelineSums {
    QStringList statuses;       // sorted; "" for rows without a status
    std::vector<qint64> statusSum; // per status, money units
    std::vector<int> statusCount;
    QStringList months;         // "2026-03", sorted; "" for rows without a date
    // monthStatusSum[month][status]
    std::vector<std::vector<qint64>> monthStatusSum;
    qint64 total = 0;
};

PipelineSums SumPipeline(const GridModel &grid, const QLocale &locale = QLocale());
