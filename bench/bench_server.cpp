// Server benchmarks, against the server QUILLMARK_BENCH_SERVER names (a libpq
// connection string; scripts/bench.sh starts a throwaway one): the first
// list from the server beside psql copying the table out, the list after
// another client's change, one save, a save heard by another client's list,
// and a team of client processes saving at once.
#include "benchutil.h"
#include "serverfolder.h"
#include <demo/demodata.h>

#include <common/daynumber.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

// Each change carries its number i in itemSold ("Changed 3"), so a reader can tell whether a given
// save has reached it; the amount is 100 × i.
OpportunityRecord changedRecord(int i)
{
    OpportunityRecord record;
    record.customerKey = QStringLiteral("0000000042");
    record.itemSold = QStringLiteral("Changed %1").arg(i);
    record.saleDate = DayNumber::saleDateText(QDate(2026, 7, 1));
    record.itemAmount = 100 * i;
    return record;
}

// One member of the team: saves about `rate` times a second for `seconds`,
// inserts, edits and deletes of its own records mixed, and prints what the
// table must hold of its records, each save's time, and at the end its
// list's records.
int teamClient(const QString &dir, int id, int seconds, int rate, qint64 startAt)
{
    OpportunityFile file;
    if (file.open(QDir(dir).filePath(OpportunityFile::fileName())).result != Vmx::Ok)
        return 1;
    // The seed comes from the client id, so each member draws its own sequence of choices, and the
    // same sequence on every run.
    QRandomGenerator random(quint32(id) * 7919u + 1u);
    QHash<QString, OpportunityRecord> mine;
    // The team starts together, once every member is up.
    const qint64 wait = startAt - QDateTime::currentMSecsSinceEpoch();
    if (wait > 0)
        QThread::msleep(ulong(wait));
    QElapsedTimer clock;
    clock.start();
    int count = 0;
    int failed = 0;
    while (clock.elapsed() < qint64(seconds) * 1000) {
        // Save n is due at n × 1000 / rate ms; at rate 10, save 5 is due at 500 ms. A late save
        // does not shift the schedule, so the saves after it run back to back until the client
        // catches up.
        const qint64 due = qint64(count) * 1000 / rate;
        if (clock.elapsed() < due)
            QThread::msleep(ulong(due - clock.elapsed()));
        ++count;
        const int choice = int(random.bounded(10));
        QElapsedTimer save;
        save.start();
        int result = Vmx::Ok;
        // Draws 0–4 insert, as does any turn with no records of its own yet. Draws 5–7 edit and
        // 8–9 delete, roughly half, three tenths and a fifth.
        if (mine.isEmpty() || choice < 5) {
            OpportunityRecord record = changedRecord(count);
            // The customer key is the client id padded to ten digits, for example 3 gives
            // "0000000003", so each client's records carry its own key.
            record.customerKey = QStringLiteral("%1").arg(id, 10, 10, QLatin1Char('0'));
            QString key;
            result = file.add(record, key);
            if (result == Vmx::Ok)
                mine.insert(key, record);
        } else {
            const QString key = mine.keys().at(int(random.bounded(int(mine.size()))));
            if (choice < 8) {
                OpportunityRecord record = mine.value(key);
                record.itemSold = QStringLiteral("Edited %1").arg(count);
                // The update gets both the new record and the last one this client saved under
                // that key.
                result = file.update(key, record, mine.value(key));
                if (result == Vmx::Ok)
                    mine.insert(key, record);
            } else {
                result = file.remove(key);
                if (result == Vmx::Ok)
                    mine.remove(key);
            }
        }
        if (result != Vmx::Ok) {
            ++failed;
            std::fprintf(stderr, "client %d: %s\n", id, qPrintable(file.errorText()));
        }
        // main parses these lines: "save <ms>" for every attempt, failed or not, then
        // "mine\t<key>\t<itemSold>", "failed <n>" and "listed <n>".
        std::printf("save %.3f\n", double(save.nsecsElapsed()) / 1e6);
    }
    for (auto it = mine.cbegin(); it != mine.cend(); ++it)
        std::printf("mine\t%s\t%s\n", qPrintable(it.key()), qPrintable(it.value().itemSold));
    std::printf("failed %d\n", failed);
    // The list a window shows at the end, once caught up.
    QThread::msleep(1500);
    const KeptOpportunities &kept = file.keptRecords();
    int listed = 0;
    for (const KeptOpportunity &record : kept.records())
        listed += record.isLive() ? 1 : 0;
    std::printf("listed %d\n", listed);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exactly seven arguments starting with --client turn this same executable into one team
    // member.
    if (args.size() == 7 && args.at(1) == QLatin1String("--client"))
        return teamClient(args.at(2), args.at(3).toInt(), args.at(4).toInt(), args.at(5).toInt(), args.at(6).toLongLong());
    // Without a server the benchmark is skipped and exits 0, so a run with no database still
    // passes.
    if (qEnvironmentVariableIsEmpty("QUILLMARK_BENCH_SERVER")) {
        std::fprintf(stderr, "bench_server: no server (QUILLMARK_BENCH_SERVER); skipped\n");
        return 0;
    }
    QTemporaryDir root;
    // A random suffix from 0 to 99999 keeps the schema of this run apart from other runs on the
    // same server.
    const QString schema = QStringLiteral("bench_%1").arg(QRandomGenerator::global()->generate() % 100000);
    const QString dir = makeServerFolder(root.path(), QStringLiteral("a"), schema);
    DemoDataOptions options;
    options.opportunities = 100000;
    options.customers = 1000;
    options.seed = 7;
    options.today = QDate(2026, 6, 15);
    writeDemoData(dir, options);

    // The first list a window shows, against psql copying the table out.
    const double first = medianMs(3, [&] {
        // A new Refresh each run, so every timing includes opening the folder, not just reading.
        Refresh refresh(dir);
        refresh.run();
    });
    const QString connection = qEnvironmentVariable("QUILLMARK_BENCH_SERVER");
    // psql's output goes to the null device, so only the server's export is timed. The ratio first
    // / copy says how many copy-times the list takes, for example 600 ms against 200 ms gives 3x.
    const double copy = medianMs(3, [&] {
        QProcess psql;
        psql.setStandardOutputFile(QProcess::nullDevice());
        psql.start(QStringLiteral("psql"), {connection, QStringLiteral("-qc"),
                                            QStringLiteral("COPY %1.\"Quorrins\" TO STDOUT").arg(schema)});
        psql.waitForFinished(-1);
    });
    print("pg.first_read_100k", first, "ms");
    print("pg.first_read_100k.vs_copy", first / copy, "x");

    // Another client (a connection of its own) changes one record.
    const QString otherDir = makeServerFolder(root.path(), QStringLiteral("b"), schema,
                                              QStringLiteral(" application_name=other"));
    OpportunityFile other;
    other.open(QDir(otherDir).filePath(OpportunityFile::fileName()));
    Refresh reader(dir);
    reader.run();
    // A record in the middle of the file, changed in place as a colleague's edit does.
    const KeptOpportunities &kept = reader.file.keptRecords();
    // The key of the middle kept record, so the change lands neither at the start nor at the end
    // of the list.
    const QString key = QString::fromUtf8(kept.key(kept.records()[kept.records().size() / 2]).toByteArray());
    std::vector<double> afterChange;
    std::vector<double> heard;
    for (int i = 0; i < 9; ++i) {
        QElapsedTimer saved;
        saved.start();
        const OpportunityRecord record = changedRecord(i);
        other.put(key, record);
        // The wait for the notification is capped at 2000 ms and is not part of the refresh time;
        // only catchUp is timed as the refresh.
        reader.waitForNotification(2000);
        QElapsedTimer timer;
        timer.start();
        reader.catchUp();
        afterChange.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The heard time runs from just before the save until catchUp finishes. If the reader does
        // not show the new text, 1e9 ms is recorded, so misses drive the median up.
        heard.push_back(reader.shows(key, record.itemSold) ? double(saved.nsecsElapsed()) / 1e6 : 1e9);
    }
    // Nine samples each, so the median is element 4 after sorting.
    std::sort(afterChange.begin(), afterChange.end());
    std::sort(heard.begin(), heard.end());
    print("pg.refresh_after_change_100k", afterChange[afterChange.size() / 2], "ms");
    print("pg.notify_to_list_100k", heard[heard.size() / 2], "ms");
    // 51 single saves of the same key with random numbers below 1000; the median is the 26th.
    print("pg.save_one", medianMs(51, [&] { other.put(key, changedRecord(QRandomGenerator::global()->bounded(1000))); }),
          "ms");

    // The team: client processes saving at once.
    const int clients = qEnvironmentVariableIntValue("QUILLMARK_BENCH_TEAM_CLIENTS") > 0
                            ? qEnvironmentVariableIntValue("QUILLMARK_BENCH_TEAM_CLIENTS")
                            : 20;
    const int seconds = qEnvironmentVariableIntValue("QUILLMARK_BENCH_TEAM_SECONDS") > 0
                            ? qEnvironmentVariableIntValue("QUILLMARK_BENCH_TEAM_SECONDS")
                            : 60;
    const QString teamDir = makeServerFolder(root.path(), QStringLiteral("team"), schema + QStringLiteral("_team"));
    {
        // The team folder is opened once and closed here, before any client starts, so the clients
        // are not the first to open it.
        OpportunityFile made;
        made.open(QDir(teamDir).filePath(OpportunityFile::fileName()));
    }
    std::vector<std::unique_ptr<QProcess>> team;
    // Start-up time is 3 s plus 100 ms per client: 20 clients begin 5,000 ms after this line.
    const qint64 startAt = QDateTime::currentMSecsSinceEpoch() + 3000 + 100 * clients;
    for (int i = 0; i < clients; ++i) {
        team.push_back(std::make_unique<QProcess>());
        // Each member saves 10 times a second for the given seconds.
        team.back()->start(app.applicationFilePath(), {QStringLiteral("--client"), teamDir, QString::number(i + 1),
                                                       QString::number(seconds), QStringLiteral("10"),
                                                       QString::number(startAt)});
    }
    std::vector<double> saves;
    QHash<QString, QString> expected;
    int failed = 0;
    QList<int> listed;
    for (auto &process : team) {
        // Members are collected one after another. Each is waited on to its end, then its whole
        // standard output is read and parsed.
        process->waitForFinished(-1);
        const QList<QByteArray> lines = process->readAllStandardOutput().split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.value(0) == "save")
                saves.push_back(parts.value(1).toDouble());
            else if (line.startsWith("mine\t"))
                expected.insert(QString::fromUtf8(line.split('\t').value(1)), QString::fromUtf8(line.split('\t').value(2)));
            else if (parts.value(0) == "failed")
                failed += parts.value(1).toInt();
            else if (parts.value(0) == "listed")
                listed.append(parts.value(1).toInt());
        }
    }
    // What the table holds against what every client was told was saved.
    OpportunityFile table;
    table.openForReading(QDir(teamDir).filePath(OpportunityFile::fileName()));
    QHash<QString, QString> stored;
    int duplicates = 0;
    // A key the scan reports twice counts as a duplicate; the later record's text is the one kept.
    table.scanAll([&](const QString &recordKey, const OpportunityRecord &record) {
        if (stored.contains(recordKey))
            ++duplicates;
        stored.insert(recordKey, record.itemSold);
    });
    int lost = 0;
    // A save is lost when its key is missing or holds other text than the client was last told.
    // Stored records beyond the expected count are lost too: 100 expected and 102 stored, all
    // matching, gives 2.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        lost += stored.value(it.key()) == it.value() ? 0 : 1;
    lost += int(stored.size()) - int(expected.size()) > 0 ? int(stored.size()) - int(expected.size()) : 0;
    int unequalLists = 0;
    for (int count : std::as_const(listed))
        unequalLists += count == int(stored.size()) ? 0 : 1;
    unequalLists += clients - int(listed.size());
    std::sort(saves.begin(), saves.end());
    print("pg.team_load.lost", lost + failed, "saves");
    print("pg.team_load.duplicate_keys", duplicates, "keys");
    print("pg.team_load.lists_unequal", unequalLists, "clients");
    print("pg.team_load.saves", double(saves.size()), "saves");
    if (!saves.empty()) {
        print("pg.team_load.p50_ms", saves[saves.size() / 2], "ms");
        // The p99 index is size × 99 / 100: 12,000 saves give element 11,880.
        print("pg.team_load.p99_ms", saves[saves.size() * 99 / 100], "ms");
    }
    return 0;
}
