#include "dateformats.h"

#include <QDateTime>
#include <QRegularExpression>

namespace DateFormats {

namespace {

QString widenYear(QString pattern)
{
    static const QRegularExpression years(QStringLiteral("y+"));
    return pattern.replace(years, QStringLiteral("yyyy"));
}

QString narrowYear(QString pattern)
{
    static const QRegularExpression years(QStringLiteral("y+"));
    return pattern.replace(years, QStringLiteral("yy"));
}

QDate fromPattern(const QString &text, const QString &pattern, const QLocale &locale)
{
    const bool twoDigitYear = !pattern.contains(QStringLiteral("yyy"));
    QDate date = locale.toDate(text, pattern);
    if (!date.isValid()) {
        // Same date with a time of day after it.
        for (const QString &time : {locale.timeFormat(QLocale::ShortFormat),
                                    locale.timeFormat(QLocale::LongFormat),
                                    QStringLiteral("H:mm"), QStringLiteral("H:mm:ss")}) {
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

} // namespace

QString shortDatePattern(const QLocale &locale)
{
    // Asked for once per shown date: remember the last locale's answer.
    thread_local QLocale cachedLocale(QLocale::C);
    thread_local QString cachedPattern;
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

QDate parse(const QString &input, const QLocale &locale)
{
    const QString text = input.simplified();
    if (text.isEmpty())
        return {};
    const QString patterns[] = {
        shortDatePattern(locale),
        narrowYear(locale.dateFormat(QLocale::ShortFormat)),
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
    return iso.isValid() ? iso.date() : QDate();
}

} // namespace DateFormats
