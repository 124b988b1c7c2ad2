#pragma once

#include <QString>
#include <QStringList>

// What the list shows: the values of the filter controls.
struct ListFilter {
    static constexpr char AllText[] = "~All~";     // no restriction
    static constexpr char AllCustomers[] = "*.*";  // the customer key for every customer

    enum DateMode { DateRange = 0, Future = 1, Past = 2, AllDates = 3 };
    int dateMode = Future;
    QString fromText; // text of Combo1
    QString thruText; // text of Combo2
    QString projectFilterText = QLatin1String(AllText);
    QString statusFilterText = QLatin1String(AllText);
    // The "Overdue" preset: sale dates up to Thru only, and none of these
    // (closed) statuses.
    bool overdue = false;
    QStringList closedStatuses;
};
