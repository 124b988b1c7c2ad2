#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The "Presets" of the date filter: ranges named by what users ask for.
// Quarters are calendar quarters.
namespace DatePresets {

enum Preset { ThisMonth, NextMonth, ThisQuarter, NextQuarter, ThisYear, Next90Days, Overdue, Count };

QString caption(int preset);

struct Range {
    std::optional<QDate> from; // none for Overdue: from the beginning
    QDate thru;
};
Range range(int preset, QDate today);

// The statuses that count as closed when none are set: an overdue
// opportunity is one still open after its date.
QStringList defaultClosedStatuses();

} // namespace DatePresets
