/*
 * Formats dates in the locale's short form with a four-digit year, a fixed medium form, month and
 * year, and short date plus long time, and reads typed dates back. parse tries a plain ISO date
 * first, then a fixed list of patterns through fromPattern, which also takes a trailing time of
 * day and moves two-digit years below 1930 up a century. After that it tries an ISO date-time, and
 * last a retry with digits beyond the Basic Multilingual Plane turned to ASCII and month names to
 * numbers. shortDatePattern keeps a per-thread cache that shortDate and parse share.
 */
#include "dateformats.h"

#include <QDateTime>
#include <QRegularExpression>

namespace DateFormats {

namespace {

QString widenYear(QString pattern)
{
    // Matches any run of y, so "yy" and "yyy" both become "yyyy": "M/d/yy" gives "M/d/yyyy".
    static const QRegularExpression years(QStringLiteral("y+"));
    return pattern.replace(years, QStringLiteral("yyyy"));
}

QString narrowYear(QString pattern)
{
    static const QRegularExpression years(QStringLiteral("y+"));
    // Shrinks any year run to two letters so that a typed "1/1/20" fits the pattern.
    return pattern.replace(years, QStringLiteral("yy"));
}

// "dd.MM.yyyy" read as "d.M.yyyy": a typed "1.1.2020" has no leading zeros.
QString withoutLeadingZeros(QString pattern)
{
    // The lookarounds leave three- and four-letter runs (day and month names) alone: "dd" and "MM"
    // shrink, but "dddd" and "MMM" stay.
    static const QRegularExpression days(QStringLiteral("(?<!d)dd(?!d)"));
    static const QRegularExpression months(QStringLiteral("(?<!M)MM(?!M)"));
    return pattern.replace(days, QStringLiteral("d")).replace(months, QStringLiteral("M"));
}

QDate fromPattern(const QString &text, const QString &pattern, const QLocale &locale)
{
    // A pattern without "yyy" reads a two-digit year; the check below moves a year under 1930
    // forward a century, so "1/1/29" gives 2029 and "1/1/30" stays 1930.
    const bool twoDigitYear = !pattern.contains(QStringLiteral("yyy"));
    QDate date = locale.toDate(text, pattern);
    if (!date.isValid()) {
        // Same date with a time of day after it.
        for (const QString &time : {locale.timeFormat(QLocale::ShortFormat),
                                    locale.timeFormat(QLocale::LongFormat),
                                    QStringLiteral("H:mm"), QStringLiteral("H:mm:ss")}) {
            // The first time form that makes the whole text valid wins, and only its date part is
            // kept.
            const QDateTime dt = locale.toDateTime(text, pattern + u' ' + time);
            if (dt.isValid()) {
                date = dt.date();
                break;
            }
        }
    }
    if (date.isValid() && twoDigitYear && date.year() < 1930)
        date = date.addYears(100);
    return date;
}

QString asciiDigits(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Works on code points, since a digit beyond U+FFFF is a surrogate pair in QString.
    for (const char32_t c : text.toUcs4()) {
        const int digit = QChar::digitValue(c);
        // Only characters beyond U+FFFF are replaced; digits in the Basic Multilingual Plane pass
        // through unchanged.
        if (c > 0xFFFF && digit >= 0)
            out += QChar(u'0' + digit);
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

} // namespace

QString shortDatePattern(const QLocale &locale)
{
    // Asked for once per shown date: remember the last locale's answer.
    thread_local QLocale cachedLocale(QLocale::C);
    thread_local QString cachedPattern;
    // An empty pattern marks the cache as not yet filled; the C-locale start value alone could not
    // show that, since a caller may ask for the C locale.
    if (cachedPattern.isEmpty() || cachedLocale != locale) {
        cachedLocale = locale;
        cachedPattern = widenYear(locale.dateFormat(QLocale::ShortFormat));
    }
    return cachedPattern;
}

QString mediumDatePattern(const QLocale &)
{
    return QStringLiteral("dd-MMM-yyyy");
}

QString shortDate(QDate date, const QLocale &locale)
{
    return locale.toString(date, shortDatePattern(locale));
}

QString mediumDate(QDate date, const QLocale &locale)
{
    return locale.toString(date, mediumDatePattern(locale));
}

QString monthYear(QDate date, const QLocale &locale)
{
    return locale.toString(date, QStringLiteral("MMMM yyyy"));
}

QString generalDate(const QDateTime &dateTime, const QLocale &locale)
{
    // The long time form without its time zone.
    static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
    // Drops each run of t, the time-zone letters, together with the blanks around it, then trims:
    // "h:mm:ss AP t" becomes "h:mm:ss AP".
    const QString time = locale.timeFormat(QLocale::LongFormat).replace(zone, QStringLiteral(" ")).trimmed();
    return shortDate(dateTime.date(), locale) + u' ' + locale.toString(dateTime.time(), time);
}

QDate parse(const QString &input, const QLocale &locale)
{
    // Outer blanks go and inner runs of whitespace shrink to one space, so patterns with single
    // spaces still match.
    const QString text = input.simplified();
    if (text.isEmpty())
        return {};
    // A plain ISO date reads the same in every locale, and quickly: an
    // import checks one per row.
    if (text.size() == 10 && text.at(4) == u'-' && text.at(7) == u'-')
        if (const QDate iso = QDate::fromString(text, Qt::ISODate); iso.isValid())
            return iso;
    // Order matters because the first valid read wins: the four-digit short form comes before its
    // two-digit form.
    const QString patterns[] = {
        shortDatePattern(locale),
        withoutLeadingZeros(shortDatePattern(locale)),
        narrowYear(locale.dateFormat(QLocale::ShortFormat)),
        withoutLeadingZeros(narrowYear(locale.dateFormat(QLocale::ShortFormat))),
        mediumDatePattern(locale),
        QStringLiteral("dd-MMM-yy"),
        locale.dateFormat(QLocale::LongFormat),
        QStringLiteral("yyyy-MM-dd"),
    };
    for (const QString &pattern : patterns) {
        const QDate date = fromPattern(text, pattern, locale);
        if (date.isValid())
            return date;
    }
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    if (iso.isValid())
        return iso.date();
    // Qt shows digits and month names outside the Basic Multilingual Plane
    // (Chakma, Adlam) but does not always read them back: read the digits as
    // ASCII, the month names as their numbers.
    const QString ascii = asciiDigits(text);
    // When no character changed, a retry would repeat the same reads, so this also ends the
    // recursion below.
    if (ascii == text)
        return {};
    if (const QDate date = parse(ascii, locale); date.isValid())
        return date;
    QString numeric = ascii;
    // The long form is tried first, so a long name is replaced whole before a short name that may
    // be its prefix can cut into it.
    for (int month = 1; month <= 12; ++month) {
        for (QLocale::FormatType form : {QLocale::LongFormat, QLocale::ShortFormat}) {
            const QString name = locale.monthName(month, form);
            if (!name.isEmpty() && numeric.contains(name))
                numeric.replace(name, QString::number(month));
        }
    }
    static const QRegularExpression monthNames(QStringLiteral("M{3,4}"));
    for (const QString &pattern : patterns) {
        // Once names are numbers, "MMM" and "MMMM" in each pattern shrink to "M" to match them.
        const QDate date = fromPattern(numeric, QString(pattern).replace(monthNames, QStringLiteral("M")), locale);
        if (date.isValid())
            return date;
    }
    return {};
}

} // namespace DateFormats
