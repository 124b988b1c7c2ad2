/*
 * Gives each date preset a translated caption and the inclusive day range it covers around a given
 * today. Won and Lost are the default closed statuses.
 */
#include "datepresets.h"

#include <QCoreApplication>

namespace DatePresets {

QString caption(int preset)
{
    // The order must follow the Preset enum, because the preset number indexes this array.
    // Captions are translated on each call.
    static const char *const captions[Count] = {QT_TRANSLATE_NOOP("DatePresets", "This Month"),
                                                QT_TRANSLATE_NOOP("DatePresets", "Next Month"),
                                                QT_TRANSLATE_NOOP("DatePresets", "This Quarter"),
                                                QT_TRANSLATE_NOOP("DatePresets", "Next Quarter"),
                                                QT_TRANSLATE_NOOP("DatePresets", "This Year"),
                                                QT_TRANSLATE_NOOP("DatePresets", "Next 90 Days"),
                                                QT_TRANSLATE_NOOP("DatePresets", "Overdue")};
    return preset >= 0 && preset < Count
               ? QCoreApplication::translate("DatePresets", captions[preset])
               : QString();
}

Range range(int preset, QDate today)
{
    const QDate month(today.year(), today.month(), 1);
    // The first month of the quarter: for May (5), (5 - 1) / 3 * 3 + 1 = 4, which is April.
    const QDate quarter(today.year(), (today.month() - 1) / 3 * 3 + 1, 1);
    switch (preset) {
    case ThisMonth:
        // Both ends are inclusive. The last day is the first of the next month minus one, so the
        // code needs no table of month lengths.
        return {month, month.addMonths(1).addDays(-1)};
    case NextMonth:
        return {month.addMonths(1), month.addMonths(2).addDays(-1)};
    case ThisQuarter:
        return {quarter, quarter.addMonths(3).addDays(-1)};
    case NextQuarter:
        return {quarter.addMonths(3), quarter.addMonths(6).addDays(-1)};
    case ThisYear:
        return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    case Next90Days:
        // Today counts, so adding 89 days spans 90 days.
        return {today, today.addDays(89)};
    default:
        // Overdue, and any number outside the enum, runs from the beginning through yesterday.
        return {std::nullopt, today.addDays(-1)};
    }
}

QStringList defaultClosedStatuses()
{
    return {QStringLiteral("Won"), QStringLiteral("Lost")};
}

} // namespace DatePresets
