#include "money.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Money {

namespace {

// What the locale says about numbers and money, looked up once: QLocale
// builds a new string on every call, and a list formats thousands of amounts.
struct LocaleTexts {
    QLocale locale;
    QString symbol;
    QString negativeSign;
    QChar decimalPoint;
    QString groupSeparator;
    QString currencyPrefix; // the positive currency form around the number
    QString currencySuffix;
    // What stands for the currency in the shown form: the symbol, or where a
    // locale has none ("CHF 12.50" in en_CH) the code around the number.
    QStringList currencyMarks;
};

const LocaleTexts &textsOf(const QLocale &locale)
{
    thread_local std::optional<LocaleTexts> cached;
    if (!cached || cached->locale != locale) {
        LocaleTexts t;
        t.locale = locale;
        t.symbol = locale.currencySymbol(QLocale::CurrencySymbol);
        t.negativeSign = locale.negativeSign();
        t.decimalPoint = locale.decimalPoint().at(0);
        t.groupSeparator = locale.groupSeparator();
        const QString pattern = locale.toCurrencyString(qlonglong(1));
        const qsizetype at = pattern.indexOf(u'1');
        t.currencyPrefix = at < 0 ? QString() : pattern.left(at);
        t.currencySuffix = at < 0 ? QString() : pattern.mid(at + 1);
        for (const QString &mark : {t.symbol, t.currencyPrefix.trimmed(), t.currencySuffix.trimmed()}) {
            if (!mark.isEmpty() && !t.currencyMarks.contains(mark))
                t.currencyMarks.append(mark);
        }
        cached = std::move(t);
    }
    return *cached;
}

bool isBlank(QChar c)
{
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F);
}

// Whole units with the group separator every three digits.
QString groupedWhole(quint64 whole, const LocaleTexts &t)
{
    const QString digits = QString::number(whole);
    if (t.groupSeparator.isEmpty() || digits.size() <= 3)
        return digits;
    QString out;
    out.reserve(digits.size() + digits.size() / 3 * t.groupSeparator.size());
    const qsizetype lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out += QStringView(digits).left(lead);
    for (qsizetype i = lead; i < digits.size(); i += 3) {
        out += t.groupSeparator;
        out += QStringView(digits).mid(i, 3);
    }
    return out;
}

} // namespace

namespace {

// Takes the parentheses, the currency mark and the sign off a typed amount;
// what is left is the number itself.
struct Stripped {
    QStringView number;
    bool negative = false;
};

std::optional<Stripped> strip(const QString &input, const LocaleTexts &t)
{
    QStringView text = QStringView(input).trimmed();
    if (text.isEmpty())
        return std::nullopt;

    bool negative = false;
    if (text.startsWith(u'(') && text.endsWith(u')')) {
        negative = true;
        text = text.mid(1, text.size() - 2).trimmed();
    }
    // The symbol may stand before or after the sign ("-$1.50", "$-1.50").
    auto takeSymbol = [&] {
        for (const QString &mark : t.currencyMarks) {
            if (text.startsWith(mark)) {
                text = text.mid(mark.size()).trimmed();
                return;
            }
            if (text.endsWith(mark)) {
                text = text.chopped(mark.size()).trimmed();
                return;
            }
        }
    };
    takeSymbol();
    for (QStringView sign : {QStringView(t.negativeSign), QStringView(u"-")}) {
        if (sign.isEmpty())
            continue;
        if (text.startsWith(sign)) {
            negative = !negative;
            text = text.mid(sign.size()).trimmed();
            break;
        }
        if (text.endsWith(sign)) {
            negative = !negative;
            text = text.chopped(sign.size()).trimmed();
            break;
        }
    }
    if (text.startsWith(u'+'))
        text = text.mid(1);
    takeSymbol();
    return Stripped{text, negative};
}

// The number without its sign: digits, group separators anywhere in the
// whole part, the locale's decimal point.
std::optional<qint64> readNumber(QStringView text, bool negative, const LocaleTexts &t)
{
    const QChar point = t.decimalPoint;
    const QString &group = t.groupSeparator;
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
        } else if (!inFraction && !group.isEmpty() && text.mid(i, group.size()) == QStringView(group)) {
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

// A group separator as people type it: the locale's own, a plain blank for
// a space-like one, the typewriter apostrophe for the Swiss "’".
bool isTypedGroup(QStringView text, qsizetype at, const LocaleTexts &t, qsizetype *length)
{
    const QString &group = t.groupSeparator;
    if (group.isEmpty())
        return false;
    if (text.mid(at, group.size()) == QStringView(group)) {
        *length = group.size();
        return true;
    }
    *length = 1;
    const QChar c = text.at(at);
    if (isBlank(group.at(0)))
        return isBlank(c);
    if (group == u"\u2019")
        return c == u'\'';
    return false;
}

} // namespace

std::optional<qint64> parse(const QString &input, const QLocale &locale)
{
    const LocaleTexts &t = textsOf(locale);
    const std::optional<Stripped> stripped = strip(input, t);
    if (!stripped)
        return std::nullopt;
    return readNumber(stripped->number, stripped->negative, t);
}

std::optional<qint64> parseTyped(const QString &input, const QLocale &locale)
{
    const LocaleTexts &t = textsOf(locale);
    const std::optional<Stripped> stripped = strip(input, t);
    if (!stripped)
        return std::nullopt;
    const QStringView text = stripped->number;
    const QChar point = t.decimalPoint;

    qsizetype at = text.indexOf(point);
    if (at >= 0 && text.indexOf(point, at + 1) >= 0)
        return std::nullopt;
    // The period of "12.50" typed where the decimal point is another: it is
    // the decimal point when it is the only one, no decimal point stands in
    // the text, and it cannot be a group separator (three digits after it,
    // behind a number that does not start with 0).
    if (at < 0 && point != u'.' && text.count(u'.') == 1) {
        const qsizetype dot = text.indexOf(u'.');
        const QStringView after = text.mid(dot + 1);
        const bool digitsOnly = std::all_of(after.begin(), after.end(), [](QChar c) { return c.isDigit(); });
        const bool leadingZero = text.startsWith(u'0') || dot == 0; // "0.500", ".500"
        const bool couldGroup = t.groupSeparator == u"." && !leadingZero && (after.size() == 3 || after.isEmpty());
        if (digitsOnly && !couldGroup)
            at = dot;
    }
    const QStringView wholeText = at < 0 ? text : text.left(at);
    const QStringView fractionText = at < 0 ? QStringView() : text.mid(at + 1);
    if (!std::all_of(fractionText.begin(), fractionText.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;

    // Group separators only where the locale puts them: "12,50" in en_US is
    // no 1250, and "1.2.3" in de_DE no 123.
    QString digits;
    QString shape; // the whole part with the locale's own separator
    bool grouped = false;
    for (qsizetype i = 0; i < wholeText.size();) {
        const QChar c = wholeText.at(i);
        qsizetype length = 1;
        if (c.isDigit()) {
            digits += QChar(u'0' + c.digitValue());
            shape += digits.back();
        } else if (isTypedGroup(wholeText, i, t, &length)) {
            grouped = true;
            shape += t.groupSeparator;
        } else {
            return std::nullopt;
        }
        i += length;
    }
    if (grouped) {
        // (Longer numbers do not fit whatever their grouping.)
        if (digits.isEmpty() || digits.size() > 19)
            return std::nullopt;
        const quint64 whole = digits.toULongLong();
        if (shape != groupedWhole(whole, t) && shape != t.locale.toString(whole))
            return std::nullopt;
    }
    QString canonical = digits;
    if (at >= 0) {
        canonical += point;
        canonical += fractionText;
    }
    return readNumber(canonical, stripped->negative, t);
}

namespace {

// An amount's size in cents, rounded half away from zero, as the currency form shows it.
quint64 shownCents(qint64 units)
{
    const quint64 magnitude = units < 0 ? 0 - quint64(units) : quint64(units);
    return magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
}

} // namespace

QString formatCurrency(qint64 units, const QLocale &locale)
{
    const bool negative = units < 0;
    const quint64 cents = shownCents(units);
    const LocaleTexts &t = textsOf(locale);
    const int hundredths = int(cents % 100);
    QString text;
    text.reserve(32);
    if (negative && cents != 0)
        text += u'(';
    text += t.currencyPrefix;
    text += groupedWhole(cents / 100, t);
    text += t.decimalPoint;
    text += QChar(u'0' + hundredths / 10);
    text += QChar(u'0' + hundredths % 10);
    text += t.currencySuffix;
    if (negative && cents != 0)
        text += u')';
    return text;
}

std::optional<qint64> currencyShown(qint64 units)
{
    const quint64 cents = shownCents(units);
    if (cents > quint64(std::numeric_limits<qint64>::max()) / 100)
        return std::nullopt; // past what an amount holds
    const auto shown = qint64(cents * 100);
    return units < 0 ? -shown : shown;
}

QString formatPlain(qint64 units, const QLocale &locale)
{
    const bool negative = units < 0;
    const quint64 magnitude = negative ? 0 - quint64(units) : quint64(units);
    const LocaleTexts &t = textsOf(locale);
    QString text;
    if (negative)
        text += t.negativeSign;
    text += QString::number(magnitude / UnitsPerWhole);
    quint64 fraction = magnitude % UnitsPerWhole;
    if (fraction != 0) {
        text += t.decimalPoint;
        for (quint64 unit = 1000; fraction != 0; unit /= 10) {
            text += QChar(u'0' + int(fraction / unit));
            fraction %= unit;
        }
    }
    return text;
}

QString currencyPrefix(const QLocale &locale)
{
    return textsOf(locale).currencyPrefix;
}

QString currencySuffix(const QLocale &locale)
{
    return textsOf(locale).currencySuffix;
}

bool looksLikeCurrency(const QString &input, const QLocale &locale)
{
    const QString text = input.trimmed();
    if (text.startsWith(u'(') && text.endsWith(u')'))
        return true;
    const LocaleTexts &t = textsOf(locale);
    return std::any_of(t.currencyMarks.begin(), t.currencyMarks.end(),
                       [&text](const QString &mark) { return text.contains(mark); });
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
