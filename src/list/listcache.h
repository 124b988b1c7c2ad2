#pragma once

#include <QLocale>
#include <QString>

#include <memory>
#include <optional>

class KeptOpportunities;
class RecordCells;

// What the list derives from the kept records and keeps from one refresh to
// the next: how their cells are shown (customers' display names, shown
// dates), and where the grid's rows stand against the records, so that a
// change read from the file is placed without listing everything again.
struct ListCache {
    std::shared_ptr<RecordCells> cells;
    std::optional<qint64> bookVersion;
    QString displayOption;
    QLocale locale{QLocale::C};

    // The kept records' layout and revision the grid's rows were placed at.
    quint64 layout = 0;
    quint64 revision = 0;
};
