/*
 * Imports opportunities from CSV and spreadsheet files into fresh data folders and checks what the
 * opportunity file holds afterwards. Each test makes its own numbered data folder with a
 * three-entry phone book, in which two entries share the company "Acme Corp". It writes its input
 * into the shared temporary directory and feeds it through CsvReader or OpenTableFile into
 * Importer's preview or run. The tests cover file shapes and encodings, date-order guessing,
 * refused rows and their saved CSV, add and update modes, adding missing customers, cancelling,
 * undo through the import log, formula guards, OpenDocument sheets, and a round trip through the
 * exporter.
 */
#include <fixtures.h>

#include <exportcommand.h>
#include <import/csvreader.h>
#include <import/importer.h>
#include <import/importundo.h>
#include <import/tablefile.h>
#include <output/csvfile.h>

#include <common/daynumber.h>
#include <common/money.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <minizip/zip.h>

using Fixtures::writeAll;

// Registers ImportCounts so it can be a QTest data column in modes_data and be compared with
// QCOMPARE.
Q_DECLARE_METATYPE(ImportCounts)

class TestImportCore : public QObject
{
    Q_OBJECT

private:
    // One temporary directory serves the whole run. Every data folder and input file is made
    // inside it and goes when it is removed.
    QTemporaryDir m_dir;
    QString m_data;
    // Counter that makes each data folder's name unique: data1, data2 and so on. Every data row of
    // every test gets a folder no earlier row has written to.
    int m_run = 0;

    // Makes a fresh data folder, stores its path in m_data and returns it. importFile, records,
    // seedTwo and the Importer calls all use m_data, so each test calls this first.
    QString newDataDir()
    {
        m_data = m_dir.filePath(QStringLiteral("data%1").arg(++m_run));
        QDir().mkpath(m_data);
        Fixtures::useServerIfAsked(m_data);
        // Müller GmbH is key 0000000001 and the only entry with that company. Keys 0000000002 and
        // 0000000003 are both Acme Corp, so a row naming that company cannot be matched to a
        // single customer.
        Fixtures::writePhoneBook(
            m_data, {{QStringLiteral("0000000001"), QStringLiteral("Müller"),
                      QStringLiteral("Müller GmbH"), QString(), QStringLiteral("Anna")},
                     {QStringLiteral("0000000002"), QStringLiteral("Smith"),
                      QStringLiteral("Acme Corp"), QString(), QStringLiteral("John")},
                     {QStringLiteral("0000000003"), QStringLiteral("Lopez"),
                      QStringLiteral("Acme Corp"), QString(), QStringLiteral("Ana")}});
        return m_data;
    }
    QString writeFile(const QByteArray &bytes, const QString &name = QStringLiteral("in.csv"))
    {
        const QString path = m_dir.filePath(name);
        QFile::remove(path);
        // Each call rewrites the same default name, so one test's input never carries over into
        // the next.
        writeAll(path, bytes);
        return path;
    }
    // Every stored opportunity, in the file's scan order. A folder with no opportunity file gives
    // an empty list rather than failing, which lets the tests assert that nothing was written.
    QList<OpportunityRecord> records(const QString &dir)
    {
        OpportunityFile file;
        QList<OpportunityRecord> all;
        if (file.openForReading(QDir(dir).filePath(OpportunityFile::fileName())) != Vmx::Ok)
            return all;
        file.scanAll([&all](const QString &, const OpportunityRecord &r) { all.append(r); });
        return all;
    }
    // Opens the path as CSV and runs a full import into m_data. When the reader refuses the file,
    // the result is a failed outcome carrying the reader's error and no counts.
    ImportOutcome importFile(const QString &path, ImportOptions options = {},
                             RejectedRows *rejected = nullptr, const QLocale &locale = QLocale())
    {
        CsvReader reader;
        QString error;
        if (!reader.open(path, error))
            return ImportOutcome{false, false, error, {}, {}, {}, {}, 0};
        // When no locale is passed, QLocale() is the default that initTestCase sets, so dates read
        // month first.
        return Importer(m_data, locale).run(reader, options, rejected);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // US English default, so an Importer built without a locale reads month-first dates and
        // dollar amounts.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Files as spreadsheets and other programs write them, in several
    // locales; the first row's opportunity as stored.
    void csvShapes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("customerKey");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("comment");

        // Every row's first opportunity falls on 3 April 2030, however the file writes that date.
        const QDate d(2030, 4, 3);
        // $1,234.50 is stored as 12345000 at 10000 units a dollar. The customer key is empty
        // because "Acme Corp" names two entries, so this row must be refused.
        QTest::newRow("comma en_US") << QByteArray("Customer/Prospect,Item,Date,Item Total\r\nAcme "
                                                   "Corp,Gear,4/3/2030,\"$1,234.50\"\r\n")
                                     << "en_US"
                                     << ""
                                     << "Gear" << d << qint64(12345000) << "";
        // A German export: semicolons, the day-first date "3.4.2030", a decimal comma and a
        // trailing euro sign. "Organisation" is taken as the customer column and "Value" as the
        // amount.
        QTest::newRow("semicolon de_DE")
            << QByteArray("Organisation;Deal Title;Close Date;Value\nMüller "
                          "GmbH;Gear;3.4.2030;1.234,50 €\n")
            << "de_DE"
            << "0000000001"
            << "Gear" << d << qint64(12345000) << "";
        // "muller gmbh" matches the phone book's "Müller GmbH" although it is lower case and has
        // no umlaut. "1234,50 €" reads as 1234.50 in fr_FR.
        QTest::newRow("tab fr_FR")
            << QByteArray("Company\tName\tExpected Close Date\tAmount\nmuller "
                          "gmbh\tGear\t03/04/2030\t1234,50 €\n")
            << "fr_FR"
            << "0000000001"
            << "Gear" << d << qint64(12345000) << "";
        // The BOM is dropped and captions match in any case. There is no amount column, so the
        // amount is 0, and the notes column becomes the comment.
        QTest::newRow("utf-8 bom, other captions")
            << QByteArray("\xEF\xBB\xBFORGANIZATION,deal title,STAGE,close date,notes\nMüller "
                          "GmbH,Gear,Won,2030-04-03,fine\n")
            << "en_US"
            << "0000000001"
            << "Gear" << d << qint64(0) << "fine";
        // FF FE is the little-endian UTF-16 byte order mark. The text's 16-bit units follow it.
        QByteArray utf16("\xFF\xFE");
        const QString text = QStringLiteral("Account,Item,Date\r\nMüller GmbH,Gear,2030-04-03\r\n");
        utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        QTest::newRow("utf-16 bom") << utf16 << "en_US"
                                    << "0000000001"
                                    << "Gear" << d << qint64(0) << "";
        // No BOM and bytes that are not UTF-8, so the file is read as Windows-1252, as the
        // expected "café €" shows.
        QTest::newRow("windows-1252")
            << QByteArray("Account,Item,Date,Notes\nM\xFCller GmbH,Gear,2030-04-03,caf\xE9 \x80\n")
            << "en_US"
            << "0000000001"
            << "Gear" << d << qint64(0) << "café €";
        // A quoted field may hold CRLF and doubled quotes. The trailing blank after "Acme Corp"
        // does not stop the name matching both Acme entries, so the row is still refused.
        QTest::newRow("quoted line break")
            << QByteArray("Account,Item,Date,Notes\nAcme Corp ,\"Gear, "
                          "large\",2030-04-03,\"one\r\ntwo \"\"q\"\"\"\n")
            << "en_US"
            << ""
            << "Gear, large" << d << qint64(0) << "one\r\ntwo \"q\"";
        // A bare number in the date column is taken as a spreadsheet serial day, and the expected
        // date comes from DayNumber::toDate for the same number.
        QTest::newRow("excel serial")
            << QByteArray("Account,Item,Date\nMüller GmbH,Gear,47576\n") << "en_US"
            << "0000000001"
            << "Gear" << DayNumber::toDate(47576) << qint64(0) << "";
        // "4/3/2030" reads both ways, but "12/25/2030" reads only month first. The whole column is
        // read month first, even in de_DE, whose own order is day first.
        QTest::newRow("order from a later row: month first")
            << QByteArray(
                   "Account,Item,Date\nMüller GmbH,Gear,4/3/2030\nMüller GmbH,Gear,12/25/2030\n")
            << "de_DE"
            << "0000000001"
            << "Gear" << d << qint64(0) << "";
        // The mirror case: "25/12/2030" reads only day first, so "3/4/2030" is 3 April even in
        // en_US.
        QTest::newRow("order from a later row: day first")
            << QByteArray(
                   "Account,Item,Date\nMüller GmbH,Gear,3/4/2030\nMüller GmbH,Gear,25/12/2030\n")
            << "en_US"
            << "0000000001"
            << "Gear" << d << qint64(0) << "";
        // With no amount column, the amount is quantity times price: 3 × $2.50 = $7.50, stored as
        // 75000.
        QTest::newRow("amount from qty and price")
            << QByteArray("Account,Item,Date,Qty,Unit Price\nMüller GmbH,Gear,2030-04-03,3,$2.50\n")
            << "en_US"
            << "0000000001"
            << "Gear" << d << qint64(75000) << "";
        // A key column picks entry 0000000003 directly, even though its company, Acme Corp, is
        // shared.
        QTest::newRow("customer key column")
            << QByteArray("Customer Key,Item,Date\n0000000003,Gear,2030-04-03\n") << "en_US"
            << "0000000003"
            << "Gear" << d << qint64(0) << "";
    }
    void csvShapes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, locale);
        QFETCH(QString, customerKey);
        QFETCH(QString, item);
        QFETCH(QDate, date);
        QFETCH(qint64, amount);
        QFETCH(QString, comment);
        newDataDir();
        ImportOptions options;
        // For the Acme rows, missing customers may be added, so the refusal cannot come from a
        // name not found. It must come from the name matching two entries.
        options.addMissingCustomers =
            customerKey.isEmpty(); // "Acme Corp" names two entries: not found
        RejectedRows rejected;
        const ImportOutcome outcome =
            importFile(writeFile(bytes), options, &rejected, QLocale(locale));
        if (customerKey.isEmpty()) {
            // Two entries are called Acme Corp: a row error, never a guess.
            QVERIFY(!outcome.ok);
            QCOMPARE(outcome.counts.errors, 1);
            // Without skipErrorRows, one refused row means the import writes nothing, and the
            // error says so.
            QVERIFY(outcome.error.contains(u"nothing was imported"));
            QVERIFY(records(m_data).isEmpty());
            return;
        }
        // On failure, the message shown adds the first refused row's reason to the outcome's
        // error.
        QVERIFY2(outcome.ok,
                 qPrintable(outcome.error + u' ' +
                            (rejected.count() ? rejected.rows().first().reason : QString())));
        const QList<OpportunityRecord> stored = records(m_data);
        QVERIFY(!stored.isEmpty());
        QCOMPARE(stored.first().customerKey, customerKey);
        QCOMPARE(stored.first().itemSold, item);
        QCOMPARE(stored.first().saleDate, DayNumber::saleDateText(date));
        QCOMPARE(stored.first().itemAmount, amount);
        QCOMPARE(stored.first().commentText, comment);
        // No row has a project column, so every stored project ID defaults to "Misc".
        QCOMPARE(stored.first().projectId, QStringLiteral("Misc"));
    }

    // A column whose dates all read both ways is read in the locale's order,
    // and the preview says so; one that says both orders refuses the rest.
    void dateOrderIsSaid()
    {
        newDataDir();
        CsvReader reader;
        QString error;
        QVERIFY(reader.open(
            writeFile("Account,Item,Date\nMüller GmbH,Gear,3/4/2030\nMüller GmbH,Bolt,5/6/2030\n"),
            error));
        // Both dates read either way, so they are read in the US order, month first, and the
        // preview's date note says so.
        ImportOutcome outcome = Importer(m_data).preview(reader, {});
        QVERIFY(outcome.dateNote.contains(u"month first"));
        QCOMPARE(outcome.preview.first().record.saleDate,
                 DayNumber::saleDateText(QDate(2030, 3, 4)));
        // "25/6" reads only day first and "6/25" only month first, so the column holds both
        // orders.
        QVERIFY(reader.open(writeFile("Account,Item,Date\nMüller GmbH,Gear,3/4/2030\nMüller "
                                      "GmbH,Bolt,25/6/2030\nMüller GmbH,Nut,6/25/2030\n"),
                            error));
        RejectedRows rejected;
        outcome = Importer(m_data).preview(reader, {}, &rejected);
        QVERIFY(outcome.dateNote.contains(u"both orders"));
        // Row numbers count the caption row as 1. Row 2 is "3/4/2030", the one date that fits
        // either order. It is refused, and the two rows that fit one order each are still counted
        // as added.
        QCOMPARE(rejected.rows().first().row, 2);
        QCOMPARE(outcome.counts.added, 2);
        QCOMPARE(outcome.counts.errors, 1);
    }

    void notATable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // The length is given because the bytes contain zeros, which would end a C string early.
        QTest::newRow("binary") << QByteArray("PK\x03\x04\x00\x00\x01\x02", 8) << "binary";
        QTest::newRow("quote never closed")
            << QByteArray("Account,Item\n\"Acme,Gear\n") << "never closed";
        QByteArray wide("Account,Item\n");
        // One line with more fields than CsvReader::MaxFields makes the file "not a table".
        wide += QByteArray(CsvReader::MaxFields + 5, ',');
        QTest::newRow("too many fields") << wide << "not a table";
    }
    void notATable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        newDataDir();
        const ImportOutcome outcome = importFile(writeFile(bytes));
        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.error.contains(reason), qPrintable(outcome.error));
        QVERIFY(records(m_data).isEmpty());
        // A folder is refused before anything is read.
        CsvReader reader;
        QString error;
        // open refuses a folder path before reading anything.
        QVERIFY(!reader.open(m_data, error));
    }

    // Every refused row with its number and reason; nothing written unless
    // the valid rows are asked for; the rejected rows as CSV with reasons.
    void rowErrors()
    {
        newDataDir();
        // Rows 2 and 10 are valid. Rows 3 to 9 each break one rule, in the order the reasons are
        // asserted below.
        const QString path = writeFile("Account,Item,Date,Value\n"
                                       "Müller GmbH,Gear,2030-04-03,10\n"
                                       "Müller GmbH,Ge|ar,2030-04-03,10\n"
                                       "Müller GmbH," +
                                       QByteArray(300, 'x') +
                                       ",2030-04-03,10\n"
                                       "Müller GmbH,Gear,soon,10\n"
                                       "Nobody,Gear,2030-04-03,10\n"
                                       "Acme Corp,Gear,2030-04-03,10\n"
                                       "Müller GmbH,Gear,2030-04-03,lots\n"
                                       ",Gear,2030-04-03,10\n"
                                       "MULLER gmbh,Gear 2,2030-04-05,10\n");
        RejectedRows rejected;
        ImportOutcome outcome = importFile(path, {}, &rejected);
        QVERIFY(!outcome.ok);
        // Seven refused rows and no skipErrorRows, so nothing is stored.
        QCOMPARE(outcome.counts.errors, 7);
        QVERIFY(records(m_data).isEmpty());
        const QList<qint64> rows{3, 4, 5, 6, 7, 8, 9};
        QCOMPARE(rejected.count(), rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            QCOMPARE(rejected.rows().at(i).row, rows.at(i));
        QVERIFY(rejected.rows().at(0).reason.contains(u"reserved"));
        QVERIFY(rejected.rows().at(1).reason.contains(u"longer than"));
        QVERIFY(rejected.rows().at(2).reason.contains(u"not a date"));
        QVERIFY(rejected.rows().at(3).reason.contains(u"No customer"));
        QVERIFY(rejected.rows().at(4).reason.contains(u"More than one"));
        QVERIFY(rejected.rows().at(5).reason.contains(u"not an amount"));
        QVERIFY(rejected.rows().at(6).reason.contains(u"must be supplied"));

        ImportOptions options;
        options.skipErrorRows = true;
        // The same RejectedRows is passed again. Afterwards it holds the same seven rows, not
        // fourteen, as the saved file's count shows.
        outcome = importFile(path, options, &rejected);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        // Row 2 and row 10 are added. "MULLER gmbh" matches Müller GmbH with case ignored.
        QCOMPARE(outcome.counts.added, 2);
        QCOMPARE(records(m_data).size(), 2);

        // Saved, read back: the same rows, with the row and the reason.
        const QString saved = m_dir.filePath(QStringLiteral("rejected.csv"));
        QString error;
        // The saved CSV holds each refused row's own cells plus a Row and a Reason column, written
        // as UTF-8.
        QVERIFY2(rejected.save(saved, error), qPrintable(error));
        CsvReader back;
        QVERIFY(back.open(saved, error));
        QStringList cells;
        QVERIFY(back.next(cells));
        QCOMPARE(cells, QStringList({"Account", "Item", "Date", "Value", "Row", "Reason"}));
        int count = 0;
        while (back.next(cells)) {
            ++count;
            QCOMPARE(cells.size(), 6);
            QCOMPARE(cells.at(4), QString::number(rows.at(count - 1)));
            QCOMPARE(cells.at(5), rejected.rows().at(count - 1).reason);
        }
        QCOMPARE(count, 7);
        QCOMPARE(back.encoding(), CsvReader::Encoding::Utf8);
    }

    void modes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("match");
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<ImportCounts>("counts");
        QTest::addColumn<int>("stored");
        // The folder holds Gear (Müller, 2030-04-03, $10) and Bolt (Smith, 2030-04-04, $20).
        const QByteArray rows("Customer/Prospect,Item,Date,Item Total\n"
                              "Müller GmbH,gear,2030-04-03,$10.00\n"
                              "Müller GmbH,Gear,2030-04-03,$11.00\n"
                              "Smith, John,Bolt,2030-04-04,$20.00\n"
                              "Smith, John,Nut,2030-04-04,$5.00\n");
        // Add alone matches nothing, so all four rows are new: 2 seeded + 4 = 6 stored.
        QTest::newRow("add") << int(ImportOptions::Mode::Add) << 0 << rows
                             << ImportCounts{4, 0, 0, 0} << 6;
        // Only Nut is new, so 2 + 1 = 3 stored.
        QTest::newRow("update on customer, item and date")
            << int(ImportOptions::Mode::AddOrUpdate) << int(ImportOptions::Match::CustomerItemDate)
            << rows << ImportCounts{1, 2, 1, 0} << 3;
        // Update-only never adds, so the two seeded records remain.
        QTest::newRow("update only")
            << int(ImportOptions::Mode::UpdateOnly) << int(ImportOptions::Match::CustomerItemDate)
            << rows << ImportCounts{0, 2, 1, 1} << 2;
    }
    void modes()
    {
        QFETCH(int, mode);
        QFETCH(int, match);
        QFETCH(QByteArray, rows);
        QFETCH(ImportCounts, counts);
        QFETCH(int, stored);
        newDataDir();
        seedTwo();
        ImportOptions options;
        options.mode = ImportOptions::Mode(mode);
        options.match = ImportOptions::Match(match);
        options.skipErrorRows = true;
        // The preview counts what the import then does, and writes nothing.
        CsvReader reader;
        QString error;
        // The name with a comma is quoted so each row keeps four fields. replace changes the local
        // copy in place.
        QVERIFY(reader.open(writeFile(rows.replace("Smith, John", "\"Smith, John\"")), error));
        // preview and run use the same reader, so run must read the file again from its first row
        // to reach the same counts.
        const ImportOutcome preview = Importer(m_data).preview(reader, options);
        QVERIFY2(preview.ok, qPrintable(preview.error));
        QCOMPARE(preview.counts, counts);
        QCOMPARE(records(m_data).size(), 2);
        const ImportOutcome outcome = Importer(m_data).run(reader, options);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QCOMPARE(outcome.counts, counts);
        QCOMPARE(records(m_data).size(), stored);
    }

    void updateOnRecordKey()
    {
        newDataDir();
        // seedTwo returns the keys in the order it added the records, so keys.at(1) is Bolt.
        const QStringList keys = seedTwo();
        // The key as a spreadsheet leaves it (without its leading blank).
        const QString path =
            writeFile(("Record Key,Status,Qty,Unit Price\n" + keys.at(1).trimmed() +
                       ",Won,2,$3.00\n"
                       " 9.5,Lost,1,1\n")
                          .toUtf8());
        ImportOptions options;
        options.mode = ImportOptions::Mode::AddOrUpdate;
        options.skipErrorRows = true;
        const ImportOutcome outcome = importFile(path, options);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QCOMPARE(outcome.counts, (ImportCounts{0, 1, 0, 1})); // a new row needs a customer
        OpportunityFile file;
        QCOMPARE(file.openForReading(QDir(m_data).filePath(OpportunityFile::fileName())),
                 int(Vmx::Ok));
        OpportunityRecord r;
        // Bolt stored $20 as 200000. The file's Qty 2 and Unit Price $3.00 replace that with 2 ×
        // $3.00 = $6.00, stored as 60000.
        QVERIFY(file.read(keys.at(1), r));
        QCOMPARE(r.salesStatus, QStringLiteral("Won"));
        QCOMPARE(r.itemSold, QStringLiteral("Bolt")); // fields the file has no column for stay
        QCOMPARE(r.itemAmount, 60000); // quantity times price, as the editor makes it
    }

    void addMissingCustomers()
    {
        newDataDir();
        const QString path = writeFile("Company,Item,Date\nNew Ltd,Gear,2030-04-03\nnew "
                                       "ltd,Bolt,2030-04-04\n\"Doe, Jane\",Nut,2030-04-05\n");
        ImportOptions options;
        // None of the three companies is in the phone book, so every row is refused.
        QCOMPARE(importFile(path, options).counts.errors, 3);
        options.addMissingCustomers = true;
        const ImportOutcome outcome = importFile(path, options);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        // "New Ltd" and "new ltd" become one new entry and "Doe, Jane" another, so two customers
        // are added.
        QCOMPARE(outcome.customersAdded, 2);
        const QList<OpportunityRecord> stored = records(m_data);
        QCOMPARE(stored.size(), 3);
        // New keys continue after the book's highest, 0000000003, and the two New Ltd rows share
        // key 0000000004.
        QCOMPARE(stored.at(0).customerKey, QStringLiteral("0000000004"));
        QCOMPARE(stored.at(1).customerKey, QStringLiteral("0000000004"));
        PhoneBook book;
        QCOMPARE(book.openSnapshot(QDir(m_data).filePath(PhoneBook::fileName())), int(Vmx::Ok));
        PhoneBookRecord entry;
        QVERIFY(book.read(QStringLiteral("0000000004"), entry));
        QCOMPARE(entry.company, QStringLiteral("New Ltd"));
    }

    void cancelWritesNothing()
    {
        newDataDir();
        QByteArray bytes("Account,Item,Date\n");
        // 5000 rows give the progress callback many fractions below and above one half.
        for (int i = 0; i < 5000; ++i)
            bytes += "Müller GmbH,Gear " + QByteArray::number(i) + ",2030-04-03\n";
        CsvReader reader;
        QString error;
        QVERIFY(reader.open(writeFile(bytes), error));
        Importer importer(m_data);
        // Returning false once half the rows are done cancels the run. No opportunity may be
        // stored and no import logged.
        importer.progress = [](double done) { return done < 0.5; };
        const ImportOutcome outcome = importer.run(reader, {});
        QVERIFY(outcome.cancelled);
        QVERIFY(records(m_data).isEmpty());
        QList<ImportRecord> imports;
        ImportLog log;
        // After a cancel the log may not exist at all. If it does, it lists no import.
        if (log.open(m_data, false) == Vmx::Ok) {
            QCOMPARE(log.imports(imports), int(Vmx::Ok));
            QVERIFY(imports.isEmpty());
        }
    }

    // Undo removes what was added and puts back what was replaced, except
    // where someone changed it since.
    void undoImport()
    {
        newDataDir();
        const QStringList keys = seedTwo();
        // Gear and Bolt match the seeded records and are updated. New and Newer are added.
        const QString path = writeFile("Customer/Prospect,Item,Date,Item Total\n"
                                       "Müller GmbH,Gear,2030-04-03,$99.00\n"
                                       "\"Smith, John\",Bolt,2030-04-04,$98.00\n"
                                       "Müller GmbH,New,2030-04-05,$1.00\n"
                                       "Müller GmbH,Newer,2030-04-06,$2.00\n");
        ImportOptions options;
        options.mode = ImportOptions::Mode::AddOrUpdate;
        options.match = ImportOptions::Match::CustomerItemDate;
        options.fileName = QStringLiteral("in.csv");
        const ImportOutcome outcome = importFile(path, options);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QCOMPARE(outcome.counts, (ImportCounts{2, 2, 0, 0}));

        ImportLog log;
        QCOMPARE(log.open(m_data, false), int(Vmx::Ok));
        QList<ImportRecord> imports;
        QCOMPARE(log.imports(imports), int(Vmx::Ok));
        QCOMPARE(imports.size(), 1);
        QCOMPARE(imports.first().id, outcome.importId);
        QCOMPARE(imports.first().fileName, QStringLiteral("in.csv"));
        // Add-or-update is logged as mode "update", together with the outcome's counts and the
        // user who ran it.
        QCOMPARE(imports.first().mode, QStringLiteral("update"));
        QCOMPARE(imports.first().counts, outcome.counts);
        QVERIFY(!imports.first().who.isEmpty());

        // Someone changes Bolt and one of the new ones meanwhile.
        OpportunityFile file;
        QCOMPARE(file.open(QDir(m_data).filePath(OpportunityFile::fileName())).result,
                 int(Vmx::Ok));
        OpportunityRecord bolt;
        QVERIFY(file.read(keys.at(1), bolt));
        OpportunityRecord edited = bolt;
        edited.commentText = QStringLiteral("called");
        QCOMPARE(file.update(keys.at(1), edited, bolt), int(Vmx::Ok));
        QString newerKey;
        file.scanAll([&](const QString &key, const OpportunityRecord &r) {
            if (r.itemSold == u"Newer")
                newerKey = key;
        });
        OpportunityRecord newer;
        QVERIFY(file.read(newerKey, newer));
        OpportunityRecord newerEdited = newer;
        newerEdited.salesStatus = QStringLiteral("Won");
        QCOMPARE(file.update(newerKey, newerEdited, newer), int(Vmx::Ok));
        file.close();

        // New, added and untouched since, is removed. Newer, added and then edited, is kept. Gear
        // is put back at $10. Bolt, edited after the import, is kept. That gives 1 removed, 1
        // restored and 2 kept.
        const ImportUndoOutcome undone = UndoImport(m_data, outcome.importId);
        QVERIFY2(undone.ok, qPrintable(undone.error));
        QCOMPARE(undone.removed, 1);
        QCOMPARE(undone.restored, 1);
        QCOMPARE(undone.kept.size(), 2);
        QList<OpportunityRecord> stored = records(m_data);
        // Gear, Bolt and Newer remain, in scan order.
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored.at(0).itemAmount, 100000); // Gear back at $10
        QCOMPARE(stored.at(1).commentText, QStringLiteral("called"));
        QCOMPARE(stored.at(2).itemSold, QStringLiteral("Newer"));
        // Once only.
        QVERIFY(!UndoImport(m_data, outcome.importId).ok);
        // The log marks the import as undone, which is why the second undo fails.
        QCOMPARE(log.imports(imports), int(Vmx::Ok));
        QVERIFY(!imports.first().undone.isEmpty());
    }

    // The log packs an import's changes a thousand to a record: an undo
    // finds every one of them again, across the packs.
    void undoFindsEveryChangeOfALargeImport()
    {
        newDataDir();
        seedTwo();
        QByteArray csv("Customer/Prospect,Item,Date,Item Total\n");
        // "\xc3\xbc" is the UTF-8 ü, so each row names Müller GmbH. The 2500 changes fill three
        // packs of 1000, 1000 and 500.
        for (int r = 0; r < 2500; ++r)
            csv += "M\xc3\xbcller GmbH,Item " + QByteArray::number(r) + ",2030-04-03,$1.00\n";
        const ImportOutcome outcome = importFile(writeFile(csv), {});
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QCOMPARE(outcome.counts.added, 2500);
        QCOMPARE(records(m_data).size(), 2502);
        const ImportUndoOutcome undone = UndoImport(m_data, outcome.importId);
        QVERIFY2(undone.ok, qPrintable(undone.error));
        QCOMPARE(undone.removed, 2500);
        // Only the two seeded records remain.
        QCOMPARE(records(m_data).size(), 2);
    }

    // A list of imports of the last release, its changes packed as a data
    // stream, is still read; a damaged pack is an error, never half an undo.
    void packsOfTheLastReleaseAndDamagedOnes()
    {
        newDataDir();
        const QString path = QDir(m_data).filePath(ImportLog::fileName());
        // Creates the log file directly with its layout, so packs can be written exactly as the
        // last release stored them.
        QCOMPARE(RecordFile::create(path, ImportLog::layoutTemplate()), int(Vmx::Ok));
        OpportunityRecord added;
        added.customerKey = QStringLiteral("0000000001");
        added.itemSold = QStringLiteral("Gear");
        added.itemAmount = 1234;
        QByteArray stream;
        {
            QDataStream out(&stream, QIODevice::WriteOnly);
            // Pinned to Qt 6.0's stream format. After it come a change count of 1, a kind byte,
            // the record key, then the before and after records' values, each tagged 0 for text
            // and 1 for an integer.
            out.setVersion(QDataStream::Qt_6_0);
            out << qint32(1) << quint8(0) << QStringLiteral(" 20300101000000");
            // The empty record comes first as the before values and the added one second as the
            // after values, so kind 0 reads back as Added.
            for (const OpportunityRecord &values : {OpportunityRecord(), added})
                for (const QVariant &value : values.toArea()) {
                    if (value.typeId() == QMetaType::QString)
                        out << quint8(0) << value.toString();
                    else
                        out << quint8(1) << value.toLongLong();
                }
        }
        const RecordArea empty = OpportunityRecord().toArea();
        {
            RecordFile file;
            QCOMPARE(file.open(path, Vmx::ModeReadWrite, ImportLog::layoutTemplate()),
                     int(Vmx::Ok));
            const QString older = QStringLiteral("20300101-000000-000");
            const QString damaged = QStringLiteral("20300101-000000-001");
            // The log record's key is the import's id plus a sequence. Its fields are the pack
            // type "changes", the id, and the stream as Base64, followed by two empty record
            // areas.
            QCOMPARE(file.insert(older + QStringLiteral(" 000000001"),
                                 RecordArea{QStringLiteral("changes"), older,
                                            QString::fromLatin1(stream.toBase64())} +
                                     empty + empty),
                     int(Vmx::Ok));
            // A "changes-z" pack whose text the log cannot unpack.
            QCOMPARE(file.insert(damaged + QStringLiteral(" 000000001"),
                                 RecordArea{QStringLiteral("changes-z"), damaged,
                                            QStringLiteral("bm90IHppcHBlZA==")} +
                                     empty + empty),
                     int(Vmx::Ok));
        }
        ImportLog log;
        QCOMPARE(log.open(m_data, false), int(Vmx::Ok));
        QList<ImportChange> changes;
        QCOMPARE(log.changes(QStringLiteral("20300101-000000-000"),
                             [&](const ImportChange &change) { changes.append(change); }),
                 int(Vmx::Ok));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().kind, ImportChange::Added);
        QCOMPARE(changes.first().recordKey, QStringLiteral(" 20300101000000"));
        QCOMPARE(changes.first().after, added);
        changes.clear();
        // A damaged pack gives ReadError and no callback at all, so an undo never acts on part of
        // it.
        QCOMPARE(log.changes(QStringLiteral("20300101-000000-001"),
                             [&](const ImportChange &change) { changes.append(change); }),
                 int(Vmx::ReadError));
        QVERIFY(changes.isEmpty());
        QVERIFY(log.errorText().contains(QLatin1String("damaged")));
    }

    // Texts a spreadsheet would take for formulas are written behind an
    // apostrophe and read back as typed; numbers stay numbers.
    void formulaTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("guarded");
        QTest::newRow("formula") << "=SUM(A1:A3)" << true;
        QTest::newRow("plus") << "+1 555 0100 call" << true;
        QTest::newRow("minus text") << "-x" << true;
        QTest::newRow("at") << "@user" << true;
        QTest::newRow("tab") << "\tindented" << true;
        QTest::newRow("carriage return") << "\rline" << true;
        // A text that already starts with an apostrophe is guarded again. Reading it back strips
        // only the added apostrophe and keeps the user's own.
        QTest::newRow("own apostrophe") << "'=kept" << true;
        // Negative numbers and bracketed negative amounts stay unguarded, so spreadsheets still
        // read them as numbers.
        QTest::newRow("negative number") << "-12.5" << false;
        QTest::newRow("negative amount") << "($1,234.50)" << false;
        QTest::newRow("plain") << "Gear" << false;
        // A leading apostrophe not followed by formula-like text is left alone, and unguarded
        // returns it unchanged.
        QTest::newRow("apostrophe alone") << "'quoted'" << false;
    }
    void formulaTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, guarded);
        QCOMPARE(CsvTextNeedsGuard(text), guarded);
        QByteArray line;
        AppendCsvField(line, text);
        // A guarded text is written with an apostrophe in front of it, and an unguarded one
        // without.
        QCOMPARE(line.contains("'" + text.toUtf8()), guarded);
        CsvReader reader;
        QString error;
        QVERIFY(reader.open(writeFile("Comment\r\n" + line + "\r\n"), error));
        QStringList cells;
        QVERIFY(reader.next(cells) && reader.next(cells));
        // Written, read back by CsvReader and unguarded, every text is as it was typed.
        QCOMPARE(ImportValues::unguarded(cells.value(0)), text);
    }

    // An OpenDocument spreadsheet's chosen sheet: its typed cells, its
    // repeated rows and cells, its paragraphs.
    void odsSheet()
    {
        newDataDir();
        const QString path = m_dir.filePath(QStringLiteral("book.ods"));
        QFile::remove(path);
        // Sheet "Deals" comes second. Its caption row has two empty repeated cells after Company.
        // Its data row is repeated twice. Its last row repeats empty cells over a very large
        // range.
        const QByteArray content(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">
<office:body><office:spreadsheet>
<table:table table:name="Other"><table:table-row><table:table-cell><text:p>x</text:p></table:table-cell></table:table-row></table:table>
<table:table table:name="Deals">
<table:table-row><table:table-cell><text:p>Company</text:p></table:table-cell><table:table-cell table:number-columns-repeated="2"/>
<table:table-cell><text:p>Deal Title</text:p></table:table-cell><table:table-cell><text:p>Close Date</text:p></table:table-cell>
<table:table-cell><text:p>Value</text:p></table:table-cell><table:table-cell><text:p>Notes</text:p></table:table-cell></table:table-row>
<table:table-row table:number-rows-repeated="2"><table:table-cell><text:p>Acme Corp</text:p></table:table-cell><table:table-cell table:number-columns-repeated="2"/>
<table:table-cell><text:p>Gear</text:p></table:table-cell><table:table-cell office:value-type="date" office:date-value="2030-04-03T00:00:00"><text:p>04/03/30</text:p></table:table-cell>
<table:table-cell office:value-type="currency" office:value="1234.5"><text:p>$1,234.50</text:p></table:table-cell>
<table:table-cell><text:p>one<text:s text:c="2"/>two</text:p><text:p>three</text:p></table:table-cell></table:table-row>
<table:table-row table:number-rows-repeated="1048570"><table:table-cell table:number-columns-repeated="16384"/></table:table-row>
</table:table></office:spreadsheet></office:body></office:document-content>)");
        // An ODS file here is a zip holding only content.xml.
        zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
        QVERIFY(zip);
        QCOMPARE(zipOpenNewFileInZip(zip, "content.xml", nullptr, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, 6),
                 ZIP_OK);
        QCOMPARE(zipWriteInFileInZip(zip, content.constData(), unsigned(content.size())), ZIP_OK);
        QCOMPARE(zipCloseFileInZip(zip), ZIP_OK);
        QCOMPARE(zipClose(zip, nullptr), ZIP_OK);
        QString error;
        // Opens the file and chooses the sheet named "Deals".
        std::optional<TableFile> table =
            OpenTableFile(path, {{}, {}, QStringLiteral("Deals")}, error);
        QVERIFY2(table, qPrintable(error));
        QCOMPARE(table->sheets, QStringList({"Other", "Deals"}));
        ImportOptions options;
        options.addMissingCustomers =
            true; // two entries are Acme Corp: a new one is not made for a name that is many
        RejectedRows rejected;
        ImportOutcome outcome = Importer(m_data).preview(*table->table, options, &rejected);
        // Both repeated Acme rows, rows 2 and 3, are refused, and the trailing empty rows add no
        // rows.
        QCOMPARE(outcome.counts.errors, 2);
        QCOMPARE(rejected.rows().first().row, 2);
        QCOMPARE(rejected.rows().last().row, 3);
        QStringList cells;
        table->table->rewind();
        QVERIFY(table->table->next(cells) && table->table->next(cells));
        // Typed cells give office:date-value's date part and office:value rather than their shown
        // texts. text:s with c="2" gives two spaces, separate paragraphs are joined by a newline,
        // and repeated empty cells give empty strings.
        QCOMPARE(cells, QStringList({"Acme Corp", "", "", "Gear", "2030-04-03", "1234.5",
                                     "one  two\nthree"}));
    }

    // The exporter's CSV read back into a folder without opportunities
    // gives the same opportunities, field by field.
    void exportedRoundTrip_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("csv") << "csv";
        QTest::newRow("workbook") << "xlsx";
    }
    void exportedRoundTrip()
    {
        QFETCH(QString, format);
        const QString source = newDataDir();
        QList<OpportunityRecord> written;
        {
            OpportunityFile file;
            QCOMPARE(file.open(QDir(source).filePath(OpportunityFile::fileName())).result,
                     int(Vmx::Ok));
            auto add = [&](OpportunityRecord r) {
                QString key;
                QCOMPARE(file.add(r, key), int(Vmx::Ok));
                written.append(r);
            };
            OpportunityRecord r =
                Fixtures::opportunity("0000000001", "P-1", "Gear, large", 47576, 12345, 37000);
            r.salesStatus = QStringLiteral("Open");
            r.quantity = QStringLiteral("3");
            // The comment holds CRLF and quotes. The next record has formula-like item, comment
            // and status texts plus a negative amount, and the third has a project ID with accents
            // and a quantity with words. All of them must survive export and import.
            r.commentText = QStringLiteral("first line\r\nsecond \"quoted\"");
            add(r);
            r = Fixtures::opportunity("0000000002", "Misc", "=SUM(A1)", 47000, 0, -500000);
            r.commentText = QStringLiteral("-call back");
            r.salesStatus = QStringLiteral("@lead");
            add(r);
            r = Fixtures::opportunity("0000000003", "Ünïcödé", "Bolt", 48000, 15000, 15000);
            r.quantity = QStringLiteral("1.5 boxes");
            add(r);
        }
        // The extension follows the format, so OpenTableFile opens the workbook row as a workbook.
        const QString csv = m_dir.filePath(QStringLiteral("export.") + format);
        ExportCommand::Options options;
        options.dataDirectory = source;
        options.format = format;
        options.output = csv;
        QCOMPARE(ExportCommand::run(options), QString());

        // The same telephone book, no opportunities; customers by "Last, First".
        const QString target = newDataDir();
        QString error;
        std::optional<TableFile> table = OpenTableFile(csv, {}, error);
        QVERIFY2(table, qPrintable(error));
        // Default options: all three rows are added, with customers found in the new folder's
        // phone book.
        const ImportOutcome outcome = Importer(target).run(*table->table, {});
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QCOMPARE(outcome.counts, (ImportCounts{3, 0, 0, 0}));
        QList<OpportunityRecord> read = records(target);
        auto byItem = [](const OpportunityRecord &a, const OpportunityRecord &b) {
            return a.itemSold < b.itemSold;
        };
        // Both lists are sorted by item, so neither the export order nor the scan order matters.
        std::sort(written.begin(), written.end(), byItem);
        std::sort(read.begin(), read.end(), byItem);
        QCOMPARE(read.size(), written.size());
        // Every field, 1 to FieldCount, must match.
        for (qsizetype i = 0; i < read.size(); ++i)
            for (int field = 1; field <= OpportunityRecord::FieldCount; ++field)
                QCOMPARE(read.at(i).value(field), written.at(i).value(field));
    }

private:
    // Gear (Müller, 2030-04-03, $10) and Bolt (Smith, 2030-04-04, $20); their keys.
    QStringList seedTwo()
    {
        // The results of open and add are not checked here. A failure shows up later as missing
        // records.
        OpportunityFile file;
        file.open(QDir(m_data).filePath(OpportunityFile::fileName()));
        QStringList keys;
        QString key;
        // Gear is dated 3 April 2030 at 100000 ($10). Bolt is dated 4 April 2030 at 200000 ($20).
        file.add(Fixtures::opportunity("0000000001", "Misc", "Gear",
                                       DayNumber::fromDate(QDate(2030, 4, 3)), 0, 100000),
                 key);
        keys.append(key);
        file.add(Fixtures::opportunity("0000000002", "Misc", "Bolt",
                                       DayNumber::fromDate(QDate(2030, 4, 4)), 0, 200000),
                 key);
        keys.append(key);
        return keys;
    }
};

// Runs without a GUI application object, since no part of these tests opens a window.
QTEST_GUILESS_MAIN(TestImportCore)
#include "tst_importcore.moc"
