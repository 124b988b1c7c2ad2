/*
 * Writes pick lists with ListFile and reads them back. write pads every file to a fixed number of
 * lines, read and parse turn bytes back into entries, and sort orders entries as text. The
 * round-trip rows check that commas, quotes, padding blanks and non-Latin text survive. The
 * reading rows give parse byte shapes the writer never makes. The last test covers a missing file,
 * a missing folder and sort order.
 */
#include <editor/listfile.h>

#include <QTemporaryDir>
#include <QTest>

class TestListFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void reading_data();
    void reading();
    void missingFileReadsEmpty();
};

void TestListFile::roundTrip_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("readBack");
    QTest::newRow("three") << QStringList{"Lead", "Proposal", "Won"}
                           << QStringList{"Lead", "Proposal", "Won"};
    QTest::newRow("comma inside") << QStringList{"Smith, Jones", "x"} << QStringList{"Smith, Jones", "x"};
    QTest::newRow("quotes inside") << QStringList{"12\" pipe", "say \"hi\" then go"}
                                   << QStringList{"12\" pipe", "say \"hi\" then go"};
    QTest::newRow("quote before a comma") << QStringList{"5\" x 7\", glossy", "\"quoted\"", " padded "}
                                          << QStringList{"5\" x 7\", glossy", "\"quoted\"", " padded "};
    QTest::newRow("non-Latin") << QStringList{QString::fromUtf8("Café €5"), QString::fromUtf8("日本")}
                               << QStringList{QString::fromUtf8("Café €5"), QString::fromUtf8("日本")};
    QStringList many;
    for (int i = 0; i < 600; ++i)
        many << QStringLiteral("e%1").arg(i, 3, 10, QLatin1Char('0'));
    // Of 600 entries only the first 501 are read back, because the file always holds 501 lines.
    QTest::newRow("more than 501") << many << many.mid(0, 501);
    QTest::newRow("empty list") << QStringList{} << QStringList{};
}

void TestListFile::roundTrip()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, readBack);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("status.dat"));
    QVERIFY(ListFile::write(path, entries));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Every written file has exactly 501 CRLF line ends. With fewer than 501 entries, the lines
    // after them are empty quoted fields, so the file ends with "".
    QCOMPARE(bytes.count("\r\n"), 501);
    QVERIFY(bytes.endsWith("\"\"\r\n") || entries.size() >= 501);
    QCOMPARE(ListFile::read(path), readBack);
}

void TestListFile::reading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");
    // Empty quoted fields are padding and give no entries.
    QTest::newRow("empty quotes add nothing") << QByteArray("\"\"\r\n\"\"\r\n") << QStringList{};
    QTest::newRow("unquoted fields split at commas") << QByteArray("a,b\r\nc\n") << QStringList{"a", "b", "c"};
    // Bytes that are not UTF-8 are read as Windows-1252, as the expected "Café" and "€ 5" show.
    QTest::newRow("Windows-1252") << QByteArray("\"Caf\xe9\"\r\n\"\x80 5\"\r\n")
                                  << QStringList{QString::fromUtf8("Café"), QString::fromUtf8("€ 5")};
    // A last line without a line end is still read.
    QTest::newRow("no line end at the end") << QByteArray("\"x\"") << QStringList{"x"};
    QTest::newRow("quoted fields on one line") << QByteArray("\"a, b\",\"c\"\r\n") << QStringList{"a, b", "c"};
}

void TestListFile::reading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QCOMPARE(ListFile::parse(bytes), entries);
}

void TestListFile::missingFileReadsEmpty()
{
    QTemporaryDir dir;
    QVERIFY(ListFile::read(dir.filePath(QStringLiteral("none.dat"))).isEmpty());
    // write fails when the folder does not exist, rather than creating it.
    QVERIFY(!ListFile::write(dir.filePath(QStringLiteral("missing/rates.dat")), {QStringLiteral("1")}));
    QStringList list{QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("10.00"), QStringLiteral("5.00")};
    ListFile::sort(list);
    // sort compares as text with case ignored: "10.00" comes before "5.00", and "A" before "b".
    QCOMPARE(list, (QStringList{"10.00", "5.00", "A", "b"}));
}

QTEST_GUILESS_MAIN(TestListFile)
#include "tst_listfile.moc"
