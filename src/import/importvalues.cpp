/*
 * Reads dates and money amounts from imported text. DateOrderVote counts, over a column, the
 * numeric dates that read only month first or only day first, and names an order from that.
 * parseDate tries ISO, then a spreadsheet serial, then a numeric triple, then the locale's
 * formats. parseMoney tries the locale, then the text without currency signs and codes, then the C
 * locale.
 */
#include "importvalues.h"

#include <common/dateformats.h>
#include <common/daynumber.h>
#include <common/money.h>
#include <output/csvfile.h>

#include <QRegularExpression>

namespace ImportValues
{

namespace
{

struct Triple {
    int a = 0, b = 0, c = 0;
    int cDigits = 0;
};

// "3/4/2030", "03.04.30", "3-4-2030": three numbers, the year last.
std::optional<Triple> numericTriple(const QString &text)
{
    // Both separators must be the same, through the back-reference; the year has two or four
    // digits and may be followed by a dot and a time after a space or T. "03.04.30 10:00" gives 3,
    // 4 and 30, with two year digits.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{1,2})\s*([/.\-])\s*(\d{1,2})\s*\2\s*(\d{2}|\d{4})\.?(?:[ T].*)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return Triple{m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
                  int(m.captured(4).size())};
}

QDate fromTriple(const Triple &t, DateOrder order)
{
    int year = t.c;
    // Two-digit years below 30 fall in the 2000s, the rest in the 1900s: 29 reads 2029, 30 reads
    // 1930. An impossible day or month gives an invalid QDate.
    if (t.cDigits == 2)
        year += year < 30 ? 2000 : 1900;
    return order == DateOrder::DayFirst ? QDate(year, t.b, t.a) : QDate(year, t.a, t.b);
}

} // namespace

void DateOrderVote::add(const QString &text)
{
    const std::optional<Triple> t = numericTriple(text);
    if (!t)
        return;
    const bool monthFirst = fromTriple(*t, DateOrder::MonthFirst).isValid();
    const bool dayFirst = fromTriple(*t, DateOrder::DayFirst).isValid();
    // "3/4/2030" is valid both ways and counts in m_both; "13/4/2030" reads only day first. Text
    // that is not a numeric triple is ignored.
    if (monthFirst && dayFirst)
        ++m_both;
    else if (monthFirst)
        ++m_monthFirst;
    else if (dayFirst)
        ++m_dayFirst;
}

DateOrder DateOrderVote::order() const
{
    // A column holding both single-way kinds is Conflicting; dates that all read both ways leave
    // it Unknown.
    if (m_monthFirst > 0 && m_dayFirst > 0)
        return DateOrder::Conflicting;
    if (m_monthFirst > 0)
        return DateOrder::MonthFirst;
    if (m_dayFirst > 0)
        return DateOrder::DayFirst;
    return DateOrder::Unknown;
}

DateOrder localeOrder(const QLocale &locale)
{
    const QString pattern = DateFormats::shortDatePattern(locale);
    const qsizetype day = pattern.indexOf(u'd');
    const qsizetype month = pattern.indexOf(u'M');
    // Compares the first d and M of the short pattern; a pattern lacking either counts as month
    // first.
    return day >= 0 && month >= 0 && day < month ? DateOrder::DayFirst : DateOrder::MonthFirst;
}

QDate parseDate(const QString &input, DateOrder order, const QLocale &locale)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return {};
    // ISO first: it reads the same everywhere.
    if (text.size() >= 10 && text.at(4) == u'-' && text.at(7) == u'-') {
        const QDate iso = QDate::fromString(text.left(10), Qt::ISODate);
        if (iso.isValid())
            return iso;
    }
    // A spreadsheet's serial day number counts from the same day as ours
    // (30 December 1899), for every date after February 1900.
    bool isNumber = false;
    const double serial = text.toDouble(&isNumber);
    // A fractional serial is cut to its whole day.
    if (isNumber) {
        if (serial < 61 || serial > 2958465)
            return {};
        return DayNumber::toDate(qint64(serial));
    }
    if (const std::optional<Triple> t = numericTriple(text)) {
        if (order == DateOrder::Unknown || order == DateOrder::Conflicting) {
            const QDate monthFirst = fromTriple(*t, DateOrder::MonthFirst);
            const QDate dayFirst = fromTriple(*t, DateOrder::DayFirst);
            // Read the one way it can be; where both can, the locale's way
            // (a column that says both ways has no order to go by).
            if (monthFirst.isValid() != dayFirst.isValid())
                return monthFirst.isValid() ? monthFirst : dayFirst;
            // Conflicting never falls back to the locale: a triple valid both ways then gives an
            // invalid date.
            if (order == DateOrder::Conflicting)
                return {};
            return fromTriple(*t, localeOrder(locale));
        }
        return fromTriple(*t, order);
    }
    return DateFormats::parse(text, locale);
}

std::optional<qint64> parseMoney(const QString &input, const QLocale &locale)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (const std::optional<qint64> typed = Money::parseTyped(text, locale))
        return typed;
    // Another currency's sign or code: "€1.234,50", "1,234.50 USD".
    static const QRegularExpression codes(QStringLiteral(R"(^[A-Z]{3}\s*|\s*[A-Z]{3}$)"));
    QString bare;
    for (const QChar c : text)
        if (c.category() != QChar::Symbol_Currency)
            bare += c;
    bare.remove(codes);
    bare = bare.trimmed();
    // The retry runs only when something was stripped; the C-locale parse also gets the stripped
    // text, "1,234.50 USD" becoming "1,234.50".
    if (bare != text)
        if (const std::optional<qint64> typed = Money::parseTyped(bare, locale))
            return typed;
    // A machine's number: "1234.5", "-12".
    return Money::parse(bare, QLocale::c());
}

QString unguarded(const QString &text)
{
    // The leading apostrophe is removed only when the rest would itself need that guard; otherwise
    // it stays part of the value.
    return text.startsWith(u'\'') && CsvTextNeedsGuard(text.mid(1)) ? text.mid(1) : text;
}

} // namespace ImportValues
