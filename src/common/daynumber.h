#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// Dates as the record files store them: whole days since 30 December 1899
// (day 0), the time of day as the fraction (06:00 is .25).
namespace DayNumber {

QDate epoch();

qint64 fromDate(QDate date);
QDate toDate(qint64 dayNumber);

// Day number with the time of day as fraction, read to the whole second.
double fromDateTime(const QDateTime &dateTime);

// A stored sale date: the whole day number in plain decimal digits ("2").
QString saleDateText(QDate date);
// Reads stored day-number text back; fractions are dropped. Empty when the
// text is not a number or lies outside the dates QDate can hold.
std::optional<qint64> parse(const QString &text);

// The text form of a record key: one leading blank, at most 15 significant
// digits, "." as separator, no trailing zeros, no exponent (" 2.38572916666667").
QString recordKeyText(double dayNumber);
QString recordKeyText(const QDateTime &dateTime);

} // namespace DayNumber
