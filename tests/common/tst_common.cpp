/*
 * Checks the shared conversions: day numbers counted from December 30, 1899 and the fractional-day
 * record key; money held as signed 64-bit counts of ten-thousandths, so 12.5 is 125000; and
 * locale-dependent date texts. Most slots pair with a _data table that QTest runs row by row. The
 * recurring rule is the round trip: whatever the format functions show, parse and parseTyped must
 * read back as the same value. initTestCase pins the default locale to en_US, so calls made
 * without a locale use US forms. The last test repeats the round trip for every locale Qt knows.
 */
#include <common/dateformats.h>
#include <common/daynumber.h>
#include <common/money.h>

#include <QTest>

#include <limits>

class TestCommon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Calls without a locale argument, such as DateFormats::parse(text), depend on this default.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void dayNumbers_data();
    void dayNumbers();
    void recordKeyText_data();
    void recordKeyText();
    void parseStoredDayNumber();

    void parseMoney_data();
    void parseMoney();
    void parseTypedMoney_data();
    void parseTypedMoney();
    void formatMoney_data();
    void formatMoney();
    void moneyArithmetic();
    void currencyShownIsWhatTheFormReadsBack();

    void shortDateKeepsFourDigitYear();
    void parseDate_data();
    void parseDate();
    void everyLocaleReadsBackWhatItShows();
};

// Day 0 is December 30, 1899, so January 1, 1900 is day 2. December 1, 1899 lies 29 days before
// day 0, giving −29.
void TestCommon::dayNumbers_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<qint64>("day");
    QTest::newRow("epoch") << QDate(1899, 12, 30) << qint64(0);
    QTest::newRow("1 Jan 1900") << QDate(1900, 1, 1) << qint64(2);
    QTest::newRow("2000") << QDate(2000, 1, 1) << qint64(36526);
    QTest::newRow("31 Dec 2030") << QDate(2030, 12, 31) << qint64(47848);
    QTest::newRow("before epoch") << QDate(1899, 12, 1) << qint64(-29);
}

void TestCommon::dayNumbers()
{
    QFETCH(QDate, date);
    QFETCH(qint64, day);
    QCOMPARE(DayNumber::fromDate(date), day);
    QCOMPARE(DayNumber::toDate(day), date);
    // The sale date text is the day number written in decimal.
    QCOMPARE(DayNumber::saleDateText(date), QString::number(day));
}

// The key is a leading blank, then the day number plus the fraction of the day elapsed, in at most
// 15 significant digits. For 09:15:27: 33327 s / 86400 = 0.385729166…, giving " 2.38572916666667".
// Whole days show no fraction. Milliseconds are dropped, so 06:00:00.999 gives .25. One second is
// 1/86400 = 0.0000115740740740741.
void TestCommon::recordKeyText_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("key");
    QTest::newRow("example") << QDateTime(QDate(1900, 1, 1), QTime(9, 15, 27)) << " 2.38572916666667";
    QTest::newRow("midnight") << QDateTime(QDate(1900, 1, 1), QTime(0, 0)) << " 2";
    QTest::newRow("noon") << QDateTime(QDate(2026, 12, 12), QTime(12, 0)) << " 46368.5";
    QTest::newRow("06:00") << QDateTime(QDate(2026, 12, 12), QTime(6, 0)) << " 46368.25";
    QTest::newRow("milliseconds dropped")
        << QDateTime(QDate(2026, 12, 12), QTime(6, 0, 0, 999)) << " 46368.25";
    QTest::newRow("one second after epoch")
        << QDateTime(QDate(1899, 12, 30), QTime(0, 0, 1)) << " 0.0000115740740740741";
}

void TestCommon::recordKeyText()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, key);
    QCOMPARE(DayNumber::recordKeyText(time), key);
}

void TestCommon::parseStoredDayNumber()
{
    // parse drops the fraction (" 2.75" gives 2) and accepts a leading blank. Empty text, words
    // and values beyond qint64 such as 1e300 give nullopt.
    QCOMPARE(DayNumber::parse(QStringLiteral("47848")), std::optional<qint64>(47848));
    QCOMPARE(DayNumber::parse(QStringLiteral(" 2.75")), std::optional<qint64>(2));
    QCOMPARE(DayNumber::parse(QString()), std::nullopt);
    QCOMPARE(DayNumber::parse(QStringLiteral("soon")), std::nullopt);
    QCOMPARE(DayNumber::parse(QStringLiteral("1e300")), std::nullopt);
}

void TestCommon::parseMoney_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("units");
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    // Currency symbols, grouping, parentheses and a leading or trailing minus are accepted.
    // Rounding to four decimals is half to even: 0.00005 is half a unit and becomes 0; 0.00015 is
    // 1.5 units and becomes 2; 0.000051 is 0.51 units and becomes 1.
    QTest::newRow("plain") << "en_US" << "12.5" << true << qint64(125000);
    QTest::newRow("whole") << "en_US" << "7" << true << qint64(70000);
    QTest::newRow("currency") << "en_US" << "$1,234.50" << true << qint64(12345000);
    QTest::newRow("parentheses") << "en_US" << "($1,234.50)" << true << qint64(-12345000);
    QTest::newRow("leading minus") << "en_US" << "-1.5" << true << qint64(-15000);
    QTest::newRow("trailing minus") << "en_US" << "1.5-" << true << qint64(-15000);
    QTest::newRow("minus before symbol") << "en_US" << "-$1.50" << true << qint64(-15000);
    QTest::newRow("blanks") << "en_US" << "  3.25 " << true << qint64(32500);
    QTest::newRow("fifth decimal half to even, down") << "en_US" << "0.00005" << true << qint64(0);
    QTest::newRow("fifth decimal half to even, up") << "en_US" << "0.00015" << true << qint64(2);
    QTest::newRow("more than half") << "en_US" << "0.000051" << true << qint64(1);
    // The largest and smallest qint64 values written with four decimals. One unit beyond either is
    // refused rather than wrapped.
    QTest::newRow("largest") << "en_US" << "922337203685477.5807" << true << max;
    QTest::newRow("smallest") << "en_US" << "-922337203685477.5808" << true << min;
    QTest::newRow("too large") << "en_US" << "922337203685477.5808" << false << qint64(0);
    QTest::newRow("far too large") << "en_US" << "99999999999999999999999" << false << qint64(0);
    QTest::newRow("letter") << "en_US" << "12a" << false << qint64(0);
    QTest::newRow("empty") << "en_US" << "" << false << qint64(0);
    QTest::newRow("symbol only") << "en_US" << "$" << false << qint64(0);
    QTest::newRow("two points") << "en_US" << "1.2.3" << false << qint64(0);
    QTest::newRow("German") << "de_DE" << "1.234,50 €" << true << qint64(12345000);
    QTest::newRow("German plain") << "de_DE" << "12,5" << true << qint64(125000);
}

void TestCommon::parseMoney()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, units);
    const std::optional<qint64> parsed = Money::parse(text, QLocale(locale));
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, units);
}

void TestCommon::parseTypedMoney_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("units"); // -1: not an amount
    // −1 marks a refused text, so no row here may expect exactly −1 unit.
    const qint64 refused = -1;
    QTest::newRow("en_US grouped") << "en_US" << "1,234.50" << qint64(12345000);
    QTest::newRow("en_US plain") << "en_US" << "1234.50" << qint64(12345000);
    QTest::newRow("en_US shown") << "en_US" << "$1,234.50" << qint64(12345000);
    QTest::newRow("en_US millions") << "en_US" << "1,234,567" << qint64(12345670000);
    // parseTyped is stricter than parse. Group separators must sit at the locale's own group
    // positions, and the other locale's decimal mark is refused.
    QTest::newRow("en_US comma is no decimal point") << "en_US" << "12,50" << refused;
    QTest::newRow("en_US German form") << "en_US" << "1.234,50" << refused;
    QTest::newRow("en_US two points") << "en_US" << "1.2.3" << refused;
    QTest::newRow("de_DE grouped") << "de_DE" << "1.234,50" << qint64(12345000);
    QTest::newRow("de_DE plain") << "de_DE" << "1234,50" << qint64(12345000);
    QTest::newRow("de_DE small") << "de_DE" << "12,50" << qint64(125000);
    // In de_DE a lone period followed by one or two digits is read as the decimal mark. Followed
    // by three digits it is a group separator (1.234 is 1234), except after a lone zero, where
    // 0.500 is 0.5.
    QTest::newRow("de_DE lone period, two digits") << "de_DE" << "12.50" << qint64(125000);
    QTest::newRow("de_DE lone period, one digit") << "de_DE" << "12.5" << qint64(125000);
    QTest::newRow("de_DE period before three digits groups") << "de_DE" << "1.234" << qint64(12340000);
    QTest::newRow("de_DE period after a zero") << "de_DE" << "0.500" << qint64(5000);
    QTest::newRow("de_DE millions") << "de_DE" << "1.234.567,89" << qint64(12345678900);
    QTest::newRow("de_DE shown") << "de_DE" << QString::fromUtf8("1.234,50\u00a0€") << qint64(12345000);
    QTest::newRow("de_DE negative shown") << "de_DE" << QString::fromUtf8("(1.234,50\u00a0€)") << qint64(-12345000);
    QTest::newRow("de_DE misplaced group") << "de_DE" << "12.34,50" << refused;
    QTest::newRow("de_DE two periods") << "de_DE" << "1.2.3" << refused;
    QTest::newRow("de_DE period and comma swapped") << "de_DE" << "1,234.50" << refused;
    QTest::newRow("de_DE two commas") << "de_DE" << "1,234,50" << refused;
    QTest::newRow("fr_FR plain") << "fr_FR" << "1234,50" << qint64(12345000);
    QTest::newRow("fr_FR typed blank") << "fr_FR" << "1 234,50" << qint64(12345000);
    QTest::newRow("fr_FR shown") << "fr_FR" << QString::fromUtf8("1\u202f234,50\u00a0€") << qint64(12345000);
    QTest::newRow("fr_FR lone period") << "fr_FR" << "12.50" << qint64(125000);
    QTest::newRow("fr_FR misplaced blank") << "fr_FR" << "12 34,50" << refused;
    QTest::newRow("fr_FR period grouping") << "fr_FR" << "1.234,50" << refused;
    QTest::newRow("de_CH plain") << "de_CH" << "1234.50" << qint64(12345000);
    QTest::newRow("de_CH apostrophe") << "de_CH" << "1'234.50" << qint64(12345000);
    QTest::newRow("de_CH own separator") << "de_CH" << QString::fromUtf8("1\u2019234.50") << qint64(12345000);
    QTest::newRow("de_CH shown") << "de_CH" << QString::fromUtf8("1\u2019234.50\u00a0CHF") << qint64(12345000);
    QTest::newRow("de_CH comma") << "de_CH" << "12,50" << refused;
    QTest::newRow("de_CH misplaced apostrophe") << "de_CH" << "12'34.50" << refused;
    // en_IN groups by two after the first three digits: 1,23,456.50 is 123456.5.
    QTest::newRow("en_IN the locale's own grouping") << "en_IN" << "1,23,456.50" << qint64(1234565000);
}

void TestCommon::parseTypedMoney()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(qint64, units);
    const std::optional<qint64> parsed = Money::parseTyped(text, QLocale(locale));
    QCOMPARE(parsed.has_value(), units != -1);
    if (parsed)
        QCOMPARE(*parsed, units);
}

void TestCommon::formatMoney_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("plain");
    // formatCurrency rounds to cents: 12345678 units are 1234.5678, shown as $1,234.57. Negatives
    // appear in parentheses, and −49 units round to $0.00 with no sign. formatPlain keeps all four
    // decimals, drops trailing zeros and does not group.
    QTest::newRow("12.5") << "en_US" << qint64(125000) << "$12.50" << "12.5";
    QTest::newRow("grouping") << "en_US" << qint64(12345000) << "$1,234.50" << "1234.5";
    QTest::newRow("negative") << "en_US" << qint64(-12345000) << "($1,234.50)" << "-1234.5";
    QTest::newRow("zero") << "en_US" << qint64(0) << "$0.00" << "0";
    QTest::newRow("four decimals") << "en_US" << qint64(12345678) << "$1,234.57" << "1234.5678";
    QTest::newRow("rounds to zero") << "en_US" << qint64(-49) << "$0.00" << "-0.0049";
    QTest::newRow("largest") << "en_US" << std::numeric_limits<qint64>::max()
                             << "$922,337,203,685,477.58" << "922337203685477.5807";
    QTest::newRow("German") << "de_DE" << qint64(125000) << QString::fromUtf8("12,50\u00a0€")
                            << "12,5";
}

void TestCommon::formatMoney()
{
    QFETCH(QString, locale);
    QFETCH(qint64, units);
    QFETCH(QString, currency);
    QFETCH(QString, plain);
    QCOMPARE(Money::formatCurrency(units, QLocale(locale)), currency);
    QCOMPARE(Money::formatPlain(units, QLocale(locale)), plain);
    // What is shown reads back.
    QCOMPARE(Money::parse(Money::formatPlain(units, QLocale(locale)), QLocale(locale)), units);
}

// currencyShown must give exactly the value parsed back from the currency text, so sums of shown
// amounts match the texts. The amounts sit on both sides of half-cent boundaries (49/50/51 and
// 149/150 units) and next to the qint64 limits; for example, max shows as …477.58, which still
// fits in qint64.
void TestCommon::currencyShownIsWhatTheFormReadsBack()
{
    // The list sums amounts as they are shown without making their texts.
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    const QList<qint64> amounts{0, 1, 49, 50, 51, 149, 150, -1, -49, -50, -51, 375, -375, 12345678,
                                -99999950, max, max - 49, max - 50, max - 807, min, min + 1, min + 808};
    for (const char *name : {"en_US", "de_DE", "fr_CH", "en_IN"}) {
        const QLocale locale{QLatin1String(name)};
        for (const qint64 units : amounts) {
            QVERIFY2(Money::currencyShown(units) == Money::parse(Money::formatCurrency(units, locale), locale),
                     qPrintable(QStringLiteral("%1 in %2").arg(units).arg(QLatin1String(name))));
        }
    }
}

void TestCommon::moneyArithmetic()
{
    const qint64 max = std::numeric_limits<qint64>::max();
    // Both functions return nullopt when the result overflows qint64, instead of wrapping.
    QCOMPARE(Money::add(125000, 25000), std::optional<qint64>(150000));
    QCOMPARE(Money::add(max, 1), std::nullopt);
    QCOMPARE(Money::multiply(125000, 2.0), std::optional<qint64>(250000));
    QCOMPARE(Money::multiply(max, 2.0), std::nullopt);
}

void TestCommon::shortDateKeepsFourDigitYear()
{
    // With the en_US default, the short pattern keeps a four-digit year, and both the short and
    // the medium text parse back.
    QCOMPARE(DateFormats::shortDatePattern(), QStringLiteral("M/d/yyyy"));
    const QDate date(2030, 1, 5);
    QCOMPARE(DateFormats::shortDate(date), QStringLiteral("1/5/2030"));
    QCOMPARE(DateFormats::parse(DateFormats::shortDate(date)), date);
    QCOMPARE(DateFormats::parse(DateFormats::mediumDate(date)), date);
    const QLocale german(QLocale::German, QLocale::Germany);
    // A German short date parses only when the same locale is passed to parse.
    QCOMPARE(DateFormats::parse(DateFormats::shortDate(date, german), german), date);
    QCOMPARE(DateFormats::monthYear(date), QStringLiteral("January 2030"));
}

void TestCommon::parseDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("locale");
    // Two-digit years pivot: 29 becomes 2029 and 30 becomes 1930. ISO text and a trailing time of
    // day are accepted in every locale listed. An impossible or empty text gives a null QDate.
    QTest::newRow("short") << "12/31/2030" << QDate(2030, 12, 31) << "en_US";
    QTest::newRow("de_DE short") << "15.03.2021" << QDate(2021, 3, 15) << "de_DE";
    QTest::newRow("de_DE without leading zeros") << "1.1.2020" << QDate(2020, 1, 1) << "de_DE";
    QTest::newRow("de_DE two-digit year") << "1.2.29" << QDate(2029, 2, 1) << "de_DE";
    QTest::newRow("fr_FR without leading zeros") << "5/3/2026" << QDate(2026, 3, 5) << "fr_FR";
    QTest::newRow("two-digit year, 2000s") << "1/5/29" << QDate(2029, 1, 5) << "en_US";
    QTest::newRow("two-digit year, 1900s") << "1/5/30" << QDate(1930, 1, 5) << "en_US";
    QTest::newRow("medium") << "31-Dec-2030" << QDate(2030, 12, 31) << "en_US";
    QTest::newRow("ISO") << "2030-12-31" << QDate(2030, 12, 31) << "en_US";
    QTest::newRow("with time") << "12/31/2030 10:15 AM" << QDate(2030, 12, 31) << "en_US";
    QTest::newRow("not a date") << "13/45/2030" << QDate() << "en_US";
    QTest::newRow("empty") << "" << QDate() << "en_US";
}

void TestCommon::parseDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(QString, locale);
    QCOMPARE(DateFormats::parse(text, QLocale(locale)), date);
}

// Creates only a core application, since nothing in this file needs widgets.
QTEST_GUILESS_MAIN(TestCommon)
void TestCommon::everyLocaleReadsBackWhatItShows()
{
    // What the list and the editor show is read back by the sort and the
    // save: in every locale Qt knows, each shown amount and date must parse
    // to the value it came from.
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // More than 300 locales shows the sweep really covered Qt's locale list.
    QVERIFY(locales.size() > 300);
    // 12345678900 units are 1,234,567.89, which needs several group separators. 99999999999900
    // units are 9,999,999,999.99.
    const qint64 amounts[] = {0, 125000, -125000, 12345678900, -100, 99999999999900};
    const QDate dates[] = {QDate(2026, 12, 13), QDate(1900, 1, 1), QDate(2030, 1, 5), QDate(2099, 12, 31)};
    QStringList failures;
    for (const QLocale &locale : locales) {
        for (qint64 units : amounts) {
            // Each formatted text must read back through both parse and the stricter parseTyped.
            for (const QString &text : {Money::formatCurrency(units, locale), Money::formatPlain(units, locale)}) {
                if (Money::parse(text, locale) != units || Money::parseTyped(text, locale) != units)
                    failures << QStringLiteral("%1: \"%2\"").arg(locale.name(), text);
            }
        }
        for (QDate date : dates) {
            for (const QString &text : {DateFormats::shortDate(date, locale), DateFormats::mediumDate(date, locale)}) {
                if (DateFormats::parse(text, locale) != date)
                    failures << QStringLiteral("%1: \"%2\"").arg(locale.name(), text);
            }
        }
    }
    // Failures are collected rather than stopping at the first one. The message gives their count
    // and at most 300 examples.
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 texts do not read back, among them:\n%2")
                                                .arg(failures.size())
                                                .arg(failures.mid(0, 300).join(u'\n'))));
}

#include "tst_common.moc"
