#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

// The named date forms that the list, the editor and the date picker show.
// Years always have four digits: shown dates are read back by the sort and
// the save, and a two-digit year would move 2030 to 1930.
namespace DateFormats {

QString shortDatePattern(const QLocale &locale = QLocale());  // M/d/yyyy for en_US
QString mediumDatePattern(const QLocale &locale = QLocale()); // dd-MMM-yyyy

QString shortDate(QDate date, const QLocale &locale = QLocale());
QString mediumDate(QDate date, const QLocale &locale = QLocale());
QString monthYear(QDate date, const QLocale &locale = QLocale()); // "mmmm yyyy"
// "General Date": the short date and the time with seconds, "3/10/2026 9:15:00 AM".
QString generalDate(const QDateTime &dateTime, const QLocale &locale = QLocale());

// Lenient reading of a typed date: the short and medium forms (two-digit
// years fall in 1930 to 2029), the long form and ISO 8601, each with an
// optional time of day. An invalid QDate when nothing fits.
QDate parse(const QString &text, const QLocale &locale = QLocale());

} // namespace DateFormats
