// A synchronous standby promoted under 20 writers: the primary is killed
// while each writer process saves as fast as it can, the standby promoted,
// and the writers go on by themselves on the new primary. Counted: the saves
// the server acknowledged that the new primary does not hold (the goal is
// none). The pair is the benchmark's own (scripts/pg-test-server.sh).
#include "benchutil.h"

#include <store/opportunityfile.h>
#include <store/server/serverconfig.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace
{

// Runs as a coordinator or, when started with writer, a folder and a name, as one writer. The
// coordinator starts a primary and a standby through the PG_TEST_SERVER script, makes the standby
// synchronous, then starts Writers copies of itself whose config files list both hosts. Each
// writer prints every key its put acknowledged; the coordinator gathers those lines across the
// kill and the promotion, stops the writers through stop files, reads every key the promoted
// server holds and prints how many acknowledged keys are missing.
constexpr int Writers = 20;

// Any failure, or a run past 120 s, ends the whole benchmark with exit code 1 after echoing the
// script's error output; otherwise the trimmed standard output is returned, which for start and
// standby serves as a connection string.
QString serverScript(const QStringList &arguments)
{
    QProcess script;
    script.start(QStringLiteral(PG_TEST_SERVER), arguments);
    if (!script.waitForFinished(120000) || script.exitCode() != 0) {
        std::fprintf(stderr, "bench_failover: %s: %s\n", qPrintable(arguments.join(u' ')),
                     script.readAllStandardError().constData());
        std::exit(1);
    }
    return QString::fromUtf8(script.readAllStandardOutput()).trimmed();
}

// Opens a connection per call and returns the first column of the first row, or an empty string
// when the statement yields no rows or fails, as ALTER SYSTEM and the poll before sync both do.
QString sql(const QString &connection, const QString &statement)
{
    PGconn *conn = PQconnectdb(connection.toUtf8().constData());
    PGresult *result = PQexec(conn, statement.toUtf8().constData());
    const QString value = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0
                              ? QString::fromUtf8(PQgetvalue(result, 0, 0))
                              : QString();
    PQclear(result);
    PQfinish(conn);
    return value;
}

// Writes a server config into a new folder so an OpportunityFile opened there goes to the given
// connection with schema failover; every folder names that schema, so the writers and the reader
// share the same tables.
QString folder(const QString &root, const QString &name, const QString &connection)
{
    const QString dir = QDir(root).filePath(name);
    QDir().mkpath(dir);
    QFile conf(QDir(dir).filePath(ServerConfig::fileName()));
    conf.open(QIODevice::WriteOnly);
    conf.write(
        QStringLiteral("[Server]\nconnection=%1\nschema=failover\n").arg(connection).toUtf8());
    return dir;
}

// One writer: saves new records until the stop file is there, each
// acknowledged key on a line of its own.
int writer(const QString &dir, const QString &name)
{
    OpportunityFile file;
    const QString path = QDir(dir).filePath(OpportunityFile::fileName());
    const QString stop = QDir(dir).filePath(QStringLiteral("stop"));
    OpportunityRecord record;
    record.customerKey = QStringLiteral("0000000001");
    record.itemSold = QStringLiteral("Widget");
    record.projectId = QStringLiteral("Misc");
    record.saleDate = QStringLiteral("47848");
    // n rises after every attempt, success or not, so no key is tried twice. Only keys whose put
    // returned Ok are printed, and the flush sends each one at once so the coordinator's count is
    // current at the kill.
    for (int n = 0; !QFile::exists(stop);) {
        // While the file is closed, open is retried every 100 ms until it succeeds or the stop
        // file appears.
        if (!file.isOpen() && file.open(path).result != Vmx::Ok) {
            QThread::msleep(100);
            continue;
        }
        const QString key = QStringLiteral("%1-%2").arg(name).arg(n);
        if (file.put(key, record) == Vmx::Ok) {
            std::printf("%s\n", qPrintable(key));
            std::fflush(stdout);
            ++n;
        } else {
            QThread::msleep(100); // a new key after a failure: its fate is unknown
            ++n;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments[1] == u"writer")
        return writer(arguments[2], arguments[3]);
    // Without pg_basebackup at that path the benchmark prints that it is skipped and exits 0,
    // reporting no figure.
    if (!QFile::exists(QStringLiteral("/usr/lib/postgresql/15/bin/pg_basebackup"))) {
        std::fprintf(stderr, "bench_failover: no PostgreSQL 15; skipped\n");
        return 0;
    }
    QTemporaryDir root;
    const QString primaryDir = root.filePath(QStringLiteral("primary"));
    const QString standbyDir = root.filePath(QStringLiteral("standby"));
    const QString primary = serverScript({QStringLiteral("start"), primaryDir});
    const QString standby = serverScript({QStringLiteral("standby"), primaryDir, standbyDir});
    // Stops both servers with QProcess::execute, whose failures are ignored, unlike
    // serverScript's.
    auto stopServers = [&] {
        QProcess::execute(QStringLiteral(PG_TEST_SERVER), {QStringLiteral("stop"), primaryDir});
        QProcess::execute(QStringLiteral(PG_TEST_SERVER), {QStringLiteral("stop"), standbyDir});
    };
    // Naming the standby in synchronous_standby_names and reloading makes the primary wait for it
    // on commit; the loop then polls up to 200 times, 100 ms apart, about 20 s, for
    // pg_stat_replication to report sync.
    sql(primary, QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = 'standby'"));
    sql(primary, QStringLiteral("SELECT pg_reload_conf()"));
    for (int i = 0;
         i < 200 &&
         sql(primary, QStringLiteral("SELECT sync_state FROM pg_stat_replication")) != u"sync";
         ++i)
        QThread::msleep(100);

    // The first space-separated word of each script output, joined by a comma: if they begin
    // host=A and host=B, hosts is host=A,B. With target_session_attrs=read-write libpq connects
    // only to a host that accepts writes, so after the promotion writers reach the standby.
    const QString hosts =
        primary.section(u' ', 0, 0) + u',' + standby.section(u' ', 0, 0).section(u'=', 1);
    const QString both =
        hosts +
        QStringLiteral(" port=5432 dbname=postgres user=postgres target_session_attrs=read-write");
    {
        OpportunityFile made; // the tables, before the writers race to make them
        if (made.open(QDir(folder(root.path(), QStringLiteral("maker"), both))
                          .filePath(OpportunityFile::fileName()))
                .result != Vmx::Ok) {
            std::fprintf(stderr, "bench_failover: %s\n", qPrintable(made.errorText()));
            stopServers();
            return 1;
        }
    }
    // Each writer gets its own folder, whose stop file ends it, and its own application_name;
    // errors are forwarded to this process's stderr while standard output carries the keys.
    std::vector<std::unique_ptr<QProcess>> writers;
    QStringList dirs;
    for (int i = 0; i < Writers; ++i) {
        const QString name = QStringLiteral("w%1").arg(i);
        dirs << folder(root.path(), name, both + QStringLiteral(" application_name=") + name);
        writers.push_back(std::make_unique<QProcess>());
        writers.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writers.back()->start(QCoreApplication::applicationFilePath(),
                              {QStringLiteral("writer"), dirs.last(), name});
    }
    QSet<QString> acknowledged;
    // Reads only whole lines, so a key still half written is left for a later pass.
    auto collect = [&] {
        for (auto &process : writers) {
            while (process->canReadLine())
                acknowledged.insert(QString::fromUtf8(process->readLine()).trimmed());
        }
    };
    // Each pass waits up to 10 ms per writer, up to 200 ms with 20 writers, so a period can run
    // past ms by one pass.
    auto runFor = [&](int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            for (auto &process : writers)
                process->waitForReadyRead(10);
            collect();
        }
    };
    runFor(3000);
    // Counts at the kill and at the promotion; everything counted after atPromotion is taken as
    // acknowledged after it.
    const qsizetype beforeKill = acknowledged.size();
    serverScript({QStringLiteral("kill"), primaryDir});
    runFor(500);
    serverScript({QStringLiteral("promote"), standbyDir});
    const qsizetype atPromotion = acknowledged.size();
    runFor(8000); // the writers' pause before connecting again is 3 s
    // Creating the stop files ends each writer's loop; each then gets 30 s to exit and its unread
    // output is added.
    for (const QString &dir : std::as_const(dirs))
        QFile(QDir(dir).filePath(QStringLiteral("stop"))).open(QIODevice::WriteOnly);
    for (auto &process : writers) {
        process->waitForFinished(30000);
        const QStringList rest =
            QString::fromUtf8(process->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        for (const QString &key : rest)
            acknowledged.insert(key.trimmed());
    }
    collect();

    QSet<QString> stored;
    OpportunityFile reader;
    // The reader uses the same host list, so it reaches the promoted standby; every key it scans
    // goes into stored.
    const int read = reader
                         .open(QDir(folder(root.path(), QStringLiteral("reader"), both))
                                   .filePath(OpportunityFile::fileName()))
                         .result;
    if (read != Vmx::Ok || reader.scanAll([&](const QString &key, const OpportunityRecord &) {
            stored.insert(key);
        }) != Vmx::Ok) {
        std::fprintf(stderr, "bench_failover: the new primary cannot be read: %s\n",
                     qPrintable(reader.errorText()));
        stopServers();
        return 1;
    }
    stopServers();
    // A key acknowledged to a writer but absent from stored counts as lost; keys never
    // acknowledged are not checked.
    qsizetype lost = 0;
    for (const QString &key : std::as_const(acknowledged))
        lost += stored.contains(key) ? 0 : 1;
    // Writes before the kill and after the promotion, or the figure measures nothing.
    expectAtLeast("failover: saves acknowledged before the kill", beforeKill, Writers);
    expectAtLeast("failover: saves acknowledged after the promotion",
                  acknowledged.size() - atPromotion, Writers);
    std::fprintf(stderr, "bench_failover: %lld saves acknowledged, %lld after the promotion\n",
                 static_cast<long long>(acknowledged.size()),
                 static_cast<long long>(acknowledged.size() - atPromotion));
    print("failover.lost", double(lost), "saves");
    return 0;
}
