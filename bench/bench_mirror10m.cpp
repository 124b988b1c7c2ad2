// A team's server folder of 10,000,000 opportunities, against the server
// QUILLMARK_BENCH_SERVER names: a manager's first copy into the window's
// mirror, a later start of the manager's window from that mirror (a
// process of its own, so that its peak memory is the start's alone), and a
// member who may see 10,000 of them copying those. QUILLMARK_BENCH_10M=0
// skips it (it fills the server for some minutes); =keep keeps the folder,
// its mirror and the server's tables, and says how to start the window on
// them again (for a profiler).
#include "benchutil.h"
#include "serverfolder.h"
#include "windowstart.h"

#include <demo/demodata.h>

#include <app/commandline.h>
#include <app/report.h>
#include <common/userprompts.h>
#include <list/gridmodel.h>
#include <list/gridview.h>
#include <store/mirror/mirrorstore.h>
#include <store/opportunityfile.h>
#include <store/recordfile.h>
#include <store/server/serverconfig.h>

#include <QApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr qint64 Records = 10000000;
// The demo data repeated to make them: its customers, its kinds of record.
constexpr int Template = 100000;
// Every thousandth record is the member's.
constexpr qint64 MemberEvery = 1000;

QString connection()
{
    return qEnvironmentVariable("QUILLMARK_BENCH_SERVER");
}

// A server folder whose connection logs in as `user` (empty: the connection's own).
QString makeFolder(const QString &root, const QString &name, const QString &schema, const QString &user = {})
{
    return makeServerFolder(root, name, schema, user.isEmpty() ? QString() : QStringLiteral(" user=") + user);
}

// Runs `sql` as the administrator; the first column of the rows it gives.
bool admin(const QString &sql, QStringList *rows = nullptr, QStringList *second = nullptr)
{
    PGconn *conn = PQconnectdb(connection().toUtf8().constData());
    PQsetNoticeProcessor(conn, [](void *, const char *) {}, nullptr);
    PGresult *result = PQexec(conn, sql.toUtf8().constData());
    const bool done = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    if (!done)
        std::fprintf(stderr, "bench_mirror10m: %s\n", PQresultErrorMessage(result));
    for (int row = 0; done && row < PQntuples(result); ++row) {
        if (rows)
            rows->append(QString::fromUtf8(PQgetvalue(result, row, 0)));
        if (second)
            second->append(QString::fromUtf8(PQgetvalue(result, row, 1)));
    }
    PQclear(result);
    PQfinish(conn);
    return done;
}

qint64 mirrorCount(const QString &path)
{
    sqlite3 *db = nullptr;
    qint64 count = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM records", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

// A role's first start on the folder: opened through the mirror, until the
// mirror holds the whole copy. Gives the milliseconds; `path` the mirror's
// file, `total` the count the copy announced.
double firstCopy(const QString &dir, QString &path, qint64 &total)
{
    QElapsedTimer timer;
    timer.start();
    OpportunityFile window;
    VmxUseMirrors(true);
    const int opened = window.open(QDir(dir).filePath(OpportunityFile::fileName())).result;
    VmxUseMirrors(false);
    if (opened != Vmx::Ok || !window.mirror()) {
        std::fprintf(stderr, "bench_mirror10m: the mirror cannot be opened: %s\n", qPrintable(Vmx::lastErrorText()));
        std::exit(1);
    }
    const std::shared_ptr<MirrorStore> mirror = window.mirror();
    qint64 lastTold = -1;
    for (;;) {
        const MirrorStatus status = mirror->status();
        if (status.link == MirrorStatus::Copying && status.total > 0)
            total = status.total;
        if (status.link == MirrorStatus::Online && status.copies > 0)
            break;
        if (status.link == MirrorStatus::Offline) {
            std::fprintf(stderr, "bench_mirror10m: the copy failed: %s\n", qPrintable(status.problem));
            std::exit(1);
        }
        // What the status bar says, now and then.
        if (status.link == MirrorStatus::Copying && status.copied / 1000000 != lastTold) {
            lastTold = status.copied / 1000000;
            std::fprintf(stderr, "  copied %lld of %lld, %lld ms left\n", status.copied, status.total, status.msLeft);
        }
        QThread::msleep(5);
    }
    path = mirror->mirrorPath();
    return double(timer.nsecsElapsed()) / 1e6;
}


// The later start, in a process of its own: the window on `dir` as the
// program starts it, the host naming `customer` (or, with none, the
// desktop's menu listing all prospects), until the list is painted and the
// mirror online and caught up. Prints the milliseconds.
int laterStart(const QString &dir, const QString &customer, const QString &resultFile)
{
    QElapsedTimer timer;
    timer.start();
    VmxUseMirrors(true);
    Session session;
    SilentPrompts prompts;
    Report report(session, prompts);
    bool painted = false;
    PaintWatch watch(&painted);
    report.gridView()->viewport()->installEventFilter(&watch);
    report.startUp(SplitCommandLine(dir + u'|' + customer + QStringLiteral("||")));
    if (customer.isEmpty())
        report.StartWithAllProspects();
    report.show();
    const std::shared_ptr<MirrorStore> mirror = session.files.opportunities.mirror();
    if (!mirror) {
        std::fprintf(stderr, "bench_mirror10m: the window has no mirror\n");
        return 1;
    }
    double shownMs = -1;
    double onlineMs = -1;
    while (shownMs < 0 || onlineMs < 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (painted && shownMs < 0)
            shownMs = double(timer.nsecsElapsed()) / 1e6;
        if (mirror->status().link == MirrorStatus::Online && onlineMs < 0)
            onlineMs = double(timer.nsecsElapsed()) / 1e6;
    }
    const double ms = std::max(shownMs, onlineMs);
    std::fprintf(stderr, "bench_mirror10m: shown at %.0f ms, online and caught up at %.0f ms\n", shownMs, onlineMs);
    expectAtLeast("records the window holds", session.files.opportunities.keptRecords().records().size(), Records);
    expectAtLeast("rows listed", report.grid()->gridRowCount() - 2, 1);
    // Each record's owner came with it: the manager's and the member's.
    QSet<QString> owners;
    for (int row = 1; row < report.grid()->gridRowCount() - 1 && owners.size() < 2; ++row)
        owners.insert(report.grid()->cellText(row, GridModel::Owner));
    owners.remove(QString());
    expectAtLeast("owners listed", owners.size(), customer.isEmpty() ? 2 : 1);
    QFile said(resultFile);
    if (!said.open(QIODevice::WriteOnly))
        return 1;
    said.write(QByteArray::number(ms, 'f', 3) + ' ' + QByteArray::number(report.grid()->gridRowCount() - 2));
    return 0;
}

// Runs the later start as a child process: its milliseconds and rows (which
// it writes into a file), and its own peak memory.
bool startChild(const QString &dir, const QString &customer, const QString &resultFile, double &ms, int &rows,
                double &peakMb)
{
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QByteArray folder = QFile::encodeName(dir);
    const QByteArray who = customer.toUtf8();
    const QByteArray result = QFile::encodeName(resultFile);
    const pid_t pid = fork();
    if (pid == 0) {
        execl(self.constData(), self.constData(), "--later-start", folder.constData(), who.constData(),
              result.constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    if (pid < 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    peakMb = double(usage.ru_maxrss) / 1024.0;
    QFile said(resultFile);
    if (!said.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> values = said.readAll().trimmed().split(' ');
    if (values.size() != 2)
        return false;
    ms = values[0].toDouble();
    rows = values[1].toInt();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 5 && std::strcmp(argv[1], "--later-start") == 0) {
        QApplication app(argc, argv);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        return laterStart(QFile::decodeName(argv[2]), QString::fromUtf8(argv[3]), QFile::decodeName(argv[4]));
    }
    QCoreApplication app(argc, argv);
    if (connection().isEmpty()) {
        std::fprintf(stderr, "bench_mirror10m: no server (QUILLMARK_BENCH_SERVER); skipped\n");
        return 0;
    }
    if (qEnvironmentVariable("QUILLMARK_BENCH_10M") == QLatin1String("0")) {
        std::fprintf(stderr, "bench_mirror10m: skipped (QUILLMARK_BENCH_10M=0)\n");
        return 0;
    }
    QTemporaryDir root;
    qputenv("XDG_CACHE_HOME", QDir(root.path()).filePath(QStringLiteral("cache")).toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(root.path()).filePath(QStringLiteral("config")).toUtf8());
    const QString schema = QStringLiteral("bten_%1").arg(QRandomGenerator::global()->generate() % 100000);
    const QString team = schema + QStringLiteral("_t");
    const QString member = schema + QStringLiteral("_a");
    const QString manager = schema + QStringLiteral("_m");
    // The administrator's setup, as the roles script makes it.
    if (!admin(QStringLiteral("CREATE SCHEMA %1; CREATE ROLE %2_write; CREATE ROLE %2_manage IN ROLE %2_write; "
                              "CREATE ROLE %2_read; CREATE ROLE %3 LOGIN IN ROLE %2_write; "
                              "CREATE ROLE %4 LOGIN IN ROLE %2_manage; "
                              "GRANT USAGE ON SCHEMA %1 TO %2_write, %2_read; "
                              "ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES "
                              "TO %2_write; ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT SELECT ON TABLES TO %2_read")
                   .arg(schema, team, member, manager)))
        return 1;
    auto dropAll = [&] {
        admin(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
        for (const QString &role : {member, manager, team + QStringLiteral("_manage"), team + QStringLiteral("_write"),
                                    team + QStringLiteral("_read")})
            admin(QStringLiteral("DROP OWNED BY %1; DROP ROLE %1").arg(role));
    };
    auto failed = [&](const char *what) {
        std::fprintf(stderr, "bench_mirror10m: %s\n", what);
        dropAll();
        return 1;
    };

    // The demo data, as an owned folder of the team.
    QElapsedTimer filling;
    filling.start();
    const QString adminDir = makeFolder(root.path(), QStringLiteral("admin"), schema);
    DemoDataOptions options;
    options.opportunities = Template;
    options.customers = 10000;
    options.seed = 7;
    options.today = QDate::currentDate();
    if (const QString error = writeDemoData(adminDir, options); !error.isEmpty())
        return failed(qPrintable(error));
    {
        RecordFile file;
        file.open(QDir(adminDir).filePath(OpportunityFile::fileName()), Vmx::ModeReadWrite,
                  OpportunityFile::layoutTemplate());
        if (file.setSharing(true, team) != Vmx::Ok)
            return failed(qPrintable(file.errorText()));
    }
    // Repeated on the server into 10,000,000 (a load by the administrator,
    // as a restore would make it): each repetition of a record under a key
    // of its own (day numbers, 30000.000001 and on), the store's own columns
    // copied as they are, change numbers drawn from the feed's sequence,
    // the indexes made once afterwards.
    const QString table = schema + QStringLiteral(".\"Quorrins\"");
    QStringList columns;
    QStringList indexNames;
    QStringList indexDefinitions;
    if (!admin(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = '%1' AND "
                              "table_name = 'Quorrins' AND column_name NOT IN ('rkey', 'change', 'owner') "
                              "ORDER BY ordinal_position")
                   .arg(schema),
               &columns)
        || !admin(QStringLiteral("SELECT indexrelid::regclass::text, pg_get_indexdef(indexrelid) FROM pg_index "
                                 "WHERE indrelid = '%1'::regclass AND NOT indisprimary")
                      .arg(table),
                  &indexNames, &indexDefinitions))
        return failed("the table's shape cannot be read");
    QString fields;
    for (const QString &column : columns)
        fields += QStringLiteral(", t.") + column;
    QString dropIndexes;
    for (const QString &name : indexNames)
        dropIndexes += QStringLiteral("DROP INDEX %1; ").arg(name);
    const QString load =
        QStringLiteral(
            "SET maintenance_work_mem = '1GB'; "
            "CREATE TEMP TABLE tmpl AS SELECT (row_number() OVER (ORDER BY rkey) - 1)::bigint AS n, * FROM %1; "
            "CREATE INDEX ON tmpl(n); ANALYZE tmpl; "
            "ALTER TABLE %1 DISABLE TRIGGER USER; TRUNCATE %1; %2"
            "INSERT INTO %1 (rkey%3, owner, change) SELECT "
            "rtrim(rtrim(to_char(30000 + g / 1000000.0, 'FM99999.000000'), '0'), '.')%4, "
            "CASE WHEN g % %5 = 0 THEN '%6' ELSE '%7' END, nextval('%8.quillmark_change') "
            "FROM generate_series(0, %9 - 1) g JOIN tmpl t ON t.n = g % %10 ORDER BY g; "
            "ALTER TABLE %1 ENABLE TRIGGER USER; ")
            .arg(table, dropIndexes, QString(fields).replace(QStringLiteral("t."), QString()), fields)
            .arg(MemberEvery)
            .arg(member, manager, schema)
            .arg(Records)
            .arg(Template);
    if (!admin(load) || !admin(indexDefinitions.join(QStringLiteral("; "))) || !admin(QStringLiteral("VACUUM ANALYZE %1").arg(table)))
        return failed("the load failed");
    QStringList counted;
    admin(QStringLiteral("SELECT count(*) FROM %1").arg(table), &counted);
    expectAtLeast("records on the server", counted.value(0).toLongLong(), Records);
    std::fprintf(stderr, "bench_mirror10m: filled in %.1f s\n", double(filling.elapsed()) / 1000.0);

    // The manager's first start copies them all.
    const QString managerDir = makeFolder(root.path(), QStringLiteral("m"), schema, manager);
    QString managerMirror;
    qint64 announced = 0;
    const double copy = firstCopy(managerDir, managerMirror, announced);
    expectAtLeast("records in the manager's mirror", mirrorCount(managerMirror), Records);
    // The estimate the status bar gave, within a tenth of the truth.
    expectAtLeast("records the copy announced", announced, Records * 9 / 10);
    expectAtLeast("records the copy announced, a tenth over at most", Records * 11 / 10 - announced, 0);
    print("pg.first_copy_10m", copy, "ms");

    // A member who may see every thousandth.
    const QString memberDir = makeFolder(root.path(), QStringLiteral("a"), schema, member);
    QString memberMirror;
    qint64 memberAnnounced = 0;
    const double memberCopy = firstCopy(memberDir, memberMirror, memberAnnounced);
    const qint64 memberCount = mirrorCount(memberMirror);
    if (memberCount != Records / MemberEvery || memberAnnounced != memberCount) {
        std::fprintf(stderr, "bench_mirror10m: the member's mirror holds %lld records (%lld announced), not %lld\n",
                     memberCount, memberAnnounced, Records / MemberEvery);
        dropAll();
        return 1;
    }
    print("pg.first_copy_member_10k_of_10m", memberCopy, "ms");

    if (qEnvironmentVariable("QUILLMARK_BENCH_10M") == QLatin1String("keep")) {
        root.setAutoRemove(false);
        std::fprintf(stderr, "bench_mirror10m: kept; a later start: XDG_CACHE_HOME=%s XDG_CONFIG_HOME=%s %s --later-start %s '' RESULT\n",
                     qPrintable(qEnvironmentVariable("XDG_CACHE_HOME")), qPrintable(qEnvironmentVariable("XDG_CONFIG_HOME")),
                     qPrintable(QCoreApplication::applicationFilePath()), qPrintable(managerDir));
        return 0;
    }
    // Later starts of the manager's window: the desktop's menu (all
    // prospects: the figure), then the host naming one customer.
    QString customer;
    {
        OpportunityFile file;
        file.open(QDir(adminDir).filePath(OpportunityFile::fileName()));
        OpportunityRecord first;
        file.read(QStringLiteral("30000"), first);
        customer = first.customerKey;
    }
    for (const QString &named : {QString(), customer}) {
        double ms = 0;
        int rows = 0;
        double peak = 0;
        if (!startChild(managerDir, named, root.filePath(QStringLiteral("start.txt")), ms, rows, peak))
            return failed("the later start failed");
        std::fprintf(stderr, "bench_mirror10m: %d rows listed\n", rows);
        print(named.isEmpty() ? "pg.startup_10m_mirror" : "pg.startup_10m_mirror.one_customer", ms, "ms");
        print(named.isEmpty() ? "pg.peak_rss_10m_mirror" : "pg.peak_rss_10m_mirror.one_customer", peak, "MB");
    }
    dropAll();
    return 0;
}
