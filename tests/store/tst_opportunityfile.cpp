// The opportunity file: opening or creating it, scans, rewrites, new keys.
#include "fixtures.h"

#include <common/daynumber.h>

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// Each test gets a fresh folder and an open handle on the opportunity file in it, which is on the
// server when Fixtures asks for one.
class TestOpportunityFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // The file is closed before its folder is deleted.
    void cleanup() { m_file.close(); m_dir.reset(); }

    void firstOpenCreatesAnEmptyFile();
    void customerScanMatchesExactly();
    void fullScanInRecordKeyOrder();
    void rewriteKeepsKeyAndSpare();
    void editReplacesOnlyTheRecordAsRead();
    void newKeysAreUniqueWithinASecond();
    void simultaneousAddsFromTwoProcesses();
    void missingDataDirectoryCannotCreate();
    void dataFilesReportWhatCannotBeOpened();

private:
    QString path() const { return QDir(m_dir->path()).filePath(OpportunityFile::fileName()); }
    // A failing QCOMPARE returns from this helper only; the test still counts as failed, but the
    // caller carries on.
    void put(const QString &key, const OpportunityRecord &record)
    {
        QCOMPARE(m_file.put(key, record), int(Vmx::Ok));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    OpportunityFile m_file;
};

void TestOpportunityFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    Fixtures::useServerIfAsked(m_dir->path());
    // The first open in an empty folder creates the file.
    QCOMPARE(m_file.open(path()).result, int(Vmx::Ok));
}

void TestOpportunityFile::firstOpenCreatesAnEmptyFile()
{
    // Skipped on the server, since it removes and recreates a file in the data folder.
    if (Fixtures::onServer())
        QSKIP("about the files in the data folder");
    m_file.close();
    QFile::remove(path());
    const OpportunityFile::OpenResult opened = m_file.open(path());
    QCOMPARE(opened.result, int(Vmx::Ok));
    // Created and writable, and a full scan calls the callback zero times.
    QVERIFY(opened.created);
    QVERIFY(!opened.readOnly);
    int count = 0;
    QCOMPARE(m_file.scanAll([&](const QString &, const OpportunityRecord &) { ++count; }),
             int(Vmx::Ok));
    QCOMPARE(count, 0);
    // Opening it again finds it.
    m_file.close();
    QVERIFY(!m_file.open(path()).created);
}

// Customer keys match as whole strings only: "1234" does not find "0000001234", an 11-digit key
// that starts with it is left out, and an empty key matches nothing.
void TestOpportunityFile::customerScanMatchesExactly()
{
    put(QStringLiteral(" 3"), Fixtures::opportunity(QStringLiteral("0000001234"), QStringLiteral("C")));
    put(QStringLiteral(" 1"), Fixtures::opportunity(QStringLiteral("0000001234"), QStringLiteral("A")));
    put(QStringLiteral(" 2"), Fixtures::opportunity(QStringLiteral("0000001235"), QStringLiteral("B")));
    put(QStringLiteral(" 4"), Fixtures::opportunity(QStringLiteral("00000012345"), QStringLiteral("D")));

    QStringList projects;
    const auto collect = [&](const QString &, const OpportunityRecord &r) { projects << r.projectId; };
    QCOMPARE(m_file.scanCustomer(QStringLiteral("0000001234"), collect), int(Vmx::Ok));
    // A before C, although C was added first, because their record keys " 1" and " 3" come in that
    // order.
    QCOMPARE(projects, (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    projects.clear();
    m_file.scanCustomer(QStringLiteral("1234"), collect);
    QVERIFY(projects.isEmpty());
    m_file.scanCustomer(QString(), collect);
    QVERIFY(projects.isEmpty());
    m_file.scanCustomer(QStringLiteral("9999999999"), collect);
    QVERIFY(projects.isEmpty());
}

// Records are added out of order and scanned back sorted by record key: " 46368.25" comes before "
// 46368.5" and " 46369".
void TestOpportunityFile::fullScanInRecordKeyOrder()
{
    put(QStringLiteral(" 46368.5"), Fixtures::opportunity(QStringLiteral("0000000002")));
    put(QStringLiteral(" 46368.25"), Fixtures::opportunity(QStringLiteral("0000000001")));
    put(QStringLiteral(" 46369"), Fixtures::opportunity(QStringLiteral("0000000003")));
    QStringList seen;
    m_file.scanAll([&](const QString &key, const OpportunityRecord &r) {
        seen << key + u'|' + r.customerKey;
    });
    QCOMPARE(seen, (QStringList{QStringLiteral(" 46368.25|0000000001"),
                                QStringLiteral(" 46368.5|0000000002"),
                                QStringLiteral(" 46369|0000000003")}));
}

// Rewriting a record under its key replaces it in place: fields not edited, such as spare and
// unitPrice, come back unchanged, and the file still holds one record.
void TestOpportunityFile::rewriteKeepsKeyAndSpare()
{
    OpportunityRecord record = Fixtures::opportunity(QStringLiteral("0000000001"));
    record.spare = QStringLiteral("kept by someone else");
    record.unitPrice = 125000;
    put(QStringLiteral(" 2.5"), record);

    OpportunityRecord buffer;
    QVERIFY(m_file.read(QStringLiteral(" 2.5"), buffer));
    QCOMPARE(buffer, record);
    buffer.itemSold = QStringLiteral("Gadget");
    put(QStringLiteral(" 2.5"), buffer);

    OpportunityRecord again;
    QVERIFY(m_file.read(QStringLiteral(" 2.5"), again));
    QCOMPARE(again.itemSold, QStringLiteral("Gadget"));
    QCOMPARE(again.spare, QStringLiteral("kept by someone else"));
    QCOMPARE(again.unitPrice, qint64(125000));
    int count = 0;
    m_file.scanAll([&](const QString &, const OpportunityRecord &) { ++count; });
    QCOMPARE(count, 1);

    // A key not found leaves the buffer as it was.
    QVERIFY(!m_file.read(QStringLiteral(" 3"), again));
    QCOMPARE(again.itemSold, QStringLiteral("Gadget"));
}

// Two windows on one file: each edit is checked, inside its write, against
// the record as its editor read it.
void TestOpportunityFile::editReplacesOnlyTheRecordAsRead()
{
    const QString key = QStringLiteral(" 2.5");
    put(key, Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("P1")));
    OpportunityFile other;
    QCOMPARE(other.open(path()).result, int(Vmx::Ok));

    OpportunityRecord mine;
    QVERIFY(m_file.read(key, mine));
    OpportunityRecord theirs;
    QVERIFY(other.read(key, theirs));
    theirs.itemSold = QStringLiteral("Theirs");
    // other's base equals what is stored, so its edit goes in.
    QCOMPARE(other.update(key, theirs, mine), int(Vmx::Ok));

    OpportunityRecord edited = mine;
    edited.itemSold = QStringLiteral("Mine");
    // The stored record no longer matches mine, so Changed is returned and nothing is written.
    QCOMPARE(m_file.update(key, edited, mine), int(Vmx::Changed));
    OpportunityRecord stored;
    QVERIFY(m_file.read(key, stored));
    QCOMPARE(stored.itemSold, QStringLiteral("Theirs"));
    // Checked against what is stored now, the edit goes in.
    QCOMPARE(m_file.update(key, edited, stored), int(Vmx::Ok));
    QVERIFY(other.read(key, stored));
    QCOMPARE(stored.itemSold, QStringLiteral("Mine"));
    // The same change made twice is no conflict.
    QCOMPARE(other.update(key, edited, theirs), int(Vmx::Ok));

    // Deleted meanwhile: nothing is written, the record stays gone.
    QCOMPARE(other.remove(key), int(Vmx::Ok));
    // NotFound whatever base is given, and the update does not recreate the deleted record.
    QCOMPARE(m_file.update(key, edited, edited), int(Vmx::NotFound));
    QVERIFY(!m_file.contains(key));
}

// A new key is built from the given time as day number plus fraction of a day; when that key is
// taken, the next whole second is tried, across handles as well.
void TestOpportunityFile::newKeysAreUniqueWithinASecond()
{
    const QDateTime now(QDate(1900, 1, 1), QTime(9, 15, 27, 500));
    QString first;
    QCOMPARE(m_file.add(Fixtures::opportunity(QStringLiteral("0000000001")), first, now), int(Vmx::Ok));
    // 09:15:27.500 is 33327.5 s, and 33327.5 / 86400 = 0.38572916666…; the integer part is 2 for
    // this date.
    QCOMPARE(first, QStringLiteral(" 2.38572916666667"));
    // Same second again: the key moves on, in the same form.
    QString second;
    QCOMPARE(m_file.add(Fixtures::opportunity(QStringLiteral("0000000002")), second, now), int(Vmx::Ok));
    // The next key is the next whole second, 09:15:28, with the half second dropped.
    QCOMPARE(second, DayNumber::recordKeyText(QDateTime(QDate(1900, 1, 1), QTime(9, 15, 28))));

    // Another handle (another instance) at the same second never takes a key
    // in use: its insert finds it taken and moves on.
    OpportunityFile other;
    QCOMPARE(other.open(path()).result, int(Vmx::Ok));
    QString third;
    QCOMPARE(other.add(Fixtures::opportunity(QStringLiteral("0000000003")), third, now), int(Vmx::Ok));
    QCOMPARE(third, DayNumber::recordKeyText(QDateTime(QDate(1900, 1, 1), QTime(9, 15, 29))));
    OpportunityRecord record;
    QVERIFY(m_file.read(first, record));
    QCOMPARE(record.customerKey, QStringLiteral("0000000001"));

    // An edit still replaces its own record.
    record.itemSold = QStringLiteral("Edited");
    put(first, record);
    int count = 0;
    m_file.scanAll([&](const QString &, const OpportunityRecord &) { ++count; });
    QCOMPARE(count, 3);
    QVERIFY(m_file.read(first, record));
    QCOMPARE(record.itemSold, QStringLiteral("Edited"));
    // A long run of seconds taken by others (a team adding at once), with a
    // key of another form among them, is passed over to the first free one.
    for (int second = 30; second < 330; ++second)
        put(DayNumber::recordKeyText(QDateTime(QDate(1900, 1, 1), QTime(9, 15, 0)).addSecs(second)),
            Fixtures::opportunity(QStringLiteral("0000000004")));
    // A four-decimal key: 0.3860 of a day is 09:15:50.4, inside the taken run but not on a whole
    // second.
    put(QStringLiteral(" 2.3860"), Fixtures::opportunity(QStringLiteral("0000000004")));
    OpportunityFile late;
    QCOMPARE(late.open(path()).result, int(Vmx::Ok));
    QString fourth;
    QCOMPARE(late.add(Fixtures::opportunity(QStringLiteral("0000000005")), fourth, now), int(Vmx::Ok));
    // 09:15:27.5, 28 and 29 were already taken, and 30 through 329 seconds past 09:15 are taken
    // too, so the first free key is 330 seconds past 09:15:00, i.e. 09:20:30.
    QCOMPARE(fourth, DayNumber::recordKeyText(QDateTime(QDate(1900, 1, 1), QTime(9, 20, 30))));
}

void TestOpportunityFile::simultaneousAddsFromTwoProcesses()
{
    // Both writers stamp every record with the same second: each of their
    // keys collides with the other's, and none may replace a record.
    constexpr int PerWriter = 60;
    // Both helper processes are started before either is waited on, so their adds overlap; each
    // prints one key per line on standard output.
    QProcess writers[2];
    for (QProcess &writer : writers)
        writer.start(QStringLiteral(STORE_WRITER), {QStringLiteral("add"), path(), QString::number(PerWriter)});
    QSet<QString> handedOut;
    for (QProcess &writer : writers) {
        QVERIFY(writer.waitForFinished(60000));
        QCOMPARE(writer.exitCode(), 0);
        const QList<QByteArray> keys = writer.readAllStandardOutput().split('\n');
        for (const QByteArray &key : keys) {
            if (!key.isEmpty())
                handedOut.insert(QString::fromUtf8(key));
        }
    }
    // The set would hold fewer than 120 if any key were handed out twice.
    QCOMPARE(handedOut.size(), 2 * PerWriter);
    QSet<QString> stored;
    QCOMPARE(m_file.scanAll([&](const QString &key, const OpportunityRecord &) { stored.insert(key); }),
             int(Vmx::Ok));
    // Every key handed out is stored and nothing else is, so no add overwrote another's record.
    QCOMPARE(stored, handedOut);
}

// An open whose folder does not exist fails with CannotCreate and an error text, and leaves a
// handle on which reads fail, writes return BadHandle and scans see nothing.
void TestOpportunityFile::missingDataDirectoryCannotCreate()
{
    OpportunityFile file;
    const OpportunityFile::OpenResult opened =
        file.open(QDir(m_dir->path()).filePath(QStringLiteral("missing/Quorrins")));
    QCOMPARE(opened.result, int(Vmx::CannotCreate));
    QVERIFY(!opened.created);
    QVERIFY(opened.errorText.contains(QStringLiteral("does not exist")));
    OpportunityRecord record;
    QVERIFY(!file.read(QStringLiteral(" 1"), record));
    QCOMPARE(file.put(QStringLiteral(" 1"), record), int(Vmx::BadHandle));
    int count = 0;
    file.scanAll([&](const QString &, const OpportunityRecord &) { ++count; });
    QCOMPARE(count, 0);
}

// OpenDataFiles returns one problem text per file it could not open and still opens the rest; a
// second call after the phone book is written reports nothing.
void TestOpportunityFile::dataFilesReportWhatCannotBeOpened()
{
    // Closed first so the data files are opened only through files here.
    m_file.close();
    DataFiles files;
    // No telephone book yet: the opportunity file opens, the book is named.
    QStringList problems = OpenDataFiles(QDir(m_dir->path()), files);
    QCOMPARE(problems.size(), 1);
    QVERIFY(problems.first().contains(PhoneBook::fileName()));
    QVERIFY(files.opportunities.isOpen());
    // Closed before the second OpenDataFiles call reuses the same DataFiles.
    CloseDataFiles(files);

    Fixtures::writePhoneBook(m_dir->path(), {{QStringLiteral("0000000001"), QStringLiteral("Smith"),
                                              QString(), QString(), QStringLiteral("John")}});
    problems = OpenDataFiles(QDir(m_dir->path()), files);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    PhoneBookRecord entry;
    QVERIFY(files.phoneBook.read(QStringLiteral("0000000001"), entry));
    CloseDataFiles(files);
}

QTEST_GUILESS_MAIN(TestOpportunityFile)
#include "tst_opportunityfile.moc"
