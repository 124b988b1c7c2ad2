// A server folder's window on the road, against the server
// QUILLMARK_BENCH_SERVER names: 1,000 saves made while the server was away
// wait in the mirror's outbox, one of them of a record a colleague changed
// meanwhile (another field: merged); from the moment the server can be
// reached again until every one is on the server.
#include "benchutil.h"

#include <store/mirror/mirrorstore.h>
#include <store/opportunityfile.h>
#include <store/server/serverconfig.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <libpq-fe.h>

#include <cstdio>

namespace {

// Count of records the colleague writes first and the window then saves offline; each check at the
// end expects exactly this many.
constexpr int Saves = 1000;

// An empty value makes main skip the benchmark and exit with 0.
QString connection()
{
    return qEnvironmentVariable("QUILLMARK_BENCH_SERVER");
}

// Each statement gets a connection of its own, with notices silenced; the result is freed unread,
// so a failing statement goes unnoticed.
void admin(const QString &sql)
{
    PGconn *conn = PQconnectdb(connection().toUtf8().constData());
    PQsetNoticeProcessor(conn, [](void *, const char *) {}, nullptr);
    PQclear(PQexec(conn, sql.toUtf8().constData()));
    PQfinish(conn);
}

// Zero-padded to four digits, so the keys sort in number order: 7 gives "k0007", 999 gives
// "k0999".
QString keyOf(int i)
{
    return QStringLiteral("k%1").arg(i, 4, 10, QLatin1Char('0'));
}

// Customer keys cycle over 50 ten-digit numbers: 0 gives "0000000001", 49 gives "0000000050", 50
// gives "0000000001" again; each record gets its own unit price.
OpportunityRecord record(int i)
{
    OpportunityRecord made;
    made.customerKey = QStringLiteral("%1").arg(i % 50 + 1, 10, 10, QLatin1Char('0'));
    made.projectId = QStringLiteral("Misc");
    made.itemSold = QStringLiteral("Widget");
    made.saleDate = QStringLiteral("47848");
    made.unitPrice = 10000 * (i + 1);
    return made;
}

// Waits, at most `seconds`, until `done` says so.
bool waitUntil(const std::function<bool()> &done, int seconds)
{
    // Polls about once a millisecond, so the real wait can run past `seconds`; the check after the
    // loop still catches a condition met during the last sleep.
    for (int i = 0; i < seconds * 1000; ++i) {
        if (done())
            return true;
        QThread::msleep(1);
    }
    return done();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (connection().isEmpty()) {
        std::fprintf(stderr, "bench_mirror: no server (QUILLMARK_BENCH_SERVER); skipped\n");
        return 0;
    }
    QTemporaryDir root;
    // Points the cache location into the temporary directory, so whatever is written there is
    // removed with it.
    qputenv("XDG_CACHE_HOME", QDir(root.path()).filePath(QStringLiteral("cache")).toUtf8());
    // A random suffix from 0 to 99999 keeps runs on one server apart; the same name tags the
    // window's connections below.
    const QString schema = QStringLiteral("bmirror_%1").arg(QRandomGenerator::global()->generate() % 100000);
    // The window reaches the server's socket through a link the benchmark
    // takes away and puts back; the colleague reaches it directly.
    const QString socketFolder = connection().section(QStringLiteral("host="), 1).section(u' ', 0, 0);
    // The window's connection string with its host folder swapped for the link: "host=/run/pg
    // dbname=q" becomes "host=<root>/server dbname=q".
    const QString link = QDir(root.path()).filePath(QStringLiteral("server"));
    QString through = connection();
    through.replace(QStringLiteral("host=") + socketFolder, QStringLiteral("host=") + link);
    // Each folder gets a server configuration naming the connection and the shared schema; the
    // returned path is the opportunity file inside it.
    auto makeFolder = [&](const QString &name, const QString &connectionString) {
        const QString dir = QDir(root.path()).filePath(name);
        QDir().mkpath(dir);
        QSettings conf(QDir(dir).filePath(ServerConfig::fileName()), QSettings::IniFormat);
        conf.setValue(QStringLiteral("Server/connection"), connectionString);
        conf.setValue(QStringLiteral("Server/schema"), schema);
        return QDir(dir).filePath(OpportunityFile::fileName());
    };
    const QString colleaguePath = makeFolder(QStringLiteral("colleague"), connection());
    // Tagging only the window's connections lets the terminate statement below drop them and leave
    // the colleague's alone.
    const QString windowPath =
        makeFolder(QStringLiteral("window"), through + QStringLiteral(" application_name=") + schema);
    QFile::link(socketFolder, link);

    OpportunityFile colleague;
    if (colleague.open(colleaguePath).result != Vmx::Ok) {
        std::fprintf(stderr, "bench_mirror: %s\n", qPrintable(colleague.errorText()));
        return 1;
    }
    colleague.beginBatch();
    for (int i = 0; i < Saves; ++i)
        colleague.put(keyOf(i), record(i));
    colleague.endBatch(true);

    OpportunityFile window;
    // Mirrors are switched on only around this open, so neither the colleague's file nor the later
    // check file goes through one.
    VmxUseMirrors(true);
    const int opened = window.open(windowPath).result;
    VmxUseMirrors(false);
    if (opened != Vmx::Ok || !window.mirror()) {
        std::fprintf(stderr, "bench_mirror: the window's mirror cannot be opened: %s\n", qPrintable(Vmx::lastErrorText()));
        return 1;
    }
    const std::shared_ptr<MirrorStore> mirror = window.mirror();
    // Timing must not start until the first full copy of all 1,000 records has reached the mirror.
    if (!waitUntil([&] { return mirror->status().link == MirrorStatus::Online && window.keptRecords().records().size() == Saves; }, 60)) {
        std::fprintf(stderr, "bench_mirror: the first copy did not come\n");
        return 1;
    }

    // The server goes away, as for a laptop on the road.
    QFile::remove(link);
    // Removing the link only stops new connections; the window's open ones are ended here as well,
    // or it would never see the server go.
    admin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = '%1'").arg(schema));
    if (!waitUntil([&] { return mirror->status().link == MirrorStatus::Offline; }, 30)) {
        std::fprintf(stderr, "bench_mirror: the window never saw the server go\n");
        return 1;
    }
    for (int i = 0; i < Saves; ++i) {
        OpportunityRecord asRead;
        window.read(keyOf(i), asRead);
        OpportunityRecord typed = asRead;
        typed.commentText = QStringLiteral("offline %1").arg(i);
        // Each save passes the record as it was read as the version it replaces; with the server
        // away, the saves wait in the outbox.
        if (window.update(keyOf(i), typed, asRead) != Vmx::Ok) {
            std::fprintf(stderr, "bench_mirror: an offline save failed: %s\n", qPrintable(window.errorText()));
            return 1;
        }
    }
    // Meanwhile a colleague changes another field of the first.
    OpportunityRecord theirs;
    colleague.read(keyOf(0), theirs);
    const OpportunityRecord before = theirs;
    theirs.itemSold = QStringLiteral("Gadget");
    // Changes itemSold of k0000, a field the window's save of that record leaves alone, so the two
    // can be merged.
    colleague.update(keyOf(0), theirs, before);
    expectAtLeast("changes waiting", mirror->status().waiting, Saves);

    // The clock starts before the link comes back, so the time includes reconnecting.
    QElapsedTimer timer;
    timer.start();
    QFile::link(socketFolder, link);
    mirror->wake();
    const bool sent = waitUntil(
        [&] {
            const MirrorStatus status = mirror->status();
            // Done only when online, not sending and nothing waits; an online mirror with a send
            // in progress still counts as busy.
            return status.link == MirrorStatus::Online && !status.sending && status.waiting == 0;
        },
        60);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!sent) {
        std::fprintf(stderr, "bench_mirror: the outbox was not sent: %s\n", qPrintable(mirror->status().problem));
        return 1;
    }

    // What the server holds: every save, and the colleague's field beside the window's.
    OpportunityFile check;
    // Opened directly on the server, without a mirror, so it sees only what arrived there.
    check.open(colleaguePath);
    long long onServer = 0;
    long long merged = 0;
    for (int i = 0; i < Saves; ++i) {
        OpportunityRecord stored;
        if (check.read(keyOf(i), stored) && stored.commentText == QStringLiteral("offline %1").arg(i))
            ++onServer;
        if (i == 0 && stored.itemSold == QLatin1String("Gadget"))
            ++merged;
    }
    expectAtLeast("saves on the server", onServer, Saves);
    expectAtLeast("merged saves", merged, 1);
    // Passes only when no change was refused: with 0 refused, 1 - 0 meets the minimum of 1.
    expectAtLeast("no refused change (0 expected, counted as 1 - refused)", 1 - mirror->status().refused, 1);
    print("offline.outbox_1000", ms, "ms");
    admin(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    return 0;
}
