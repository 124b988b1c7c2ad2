// Server benchmarks over a slow link: QUILLMARK_BENCH_WAN_SERVER names the
// server as a branch office reaches it (scripts/slow-link.sh makes the link:
// 50 ms round trip), QUILLMARK_BENCH_SERVER the same server on its own
// socket, used only to load the data. Figures: one save acknowledged by the
// server, a colleague's save reaching a list, the first start of a window
// (the mirror's copy) against the time its bytes need on the wire, and a
// later start against a local folder's, all across the link.
#include "benchutil.h"
#include "serverfolder.h"

#include <common/daynumber.h>
#include <demo/demodata.h>
#include <store/mirror/mirrorstore.h>
#include <store/vmx.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

OpportunityRecord record(int i)
{
    OpportunityRecord made;
    made.customerKey = QStringLiteral("%1").arg(i % 50 + 1, 10, 10, QLatin1Char('0'));
    made.itemSold = QStringLiteral("Item %1").arg(i);
    made.saleDate = DayNumber::saleDateText(QDate(2026, 7, 1).addDays(i % 90));
    made.itemAmount = 100 * i;
    return made;
}

// Waits until the window's mirror is copied and caught up with the server.
bool waitOnline(const OpportunityFile &file)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 600000) {
        const std::shared_ptr<MirrorStore> mirror = file.mirror();
        if (mirror && mirror->status().link == MirrorStatus::Online)
            return true;
        QThread::msleep(2);
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString wan = qEnvironmentVariable("QUILLMARK_BENCH_WAN_SERVER");
    if (wan.isEmpty() || qEnvironmentVariableIsEmpty("QUILLMARK_BENCH_SERVER")) {
        std::fprintf(stderr, "bench_wan: no slow link (QUILLMARK_BENCH_WAN_SERVER); skipped\n");
        return 0;
    }
    QTemporaryDir root;
    const QString schema = QStringLiteral("wan_%1").arg(QRandomGenerator::global()->generate() % 100000);
    const QString local = makeServerFolder(root.path(), QStringLiteral("local"), schema);
    constexpr int Records = 1000;
    QStringList keys;
    {
        OpportunityFile file;
        file.open(QDir(local).filePath(OpportunityFile::fileName()));
        file.beginLoad();
        for (int i = 0; i < Records; ++i) {
            QString key;
            file.add(record(i), key, QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(i));
            keys.append(key);
        }
        file.endBatch(true);
    }
    expectAtLeast("records loaded", keys.size(), Records);

    // A salesperson's save across the link, as the editor makes it: the
    // record replaced only while it is still the one read.
    const QString branch = makeServerFolder(root.path(), QStringLiteral("b"), schema, {}, wan);
    OpportunityFile saver;
    saver.open(QDir(branch).filePath(OpportunityFile::fileName()));
    OpportunityRecord asRead;
    saver.read(keys.first(), asRead);
    int saved = 0;
    const double save = medianMs(21, [&] {
        OpportunityRecord typed = asRead;
        typed.itemSold = QStringLiteral("Saved %1").arg(saved);
        if (saver.update(keys.first(), typed, asRead) == Vmx::Ok) {
            asRead = typed;
            ++saved;
        }
    });
    expectAtLeast("saves acknowledged", saved, 21);
    print("wan.save_one", save, "ms");

    // A colleague's save reaching another branch's list, from the moment
    // the server acknowledged it.
    const QString other = makeServerFolder(root.path(), QStringLiteral("a"), schema,
                                           QStringLiteral(" application_name=reader"), wan);
    Refresh reader(other);
    reader.run();
    std::vector<double> heard;
    const QString key = keys.at(Records / 2);
    for (int i = 0; i < 9; ++i) {
        OpportunityRecord was;
        saver.read(key, was);
        OpportunityRecord typed = was;
        typed.itemSold = QStringLiteral("Colleague %1").arg(i);
        if (saver.update(key, typed, was) != Vmx::Ok)
            continue;
        QElapsedTimer acknowledged;
        acknowledged.start();
        reader.waitForNotification(2000);
        reader.catchUp();
        if (reader.shows(key, typed.itemSold))
            heard.push_back(double(acknowledged.nsecsElapsed()) / 1e6);
    }
    expectAtLeast("saves heard", qint64(heard.size()), 9);
    std::sort(heard.begin(), heard.end());
    print("wan.colleague_to_list", heard[heard.size() / 2], "ms");

    // A window's start on 100,000 opportunities: a local folder's, then a
    // server folder's across the link, the first time (the mirror is
    // copied) and later (the mirror is shown and caught up).
    DemoDataOptions options;
    options.opportunities = 100000;
    options.customers = 1000;
    options.seed = 7;
    options.today = QDate(2026, 6, 15);
    const QString localFolder = QDir(root.path()).filePath(QStringLiteral("files"));
    QDir().mkpath(localFolder);
    if (const QString error = writeDemoData(localFolder, options); !error.isEmpty()) {
        std::fprintf(stderr, "bench_wan: %s\n", qPrintable(error));
        return 1;
    }
    const double localStart = medianMs(3, [&] {
        Refresh window(localFolder);
        window.run();
        expectAtLeast("rows listed locally", window.grid.gridRowCount(), 100000);
    });
    const QString bigSchema = schema + QStringLiteral("_big");
    writeDemoData(makeServerFolder(root.path(), QStringLiteral("big-local"), bigSchema), options);
    const QString bigWan = makeServerFolder(root.path(), QStringLiteral("big"), bigSchema, {}, wan);
    qputenv("XDG_CACHE_HOME", QDir(root.path()).filePath(QStringLiteral("cache")).toUtf8());
    VmxUseMirrors(true);
    QString mirrorPath;
    QElapsedTimer first;
    first.start();
    {
        Refresh window(bigWan);
        if (!waitOnline(window.file))
            return 1;
        mirrorPath = window.file.mirror()->mirrorPath();
    }
    const double firstCopy = double(first.nsecsElapsed()) / 1e6;
    const qint64 bytes = QFileInfo(mirrorPath).size();
    expectAtLeast("mirror bytes", bytes, 1000000);
    const double rate = qEnvironmentVariableIntValue("QUILLMARK_BENCH_WAN_MBIT") > 0
                            ? qEnvironmentVariableIntValue("QUILLMARK_BENCH_WAN_MBIT")
                            : 20;
    const double wire = double(bytes) * 8 / (rate * 1e6) * 1000;
    print("wan.first_copy_100k_20mbit", firstCopy, "ms");
    print("wan.first_copy_100k_20mbit.vs_wire", firstCopy / wire, "x");
    std::vector<double> shown;
    std::vector<double> openOnly;
    const double later = medianMs(3, [&] {
        QElapsedTimer opened;
        opened.start();
        Refresh window(bigWan);
        openOnly.push_back(double(opened.nsecsElapsed()) / 1e6);
        window.run();
        shown.push_back(double(opened.nsecsElapsed()) / 1e6);
        if (!waitOnline(window.file))
            std::exit(1);
        window.catchUp();
        expectAtLeast("rows listed from the mirror", window.grid.gridRowCount(), 100000);
    });
    std::sort(shown.begin(), shown.end());
    std::sort(openOnly.begin(), openOnly.end());
    print("wan.startup_100k.opened", openOnly[openOnly.size() / 2], "ms");
    print("wan.startup_100k.shown", shown[shown.size() / 2], "ms");
    print("wan.startup_100k", later, "ms");
    print("wan.startup_100k.vs_local", later / localStart, "x");
    VmxUseMirrors(false);
    return 0;
}
