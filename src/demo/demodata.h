#pragma once

#include <QDate>
#include <QString>

// Realistic made-up data for a data directory: a telephone book with
// overlays, opportunities spread over past and future months, and the three
// pick lists. The same options give the same data.
struct DemoDataOptions {
    int opportunities = 200;
    int customers = 50;
    quint32 seed = 1;
    QDate today = QDate::currentDate(); // sale dates spread around it
};

// Writes into `dataDirectory` (which must exist and hold no data files yet).
// Returns an empty text on success, else the reason.
QString writeDemoData(const QString &dataDirectory, const DemoDataOptions &options);
