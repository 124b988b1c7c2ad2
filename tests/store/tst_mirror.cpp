// A server folder read through its local mirror: shown without the server,
// saves that wait for it and reach it later (merged with a colleague's,
// or kept aside when both changed the same field), a mirror made anew when
// it no longer matches its server, and a server that never answers leaving
// reads and saves alone. Runs against a real server only.
#include "fixtures.h"

#include <store/mirror/mirrorstore.h>
#include <store/mirror/mirrorsync.h>
#include <store/server/serverconfig.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class TestMirror : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void firstCopyThenShownWithoutTheServer();
    void saveWhileAwayReachesTheServer_data();
    void saveWhileAwayReachesTheServer();
    void colleaguesChangeIsMergedOrKept_data();
    void colleaguesChangeIsMergedOrKept();
    void mirrorThatNoLongerMatchesIsMadeAnew_data();
    void mirrorThatNoLongerMatchesIsMadeAnew();
    void serverThatNeverAnswersLeavesReadsAlone();
    void discardedChangeNeverReachesTheServer();

private:
    // Full path of the opportunity file inside the window's folder, which is opened through the
    // mirror by openWindow.
    QString windowPath() const { return QDir(m_window->path()).filePath(OpportunityFile::fileName()); }
    QString colleaguePath() const { return QDir(m_colleague->path()).filePath(OpportunityFile::fileName()); }
    // Symlink that stands in for the server's socket folder: the window's connection string names
    // it as its host, so removing it or pointing it elsewhere cuts the window off without touching
    // the server or the colleague's direct connection.
    QString link() const { return QDir(m_cache->path()).filePath(QStringLiteral("server")); }
    // The window reaches the server through a link that a test takes away.
    void setAway(bool away);
    // Removes the link and, unless folder is empty, recreates it pointing at folder; an empty
    // folder leaves no link at all, so new connections through it fail.
    void pointAt(const QString &folder);
    // Opens the window's file with mirrors switched on for that one call only and checks the
    // result against expected; a mirror is required only when the open is expected to succeed.
    void openWindow(OpportunityFile &file, int expected = Vmx::Ok);
    // Runs one statement on a connection made from the unmodified server connection string, so it
    // still works while the window is away; returns the first column of the first row, or an empty
    // string when the result has no rows or is not a row result.
    QString admin(const QString &sql);
    // Polls every 50 ms, up to 400 times (about 20 seconds), until the mirror is online with
    // nothing being sent and nothing waiting; returns false on timeout so callers can QVERIFY it.
    static bool waitOnline(OpportunityFile &file);
    // Reads a record the way the server holds it, through the colleague's folder, which never uses
    // a mirror; the record stays default-constructed if the open fails or the key is missing.
    OpportunityRecord onServer(const QString &key);

    // Each folder is recreated in init and deleted in cleanup, so no test sees another's files or
    // mirror.
    std::unique_ptr<QTemporaryDir> m_window;
    std::unique_ptr<QTemporaryDir> m_colleague;
    std::unique_ptr<QTemporaryDir> m_cache;
    // Schema taken from the colleague's server settings; it is also used as the window's
    // application_name so setAway can find and end only the window's sessions.
    QString m_schema;
    // Socket folder named by host= in the server connection string, which the link points at while
    // the server is reachable.
    QString m_socketFolder;
};

// Fresh folders, config and seed records for each test; every step after the skip relies on a
// reachable server.
void TestMirror::init()
{
    if (!Fixtures::onServer())
        QSKIP("no test server (QUILLMARK_TEST_SERVER_FILE)");
    m_window = std::make_unique<QTemporaryDir>();
    m_colleague = std::make_unique<QTemporaryDir>();
    m_cache = std::make_unique<QTemporaryDir>();
    // Mirror files are created under this cache folder, which the first test checks the mirror
    // path against.
    qputenv("XDG_CACHE_HOME", QDir(m_cache->path()).filePath(QStringLiteral("cache")).toUtf8());
    Fixtures::useServerIfAsked(m_colleague->path());
    const QString conf = QDir(m_colleague->path()).filePath(ServerConfig::fileName());
    m_schema = QSettings(conf, QSettings::IniFormat).value(QStringLiteral("Server/schema")).toString();
    const QString connection = Fixtures::serverConnection();
    // Takes the text after host= up to the next space, for example "host=/run/pg port=5432" gives
    // "/run/pg".
    m_socketFolder = connection.section(QStringLiteral("host="), 1).section(QLatin1Char(' '), 0, 0);
    QString through = connection;
    // The window connects through the link instead of the real socket folder.
    through.replace(QStringLiteral("host=") + m_socketFolder, QStringLiteral("host=") + link());
    QSettings window(QDir(m_window->path()).filePath(ServerConfig::fileName()), QSettings::IniFormat);
    window.setValue(QStringLiteral("Server/connection"), through + QStringLiteral(" application_name=") + m_schema);
    window.setValue(QStringLiteral("Server/schema"), m_schema);
    window.sync();
    // The link must exist before any window opens, or the first mirror copy could not reach the
    // server.
    setAway(false);
    // Seeds k1 and k2 directly on the server, so each test starts with exactly two records there.
    OpportunityFile colleague;
    QCOMPARE(colleague.open(colleaguePath()).result, int(Vmx::Ok));
    QCOMPARE(colleague.put(QStringLiteral("k1"), Fixtures::opportunity(QStringLiteral("0000000001"))), int(Vmx::Ok));
    QCOMPARE(colleague.put(QStringLiteral("k2"), Fixtures::opportunity(QStringLiteral("0000000002"))), int(Vmx::Ok));
}

void TestMirror::cleanup()
{
    m_window.reset();
    m_colleague.reset();
    m_cache.reset();
}

void TestMirror::pointAt(const QString &folder)
{
    // Removing first lets QFile::link succeed, since it does not replace an existing file.
    QFile::remove(link());
    if (!folder.isEmpty())
        QVERIFY(QFile::link(folder, link()));
}

// Away removes the link so new connections fail, and ends the sessions tagged with the schema so
// the window cannot keep using one it already had.
void TestMirror::setAway(bool away)
{
    pointAt(away ? QString() : m_socketFolder);
    // What a server that went away does to the connections it had.
    if (away)
        admin(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = '%1'")
                  .arg(m_schema));
}

void TestMirror::openWindow(OpportunityFile &file, int expected)
{
    // Switched off again right after the open, so handles opened later, such as the colleague's,
    // go straight to the server.
    VmxUseMirrors(true);
    const int opened = file.open(windowPath()).result;
    VmxUseMirrors(false);
    QCOMPARE(opened, expected);
    if (expected == Vmx::Ok)
        QVERIFY(file.mirror());
}

QString TestMirror::admin(const QString &sql)
{
    PGconn *conn = PQconnectdb(Fixtures::serverConnection().toUtf8().constData());
    PGresult *result = PQexec(conn, sql.toUtf8().constData());
    const QString value = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0
                              ? QString::fromUtf8(PQgetvalue(result, 0, 0))
                              : QString();
    PQclear(result);
    PQfinish(conn);
    return value;
}

bool TestMirror::waitOnline(OpportunityFile &file)
{
    // 400 polls of 50 ms.
    for (int i = 0; i < 400; ++i) {
        const MirrorStatus status = file.mirror()->status();
        if (status.link == MirrorStatus::Online && !status.sending && status.waiting == 0)
            return true;
        QTest::qWait(50);
    }
    return false;
}

OpportunityRecord TestMirror::onServer(const QString &key)
{
    OpportunityFile colleague;
    OpportunityRecord record;
    if (colleague.open(colleaguePath()).result == Vmx::Ok)
        colleague.read(key, record);
    return record;
}

// A first open copies the server into a new mirror; a later open without the server shows the
// copied records.
void TestMirror::firstCopyThenShownWithoutTheServer()
{
    QString mirrorPath;
    {
        OpportunityFile window;
        openWindow(window);
        QVERIFY(waitOnline(window));
        // The copy runs in the background, so the last record may arrive after the link reports
        // online.
        QTRY_VERIFY(window.keptRecords().indexOf("k2"));
        // The copy knew from its start how many records were coming.
        QCOMPARE(window.mirror()->status().total, qint64(2));
        QCOMPARE(window.mirror()->status().copied, qint64(2));
        mirrorPath = window.mirror()->mirrorPath();
    }
    // Only this user may read it.
    QCOMPARE(QFileInfo(mirrorPath).permissions() & 0x0077, QFile::Permissions());
    QCOMPARE(QFileInfo(QFileInfo(mirrorPath).absolutePath()).permissions() & 0x0077, QFile::Permissions());
    QVERIFY(mirrorPath.startsWith(QDir(m_cache->path()).filePath(QStringLiteral("cache/quillmark/"))));

    // The mirror file from the first window is reused here, and the only way to get k1 and k2 is
    // from that mirror.
    setAway(true);
    OpportunityFile window;
    openWindow(window);
    // Shown at once, from the mirror.
    QVERIFY(window.keptRecords().indexOf("k1"));
    QVERIFY(window.keptRecords().indexOf("k2"));
    QTRY_COMPARE(window.mirror()->status().link, MirrorStatus::Offline);
}

void TestMirror::saveWhileAwayReachesTheServer_data()
{
    QTest::addColumn<bool>("restart");
    QTest::newRow("the server is back while the window is open") << false;
    QTest::newRow("the program was closed in between") << true;
}

// An edit, an add and a delete made offline are kept in order and sent once the server is back,
// whether or not the window was reopened in between.
void TestMirror::saveWhileAwayReachesTheServer()
{
    QFETCH(bool, restart);
    auto window = std::make_unique<OpportunityFile>();
    openWindow(*window);
    QVERIFY(waitOnline(*window));
    setAway(true);
    QTRY_COMPARE(window->mirror()->status().link, MirrorStatus::Offline);

    OpportunityRecord asRead;
    QVERIFY(window->read(QStringLiteral("k1"), asRead));
    OpportunityRecord typed = asRead;
    typed.commentText = QStringLiteral("said yes on the road");
    QCOMPARE(window->update(QStringLiteral("k1"), typed, asRead), int(Vmx::Ok));
    QString added;
    QCOMPARE(window->add(Fixtures::opportunity(QStringLiteral("0000000003")), added), int(Vmx::Ok));
    QCOMPARE(window->remove(QStringLiteral("k2")), int(Vmx::Ok));
    // In the list at once, and waiting.
    QVERIFY(window->keptRecords().indexOf(added.toUtf8()));
    QVERIFY(!window->keptRecords().indexOf("k2"));
    // Three waiting changes: the update of k1, the new record and the removal of k2.
    QTRY_COMPARE(window->mirror()->status().waiting, 3);
    QCOMPARE(window->mirror()->changes(false).size(), 3);
    // The server still has the old comment, so nothing was sent while away.
    QCOMPARE(onServer(QStringLiteral("k1")).commentText, asRead.commentText);

    if (restart) {
        // Closing and reopening while still away means the waiting changes must come back from the
        // mirror file, not from memory.
        window.reset();
        window = std::make_unique<OpportunityFile>();
        openWindow(*window);
    }
    setAway(false);
    QVERIFY(waitOnline(*window));
    QCOMPARE(onServer(QStringLiteral("k1")).commentText, typed.commentText);
    QCOMPARE(onServer(added).customerKey, QStringLiteral("0000000003"));
    OpportunityFile colleague;
    QCOMPARE(colleague.open(colleaguePath()).result, int(Vmx::Ok));
    QVERIFY(!colleague.contains(QStringLiteral("k2")));
    // None of the three was refused, since no one else touched these records.
    QCOMPARE(window->mirror()->status().refused, 0);
}

void TestMirror::colleaguesChangeIsMergedOrKept_data()
{
    QTest::addColumn<bool>("sameField");
    QTest::newRow("different fields are merged") << false;
    QTest::newRow("the same field is kept for the user") << true;
}

// Both sides edit k1 from the same record as read: the colleague on the server while the window is
// away. Different fields end up merged; the same field leaves the server with the colleague's
// value and the window's change set aside for the user.
void TestMirror::colleaguesChangeIsMergedOrKept()
{
    QFETCH(bool, sameField);
    OpportunityFile window;
    openWindow(window);
    QVERIFY(waitOnline(window));
    setAway(true);
    QTRY_COMPARE(window.mirror()->status().link, MirrorStatus::Offline);
    OpportunityRecord asRead;
    QVERIFY(window.read(QStringLiteral("k1"), asRead));
    OpportunityRecord mine = asRead;
    mine.commentText = QStringLiteral("mine");
    QCOMPARE(window.update(QStringLiteral("k1"), mine, asRead), int(Vmx::Ok));
    {
        OpportunityFile colleague;
        QCOMPARE(colleague.open(colleaguePath()).result, int(Vmx::Ok));
        OpportunityRecord theirs = asRead;
        if (sameField)
            theirs.commentText = QStringLiteral("theirs");
        else
            theirs.itemSold = QStringLiteral("Gadget");
        // The colleague's handle is closed at the end of this block, before the window comes back.
        QCOMPARE(colleague.update(QStringLiteral("k1"), theirs, asRead), int(Vmx::Ok));
    }
    setAway(false);
    // Up to 20 seconds for the waiting change to be sent and answered.
    QTRY_VERIFY_WITH_TIMEOUT(window.mirror()->status().waiting == 0 && !window.mirror()->status().sending, 20000);
    const OpportunityRecord stored = onServer(QStringLiteral("k1"));
    if (!sameField) {
        QCOMPARE(stored.commentText, QStringLiteral("mine"));
        QCOMPARE(stored.itemSold, QStringLiteral("Gadget"));
        QCOMPARE(window.mirror()->status().refused, 0);
        // The merge comes back to the window.
        QTRY_VERIFY(window.read(QStringLiteral("k1"), asRead) && asRead.itemSold == QLatin1String("Gadget"));
        return;
    }
    // Nothing lost: the server keeps the colleague's, the change waits for the user.
    QCOMPARE(stored.commentText, QStringLiteral("theirs"));
    // The conflict is reported as one refused change rather than an error from the save.
    QTRY_COMPARE(window.mirror()->status().refused, 1);
    // Refused changes carry the user's record as area and the server's record at the time of
    // refusal as stored.
    const QList<OutboxChange> refused = window.mirror()->changes(true);
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused[0].conflicts, QList<int>{5});
    QCOMPARE(OpportunityRecord::fromArea(refused[0].area).commentText, QStringLiteral("mine"));
    QCOMPARE(OpportunityRecord::fromArea(refused[0].stored).commentText, QStringLiteral("theirs"));
    // The user keeps theirs and adds to it.
    OpportunityRecord answer = OpportunityRecord::fromArea(refused[0].stored);
    answer.commentText = QStringLiteral("theirs and mine");
    // An answer is sent like any waiting change; once it is accepted, the refused count drops back
    // to zero.
    QCOMPARE(window.mirror()->answer(refused[0].id, answer.toArea()), int(Vmx::Ok));
    QVERIFY(waitOnline(window));
    QCOMPARE(onServer(QStringLiteral("k1")).commentText, QStringLiteral("theirs and mine"));
    QCOMPARE(window.mirror()->status().refused, 0);
}

void TestMirror::mirrorThatNoLongerMatchesIsMadeAnew_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("another server") << QStringLiteral("identity");
    QTest::newRow("the feed was pruned past it") << QStringLiteral("pruned");
    QTest::newRow("a damaged mirror") << QStringLiteral("damaged");
}

// Each case leaves the mirror unable to catch up by applying the server's changes. The next open
// must throw it away and copy the server once more, so the server's current records show, k1 gone
// and k3 present, and nothing from the old mirror survives.
void TestMirror::mirrorThatNoLongerMatchesIsMadeAnew()
{
    QFETCH(QString, why);
    QString mirrorPath;
    {
        OpportunityFile window;
        openWindow(window);
        QVERIFY(waitOnline(window));
        // The window is closed at the end of this block, so the mirror file is not in use while it
        // is altered below.
        mirrorPath = window.mirror()->mirrorPath();
    }
    {
        // Meanwhile a colleague deletes one and adds another.
        OpportunityFile colleague;
        QCOMPARE(colleague.open(colleaguePath()).result, int(Vmx::Ok));
        QCOMPARE(colleague.remove(QStringLiteral("k1")), int(Vmx::Ok));
        QCOMPARE(colleague.put(QStringLiteral("k3"), Fixtures::opportunity(QStringLiteral("0000000003"))), int(Vmx::Ok));
    }
    if (why == QLatin1String("identity")) {
        sqlite3 *db = nullptr;
        // Changes the identity stored in the mirror and adds a row keyed "stray"; a rebuilt mirror
        // must not keep that row.
        QCOMPARE(sqlite3_open(mirrorPath.toUtf8().constData(), &db), SQLITE_OK);
        // The mirror holds a record the "other" server never had.
        QCOMPARE(sqlite3_exec(db,
                              "UPDATE mirror_state SET value = 'elsewhere' WHERE name = 'identity';"
                              "CREATE TEMP TABLE stray AS SELECT * FROM records LIMIT 1;"
                              "UPDATE stray SET rkey = 'stray';"
                              "INSERT INTO records SELECT * FROM stray;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    } else if (why == QLatin1String("pruned")) {
        RecordFile server;
        QCOMPARE(server.open(colleaguePath(), Vmx::ModeReadWrite), int(Vmx::Ok));
        // Prunes the server file's change markers, with 0 passed as the argument, through a direct
        // read-write handle.
        QCOMPARE(server.pruneMarkers(0), int(Vmx::Ok));
    } else {
        // Removes the write-ahead and shared-memory files as well, so nothing belonging to the old
        // database sits next to the garbage written in its place.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(mirrorPath + QLatin1String(suffix));
        // 8192 bytes of 'x' in place of the database file.
        Fixtures::writeAll(mirrorPath, QByteArray(8192, 'x'));
    }
    OpportunityFile window;
    openWindow(window);
    QVERIFY(waitOnline(window));
    QTRY_VERIFY(window.keptRecords().indexOf("k3"));
    QVERIFY(!window.keptRecords().indexOf("k1"));
    QVERIFY(!window.keptRecords().indexOf("stray"));
    QVERIFY(window.keptRecords().indexOf("k2"));
    // Exactly one full copy in this window's life.
    QCOMPARE(window.mirror()->status().copies, 1);
}

// A server that accepts connections but never answers: the window must still open from the mirror
// and take a save, without waiting on the server.
void TestMirror::serverThatNeverAnswersLeavesReadsAlone()
{
    {
        OpportunityFile window;
        openWindow(window);
        QVERIFY(waitOnline(window));
    }
    // A socket that takes connections and never says a word.
    QTemporaryDir stalled;
    const int silent = socket(AF_UNIX, SOCK_STREAM, 0);
    // Zero-initialised, so the copied path stays terminated as long as it is shorter than
    // sun_path, which is checked next.
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(QDir(stalled.path()).filePath(QStringLiteral(".s.PGSQL.5432")));
    QVERIFY(size_t(socketPath.size()) < sizeof address.sun_path);
    memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    QCOMPARE(bind(silent, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // The backlog of 8 lets connections complete in the kernel without accept ever being called,
    // so the client connects and then hears nothing.
    QCOMPARE(listen(silent, 8), 0);
    // The link now leads to the silent socket, not the server.
    pointAt(stalled.path());
    OpportunityFile window;
    openWindow(window);
    QVERIFY(window.keptRecords().indexOf("k1"));
    OpportunityRecord asRead;
    QVERIFY(window.read(QStringLiteral("k1"), asRead));
    OpportunityRecord typed = asRead;
    typed.commentText = QStringLiteral("typed while the server hangs");
    // The update goes into the mirror and its outbox, and returns at once even though the server
    // never replies.
    QCOMPARE(window.update(QStringLiteral("k1"), typed, asRead), int(Vmx::Ok));
    QVERIFY(window.read(QStringLiteral("k1"), asRead));
    QCOMPARE(asRead.commentText, typed.commentText);
    // The worker is still waiting for an answer it never gets.
    QVERIFY(window.mirror()->status().link != MirrorStatus::Online);
    // The one change stays waiting because it can never be sent.
    QCOMPARE(window.mirror()->status().waiting, 1);
    // Its connection ends with the socket, and the window closes without waiting.
    ::close(silent);
}

// A change still waiting while away is dropped on the user's request; the record shows as read
// right away and the server never receives the edit.
void TestMirror::discardedChangeNeverReachesTheServer()
{
    OpportunityFile window;
    openWindow(window);
    QVERIFY(waitOnline(window));
    setAway(true);
    QTRY_COMPARE(window.mirror()->status().link, MirrorStatus::Offline);
    OpportunityRecord asRead;
    QVERIFY(window.read(QStringLiteral("k1"), asRead));
    OpportunityRecord typed = asRead;
    typed.commentText = QStringLiteral("second thoughts");
    QCOMPARE(window.update(QStringLiteral("k1"), typed, asRead), int(Vmx::Ok));
    // changes(false) lists the waiting changes, as opposed to the refused ones.
    const QList<OutboxChange> waiting = window.mirror()->changes(false);
    QCOMPARE(waiting.size(), 1);
    QCOMPARE(window.mirror()->discard(waiting[0].id), int(Vmx::Ok));
    // The record as read is back at once.
    OpportunityRecord shown;
    QVERIFY(window.read(QStringLiteral("k1"), shown));
    QCOMPARE(shown, asRead);
    setAway(false);
    QVERIFY(waitOnline(window));
    // After reconnecting, the server still holds the record as read.
    QCOMPARE(onServer(QStringLiteral("k1")), asRead);
}

QTEST_GUILESS_MAIN(TestMirror)
#include "tst_mirror.moc"
