// A writer killed with SIGKILL at random points: every put that returned is
// in the file afterwards, and the file stays readable.
#include "crashrecord.h"
#include "fixtures.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>


class TestCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWriterLosesNothingReturned();
};

void TestCrash::killedWriterLosesNothingReturned()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Fixtures::useServerIfAsked(dir.path());
    const QString path = QDir(dir.path()).filePath(OpportunityFile::fileName());
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);

    QSet<int> acknowledged;
    int next = 0;
    for (int round = 0; round < 12; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(STORE_WRITER), {path, QString::number(next)});
        QVERIFY(writer.waitForStarted());
        // Starting (and, on a server, connecting) may take longer than the
        // whole while under the sanitizers: wait for its first put.
        writer.waitForReadyRead(10000);
        // Let it write for a random while, then kill it wherever it is.
        QTest::qWait(int(random.bounded(20, 250)));
        writer.kill();
        QVERIFY(writer.waitForFinished());
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

        const QList<QByteArray> lines = writer.readAllStandardOutput().split('\n');
        for (const QByteArray &line : lines) {
            bool ok = false;
            const int number = line.toInt(&ok);
            if (ok) {
                acknowledged.insert(number);
                next = std::max(next, number + 1);
            }
        }
        next += 1; // the put in flight may or may not have landed

        OpportunityFile file;
        const OpportunityFile::OpenResult opened = file.open(path);
        QVERIFY2(opened.result == Vmx::Ok, qPrintable(opened.errorText));
        QSet<int> present;
        int damaged = 0;
        QCOMPARE(file.scanAll([&](const QString &key, const OpportunityRecord &record) {
                     const int number = key.trimmed().toInt();
                     present.insert(number);
                     if (record != crashRecord(number))
                         ++damaged;
                 }),
                 int(Vmx::Ok));
        QCOMPARE(damaged, 0);
        for (int number : std::as_const(acknowledged))
            QVERIFY2(present.contains(number), qPrintable(QStringLiteral("put %1 lost").arg(number)));
        // The history holds each put that landed, and only those: written
        // in the same transaction as the record.
        for (int number = 0; number < next; ++number) {
            QList<HistoryEntry> history;
            QCOMPARE(file.history(QStringLiteral(" %1").arg(number), history), int(Vmx::Ok));
            QCOMPARE(history.size(), present.contains(number) ? 1 : 0);
            if (history.isEmpty())
                continue;
            OpportunityRecord recorded;
            for (const HistoryField &field : std::as_const(history.first().fields))
                recorded.setValue(field.field, field.after);
            QVERIFY2(recorded == crashRecord(number), qPrintable(QStringLiteral("history of %1").arg(number)));
        }
    }
    QVERIFY2(acknowledged.size() > 12, "the writer hardly wrote anything");
}

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
