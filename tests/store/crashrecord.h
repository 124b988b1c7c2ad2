#pragma once

#include <store/opportunityrecord.h>

// The record the crash writer puts under number `number`: sizes vary, some
// span several pages, so a kill lands in the middle of real work.
inline OpportunityRecord crashRecord(int number)
{
    OpportunityRecord record;
    record.customerKey = QStringLiteral("%1").arg(number % 7, 10, 10, QLatin1Char('0'));
    record.projectId = QStringLiteral("P%1").arg(number);
    record.commentText = QString((number * 997) % 9000 + 1, QChar(u'a' + number % 26));
    record.itemAmount = number * 10000LL;
    return record;
}
