#include "savemerge.h"

#include <common/dateformats.h>

#include <QCoreApplication>

SaveMerge MergeSave(const OpportunityRecord &read, const OpportunityRecord &stored, const OpportunityRecord &typed)
{
    SaveMerge merge;
    merge.merged = stored;
    for (int field = 1; field <= OpportunityRecord::FieldCount; ++field) {
        const QVariant was = read.value(field);
        const QVariant theirs = stored.value(field);
        const QVariant mine = typed.value(field);
        if (mine == was || mine == theirs)
            continue; // theirs stands: only they changed it, or both alike
        merge.merged.setValue(field, mine);
        if (theirs != was)
            merge.conflicts.append(field);
    }
    return merge;
}

void SaveMerge::settle(const OpportunityRecord &stored, const QList<bool> &keepMine)
{
    for (int i = 0; i < conflicts.size(); ++i) {
        if (!keepMine.value(i, true))
            merged.setValue(conflicts[i], stored.value(conflicts[i]));
    }
}

QString OpportunityFieldCaption(int field)
{
    static const char *const captions[] = {
        QT_TRANSLATE_NOOP("OpportunityField", "Customer, Prospect"),
        QT_TRANSLATE_NOOP("OpportunityField", "Project ID"),
        QT_TRANSLATE_NOOP("OpportunityField", "Sales Status"),
        QT_TRANSLATE_NOOP("OpportunityField", "Item Being Sold"),
        QT_TRANSLATE_NOOP("OpportunityField", "Comment"),
        QT_TRANSLATE_NOOP("OpportunityField", "Estimated Sale Date"),
        QT_TRANSLATE_NOOP("OpportunityField", "Item Qty"),
        QT_TRANSLATE_NOOP("OpportunityField", "Unit Price"),
        QT_TRANSLATE_NOOP("OpportunityField", "Item Amount"),
        QT_TRANSLATE_NOOP("OpportunityField", "Spare"),
    };
    if (field < 1 || field > OpportunityRecord::FieldCount)
        return QString();
    return QCoreApplication::translate("OpportunityField", captions[field - 1]);
}

QString LastChangedBy(const QList<HistoryEntry> &newestFirst, int field, const QLocale &locale)
{
    for (const HistoryEntry &entry : newestFirst) {
        if (!entry.find(field))
            continue;
        const QDateTime at = entry.at.toLocalTime();
        const QString when = DateFormats::shortDate(at.date(), locale) + u' '
                             + locale.toString(at.time(), QLocale::ShortFormat);
        return entry.who.isEmpty() ? when : entry.who + QStringLiteral(", ") + when;
    }
    return QString();
}
