// A team on the server QUILLMARK_BENCH_SERVER names, in an owned folder of
// 100,000 opportunities of which member A owns a tenth: A's first list
// against psql copying what A may see, as A; a save in the owned folder
// against one after the folder was made shared; a manager's hand-over seen
// by both members' lists; a colleague's opening seen by another's editor.
#include "benchutil.h"
#include "serverfolder.h"

#include <demo/demodata.h>

#include <list/gridmodel.h>
#include <list/listquery.h>
#include <list/sorting.h>
#include <store/recordfile.h>
#include <store/server/serverconfig.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <poll.h>

#include <cstdio>

namespace {

// The server's libpq connection string, read from the environment on every call. An empty value
// makes main skip the benchmark. It is also the base for the admin connection, the member folders
// and psql.
QString connection()
{
    return qEnvironmentVariable("QUILLMARK_BENCH_SERVER");
}

// A server folder whose connection logs in as `user` (empty: the connection's own).
QString makeFolder(const QString &root, const QString &name, const QString &schema, const QString &user = {})
{
    return makeServerFolder(root, name, schema, user.isEmpty() ? QString() : QStringLiteral(" user=") + user);
}

// Runs administrator SQL on a fresh connection that is closed again, one per call. PQexec takes
// several semicolon-separated statements and reports the last result, or the first failure.
// Returns true for a command or rows result. Otherwise it prints the server's message.
bool admin(const QString &sql)
{
    PGconn *conn = PQconnectdb(connection().toUtf8().constData());
    // A no-op notice processor keeps server notices, such as those from CASCADE drops, off stderr.
    PQsetNoticeProcessor(conn, [](void *, const char *) {}, nullptr);
    PGresult *result = PQexec(conn, sql.toUtf8().constData());
    const bool done = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    if (!done)
        std::fprintf(stderr, "bench_team: %s\n", PQresultErrorMessage(result));
    PQclear(result);
    PQfinish(conn);
    return done;
}

// True only when poll reports the socket readable within timeoutMs. A timeout (0) or an error (-1)
// both give false, and nothing is read from the socket.
bool readable(int socket, int timeoutMs)
{
    pollfd fd{socket, POLLIN, 0};
    return ::poll(&fd, 1, timeoutMs) > 0;
}

// A member's window: its list, caught up from the feed when the server tells of a change.
struct Window {
    // The window's own handles. The constructor opens `file` and `book` from the member's folder,
    // so each window reads the data as that folder's login role.
    OpportunityFile file;
    PhoneBook book;
    CustomerNameCache cache;
    ListCache listCache;
    GridModel grid;
    ListFilter filter;
    explicit Window(const QString &dir)
    {
        file.open(QDir(dir).filePath(OpportunityFile::fileName()));
        book.open(QDir(dir).filePath(PhoneBook::fileName()));
        // All dates, so no date range hides rows and the list's count can be set against psql's
        // full copy.
        filter.dateMode = ListFilter::AllDates;
    }
    ListSources sources()
    {
        // Every ListSources shares this window's listCache, so fill and catchUp work from the same
        // cached list.
        ListSources made{file, book, QStringLiteral("LF"), cache};
        made.cache = &listCache;
        return made;
    }
    void fill()
    {
        ListSources made = sources();
        FillOpportunityList(grid, made, QStringLiteral("*.*"), filter.projectFilterText, filter);
        SortThem(grid, SortAscending);
    }
    // As the window does: row by row where it can, else the list again.
    void catchUp()
    {
        ListSources made = sources();
        if (CatchUpOpportunityList(grid, made, QStringLiteral("*.*"), filter, QString()) == CatchUp::Refill)
            fill();
    }
    // The grid's first and last rows are not records, as the loop in shows also assumes. A grid of
    // 10,002 rows holds 10,000 records.
    int rows() const { return grid.gridRowCount() - 2; }
    bool shows(const QString &key) const
    {
        for (int row = 1; row < grid.gridRowCount() - 1; ++row) {
            // The record reference's first '|'-separated section is the record key.
            if (grid.cellText(row, GridModel::RecordRef).section(u'|', 0, 0) == key)
                return true;
        }
        return false;
    }
    // Only waits. The change socket's data is left for catchUp and the file to take in.
    bool waitForNotification(int timeoutMs) { return readable(file.changeSocket(), timeoutMs); }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // No server configured counts as a skip (exit 0), not a failure.
    if (connection().isEmpty()) {
        std::fprintf(stderr, "bench_team: no server (QUILLMARK_BENCH_SERVER); skipped\n");
        return 0;
    }
    QTemporaryDir root;
    // A random suffix below 100000, so runs on one server usually get their own schema and role
    // names.
    const QString schema = QStringLiteral("bteam_%1").arg(QRandomGenerator::global()->generate() % 100000);
    const QString team = schema + QStringLiteral("_t");
    const QString a = schema + QStringLiteral("_a");
    const QString b = schema + QStringLiteral("_b");
    const QString manager = schema + QStringLiteral("_m");
    // The administrator's setup, as the roles script makes it.
    if (!admin(QStringLiteral("CREATE SCHEMA %1; CREATE ROLE %2_write; CREATE ROLE %2_manage IN ROLE %2_write; "
                              "CREATE ROLE %2_read; CREATE ROLE %3 LOGIN IN ROLE %2_write; "
                              "CREATE ROLE %4 LOGIN IN ROLE %2_write; CREATE ROLE %5 LOGIN IN ROLE %2_manage; "
                              "GRANT USAGE ON SCHEMA %1 TO %2_write, %2_read; "
                              "ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES "
                              "TO %2_write; ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT SELECT ON TABLES TO %2_read")
                   .arg(schema, team, a, b, manager)))
        return 1;
    // Clean-up for every later failure and the normal end. The schema goes first, with CASCADE,
    // then each role after DROP OWNED. admin's results are ignored here, so one failed drop does
    // not stop the rest.
    auto dropAll = [&] {
        admin(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
        for (const QString &role : {a, b, manager, team + QStringLiteral("_manage"), team + QStringLiteral("_write"),
                                    team + QStringLiteral("_read")})
            admin(QStringLiteral("DROP OWNED BY %1; DROP ROLE %1").arg(role));
    };
    // The admin folder logs in as the connection's own user, which loads the data and owns the
    // table.
    const QString adminDir = makeFolder(root.path(), QStringLiteral("admin"), schema);
    DemoDataOptions options;
    options.opportunities = 100000;
    options.customers = 1000;
    // A fixed seed and date, so every run loads the same 100,000 records.
    options.seed = 7;
    options.today = QDate(2026, 6, 15);
    writeDemoData(adminDir, options);
    {
        // Opened in its own block, so this handle is gone before the owner load below.
        RecordFile file;
        file.open(QDir(adminDir).filePath(OpportunityFile::fileName()), Vmx::ModeReadWrite,
                  OpportunityFile::layoutTemplate());
        if (file.setSharing(true, team) != Vmx::Ok) {
            std::fprintf(stderr, "bench_team: %s\n", qPrintable(file.errorText()));
            dropAll();
            return 1;
        }
    }
    // A owns every tenth record, B the rest.
    // Set as a load by the administrator (not a hand-over per record).
    admin(QStringLiteral("ALTER TABLE %1.\"Quorrins\" DISABLE TRIGGER USER; UPDATE %1.\"Quorrins\" SET owner = CASE "
                         "WHEN right(rkey, 1) = '7' THEN '%2' ELSE '%3' END; ALTER TABLE %1.\"Quorrins\" ENABLE "
                         "TRIGGER USER")
              .arg(schema, a, b));
    // Refreshes planner statistics after every owner was rewritten in one update.
    admin(QStringLiteral("ANALYZE %1.\"Quorrins\"").arg(schema));
    // Each member's folder logs in as that member's role, so the server decides which rows it may
    // see.
    const QString aDir = makeFolder(root.path(), QStringLiteral("a"), schema, a);
    const QString bDir = makeFolder(root.path(), QStringLiteral("b"), schema, b);
    const QString managerDir = makeFolder(root.path(), QStringLiteral("m"), schema, manager);

    // A's first list against psql copying what A may see, as A.
    int aRows = 0;
    // Five fresh windows, so each run times a first fill. aRows keeps the last run's count.
    const double first = medianMs(5, [&] {
        Window window(aDir);
        window.fill();
        aRows = window.rows();
    });
    qint64 copied = 0;
    const double copy = medianMs(5, [&] {
        QProcess psql;
        // psql gets the connection string plus A's user as its connection argument. COPY writes
        // one line per row, so counting newlines gives the rows A may read.
        psql.start(QStringLiteral("psql"), {connection() + QStringLiteral(" user=") + a, QStringLiteral("-qc"),
                                            QStringLiteral("COPY (SELECT * FROM %1.\"Quorrins\") TO STDOUT").arg(schema)});
        psql.waitForFinished(-1);
        copied = psql.readAllStandardOutput().count('\n');
    });
    expectAtLeast("rows in A's list", aRows, 9000);
    expectAtLeast("rows psql copied as A", copied, 9000);
    // The list must show exactly the rows A's role can read. A mismatch ends the run rather than
    // report a time.
    if (aRows != copied) {
        std::fprintf(stderr, "bench_team: A's list shows %d rows, psql copied %lld as A\n", aRows, copied);
        dropAll();
        return 1;
    }
    print("pg.first_read_100k_owned", first, "ms");
    // Above 1 means the list's first fill is slower than psql copying the same rows.
    print("pg.first_read_100k_owned.vs_copy", first / copy, "x");

    // A save of one of A's records, owned folder against shared (the same
    // record, the same handle's connection, alternating).
    Window aWindow(aDir);
    aWindow.fill();
    const KeptOpportunities &kept = aWindow.file.keptRecords();
    // The middle kept record, whose key is used for the saves, hand-overs and presence rounds.
    const QString key = kept.keyText(kept.records()[kept.records().size() / 2]);
    OpportunityRecord asRead;
    aWindow.file.read(key, asRead);
    int saved = 0;
    // Saves only if the record is still asRead. On success asRead becomes the new record, so the
    // next save expects it. `saved` counts every attempt, and 6 rounds of 25 make the 150 checked.
    auto saveOne = [&] {
        OpportunityRecord record = asRead;
        record.itemSold = QStringLiteral("Saved %1").arg(++saved);
        if (aWindow.file.update(key, record, asRead) == Vmx::Ok)
            asRead = record;
        else
            std::fprintf(stderr, "bench_team: %s\n", qPrintable(aWindow.file.errorText()));
    };
    // A second handle on the admin folder switches sharing while A's window stays open.
    RecordFile owner;
    owner.open(QDir(adminDir).filePath(OpportunityFile::fileName()), Vmx::ModeReadWrite,
               OpportunityFile::layoutTemplate());
    std::vector<double> owned;
    std::vector<double> shared;
    // Even rounds call setSharing(true) and go to `owned`, odd rounds setSharing(false) and go to
    // `shared`. That gives three medians each, alternated so drift on the server touches both.
    for (int round = 0; round < 6; ++round) {
        owner.setSharing(round % 2 == 0, QString());
        aWindow.file.keptRecords(); // takes in the switch, as the window would
        (round % 2 == 0 ? owned : shared).push_back(medianMs(25, saveOne));
    }
    // Leaves sharing on, as the folder was set up.
    owner.setSharing(true, QString());
    expectAtLeast("saves made", saved, 150);
    std::sort(owned.begin(), owned.end());
    std::sort(shared.begin(), shared.end());
    // The median of three round medians is index 1.
    const double ownedSave = owned[owned.size() / 2];
    print("pg.save_one_owned", ownedSave, "ms");
    print("pg.save_one_owned.vs_shared", ownedSave / shared[shared.size() / 2], "x");

    // The manager hands one of A's records to B and back: both lists follow.
    Window bWindow(bDir);
    // Both lists are filled fresh, so catch-up starts from what each member sees now.
    bWindow.fill();
    aWindow.fill();
    OpportunityFile managerFile;
    managerFile.open(QDir(managerDir).filePath(OpportunityFile::fileName()));
    std::vector<double> handovers;
    int moved = 0;
    // Nine hand-overs alternate A to B and back. The odd count leaves the record with B.
    for (int i = 0; i < 9; ++i) {
        Window &from = i % 2 == 0 ? aWindow : bWindow;
        Window &to = i % 2 == 0 ? bWindow : aWindow;
        QElapsedTimer timer;
        timer.start();
        // On failure `moved` stays below 9, and the check below exits before a median is taken.
        if (managerFile.handOver(key, i % 2 == 0 ? b : a) != Vmx::Ok) {
            std::fprintf(stderr, "bench_team: %s\n", qPrintable(managerFile.errorText()));
            break;
        }
        bool left = false;
        bool arrived = false;
        // Each side is caught up only when its socket has news. Both are checked after every pass,
        // for at most 5 s.
        while ((!left || !arrived) && timer.elapsed() < 5000) {
            if (!left && from.waitForNotification(50))
                from.catchUp();
            if (!arrived && to.waitForNotification(50))
                to.catchUp();
            left = !from.shows(key);
            arrived = to.shows(key);
        }
        if (left && arrived)
            ++moved;

        // An unfinished hand-over counts as 1e9 ms, so it sorts last.
        handovers.push_back(left && arrived ? double(timer.nsecsElapsed()) / 1e6 : 1e9);
    }
    expectAtLeast("hand-overs seen by both lists", moved, 9);
    std::sort(handovers.begin(), handovers.end());
    print("pg.handover_to_list", handovers[handovers.size() / 2], "ms");

    // A opens the record in the editor; the manager has it open already.
    std::vector<double> presence;
    int seen = 0;
    for (int i = 0; i < 9; ++i) {
        // A closes the record first, so each round's opening is a new change.
        aWindow.file.setOpenRecord(QString());
        managerFile.setOpenRecord(key);
        // Takes in the manager's pending news until 100 ms pass without any, so the version read
        // next is a settled baseline.
        while (readable(managerFile.changeSocket(), 100))
            managerFile.presenceVersion();
        const qint64 before = managerFile.presenceVersion();
        QElapsedTimer timer;
        timer.start();
        aWindow.file.setOpenRecord(key);
        QList<Presence> others;
        while (timer.elapsed() < 5000) {
            readable(managerFile.changeSocket(), 50);
            // Ends only when the version moved and the lookup succeeded with someone listed.
            if (managerFile.presenceVersion() != before && managerFile.othersWithOpen(key, others) == Vmx::Ok
                && !others.isEmpty())
                break;
        }
        // Counted only when the first other with the record open is A.
        if (!others.isEmpty() && others[0].who == a)
            ++seen;
        // A round that timed out still adds its roughly 5000 ms.
        presence.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    expectAtLeast("openings seen by the colleague", seen, 9);
    std::sort(presence.begin(), presence.end());
    print("pg.presence_to_editor", presence[presence.size() / 2], "ms");
    aWindow.file.setOpenRecord(QString());
    managerFile.setOpenRecord(QString());

    // Every handle is closed before the schema and roles are dropped.
    aWindow.file.close();
    bWindow.file.close();
    managerFile.close();
    owner.close();
    dropAll();
    return 0;
}
