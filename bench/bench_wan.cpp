// Server benchmarks over a slow link: QUILLMARK_BENCH_WAN_SERVER names the
// server as a branch office reaches it (scripts/slow-link.sh makes the link:
// 50 ms round trip), QUILLMARK_BENCH_SERVER the same server on its own
// socket, used only to load the data. Figures: one save acknowledged by the
// server, and a colleague's save reaching a list, both across the link.
#include "benchutil.h"
#include "serverfolder.h"

#include <common/daynumber.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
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
    return 0;
}
