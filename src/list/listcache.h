#pragma once

#include <QHash>
#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

class KeptOpportunities;

// What the list derives from the kept records and keeps from one refresh to
// the next: the customers' display names and the
// formatted dates and amounts. Each part knows what it was derived from and
// is made again when that changed.
struct ListCache {
    // Display names by the customer's text number in `records`: none yet
    // looked up, or what the telephone book gave (empty: no such entry).
    const KeptOpportunities *records = nullptr;
    std::vector<std::optional<std::optional<QString>>> names;
    std::optional<qint64> bookVersion;
    QString displayOption;

    // Texts in the locale they were made in.
    QLocale locale{QLocale::C};
    QHash<qint64, QString> dates;
    QHash<qint64, QString> prices;
    QHash<qint64, QString> amounts;
};
