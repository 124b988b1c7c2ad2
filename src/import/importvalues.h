#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

// Values as other programs write them, read into what the store keeps.
namespace ImportValues
{

// Which of day and month comes first in a column's dates like 3/4/2030.
enum class DateOrder { Unknown, MonthFirst, DayFirst, Conflicting };

// What a column's dates tell of their order, gathered one value at a time.
class DateOrderVote
{
public:
    void add(const QString &text);
    // MonthFirst or DayFirst when some value could be read only one way;
    // Unknown when every value could be read both ways (the locale's order
    // is taken then); Conflicting when values say both.
    DateOrder order() const;
    // Some value could be read both ways and no other decided it.
    bool ambiguous() const { return order() == DateOrder::Unknown && m_both > 0; }

private:
    qint64 m_monthFirst = 0;
    qint64 m_dayFirst = 0;
    qint64 m_both = 0;
};

// The locale's own order of day and month in its short date.
DateOrder localeOrder(const QLocale &locale = QLocale());

// A date: ISO 8601 (with or without a time of day), an Excel serial day
// number, day, month and year in `order` with / . or - between (a
// two-digit year is 1930 to 2029), or any form the editor reads.
QDate parseDate(const QString &text, DateOrder order, const QLocale &locale = QLocale());

// An amount: the editor's reading of a typed price (the locale's symbol,
// grouping and negative forms), then with any other currency sign or code
// taken off, then as a plain number with a period.
std::optional<qint64> parseMoney(const QString &text, const QLocale &locale = QLocale());

// A text as it was typed, from the CSV export's form that a spreadsheet
// shows as text (see CsvTextNeedsGuard).
QString unguarded(const QString &text);

} // namespace ImportValues
