// History benchmarks, on files and (when QUILLMARK_BENCH_SERVER names a
// server) on a server folder: what keeping the history adds to a durable
// save, disk bytes per recorded field change, and the History view's read
// of one opportunity's 1,000 changes in a history of 10,000,000 changes.
#include "benchutil.h"

#include <store/opportunityfile.h>
#include <store/server/serverconfig.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

// Times the store with and without history in two settings: record files in a temporary folder,
// then, if QUILLMARK_BENCH_SERVER is set, folders whose config points at that server. In each,
// compareSaves alternates single durable puts into two files built by makeFile, a batch of 2,000
// edited saves measures the history's growth, then 10,000,000 history rows are inserted directly
// with SQL and timeOpen reads the key given every 10,000th row. The bulk rows bypass the store, so
// the store is opened once beforehand to create its tables and reopened after.
constexpr qint64 BulkChanges = 10000000;
constexpr int OneRecordsChanges = 1000;
constexpr int Records = 200;

// Each record is fixed by i: customerKey is i % 50 + 1 padded to ten digits, so i = 7 gives
// 0000000008; the amount is 3 × 125000 = 375000.
OpportunityRecord record(int i)
{
    OpportunityRecord r;
    r.customerKey = QStringLiteral("%1").arg(i % 50 + 1, 10, 10, QLatin1Char('0'));
    r.projectId = QStringLiteral("Fair");
    r.salesStatus = QStringLiteral("Lead");
    r.itemSold = QStringLiteral("Widget %1").arg(i);
    r.saleDate = QStringLiteral("47848");
    r.quantity = QStringLiteral("3");
    r.unitPrice = 125000;
    r.itemAmount = 375000;
    return r;
}

// A space, 46, i in three digits and .5: i = 7 gives " 46007.5". None equals " 1", the key the
// bulk history reads.
QString key(int i)
{
    return QStringLiteral(" 46%1.5").arg(i, 3, 10, QLatin1Char('0'));
}

// A save as the editor makes it: two fields of a record change.
RecordArea edited(int i, int round)
{
    OpportunityRecord r = record(i);
    // Odd rounds Won, even Proposal, and the amount rises by 100 per round, so consecutive rounds
    // differ in both fields: round 3 stores Won and 375300.
    r.salesStatus = round % 2 ? QStringLiteral("Won") : QStringLiteral("Proposal");
    r.itemAmount += 100 * round;
    return r.toArea();
}

// A record file of the opportunity layout at `path`, with or without a
// history, holding `Records` records.
bool makeFile(const QString &path, bool history, RecordFile &file)
{
    // Fails on any of create, open, keepHistory when asked, or beginBatch; the Records puts run in
    // one batch and only endBatch's result is checked.
    if (RecordFile::create(path, OpportunityFile::layoutTemplate()) != Vmx::Ok
        || file.open(path, Vmx::ModeReadWrite, OpportunityFile::layoutTemplate()) != Vmx::Ok
        || (history && file.keepHistory() != Vmx::Ok) || file.beginBatch() != Vmx::Ok)
        return false;
    for (int i = 0; i < Records; ++i)
        file.put(key(i), record(i).toArea());
    return file.endBatch(true) == Vmx::Ok;
}

// Durable single saves into the file with history and the one without,
// taken in turns so that both meet the same disk.
void compareSaves(RecordFile &with, RecordFile &without, const char *name, const char *ratioName)
{
    // times[0] holds the file with history, times[1] the one without.
    std::vector<double> times[2];
    for (int round = 1; round <= 300; ++round) {
        RecordFile *files[2] = {&with, &without};
        for (int f = 0; f < 2; ++f) {
            // Rounds 1 to 199 save records 1 to 199, round 200 record 0, and rounds 201 to 300
            // records 1 to 100, so many records get a second edit.
            const int i = round % Records;
            QElapsedTimer timer;
            timer.start();
            if (files[f]->put(key(i), edited(i, round)) != Vmx::Ok) {
                std::fprintf(stderr, "%s: %s\n", name, qPrintable(files[f]->errorText()));
                std::exit(1);
            }
            times[f].push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    for (auto &t : times)
        std::sort(t.begin(), t.end());
    // With 300 sorted times, index 150 is the upper of the two middle ones.
    const double withMs = times[0][times[0].size() / 2];
    const double withoutMs = times[1][times[1].size() / 2];
    print(name, withMs, "ms");
    print(ratioName, withMs / withoutMs, "x");
}

// The History view's read: one record's changes, checked to be all there.
void timeOpen(OpportunityFile &file, const char *name)
{
    QList<HistoryEntry> entries;
    // Eleven timed reads of key " 1"; the check wants at least 1,000 entries, the number the bulk
    // statements give that key.
    const double ms = medianMs(11, [&] { file.history(QStringLiteral(" 1"), entries); });
    expectAtLeast(name, entries.size(), OneRecordsChanges);
    print(name, ms, "ms");
}

// ---- files ----

qint64 fileBytes(const QString &path)
{
    // Folded in first: the log would hide the growth.
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    // Only the main file's size is returned, after the log's pages are moved into it and the log
    // truncated.
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return QFileInfo(path).size();
}

// Runs one or more statements; on failure prints the statement and SQLite's message, frees the
// message and returns false.
bool sqlite(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s: %s\n", sql, message);
    sqlite3_free(message);
    return false;
}

void files(const QString &root)
{
    {
        RecordFile with;
        RecordFile without;
        // A failure to make either file ends the benchmark with exit code 1.
        if (!makeFile(QDir(root).filePath(QStringLiteral("with")), true, with)
            || !makeFile(QDir(root).filePath(QStringLiteral("without")), false, without)) {
            std::fprintf(stderr, "bench_history: cannot make the files\n");
            std::exit(1);
        }
        compareSaves(with, without, "store.put_one.with_history", "store.put_one.with_history.vs_without");
    }

    // Disk per recorded field change: 2,000 saves of two fields each.
    {
        // Ten rounds over the Records records make 2,000 saves of two field changes each, so
        // growth is divided by 4,000: 400,000 bytes grown prints 100.
        const QString path = QDir(root).filePath(QStringLiteral("growth"));
        RecordFile file;
        makeFile(path, true, file);
        const qint64 before = fileBytes(path);
        file.beginBatch();
        for (int round = 1; round <= 10; ++round)
            for (int i = 0; i < Records; ++i)
                file.put(key(i), edited(i, round));
        file.endBatch(true);
        // Closed before fileBytes opens the file for its checkpoint.
        file.close();
        const qint64 grown = fileBytes(path) - before;
        expectAtLeast("history.bytes_per_change: bytes grown", grown, 1);
        print("history.bytes_per_change", double(grown) / (10.0 * Records * 2), "bytes");
    }

    // 10,000,000 changes of 100,000 records, every 10,000th of the one
    // record read, made by set-based statements straight into the file.
    const QString path = QDir(root).filePath(OpportunityFile::fileName());
    {
        // Opening creates the file with its history tables; it closes at the scope's end, before
        // SQLite writes into the file.
        OpportunityFile made;
        made.open(path);
    }
    QElapsedTimer fill;
    fill.start();
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    // The rkey index is dropped before the insert and rebuilt after it. n runs from 1 to
    // BulkChanges; every multiple of 10,000 goes to " 1", giving it exactly 1,000 changes, the
    // rest to " 2." followed by n % 99991. Each change gets one history_fields row, feed.last is
    // set to the highest change number, and a final checkpoint folds the log into the file before
    // the store reopens it.
    const QByteArray bulk = QByteArray(
        "BEGIN;"
        "DROP INDEX history_rkey;"
        "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < ")
        + QByteArray::number(BulkChanges)
        + ") INSERT INTO history(change, rkey, at, who, kind) SELECT n,"
          " CASE WHEN n % 10000 = 0 THEN ' 1' ELSE ' 2.' || (n % 99991) END,"
          " 1767225600000 + n * 1000, 'bench@host', 'edit' FROM g;"
          "INSERT INTO history_fields SELECT change, 3, 'Lead', 'Won' FROM history;"
          "CREATE INDEX history_rkey ON history(rkey, change);"
          "UPDATE feed SET last = (SELECT max(change) FROM history);"
          "COMMIT;"
          "PRAGMA wal_checkpoint(TRUNCATE);";
    const bool filled = sqlite(db, bulk.constData());
    sqlite3_close(db);
    // The failing statement was already printed by sqlite(); the benchmark ends with 1.
    if (!filled)
        std::exit(1);
    std::fprintf(stderr, "bench_history: %lld changes written into the file in %.1f s\n", BulkChanges,
                 double(fill.elapsed()) / 1000);
    OpportunityFile file;
    file.open(path);
    timeOpen(file, "history.open_1000_of_10m");
}

// ---- server ----

class Admin
{
public:
    // One libpq connection for setup and measurement statements; the empty notice processor keeps
    // server notices off stderr.
    explicit Admin(const QString &connection) : m_conn(PQconnectdb(connection.toUtf8().constData()))
    {
        PQsetNoticeProcessor(m_conn, [](void *, const char *) {}, nullptr);
    }
    ~Admin() { PQfinish(m_conn); }
    // Ends the benchmark on any status other than rows or command OK; returns the first cell, or
    // an empty array for commands and empty results.
    QByteArray value(const QByteArray &sql)
    {
        PGresult *result = PQexec(m_conn, sql.constData());
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            std::fprintf(stderr, "%s: %s\n", sql.constData(), PQresultErrorMessage(result));
            std::exit(1);
        }
        const QByteArray first = status == PGRES_TUPLES_OK && PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
        PQclear(result);
        return first;
    }

private:
    PGconn *m_conn;
};

// Writes the config the store reads, naming the server and the schema, and returns the opportunity
// file path in that folder, which then opens through the server.
QString serverFolder(const QString &root, const QString &name, const QString &schema)
{
    const QString dir = QDir(root).filePath(name);
    QDir().mkpath(dir);
    QSettings conf(QDir(dir).filePath(ServerConfig::fileName()), QSettings::IniFormat);
    conf.setValue(QStringLiteral("Server/connection"), qEnvironmentVariable("QUILLMARK_BENCH_SERVER"));
    conf.setValue(QStringLiteral("Server/schema"), schema);
    return QDir(dir).filePath(OpportunityFile::fileName());
}

void server(const QString &root)
{
    const QString connection = qEnvironmentVariable("QUILLMARK_BENCH_SERVER");
    Admin admin(connection);
    // A random number below 100,000 in both schema names keeps this run's tables apart from others
    // on the same server; both schemas are dropped at the end.
    const QString tag = QString::number(QRandomGenerator::global()->generate() % 100000);
    const QString withSchema = QStringLiteral("hist_with_") + tag;
    const QString withoutSchema = QStringLiteral("hist_without_") + tag;
    const QString withPath = serverFolder(root, QStringLiteral("pg_with"), withSchema);
    {
        RecordFile with;
        RecordFile without;
        if (!makeFile(withPath, true, with)
            || !makeFile(serverFolder(root, QStringLiteral("pg_without"), withoutSchema), false, without)) {
            std::fprintf(stderr, "bench_history: cannot make the tables: %s\n", qPrintable(Vmx::lastErrorText()));
            std::exit(1);
        }
        compareSaves(with, without, "pg.save_one.with_history", "pg.save_one.with_history.vs_without");

        // A quoted regclass literal: for schema hist_with_42 it is
        // '"hist_with_42".quillmark_history'; mid(1, size - 2) strips the outer single quotes to
        // give the table name that count(*) needs.
        const QByteArray history = "'\"" + withSchema.toUtf8() + "\".quillmark_history'";
        const QByteArray size = "SELECT pg_total_relation_size(" + history + ")";
        admin.value("CHECKPOINT");
        const qint64 before = admin.value(size).toLongLong();
        const qint64 changes = admin.value("SELECT count(*) FROM " + history.mid(1, history.size() - 2)).toLongLong();
        with.beginBatch();
        for (int round = 1; round <= 10; ++round)
            for (int i = 0; i < Records; ++i)
                with.put(key(i), edited(i, round));
        with.endBatch(true);
        // Rows added by the batch; the check wants at least one per save, 2,000. Bytes are divided
        // by twice the rows, each row carrying two field changes.
        const qint64 added =
            admin.value("SELECT count(*) FROM " + history.mid(1, history.size() - 2)).toLongLong() - changes;
        expectAtLeast("pg.history.bytes_per_change: changes recorded", added, 10 * Records);
        print("pg.history.bytes_per_change",
              double(admin.value(size).toLongLong() - before) / double(added * 2), "bytes");
    }

    // The same 10,000,000 changes, straight into the history table; its
    // index made once at the end, as an index grows in a history made
    // change by change.
    QElapsedTimer fill;
    fill.start();
    const QByteArray schema = "\"" + withSchema.toUtf8() + "\"";
    // The table is emptied and its index dropped so the rows go in without index upkeep;
    // timestamps step back one second per row from now, and " 1" again gets every 10,000th row.
    // The index on file, rkey and change is built after, and ANALYZE refreshes the planner's
    // statistics before the timed read.
    admin.value("TRUNCATE " + schema + ".quillmark_history");
    admin.value("DROP INDEX " + schema + ".quillmark_history_rkey");
    admin.value("INSERT INTO " + schema
                + ".quillmark_history(change, at, file, rkey, who, kind, fields)"
                  " SELECT g, now() - (" + QByteArray::number(BulkChanges)
                + " - g) * interval '1 second', 'Quorrins',"
                  " CASE WHEN g % 10000 = 0 THEN ' 1' ELSE ' 2.' || (g % 99991) END, 'bench', 'edit',"
                  " '{\"3\": [\"Lead\", \"Won\"]}' FROM generate_series(1, "
                + QByteArray::number(BulkChanges) + ") g");
    admin.value("CREATE INDEX quillmark_history_rkey ON " + schema + ".quillmark_history(file, rkey, change)");
    admin.value("ANALYZE " + schema + ".quillmark_history");
    std::fprintf(stderr, "bench_history: %lld changes written on the server in %.1f s\n", BulkChanges,
                 double(fill.elapsed()) / 1000);
    OpportunityFile file;
    file.open(withPath);
    timeOpen(file, "pg.history.open_1000_of_10m");
    file.close();
    // Both schemas are dropped with their tables once the read is done and the file closed.
    admin.value("DROP SCHEMA " + schema + " CASCADE");
    admin.value("DROP SCHEMA \"" + withoutSchema.toUtf8() + "\" CASCADE");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    files(root.path());
    // The file figures are always measured; without the variable the server figures are skipped
    // and the exit code stays 0.
    if (qEnvironmentVariableIsEmpty("QUILLMARK_BENCH_SERVER")) {
        std::fprintf(stderr, "bench_history: no server (QUILLMARK_BENCH_SERVER); its figures skipped\n");
        return 0;
    }
    server(root.path());
    return 0;
}
