#include "money.h"

#include <cmath>
#include <limits>

namespace Money {

namespace {

bool isBlank(QChar c)
{
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F);
}

// Removes `what` from `text` once; true when it was there.
bool takeOnce(QString &text, const QString &what)
{
    if (what.isEmpty())
        return false;
    const qsizetype at = text.indexOf(what);
    if (at < 0)
        return false;
    text.remove(at, what.size());
    return true;
}

QString wrapInCurrency(const QString &number, const QLocale &locale)
{
    // The locale's positive currency pattern, found by formatting 1.
    const QString pattern = locale.toCurrencyString(qlonglong(1));
    const qsizetype at = pattern.indexOf(u'1');
    if (at < 0)
        return number;
    return pattern.left(at) + number + pattern.mid(at + 1);
}

QString groupedWhole(quint64 whole, const QLocale &locale)
{
    return locale.toString(qulonglong(whole));
}

} // namespace

std::optional<qint64> parse(const QString &input, const QLocale &locale)
{
    QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;

    bool negative = false;
    if (text.startsWith(u'(') && text.endsWith(u')')) {
        negative = true;
        text = text.mid(1, text.size() - 2).trimmed();
    }
    takeOnce(text, locale.currencySymbol(QLocale::CurrencySymbol));
    text = text.trimmed();
    const QString minus = locale.negativeSign();
    for (const QString &sign : {minus, QStringLiteral("-")}) {
        if (text.startsWith(sign)) {
            negative = !negative;
            text = text.mid(sign.size()).trimmed();
            break;
        }
        if (text.endsWith(sign)) {
            negative = !negative;
            text.chop(sign.size());
            text = text.trimmed();
            break;
        }
    }
    if (text.startsWith(u'+'))
        text = text.mid(1);
    // A symbol may also stand after the sign ("-$1.50").
    takeOnce(text, locale.currencySymbol(QLocale::CurrencySymbol));
    text = text.trimmed();

    const QChar point = locale.decimalPoint().at(0);
    const QString group = locale.groupSeparator();
    quint64 whole = 0;
    int decimals = 0;
    quint64 fraction = 0; // first four decimals
    int roundDigit = -1;  // fifth decimal
    bool sticky = false;  // any non-zero digit after the fifth
    bool inFraction = false;
    bool anyDigit = false;
    constexpr quint64 limit = quint64(std::numeric_limits<qint64>::max()) / UnitsPerWhole + 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit()) {
            anyDigit = true;
            const int d = c.digitValue();
            if (!inFraction) {
                whole = whole * 10 + quint64(d);
                if (whole > limit)
                    return std::nullopt;
            } else if (decimals < 4) {
                fraction = fraction * 10 + quint64(d);
                ++decimals;
            } else if (roundDigit < 0) {
                roundDigit = d;
            } else if (d != 0) {
                sticky = true;
            }
        } else if (c == point && !inFraction) {
            inFraction = true;
        } else if (!inFraction && !group.isEmpty() && text.mid(i, group.size()) == group) {
            i += group.size() - 1;
        } else if (!inFraction && isBlank(c) && !group.isEmpty() && isBlank(group.at(0))) {
            continue; // a space-like group separator typed as a plain blank
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    while (decimals < 4) {
        fraction *= 10;
        ++decimals;
    }
    if (roundDigit > 5 || (roundDigit == 5 && (sticky || fraction % 2 == 1)))
        ++fraction;

    // Up to 2^63 ten-thousandths for a negative amount, one less for a positive one.
    const unsigned __int128 magnitude = (unsigned __int128)whole * UnitsPerWhole + fraction;
    const unsigned __int128 max = quint64(std::numeric_limits<qint64>::max());
    if (magnitude > max + (negative ? 1 : 0))
        return std::nullopt;
    if (negative)
        return qint64(0 - quint64(magnitude));
    return qint64(magnitude);
}

QString formatCurrency(qint64 units, const QLocale &locale)
{
    const bool negative = units < 0;
    const quint64 magnitude = negative ? 0 - quint64(units) : quint64(units);
    // Round half away from zero to cents.
    const quint64 cents = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
    const QString number = groupedWhole(cents / 100, locale) + locale.decimalPoint()
                           + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    const QString positive = wrapInCurrency(number, locale);
    return negative && cents != 0 ? u'(' + positive + u')' : positive;
}

QString formatPlain(qint64 units, const QLocale &locale)
{
    const bool negative = units < 0;
    const quint64 magnitude = negative ? 0 - quint64(units) : quint64(units);
    QString text = QString::number(magnitude / UnitsPerWhole);
    quint64 fraction = magnitude % UnitsPerWhole;
    if (fraction != 0) {
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += locale.decimalPoint() + digits;
    }
    return negative ? locale.negativeSign() + text : text;
}

std::optional<qint64> add(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return std::nullopt;
    return sum;
}

std::optional<qint64> multiply(qint64 units, double factor)
{
    const double product = double(units) * factor;
    if (!std::isfinite(product) || std::abs(product) >= 9.2e18)
        return std::nullopt;
    return qint64(std::nearbyint(product)); // default rounding mode: half to even
}

} // namespace Money
