// How a server folder reaches its server: the folder's file read as
// written, TLS asked for over a network and checked against the CA, messages
// that name the host that failed, and a standby that takes over from a
// primary killed under the program. The servers are this test's own
// (scripts/pg-test-server.sh): one on TCP with TLS, a primary and a standby.
#include "fixtures.h"

#include <store/mirror/mirrorstore.h>
#include <store/opportunityfile.h>
#include <store/recordfile.h>
#include <store/server/serverconfig.h>
#include <store/server/serverconnection.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// A TCP port on the loopback address that nothing listens on just now.
int freePort()
{
    // Checks how a server folder's settings file becomes a connection, with some tests that need
    // no server and others that need PostgreSQL 15 and skip without it. `server()` runs the test
    // script and remembers each folder it started, so that `cleanupTestCase` stops them.
    // `serverFolder()` writes a folder's settings file for a store to open, and `sql()` runs one
    // statement through libpq and returns its first value or an error text. The TLS test starts
    // its server once and keeps its port and CAs in function statics across rows, switching `ssl`
    // per row. The failover test writes through a primary with a synchronous standby, kills the
    // primary, promotes the standby, and checks that every acknowledged key is there.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding to port 0 lets the kernel choose a free port, which getsockname then reads back.
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr *>(&address), length) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    // The socket is closed so the server can bind the port; 0 comes back when bind or getsockname
    // failed, which the TLS test checks for.
    close(s);
    return port;
}

} // namespace

class TestServerReach : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void folderFileIsReadAsWritten_data();
    void folderFileIsReadAsWritten();
    void networkConnectionsAskForTls_data();
    void networkConnectionsAskForTls();
    void tlsIsCheckedAgainstTheCa_data();
    void tlsIsCheckedAgainstTheCa();
    void standbyTakesOverWithNothingAcknowledgedLost();

private:
    // Runs the test server script; its output, nothing when it failed.
    std::optional<QString> server(const QStringList &arguments);
    bool haveServers() const
    {
        // The PostgreSQL 15 initdb is taken as the sign that the script can start servers.
        return QFileInfo::exists(QStringLiteral("/usr/lib/postgresql/15/bin/initdb"));
    }
    // A data folder on `connection`, with the folder's file as a user writes it.
    QString serverFolder(const QString &name, const QString &connection, const QString &schema);
    static QString sql(const QString &connection, const QString &statement);

    // One folder for the whole test case: servers, CAs and server folders all live under it.
    QTemporaryDir m_dir;
    // Server folders to stop at the end, in the order they were started.
    QStringList m_started;
};

void TestServerReach::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestServerReach::cleanupTestCase()
{
    for (const QString &folder : std::as_const(m_started))
        QProcess::execute(QStringLiteral(PG_TEST_SERVER), {QStringLiteral("stop"), folder});
}

std::optional<QString> TestServerReach::server(const QStringList &arguments)
{
    QProcess script;
    script.start(QStringLiteral(PG_TEST_SERVER), arguments);
    // Waits up to two minutes for the script; a timeout, crash or nonzero exit logs its error
    // output and gives nothing.
    if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit ||
        script.exitCode() != 0) {
        qWarning("%s: %s", qPrintable(arguments.join(u' ')),
                 script.readAllStandardError().constData());
        return std::nullopt;
    }
    // For "start" the last argument is the server's folder, and for "standby" it is the standby's
    // folder, so both get stopped.
    if (arguments.first() == u"start" || arguments.first() == u"standby")
        m_started << arguments.last();
    // The trimmed standard output is used as a connection string; its first word's value after "="
    // is taken as the host, e.g. "host=X …" gives "X".
    return QString::fromUtf8(script.readAllStandardOutput()).trimmed();
}

QString TestServerReach::serverFolder(const QString &name, const QString &connection,
                                      const QString &schema)
{
    const QString folder = m_dir.filePath(name);
    QDir().mkpath(folder);
    Fixtures::writeAll(
        QDir(folder).filePath(ServerConfig::fileName()),
        QStringLiteral("[Server]\nconnection=%1\nschema=%2\n").arg(connection, schema).toUtf8());
    return folder;
}

QString TestServerReach::sql(const QString &connection, const QString &statement)
{
    // Each call opens and closes its own connection.
    PGconn *conn = PQconnectdb(connection.toUtf8().constData());
    PGresult *result = PQexec(conn, statement.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    // Only the first column of the first row is kept; a command without rows gives an empty
    // string.
    QString value = status == PGRES_TUPLES_OK && PQntuples(result) > 0
                        ? QString::fromUtf8(PQgetvalue(result, 0, 0))
                        : QString();
    // Failures give text beginning "error: ", which the callers check with startsWith.
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        value = QStringLiteral("error: ") + QString::fromUtf8(PQerrorMessage(conn));
    PQclear(result);
    PQfinish(conn);
    return value;
}

void TestServerReach::folderFileIsReadAsWritten_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("refused");
    // An empty refused column means the file must be accepted with exactly this connection and
    // schema.
    QTest::newRow("plain") << "connection=host=/run/postgresql dbname=crm\nschema=sales"
                           << "host=/run/postgresql dbname=crm"
                           << "sales"
                           << "";
    QTest::newRow("a semicolon and a quote") << "connection=dbname=crm\nschema=a;b\"c"
                                             << "dbname=crm"
                                             << "a;b\"c"
                                             << "";
    QTest::newRow("a host list")
        << "connection=host=db1,db2 target_session_attrs=read-write\nschema=sales"
        << "host=db1,db2 target_session_attrs=read-write"
        << "sales"
        << "";
    // Quotes around whole values are removed, so the semicolon and commas inside stay part of the
    // value.
    QTest::newRow("quoted as QSettings writes it")
        << "connection=\"host=db1,db2 dbname=crm\"\nschema=\"a;b\""
        << "host=db1,db2 dbname=crm"
        << "a;b"
        << "";
    // A value made of two quoted parts is refused, with an error naming the schema.
    QTest::newRow("quoted parts") << "connection=dbname=crm\nschema=\"a\",\"b\""
                                  << ""
                                  << ""
                                  << "schema";
    QTest::newRow("no schema") << "connection=dbname=crm"
                               << ""
                               << ""
                               << "names no schema";
}

void TestServerReach::folderFileIsReadAsWritten()
{
    QFETCH(QString, lines);
    QFETCH(QString, connection);
    QFETCH(QString, schema);
    QFETCH(QString, refused);
    QTemporaryDir folder;
    Fixtures::writeAll(
        QDir(folder.path()).filePath(ServerConfig::fileName()),
        (QStringLiteral("; the team's server\n[Server]\n") + lines + u'\n').toUtf8());
    QString error;
    // The settings are looked up from a record file's path in the folder, not from the folder
    // itself.
    const std::optional<ServerConfig> config = ServerConfig::forRecordFile(
        QDir(folder.path()).filePath(OpportunityFile::fileName()), &error);
    if (!refused.isEmpty()) {
        QVERIFY(!config);
        QVERIFY2(error.contains(refused), qPrintable(error));
        return;
    }
    QVERIFY2(config, qPrintable(error));
    QCOMPARE(config->connection, connection);
    QCOMPARE(config->schema, schema);
}

void TestServerReach::networkConnectionsAskForTls_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("given");
    // An empty "given" means no sslmode is added; a network host or URI gets "require".
    QTest::newRow("a socket folder") << "host=/run/postgresql dbname=crm"
                                     << "";
    QTest::newRow("the default host") << "dbname=crm"
                                      << "";
    QTest::newRow("a host name") << "host=db.example dbname=crm"
                                 << "require";
    QTest::newRow("an address") << "hostaddr=192.0.2.1 dbname=crm"
                                << "require";
    QTest::newRow("a list with one network host") << "host=/run/postgresql,db.example"
                                                  << "require";
    QTest::newRow("a URI") << "postgresql://db.example/crm"
                           << "require";
    // A connection that sets its own sslmode, or names a service, is left alone.
    QTest::newRow("its own sslmode") << "host=db.example sslmode=verify-full"
                                     << "";
    QTest::newRow("a service file's") << "service=crm"
                                      << "";
}

void TestServerReach::networkConnectionsAskForTls()
{
    QFETCH(QString, connection);
    QFETCH(QString, given);
    QCOMPARE(ServerConnection::defaultSslMode(connection), given);
}

void TestServerReach::tlsIsCheckedAgainstTheCa_data()
{
    QTest::addColumn<bool>("serverTls");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("refusal");
    // "@CA@" and "@OTHER@" are filled in with the two CA paths before each row connects.
    QTest::newRow("verify-full with the server's CA")
        << true << "host=localhost sslmode=verify-full sslrootcert=@CA@"
        << "";
    QTest::newRow("no sslmode") << true << "host=localhost"
                                << "";
    QTest::newRow("a CA that did not sign it")
        << true << "host=localhost sslmode=verify-full sslrootcert=@OTHER@"
        << "certificate verify failed";
    QTest::newRow("another host name")
        << true << "host=127.0.0.1 sslmode=verify-full sslrootcert=@CA@"
        << "does not match host name \"127.0.0.1\"";
    // With no sslmode and a server without TLS, the default "require" makes the open fail.
    QTest::newRow("no sslmode, a server without TLS") << false << "host=localhost"
                                                      << "SSL was required";
    QTest::newRow("plain text asked for by name") << false << "host=localhost sslmode=disable"
                                                  << "";
}

void TestServerReach::tlsIsCheckedAgainstTheCa()
{
    QFETCH(bool, serverTls);
    QFETCH(QString, connection);
    QFETCH(QString, refusal);
    if (!haveServers())
        QSKIP("no PostgreSQL 15 (run scripts/setup.sh)");
    // Statics outlive a single row; `ca` is empty only on the first row, so the server and CAs are
    // made once.
    static QString ca;
    static QString other;
    static QString port;
    const QString folder = m_dir.filePath(QStringLiteral("tls-server"));
    if (ca.isEmpty()) {
        port = QString::number(freePort());
        QVERIFY(port != u"0");
        QVERIFY(server({QStringLiteral("start"), folder}));
        // The script's "tls" output is the path of the CA that signed the server's certificate.
        ca = server({QStringLiteral("tls"), folder, port}).value_or(QString());
        QVERIFY(QFileInfo::exists(ca));
        // A CA of the same name that signed nothing of the server's.
        other = m_dir.filePath(QStringLiteral("other-ca.crt"));
        QProcess openssl;
        openssl.setStandardErrorFile(QProcess::nullDevice());
        // A self-signed CA whose name is the same but whose key differs, valid for one day.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                       QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=Quillmark test CA"), QStringLiteral("-keyout"),
                       m_dir.filePath(QStringLiteral("other-ca.key")), QStringLiteral("-out"),
                       other});
        QVERIFY(openssl.waitForFinished(60000));
        QCOMPARE(openssl.exitCode(), 0);
    }
    // The admin connection turns TLS off, so that it works whichever way the server is set.
    const QString admin =
        QStringLiteral("host=localhost port=%1 dbname=postgres user=postgres sslmode=disable")
            .arg(port);
    // ALTER SYSTEM takes effect only after the reload, and QTRY_COMPARE polls until SHOW reports
    // the new value.
    QVERIFY(!sql(admin, QStringLiteral("ALTER SYSTEM SET ssl = %1").arg(serverTls ? u"on" : u"off"))
                 .startsWith(u"error"));
    QVERIFY(!sql(admin, QStringLiteral("SELECT pg_reload_conf()")).startsWith(u"error"));
    QTRY_COMPARE(sql(admin, QStringLiteral("SHOW ssl")),
                 serverTls ? QStringLiteral("on") : QStringLiteral("off"));

    // Port, database and user go on the end, after the placeholders are filled.
    connection.replace(QLatin1String("@CA@"), ca).replace(QLatin1String("@OTHER@"), other);
    connection += QStringLiteral(" port=%1 dbname=postgres user=postgres").arg(port);
    // One folder per row, named from the data tag with spaces as dashes, e.g. "tls-no-sslmode".
    const QString data =
        serverFolder(QStringLiteral("tls-%1").arg(QTest::currentDataTag()).replace(u' ', u'-'),
                     connection, QStringLiteral("tls"));
    OpportunityFile file;
    const OpportunityFile::OpenResult opened =
        file.open(QDir(data).filePath(OpportunityFile::fileName()));
    if (!refusal.isEmpty()) {
        QVERIFY(opened.result != Vmx::Ok);
        QVERIFY2(opened.errorText.contains(refusal), qPrintable(opened.errorText));
        QVERIFY2(opened.errorText.contains(connection.section(u' ', 0, 0).section(u'=', 1)),
                 qPrintable(opened.errorText));
        return;
    }
    QVERIFY2(opened.result == Vmx::Ok, qPrintable(opened.errorText));
    QCOMPARE(file.put(QStringLiteral("k1"), Fixtures::opportunity(QStringLiteral("0000000001"))),
             int(Vmx::Ok));
    QString error;
    // A connection of its own on the same string, to ask libpq whether TLS is in use.
    std::shared_ptr<ServerConnection> shared = ServerConnection::forConnection(connection, error);
    QVERIFY2(shared, qPrintable(error));
    // PQsslInUse gives 1 only over TLS, so the "sslmode=disable" row must be plain and the TLS
    // rows encrypted.
    QCOMPARE(PQsslInUse(shared->handle()) == 1, serverTls);
}

void TestServerReach::standbyTakesOverWithNothingAcknowledgedLost()
{
    if (!haveServers())
        QSKIP("no PostgreSQL 15 (run scripts/setup.sh)");
    const QString primaryFolder = m_dir.filePath(QStringLiteral("primary"));
    const QString standbyFolder = m_dir.filePath(QStringLiteral("standby"));
    const QString primary = server({QStringLiteral("start"), primaryFolder}).value_or(QString());
    QVERIFY(!primary.isEmpty());
    const QString standby =
        server({QStringLiteral("standby"), primaryFolder, standbyFolder}).value_or(QString());
    QVERIFY(!standby.isEmpty());
    // Nothing is acknowledged before the standby has it.
    sql(primary, QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = 'standby'"));
    sql(primary, QStringLiteral("SELECT pg_reload_conf()"));
    // Waits up to 20 s until the standby reports as synchronous.
    QTRY_COMPARE_WITH_TIMEOUT(
        sql(primary, QStringLiteral("SELECT sync_state FROM pg_stat_replication")),
        QStringLiteral("sync"), 20000);

    // The primary's "host=…" word plus "," and the standby's host give one host list for libpq to
    // try in order.
    const QString hosts =
        primary.section(u' ', 0, 0) + u',' + standby.section(u' ', 0, 0).section(u'=', 1);
    const QString both =
        hosts +
        QStringLiteral(" port=5432 dbname=postgres user=postgres target_session_attrs=read-write");
    const QString writerPath =
        QDir(serverFolder(QStringLiteral("writer"), both, QStringLiteral("sales")))
            .filePath(OpportunityFile::fileName());
    // The reader on a connection of its own.
    const QString readerPath = QDir(serverFolder(QStringLiteral("reader"),
                                                 both + QStringLiteral(" application_name=reader"),
                                                 QStringLiteral("sales")))
                                   .filePath(OpportunityFile::fileName());
    OpportunityFile writer;
    QCOMPARE(writer.open(writerPath).result, int(Vmx::Ok));
    // Only keys whose put returned Ok count as acknowledged.
    QSet<QString> acknowledged;
    auto write = [&](const QString &key) {
        if (writer.put(key, Fixtures::opportunity(QStringLiteral("0000000001"))) == Vmx::Ok)
            acknowledged.insert(key);
    };
    for (int i = 0; i < 20; ++i)
        write(QStringLiteral("before%1").arg(i));
    QCOMPARE(acknowledged.size(), 20);

    RecordFile reader;
    QCOMPARE(reader.open(readerPath, Vmx::ModeShared, OpportunityFile::layoutTemplate()),
             int(Vmx::Ok));
    qint64 seen = 0;
    // Reading from change 0 sets `seen` to the last change so far; the feed is later resumed from
    // it.
    QCOMPARE(reader.changesSince(
                 0, [](const Vmx::RawRecord &) {}, [](QByteArrayView) {}, seen),
             int(Vmx::Ok));

    // A window that reads a mirror, online before the primary goes.
    qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toUtf8());
    OpportunityFile window;
    // Mirrors are on only for this open, so `writer`, `reader` and `late` go to the server
    // directly.
    VmxUseMirrors(true);
    const int windowOpened =
        window.open(QDir(serverFolder(QStringLiteral("window"), both + QStringLiteral(" application_name=window"),
                                      QStringLiteral("sales")))
                        .filePath(OpportunityFile::fileName()))
            .result;
    VmxUseMirrors(false);
    QCOMPARE(windowOpened, int(Vmx::Ok));
    QVERIFY(window.mirror());
    // The mirror must be online before the primary is killed.
    QTRY_COMPARE_WITH_TIMEOUT(window.mirror()->status().link, MirrorStatus::Online, 20000);

    QVERIFY(server({QStringLiteral("kill"), primaryFolder}));
    // The window's save in the seconds without a primary waits in its outbox.
    QCOMPARE(window.put(QStringLiteral("typed0"), Fixtures::opportunity(QStringLiteral("0000000001"))),
             int(Vmx::Ok));
    // The save returned Ok but is counted as waiting in the outbox.
    QVERIFY(window.mirror()->status().waiting >= 1);
    // Without a primary the host that refused says why: the standby only reads.
    {
        OpportunityFile late;
        const OpportunityFile::OpenResult refused =
            late.open(QDir(serverFolder(QStringLiteral("late"),
                                        both + QStringLiteral(" application_name=late"),
                                        QStringLiteral("sales")))
                          .filePath(OpportunityFile::fileName()));
        QVERIFY(refused.result != Vmx::Ok);
        QVERIFY2(refused.errorText.contains(standby.section(u' ', 0, 0).section(u'=', 1)) &&
                     refused.errorText.contains(QLatin1String("read-only")),
                 qPrintable(refused.errorText));
    }
    // A connection lost names the host it was on.
    QVERIFY(writer.put(QStringLiteral("orphan"),
                       Fixtures::opportunity(QStringLiteral("0000000001"))) != Vmx::Ok);
    // The writer's error names the primary it lost and not the standby.
    QVERIFY2(writer.errorText().contains(primary.section(u' ', 0, 0).section(u'=', 1)) &&
                 !writer.errorText().contains(standby.section(u' ', 0, 0).section(u'=', 1)),
             qPrintable(writer.errorText()));
    QVERIFY(server({QStringLiteral("promote"), standbyFolder}));

    // The same handles go on, on the new primary, once their pause is over.
    QTRY_VERIFY_WITH_TIMEOUT(
        writer.put(QStringLiteral("after0"), Fixtures::opportunity(QStringLiteral("0000000001"))) ==
            Vmx::Ok,
        20000);
    acknowledged.insert(QStringLiteral("after0"));
    for (int i = 1; i < 20; ++i)
        write(QStringLiteral("after%1").arg(i));
    QCOMPARE(acknowledged.size(), 40);

    // The reader's feed goes on from where it was: the numbers may have
    // jumped, but every change after its last one comes.
    QSet<QString> changed;
    qint64 last = 0;
    int result = Vmx::Unreachable;
    // Retried until the feed answers again; `result` starts at Unreachable, so the first try is a
    // real call.
    QTRY_VERIFY_WITH_TIMEOUT(
        (result = reader.changesSince(
             seen, [&](const Vmx::RawRecord &raw) { changed.insert(QString::fromUtf8(raw.key())); },
             [](QByteArrayView) {}, last)) == Vmx::Ok,
        20000);
    // The feed moved past where it had stopped before the failover.
    QVERIFY(last > seen);
    for (int i = 0; i < 20; ++i)
        QVERIFY2(changed.contains(QStringLiteral("after%1").arg(i)),
                 qPrintable(QString::number(i)));

    // The window's outbox went to the new primary by itself.
    QTRY_VERIFY_WITH_TIMEOUT(window.mirror()->status().link == MirrorStatus::Online &&
                                 window.mirror()->status().waiting == 0,
                             30000);
    // "typed0" counts as acknowledged only once the outbox has emptied on the new primary.
    acknowledged.insert(QStringLiteral("typed0"));

    // Everything acknowledged is on the new primary.
    QSet<QString> stored;
    QCOMPARE(
        writer.scanAll([&](const QString &key, const OpportunityRecord &) { stored.insert(key); }),
        int(Vmx::Ok));
    // QSet::contains with a set is true only when every acknowledged key is among the stored ones.
    QVERIFY(stored.contains(acknowledged));
}

QTEST_GUILESS_MAIN(TestServerReach)
#include "tst_serverreach.moc"
