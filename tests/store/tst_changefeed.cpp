// The change feed: what another process writes reaches a reader as exactly
// the changed records and the deleted keys; the upgrade of a file of the
// last release, whole or not at all; what an older or newer program meets.
#include "fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

#include <csignal>

namespace {

// The records as a whole read gives them: key and item.
QMap<QString, QString> wholeRead(const QString &path)
{
    // Opens read-only; when that fails the map comes back empty, so a comparison against it fails
    // instead of the test stopping.
    QMap<QString, QString> records;
    OpportunityFile file;
    if (file.openForReading(path) != Vmx::Ok)
        return records;
    file.scanAll([&](const QString &key, const OpportunityRecord &record) { records.insert(key, record.itemSold); });
    return records;
}

// Only live records count; keys and items are looked up as text through the container that holds
// them.
QMap<QString, QString> kept(const KeptOpportunities &records)
{
    QMap<QString, QString> items;
    for (const KeptOpportunity &record : records.records()) {
        if (record.isLive())
            items.insert(records.keyText(record), records.text(record.item));
    }
    return items;
}

// A timeout of 60 s or an abnormal exit gives -1, which cannot be mistaken for the writer's own
// exit codes 0, 1 or 2.
int runWriter(const QStringList &arguments)
{
    QProcess writer;
    writer.start(QStringLiteral(STORE_WRITER), arguments);
    if (!writer.waitForFinished(60000))
        return -1;
    return writer.exitStatus() == QProcess::NormalExit ? writer.exitCode() : -1;
}

// Runs statements on a file the way SQLite's own shell would.
QString sql(const QString &path, const QString &statements)
{
    sqlite3 *db = nullptr;
    QString error;
    // The empty string means success to every caller; exec fills message only on failure, and it
    // is freed either way.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        char *message = nullptr;
        if (sqlite3_exec(db, statements.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
            error = QString::fromUtf8(message);
        sqlite3_free(message);
    }
    // Called even when the open failed, because SQLite may still hand back a handle that must be
    // closed.
    sqlite3_close(db);
    return error;
}

// What SQLite's integrity check says of a file: "ok" when it is sound.
QString integrity(const QString &path)
{
    sqlite3 *db = nullptr;
    QString answer;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    // Only the first row is read: "ok" for a sound file, otherwise the first problem reported.
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        answer = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return answer;
}

// The feed's parts a file holds, by name: all or none of them after an upgrade.
QStringList feedParts(const QString &path)
{
    QStringList parts;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    // Lists the feed's six schema objects by name, adds "store_info" when the marker row exists
    // and "column" when records has a column named change, sorted so the result compares directly
    // with AllFeedParts.
    sqlite3_prepare_v2(db,
                       "SELECT name FROM sqlite_master WHERE name IN ('feed', 'deleted', 'records_added',"
                       " 'records_deleted', 'records_updated', 'records_change')"
                       " UNION ALL SELECT 'store_info' FROM store_info WHERE name = 'change feed'"
                       " UNION ALL SELECT 'column' FROM pragma_table_info('records') WHERE name = 'change'"
                       " ORDER BY 1",
                       -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        parts << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return parts;
}

// Takes the feed out of a file again: what the last release wrote.
QString withoutFeed(const QString &path)
{
    // The history came after the feed: a file of the last release has neither.
    return sql(path, QStringLiteral("BEGIN; DROP TRIGGER IF EXISTS history_put; DROP TABLE IF EXISTS history;"
                                    " DROP TABLE IF EXISTS history_fields; DROP TABLE IF EXISTS history_context;"
                                    " DELETE FROM store_info WHERE name = 'history';"
                                    " DROP TRIGGER records_added; DROP TRIGGER records_updated;"
                                    " DROP TRIGGER records_deleted; DROP INDEX records_change;"
                                    " ALTER TABLE records DROP COLUMN change; DROP TABLE deleted; DROP TABLE feed;"
                                    " DELETE FROM store_info WHERE name = 'change feed'; COMMIT;"
                                    " PRAGMA wal_checkpoint(TRUNCATE);"));
}

// All eight parts in the sorted order feedParts gives; an upgrade must leave exactly this list or
// an empty one.
const QStringList AllFeedParts{QStringLiteral("column"),          QStringLiteral("deleted"),
                               QStringLiteral("feed"),            QStringLiteral("records_added"),
                               QStringLiteral("records_change"),  QStringLiteral("records_deleted"),
                               QStringLiteral("records_updated"), QStringLiteral("store_info")};

} // namespace

class TestChangeFeed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Resetting the pointer deletes the folder, so every test and every data row starts from the
    // five records init writes.
    void cleanup() { m_dir.reset(); }

    void anotherProcessesWritesReachTheReader_data();
    void anotherProcessesWritesReachTheReader();
    void writesOfTheLastReleaseReachTheFeed();
    void fileOfTheLastReleaseIsUpgraded();
    void upgradeIsWholeOrNotAtAll();
    void newerFileIsRefusedPlainly();

private:
    // The opportunity file inside the current test's own temporary folder.
    QString path() const { return QDir(m_dir->path()).filePath(OpportunityFile::fileName()); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Writes k1 to k5, each with its key as item, through a handle that is closed again at the end of
// init; on a server run the folder first becomes a server folder.
void TestChangeFeed::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    Fixtures::useServerIfAsked(m_dir->path());
    OpportunityFile file;
    QCOMPARE(file.open(path()).result, int(Vmx::Ok));
    for (const char *key : {"k1", "k2", "k3", "k4", "k5"})
        QCOMPARE(file.put(QLatin1String(key), Fixtures::opportunity(QStringLiteral("0000000001"), {}, QLatin1String(key))),
                 int(Vmx::Ok));
}

// Each op is handed to the store_writer "ops" mode in turn on one handle; the expected key lists
// are already sorted, as the test sorts what the feed gives.
void TestChangeFeed::anotherProcessesWritesReachTheReader_data()
{
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QStringList>("changed"); // keys the feed gives as written
    QTest::addColumn<QStringList>("deleted"); // keys it gives as deleted
    QTest::addColumn<bool>("readWhole");     // the reader fell behind: a whole read instead
    const QStringList none;
    QTest::newRow("put over a record") << QStringList{"put:k2:changed"} << QStringList{"k2"} << none << false;
    QTest::newRow("put of a new key") << QStringList{"put:k9:new"} << QStringList{"k9"} << none << false;
    QTest::newRow("insert that never replaces") << QStringList{"insert:k8:new"} << QStringList{"k8"} << none << false;
    QTest::newRow("insert between two keys") << QStringList{"insert:k21:between"} << QStringList{"k21"} << none << false;
    QTest::newRow("delete") << QStringList{"delete:k3"} << none << QStringList{"k3"} << false;
    QTest::newRow("delete, then put back") << QStringList{"delete:k3", "put:k3:back"} << QStringList{"k3"} << none
                                           << false;
    QTest::newRow("put, then delete") << QStringList{"put:k7:brief", "delete:k7"} << none << QStringList{"k7"} << false;
    QTest::newRow("batch committed") << QStringList{"begin", "put:k2:batch", "delete:k4", "put:k7:batch", "commit"}
                                     << QStringList{"k2", "k7"} << QStringList{"k4"} << false;
    QTest::newRow("batch rolled back") << QStringList{"begin", "put:k2:batch", "delete:k4", "rollback"} << none << none
                                       << false;
    // A load numbers its records itself; readers see what a batch shows.
    QTest::newRow("load committed")
        << QStringList{"delete:k4", "load", "put:k2:load", "insert:k8:new", "insert:k4:back", "put:k9:load", "commit"}
        << QStringList{"k2", "k4", "k8", "k9"} << none << false;
    QTest::newRow("load rolled back") << QStringList{"load", "insert:k8:new", "put:k2:load", "rollback"} << none << none
                                      << false;
    QTest::newRow("load, then a delete in it, then writes after it")
        << QStringList{"load", "insert:k8:new", "delete:k1", "insert:k9:new", "commit", "put:k2:after"}
        << QStringList{"k2", "k8", "k9"} << QStringList{"k1"} << false;
    // Three deletes followed by prune:1 leave the reader's position behind the markers still kept,
    // so the feed must answer TooOld; the key lists are then not compared.
    QTest::newRow("behind the pruned markers")
        << QStringList{"delete:k1", "delete:k2", "delete:k3", "prune:1"} << none << QStringList{"k3"} << true;
}

// The reader keeps its records through one handle and follows the feed through a second, shared
// RecordFile; the writes come from another process, so they reach this process only through the
// file.
void TestChangeFeed::anotherProcessesWritesReachTheReader()
{
    QFETCH(QStringList, ops);
    QFETCH(QStringList, changed);
    QFETCH(QStringList, deleted);
    QFETCH(bool, readWhole);

    // A reader as the window keeps one: its own handle, records kept.
    OpportunityFile reader;
    QCOMPARE(reader.open(path()).result, int(Vmx::Ok));
    const KeptOpportunities &records = reader.keptRecords();
    const QMap<QString, QString> had = kept(records);
    const quint64 layout = records.layout();
    const quint64 revision = records.revision();
    RecordFile feed;
    QCOMPARE(feed.open(path(), Vmx::ModeShared), int(Vmx::Ok));
    qint64 seen = -1;
    // The callback ignores every record; the scan is run only to learn the feed position up to
    // which the reader has seen, stored in seen.
    QCOMPARE(feed.scanRaw([](const Vmx::RawRecord &) {}, nullptr, &seen), int(Vmx::Ok));

    QCOMPARE(runWriter(QStringList{QStringLiteral("ops"), path()} + ops), 0);

    // The feed: exactly what changed.
    QStringList changedKeys;
    QStringList deletedKeys;
    qint64 last = 0;
    // The first callback gets each changed record, the second each deleted key; last receives the
    // position the feed has now reached.
    const int result = feed.changesSince(
        seen, [&](const Vmx::RawRecord &raw) { changedKeys << QString::fromUtf8(raw.key()); },
        [&](QByteArrayView key) { deletedKeys << QString::fromUtf8(key); }, last);
    if (readWhole) {
        QCOMPARE(result, int(Vmx::TooOld));
    } else {
        QCOMPARE(result, int(Vmx::Ok));
        changedKeys.sort();
        deletedKeys.sort();
        QCOMPARE(changedKeys, changed);
        QCOMPARE(deletedKeys, deleted);
        // The position never moves backwards, even when the writes cancel out, as in a rolled-back
        // batch.
        QVERIFY(last >= seen);
    }

    // The kept records: the same as a whole read, and where the feed served,
    // read as changes at their places.
    const KeptOpportunities &after = reader.keptRecords();
    // Whatever path the reader took, feed or whole read, its kept records must equal a fresh whole
    // read.
    QCOMPARE(kept(after), wholeRead(path()));
    const KeptOpportunities::Since since = after.changesSince(layout, revision);
    // Inserting k21 sorts it between k2 and k3, so the kept records are laid out anew rather than
    // changed in place, as after a whole read.
    const bool placedAnew = readWhole || QTest::currentDataTag() == QByteArray("insert between two keys");
    QCOMPARE(since.newLayout, placedAnew);
    if (!placedAnew) {
        // A key deleted before the reader ever had it changes nothing kept.
        QSet<QString> expected(changed.begin(), changed.end());
        // A key deleted before the reader had it changes nothing kept: in "put, then delete", k7
        // is in the feed's deleted list but is not expected here.
        for (const QString &key : deleted) {
            if (had.contains(key))
                expected.insert(key);
        }
        QSet<QString> keys;
        for (const KeptOpportunities::Change &change : since.changed)
            keys.insert(after.keyText(after.records()[change.index]));
        QCOMPARE(keys, expected);
    }
}

// Plain SQL writes, as the last release issued them, must still reach the feed.
void TestChangeFeed::writesOfTheLastReleaseReachTheFeed()
{
    if (Fixtures::onServer())
        QSKIP("about the files in the data folder");
    // The last release's own statements, which know nothing of the feed.
    RecordFile feed;
    QCOMPARE(feed.open(path(), Vmx::ModeShared), int(Vmx::Ok));
    qint64 seen = 0;
    QCOMPARE(feed.scanRaw([](const Vmx::RawRecord &) {}, nullptr, &seen), int(Vmx::Ok));
    QCOMPARE(sql(path(), QStringLiteral("INSERT OR REPLACE INTO records(rkey, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, x1, x6)"
                                        " VALUES('k2', '0000000002', '', '', 'old', '', '46100', '', 0, 0, NULL,"
                                        " '0000000002', '46100');"
                                        "DELETE FROM records WHERE rkey = 'k5';")),
             QString());
    QStringList changed;
    QStringList deleted;
    qint64 last = 0;
    QCOMPARE(feed.changesSince(
                 seen, [&](const Vmx::RawRecord &raw) { changed << QString::fromUtf8(raw.key()); },
                 [&](QByteArrayView key) { deleted << QString::fromUtf8(key); }, last),
             int(Vmx::Ok));
    QCOMPARE(changed, QStringList{"k2"});
    QCOMPARE(deleted, QStringList{"k5"});
    // Two positions for one replace and one delete, with k2 absent from deleted: the replace is
    // fed as a single change, not as a delete and an insert.
    QCOMPARE(last, seen + 2);
}

void TestChangeFeed::fileOfTheLastReleaseIsUpgraded()
{
    if (Fixtures::onServer())
        QSKIP("about the files in the data folder");
    const QDir fixture(QStringLiteral(FIXTURES "/release1"));
    const QString copy = path();
    QFile::remove(copy);
    // The fixture of the last release is copied so the test upgrades only the copy; the
    // permissions call makes the copy writable by its owner whatever the fixture's permissions
    // were.
    QVERIFY(QFile::copy(fixture.filePath(OpportunityFile::fileName()), copy));
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(feedParts(copy), QStringList());
    const QMap<QString, QString> before = wholeRead(copy);
    QCOMPARE(before.size(), 305);

    // Read only, it stays as it is, read whole; the feed is not there.
    {
        RecordFile reader;
        // A snapshot reader cannot use a feed the file lacks, and opening this way must not add
        // it: feedParts is still empty afterwards.
        QCOMPARE(reader.open(copy, Vmx::ModeSnapshot), int(Vmx::Ok));
        qint64 last = 0;
        QCOMPARE(reader.changesSince(0, [](const Vmx::RawRecord &) {}, [](QByteArrayView) {}, last),
                 int(Vmx::NotPossible));
    }
    QCOMPARE(feedParts(copy), QStringList());

    // Opened for writing, it is upgraded, records untouched, and its writes feed readers.
    OpportunityFile writer;
    // Opening for writing performs the upgrade: all feed parts appear and the records read as
    // before.
    QCOMPARE(writer.open(copy).result, int(Vmx::Ok));
    QCOMPARE(feedParts(copy), AllFeedParts);
    QCOMPARE(wholeRead(copy), before);
    OpportunityFile reader;
    QCOMPARE(reader.open(copy).result, int(Vmx::Ok));
    QCOMPARE(kept(reader.keptRecords()), before);
    const quint64 layout = reader.keptRecords().layout();
    const quint64 revision = reader.keptRecords().revision();
    // The smallest key; a put over an existing key must keep the reader's layout and show as
    // exactly one change.
    const QString key = before.firstKey();
    QCOMPARE(writer.put(key, Fixtures::opportunity(QStringLiteral("0000001007"), {}, QStringLiteral("after"))),
             int(Vmx::Ok));
    const KeptOpportunities &after = reader.keptRecords();
    const KeptOpportunities::Since since = after.changesSince(layout, revision);
    QVERIFY(!since.newLayout);
    QCOMPARE(since.changed.size(), size_t(1));
    QCOMPARE(after.text(after.records()[since.changed.front().index].item), QStringLiteral("after"));
}

void TestChangeFeed::upgradeIsWholeOrNotAtAll()
{
    if (Fixtures::onServer())
        QSKIP("about the files in the data folder");
    // Enough records that the upgrade takes a while to be killed in.
    {
        OpportunityFile file;
        QCOMPARE(file.open(path()).result, int(Vmx::Ok));
        QCOMPARE(file.beginBatch(), int(Vmx::Ok));
        // 60000 records in one batch, plus the five from init, make the 60005 counted below.
        for (int i = 0; i < 60000; ++i)
            QCOMPARE(file.put(QStringLiteral("r%1").arg(i, 6, 10, QLatin1Char('0')),
                              Fixtures::opportunity(QStringLiteral("%1").arg(i % 500, 10, 10, QLatin1Char('0')))),
                     int(Vmx::Ok));
        QCOMPARE(file.endBatch(true), int(Vmx::Ok));
    }
    const QString original = path() + QStringLiteral(".original");
    // Takes the feed out again so the copy kept as the original looks like a file of the last
    // release; the empty string means the statements succeeded.
    QCOMPARE(withoutFeed(path()), QString());
    QVERIFY(QFile::copy(path(), original));
    const int records = wholeRead(original).size();
    QCOMPARE(records, 60005);

    int whole = 0;
    int untouched = 0;
    for (int delayMs : {0, 5, 10, 20, 40, 80, 160}) {
        // The log and shared-memory files a killed writer leaves are removed, so they cannot be
        // applied to the fresh copy.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(path() + QLatin1String(suffix));
        QVERIFY(QFile::copy(original, path()));
        QProcess writer;
        writer.start(QStringLiteral(STORE_WRITER), {QStringLiteral("open"), path()});
        QVERIFY(writer.waitForStarted());
        // Increasing delays spread the kill over the upgrade, from before it starts to after it is
        // committed.
        QThread::msleep(delayMs);
        ::kill(pid_t(writer.processId()), SIGKILL);
        writer.waitForFinished();
        // Opened read-only (a log of the killed writer beside it), the file
        // holds the feed whole or not at all, and every record.
        QCOMPARE(wholeRead(path()).size(), records);
        OpportunityFile check;
        QCOMPARE(check.openForReading(path()), int(Vmx::Ok));
        const QStringList parts = feedParts(path());
        if (parts.isEmpty())
            ++untouched;
        else if (parts == AllFeedParts)
            ++whole;
        else
            QFAIL(qPrintable(QStringLiteral("a part of the feed: %1").arg(parts.join(u' '))));
        QCOMPARE(integrity(path()), QStringLiteral("ok"));
    }
    // The counts are logged, not checked, because timing alone decides on which side of the commit
    // each kill lands.
    qInfo("%d killed before the upgrade was committed, %d after", untouched, whole);
}

void TestChangeFeed::newerFileIsRefusedPlainly()
{
    if (Fixtures::onServer())
        QSKIP("about the files in the data folder");
    // Marks the file as written by a later version of the store, which this program must refuse
    // with a clear message rather than open.
    QCOMPARE(sql(path(), QStringLiteral("UPDATE store_info SET value = '2' WHERE name = 'version'")), QString());
    RecordFile file;
    QCOMPARE(file.open(path(), Vmx::ModeReadWrite), int(Vmx::NotAStore));
    QVERIFY2(file.errorText().contains(QStringLiteral("newer version of Quillmark")), qPrintable(file.errorText()));
}

QTEST_GUILESS_MAIN(TestChangeFeed)
#include "tst_changefeed.moc"
