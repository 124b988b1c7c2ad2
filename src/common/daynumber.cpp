#include "daynumber.h"

#include <QTime>

#include <cmath>

namespace DayNumber {

QDate epoch()
{
    return QDate(1899, 12, 30);
}

qint64 fromDate(QDate date)
{
    return epoch().daysTo(date);
}

QDate toDate(qint64 dayNumber)
{
    return epoch().addDays(dayNumber);
}

double fromDateTime(const QDateTime &dateTime)
{
    const int seconds = dateTime.time().msecsSinceStartOfDay() / 1000;
    return double(fromDate(dateTime.date())) + double(seconds) / 86400.0;
}

QString saleDateText(QDate date)
{
    return QString::number(fromDate(date));
}

std::optional<qint64> parse(const QString &text)
{
    // Stored dates are plain digits: read those without the general number parser.
    if (!text.isEmpty() && text.size() <= 7) {
        qint64 value = 0;
        bool digits = true;
        for (const QChar c : text) {
            if (c < u'0' || c > u'9') {
                digits = false;
                break;
            }
            value = value * 10 + (c.unicode() - u'0');
        }
        if (digits)
            return value;
    }
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // QDate holds far more, but a stored date beyond year 9999 is garbage.
    if (!ok || !std::isfinite(value) || std::abs(value) > 3e6)
        return std::nullopt;
    return qint64(std::floor(value));
}

QString recordKeyText(double dayNumber)
{
    QString digits = QString::number(dayNumber, 'g', 15);
    if (digits.contains(u'e')) {
        // Tiny fractions ('g' switches to an exponent below 1e-4): write
        // them out in full, then trim as 'g' would.
        const int magnitude = int(std::floor(std::log10(std::abs(dayNumber))));
        digits = QString::number(dayNumber, 'f', qBound(0, 14 - magnitude, 30));
        if (digits.contains(u'.')) {
            while (digits.endsWith(u'0'))
                digits.chop(1);
            if (digits.endsWith(u'.'))
                digits.chop(1);
        }
    }
    return dayNumber < 0 ? digits : u' ' + digits;
}

QString recordKeyText(const QDateTime &dateTime)
{
    return recordKeyText(fromDateTime(dateTime));
}

} // namespace DayNumber
