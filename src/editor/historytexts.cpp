/*
 * Gives the display texts of the history table and the outbox list: field captions by stored field
 * number, change kinds, the writer and the time. FieldTexts turns a stored field value into what
 * the editor would show. Every text goes through QCoreApplication::translate under one context, so
 * it follows the installed translation.
 */
#include "historytexts.h"

#include <common/dateformats.h>
#include <common/daynumber.h>
#include <common/money.h>
#include <store/history.h>

#include <QCoreApplication>

namespace HistoryTexts
{

QString fieldCaption(int field)
{
    // Numbers 1 to 9 are the stored fields in order. Any other number gives an empty caption,
    // which HistoryModel takes as a field not to list.
    switch (field) {
    case 1:
        return QCoreApplication::translate("HistoryTexts", "Customer, Prospect");
    case 2:
        return QCoreApplication::translate("HistoryTexts", "Project ID");
    case 3:
        return QCoreApplication::translate("HistoryTexts", "Sales Status");
    case 4:
        return QCoreApplication::translate("HistoryTexts", "Item Being Sold");
    case 5:
        return QCoreApplication::translate("HistoryTexts", "Comment");
    case 6:
        return QCoreApplication::translate("HistoryTexts", "Estimated Sale Date");
    case 7:
        return QCoreApplication::translate("HistoryTexts", "Item Qty");
    case 8:
        return QCoreApplication::translate("HistoryTexts", "Unit Price");
    case 9:
        return QCoreApplication::translate("HistoryTexts", "Item Amount");
    default:
        return QString();
    }
}

QString kindText(const QString &kind)
{
    if (kind == ChangeKind::New())
        return QCoreApplication::translate("HistoryTexts", "New");
    if (kind == ChangeKind::Edit())
        return QCoreApplication::translate("HistoryTexts", "Edit");
    if (kind == ChangeKind::Delete())
        return QCoreApplication::translate("HistoryTexts", "Delete");
    if (kind == ChangeKind::Undelete())
        return QCoreApplication::translate("HistoryTexts", "Undo Delete");
    if (kind == ChangeKind::Import())
        return QCoreApplication::translate("HistoryTexts", "Import");
    if (kind == ChangeKind::Merge())
        return QCoreApplication::translate("HistoryTexts", "Merge");
    if (kind == ChangeKind::Restore())
        return QCoreApplication::translate("HistoryTexts", "Restore");
    if (kind == ChangeKind::HandOver())
        return QCoreApplication::translate("HistoryTexts", "Hand-over");
    return kind; // a kind of a later release, as it was stored
}

QString ownerCaption()
{
    return QCoreApplication::translate("HistoryTexts", "Owner");
}

QString whoText(const QString &who)
{
    return who.isEmpty() ? QCoreApplication::translate("HistoryTexts", "(not recorded)") : who;
}

QString whenText(const QDateTime &at, const QLocale &locale)
{
    // An unrecorded time shows as an empty cell rather than an invalid date.
    if (!at.isValid())
        return QString();
    // Converted to the machine's local zone before formatting, whatever zone the stored time
    // carries.
    const QDateTime local = at.toLocalTime();
    return DateFormats::shortDate(local.date(), locale) + u' ' +
           locale.toString(local.time(), QLocale::ShortFormat);
}

} // namespace HistoryTexts

FieldTexts::FieldTexts(NameOf nameOf, const QLocale &locale)
    : m_nameOf(std::move(nameOf)), m_locale(locale)
{
}

QString FieldTexts::text(int field, const QVariant &value) const
{
    // An invalid value, such as the before of a new record, gives an empty cell without going
    // through the field formats.
    if (!value.isValid())
        return QString();
    switch (field) {
    case 1: {
        // A customer no longer in the telephone book still shows which one it was.
        const QString key = value.toString();
        // Without a lookup, or when the lookup has no name, the key itself is shown.
        const QString name = m_nameOf ? m_nameOf(key) : QString();
        return name.isEmpty() ? key : name;
    }
    case 6: {
        // The sale date is stored as a day number in text; one that does not parse is shown as
        // stored rather than blanked.
        const std::optional<qint64> day = DayNumber::parse(value.toString());
        return day ? DateFormats::shortDate(DayNumber::toDate(*day), m_locale) : value.toString();
    }
    // The unit price is shown in the plain money form and the item amount in the currency form, as
    // the editor shows them.
    case 8:
        return Money::formatPlain(value.toLongLong(), m_locale);
    case 9:
        return Money::formatCurrency(value.toLongLong(), m_locale);
    default:
        return value.toString();
    }
}
