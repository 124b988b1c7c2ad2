#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <functional>

// How a change of the history reads: its time, who made it, its kind and the
// values of its fields, in the words and forms the list and the editor use.
namespace HistoryTexts
{

// The caption the list and the editor give field `field` (counted from 1,
// as stored); empty for the spare field, which is never shown.
QString fieldCaption(int field);
// "New", "Edit", "Delete", "Undo Delete", "Import", "Merge", "Restore", "Hand-over".
QString kindText(const QString &kind);
// "Owner": what a hand-over changed, where a field's caption stands.
QString ownerCaption();
// The writer's name, or a note that none was recorded.
QString whoText(const QString &who);
// The local time of a change: the locale's short date and time.
QString whenText(const QDateTime &at, const QLocale &locale = QLocale());

} // namespace HistoryTexts

// A stored field value as the list shows it: the customer's name for its
// key, the sale date and the amounts in the locale's forms.
class FieldTexts
{
public:
    // The display name for a customer key; empty when it has none.
    using NameOf = std::function<QString(const QString &customerKey)>;

    explicit FieldTexts(NameOf nameOf = {}, const QLocale &locale = QLocale());

    // Empty for a value that is not there (a new record's "before").
    QString text(int field, const QVariant &value) const;

private:
    NameOf m_nameOf;
    QLocale m_locale;
};
