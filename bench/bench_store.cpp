// Record store benchmarks. Prints "NAME VALUE UNIT" lines, each figure of our
// store beside the same work done with bare SQLite statements on the same file.
#include "benchutil.h"
#include <demo/demodata.h>

#include <store/opportunityfile.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Prints our figure, then ours / bare under name.vs_sqlite: 3 ms against 2 ms prints 1.5x.
void printPair(const char *name, double ours, double bare, const char *unit)
{
    print(name, ours, unit);
    print((QByteArray(name) + ".vs_sqlite").constData(), ours / bare, "x");
}

// The bare side: one SQLite connection on the same file, statements by hand.
class Bare
{
public:
    explicit Bare(const QString &path)
    {
        // The file is opened read-write without the create flag, so the store has to have created
        // it first. Synchronous FULL makes each bare commit durable, as the store's single puts
        // are.
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    ~Bare() { sqlite3_close(db); }
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        return stmt;
    }
    // The text is taken with its byte length, so the value is not cut at the first NUL byte.
    static QString text(sqlite3_stmt *s, int c)
    {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, c));
        return QString::fromUtf8(t, sqlite3_column_bytes(s, c));
    }
    // Columns are read in the order of Columns, starting at 1 because 0 is the key; 8 and 9 are
    // integers.
    static void read(sqlite3_stmt *s, OpportunityRecord &r)
    {
        r.customerKey = text(s, 1);
        r.projectId = text(s, 2);
        r.salesStatus = text(s, 3);
        r.itemSold = text(s, 4);
        r.commentText = text(s, 5);
        r.saleDate = text(s, 6);
        r.quantity = text(s, 7);
        r.unitPrice = sqlite3_column_int64(s, 8);
        r.itemAmount = sqlite3_column_int64(s, 9);
        r.spare = text(s, 10);
    }
    void insert(sqlite3_stmt *s, const QString &key, const OpportunityRecord &r)
    {
        // The nine texts go to parameters 1–8 and 11, the two integers to 9 and 10. Parameters 12
        // and 13 repeat the customer key and sale date into x1 and x6. SQLITE_TRANSIENT makes
        // SQLite copy each text, since the array ends with this call.
        const QByteArray texts[] = {key.toUtf8(),        r.customerKey.toUtf8(), r.projectId.toUtf8(),
                                    r.salesStatus.toUtf8(), r.itemSold.toUtf8(), r.commentText.toUtf8(),
                                    r.saleDate.toUtf8(),  r.quantity.toUtf8(),  r.spare.toUtf8()};
        const int textColumns[] = {1, 2, 3, 4, 5, 6, 7, 8, 11};
        for (int i = 0; i < 9; ++i)
            sqlite3_bind_text(s, textColumns[i], texts[i].constData(), int(texts[i].size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 9, r.unitPrice);
        sqlite3_bind_int64(s, 10, r.itemAmount);
        sqlite3_bind_text(s, 12, texts[1].constData(), int(texts[1].size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 13, texts[6].constData(), int(texts[6].size()), SQLITE_TRANSIENT);
        sqlite3_step(s);
        // Resetting after each step lets one prepared statement serve every insert.
        sqlite3_reset(s);
    }
    sqlite3 *db = nullptr;
};

// INSERT OR REPLACE means a key that already exists is replaced instead of failing.
const char InsertSql[] = "INSERT OR REPLACE INTO records(rkey, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, x1, x6)"
                         " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)";
const char Columns[] = "rkey, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10";

// Every record is loaded into memory once, so the writes and lookups below draw from the same keys
// and records without reading the store again.
QList<QPair<QString, OpportunityRecord>> loadAll(OpportunityFile &file)
{
    QList<QPair<QString, OpportunityRecord>> all;
    file.scanAll([&](const QString &key, const OpportunityRecord &r) { all.append({key, r}); });
    return all;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    DemoDataOptions options;
    options.opportunities = 100000;
    options.customers = 1000;
    options.seed = 42;
    options.today = QDate(2026, 6, 15);
    const QString big = dir.filePath(QStringLiteral("big"));
    QDir().mkpath(big);
    // A non-empty result from writeDemoData ends the benchmark with 1 before any timing.
    if (!writeDemoData(big, options).isEmpty())
        return 1;
    const QString bigPath = QDir(big).filePath(OpportunityFile::fileName());
    OpportunityFile file;
    file.open(bigPath);
    const QList<QPair<QString, OpportunityRecord>> records = loadAll(file);

    // Durable single puts, as the editor's save makes them.
    {
        const QString path = dir.filePath(QStringLiteral("puts"));
        OpportunityFile target;
        target.open(path);
        int n = 0;
        // 1000 puts, each timed alone; after sorting, element 500 is their median.
        const double ours = [&] {
            std::vector<double> times;
            for (int i = 0; i < 1000; ++i) {
                QElapsedTimer t;
                t.start();
                target.put(records[n].first, records[n].second);
                times.push_back(double(t.nsecsElapsed()) / 1e6);
                ++n;
            }
            std::sort(times.begin(), times.end());
            return times[500];
        }();
        // The store closes the file before the bare connection opens it. The bare side carries on
        // at records 1000–1999, so its inserts are new keys and not replacements.
        target.close();
        Bare bare(path);
        sqlite3_stmt *insert = bare.prepare(InsertSql);
        std::vector<double> times;
        for (int i = 0; i < 1000; ++i, ++n) {
            QElapsedTimer t;
            t.start();
            bare.insert(insert, records[n].first, records[n].second);
            times.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        sqlite3_finalize(insert);
        std::sort(times.begin(), times.end());
        printPair("store.put_one", ours, times[500], "ms");
    }

    // Bulk load in one transaction, as the tools make it.
    {
        int round = 0;
        const double ours = medianMs(5, [&] {
            OpportunityFile target;
            // round++ gives every run a new file: bulk0–bulk4 for the store, then bulk5–bulk9 for
            // the bare side.
            target.open(dir.filePath(QStringLiteral("bulk%1").arg(round++)));
            target.beginBatch();
            for (int i = 0; i < 10000; ++i)
                target.put(records[i].first, records[i].second);
            target.endBatch(true);
        });
        const double bare = medianMs(5, [&] {
            const QString path = dir.filePath(QStringLiteral("bulk%1").arg(round++));
            // The store creates the file and its table first, so the bare inserts go into the same
            // layout. That creation happens inside the bare timing.
            OpportunityFile::OpenResult created = OpportunityFile().open(path);
            (void)created;
            Bare b(path);
            // One BEGIN/COMMIT around all 10,000 inserts matches the store's single batch.
            sqlite3_exec(b.db, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_stmt *insert = b.prepare(InsertSql);
            for (int i = 0; i < 10000; ++i)
                b.insert(insert, records[i].first, records[i].second);
            sqlite3_finalize(insert);
            sqlite3_exec(b.db, "COMMIT", nullptr, nullptr, nullptr);
        });
        printPair("store.bulk_10k", ours, bare, "ms");
    }

    // Full scan of 100,000 records into the record buffer.
    Bare bare(bigPath);
    {
        // Every record's amount is added to sum on both sides, so each field read is put to use.
        qint64 sum = 0;
        const double ours = medianMs(5, [&] {
            file.scanAll([&](const QString &, const OpportunityRecord &r) { sum += r.itemAmount; });
        });
        sqlite3_stmt *scan = bare.prepare(QByteArray("SELECT ").append(Columns).append(" FROM records ORDER BY rkey"));
        const double bareMs = medianMs(5, [&] {
            OpportunityRecord r;
            QString key;
            while (sqlite3_step(scan) == SQLITE_ROW) {
                key = Bare::text(scan, 0);
                Bare::read(scan, r);
                sum += r.itemAmount;
            }
            // The reset makes each of the five runs start again from the first row.
            sqlite3_reset(scan);
        });
        sqlite3_finalize(scan);
        printPair("store.full_scan_100k", ours, bareMs, "ms");
    }

    // One customer of 1,000.
    {
        // The customer is the middle loaded record's, and both sides count its records into the
        // same counter.
        const QString customer = records[records.size() / 2].second.customerKey;
        int count = 0;
        const double ours = medianMs(21, [&] {
            file.scanCustomer(customer, [&](const QString &, const OpportunityRecord &) { ++count; });
        });
        // x1 holds the customer key, as insert fills parameter 12 with it.
        sqlite3_stmt *scan = bare.prepare(QByteArray("SELECT ").append(Columns).append(" FROM records WHERE x1 = ?1 ORDER BY x1, rkey"));
        const QByteArray key = customer.toUtf8();
        const double bareMs = medianMs(21, [&] {
            // The key is bound again each run. SQLITE_STATIC is used because the key's bytes
            // outlive every step that reads them.
            sqlite3_bind_text(scan, 1, key.constData(), int(key.size()), SQLITE_STATIC);
            OpportunityRecord r;
            while (sqlite3_step(scan) == SQLITE_ROW) {
                Bare::read(scan, r);
                ++count;
            }
            sqlite3_reset(scan);
        });
        sqlite3_finalize(scan);
        printPair("store.customer_scan_100k", ours, bareMs, "ms");
    }

    // Exact reads by record key.
    {
        const int reads = 20000;
        OpportunityRecord buffer;
        const double ours = medianMs(5, [&] {
            for (int i = 0; i < reads; ++i)
                file.read(records[(i * 7919) % records.size()].first, buffer);
        });
        sqlite3_stmt *get = bare.prepare(QByteArray("SELECT ").append(Columns).append(" FROM records WHERE rkey = ?1"));
        const double bareMs = medianMs(5, [&] {
            for (int i = 0; i < reads; ++i) {
                const QByteArray key = records[(i * 7919) % records.size()].first.toUtf8();
                sqlite3_bind_text(get, 1, key.constData(), int(key.size()), SQLITE_STATIC);
                if (sqlite3_step(get) == SQLITE_ROW)
                    Bare::read(get, buffer);
                sqlite3_reset(get);
            }
        });
        sqlite3_finalize(get);
        // The total milliseconds per run become microseconds per read: 40 ms over 20,000 reads
        // gives 2 µs.
        printPair("store.get_by_key", ours * 1000.0 / reads, bareMs * 1000.0 / reads, "us");
    }
    return 0;
}
