// Readers that must leave a data directory as they found it (the exporter,
// the window's telephone book, a file that cannot be written): each read sees
// one committed state whoever writes meanwhile, nothing is created or
// changed beside the file, and a log nobody can read is never thrown away.
#include "crashrecord.h"
#include "fixtures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestReaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_dir.reset(); }

    void readersLeaveTheFolderAsItWas_data();
    void readersLeaveTheFolderAsItWas();
    void readerSeesOneStateWhileAnotherProgramWrites();
    void readerFollowsLaterWrites();
    void unreadableLogIsKeptAsideAndTold();

private:
    QString path() const { return QDir(m_dir->path()).filePath(OpportunityFile::fileName()); }
    // Every file in the folder with its bytes.
    QMap<QString, QByteArray> folder() const
    {
        QMap<QString, QByteArray> files;
        const QDir dir(m_dir->path());
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            files.insert(name, Fixtures::readAll(dir.filePath(name)));
        return files;
    }
    // A writer killed after `count` puts: its last records are only in the log.
    void leaveLogBehind(int first, int count)
    {
        QProcess writer;
        writer.start(QStringLiteral(STORE_WRITER), {path(), QString::number(first)});
        QVERIFY(writer.waitForStarted());
        int seen = 0;
        while (seen < count && writer.waitForReadyRead(10000)) {
            while (writer.canReadLine() && seen < count) {
                writer.readLine();
                ++seen;
            }
        }
        writer.kill();
        QVERIFY(writer.waitForFinished());
        QVERIFY(QFileInfo::exists(path() + QStringLiteral("-wal")));
    }
    // The record numbers a reader of `mode` sees, each checked whole.
    QList<int> numbersSeen(qint16 mode, QString *problem = nullptr)
    {
        RecordFile file;
        QList<int> numbers;
        int result = file.open(path(), mode, OpportunityFile::layoutTemplate());
        // A read that met the file changing under it is made again, as the
        // list makes it.
        bool again = result == Vmx::Ok;
        for (int attempt = 0; attempt < 3 && again; ++attempt) {
            numbers.clear();
            result = file.scanRaw(
                [&](const Vmx::RawRecord &raw) {
                    const int number = QByteArray(raw.key().data(), raw.key().size()).trimmed().toInt();
                    const OpportunityRecord expected = crashRecord(number);
                    if (QString::fromUtf8(raw.text(5).toByteArray()) != expected.commentText && problem)
                        *problem = QStringLiteral("record %1 is not as written").arg(number);
                    numbers << number;
                },
                nullptr);
            again = result == Vmx::Changed;
        }
        if (result != Vmx::Ok && problem)
            *problem = file.errorText();
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestReaders::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    OpportunityFile file;
    QCOMPARE(file.open(path()).result, int(Vmx::Ok));
    QCOMPARE(file.beginBatch(), int(Vmx::Ok));
    for (int number = 0; number < 100; ++number)
        QCOMPARE(file.put(QStringLiteral(" %1").arg(number), crashRecord(number)), int(Vmx::Ok));
    QCOMPARE(file.endBatch(true), int(Vmx::Ok));
}

void TestReaders::readersLeaveTheFolderAsItWas_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("logs"); // what lies beside the file
    for (const auto &[name, mode] : {std::pair{"shared", Vmx::ModeShared}, {"read-only", Vmx::ModeReadOnly},
                                     {"snapshot", Vmx::ModeSnapshot}}) {
        for (const char *logs : {"none", "log", "log and index"})
            QTest::addRow("%s, %s", name, logs) << int(mode) << QString::fromLatin1(logs);
    }
}

void TestReaders::readersLeaveTheFolderAsItWas()
{
    QFETCH(int, mode);
    QFETCH(QString, logs);
    int last = 99;
    if (logs != u"none") {
        leaveLogBehind(100, 20);
        last = 119;
        if (logs == u"log")
            QVERIFY(QFile::remove(path() + QStringLiteral("-shm")));
    }
    const QMap<QString, QByteArray> before = folder();
    QString problem;
    const QList<int> numbers = numbersSeen(qint16(mode), &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Everything committed, also what only the log holds.
    QVERIFY(numbers.size() >= last + 1);
    for (int i = 0; i <= last; ++i)
        QCOMPARE(numbers.at(i), i);
    QCOMPARE(folder().keys(), before.keys());
    QVERIFY(folder() == before);
}

// Another program writes in bursts, each ending with its log folded into the
// file: every read sees the records of one moment, numbered without a gap.
void TestReaders::readerSeesOneStateWhileAnotherProgramWrites()
{
    {
        OpportunityFile file;
        QCOMPARE(file.open(path()).result, int(Vmx::Ok));
        QCOMPARE(file.beginBatch(), int(Vmx::Ok));
        for (int number = 100; number < 3000; ++number)
            QCOMPARE(file.put(QStringLiteral(" %1").arg(number), crashRecord(number)), int(Vmx::Ok));
        QCOMPARE(file.endBatch(true), int(Vmx::Ok));
    }
    QProcess writer;
    writer.start(QStringLiteral(STORE_WRITER), {QStringLiteral("bursts"), path(), QStringLiteral("3000"),
                                                QStringLiteral("120")});
    QVERIFY(writer.waitForStarted());
    int reads = 0;
    while (writer.state() == QProcess::Running || reads == 0) {
        QString problem;
        const QList<int> numbers = numbersSeen(Vmx::ModeSnapshot, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(numbers.size() >= 3000);
        QCOMPARE(numbers.first(), 0);
        QCOMPARE(numbers.last(), int(numbers.size()) - 1);
        ++reads;
        if (writer.state() != QProcess::Running)
            break;
        writer.waitForFinished(1);
    }
    if (writer.state() != QProcess::NotRunning)
        QVERIFY(writer.waitForFinished(60000));
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(writer.exitCode(), 0);
    qInfo("%d reads during the writes", reads);
}

// A reader that stays open (the window's telephone book) sees what another
// program writes later, through the data version, still creating nothing.
void TestReaders::readerFollowsLaterWrites()
{
    RecordFile reader;
    QCOMPARE(reader.open(path(), Vmx::ModeShared, OpportunityFile::layoutTemplate()), int(Vmx::Ok));
    qint64 version = 0;
    QCOMPARE(reader.dataVersion(version), int(Vmx::Ok));
    QProcess writer;
    writer.start(QStringLiteral(STORE_WRITER), {QStringLiteral("bursts"), path(), QStringLiteral("100"),
                                                QStringLiteral("1")});
    QVERIFY(writer.waitForFinished());
    QCOMPARE(writer.exitCode(), 0);
    qint64 later = 0;
    QCOMPARE(reader.dataVersion(later), int(Vmx::Ok));
    QVERIFY(later != version);
    QString indexKey;
    QString recordKey;
    RecordArea area;
    QCOMPARE(reader.get(0, Vmx::OpFind, QStringLiteral(" 100"), indexKey, recordKey, area), int(Vmx::Ok));
    reader.close();
    const QStringList names = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(names, QStringList{OpportunityFile::fileName()});
}

void TestReaders::unreadableLogIsKeptAsideAndTold()
{
    const QString log = path() + QStringLiteral("-wal");
    const QByteArray garbage(8192, '\xab');
    Fixtures::writeAll(log, garbage);
    Vmx::takeNotices();

    // A reader tells, and leaves it where it is.
    QCOMPARE(numbersSeen(Vmx::ModeSnapshot).size(), 100);
    QStringList notices = Vmx::takeNotices();
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices.first().contains(OpportunityFile::fileName()));
    QCOMPARE(Fixtures::readAll(log), garbage);

    // A writer keeps it aside under a name that says so, whole, and tells.
    OpportunityFile file;
    QCOMPARE(file.open(path()).result, int(Vmx::Ok));
    const QStringList kept = QDir(m_dir->path()).entryList({OpportunityFile::fileName() + QStringLiteral("-wal.unreadable-*")});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(Fixtures::readAll(QDir(m_dir->path()).filePath(kept.first())), garbage);
    notices = Vmx::takeNotices();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(kept.first()), qPrintable(notices.first()));
    QCOMPARE(file.put(QStringLiteral(" 100"), crashRecord(100)), int(Vmx::Ok));
    file.close();
    QCOMPARE(numbersSeen(Vmx::ModeSnapshot).size(), 101);
}

QTEST_GUILESS_MAIN(TestReaders)
#include "tst_readers.moc"
