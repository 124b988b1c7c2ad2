/*
 * Runs the import tool as a child process on temporary data folders, and judges each run by its
 * exit status, its messages and the number of records left in the opportunity file. Covered are a
 * dry run, an import refused for one bad row, one that skips the bad row and writes it out, the
 * listing and undo of an import, imports killed while writing, and an import stopped by a
 * file-size limit. All slots share the one QTemporaryDir member, each working in a subfolder of
 * its own.
 */
#include <fixtures.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

// quillmark-import as a script runs it: a preview that writes nothing, the
// import, the list of imports and the undo of one.
class TestImportTool : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    struct Ran {
        int status = -1;
        QString out;
        QString err;
    };
    // Runs the import tool with the given arguments in the test's environment, waits up to 60
    // seconds, and returns its exit code and both outputs decoded as UTF-8.
    Ran tool(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral(IMPORT_TOOL), arguments);
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    // Counts every record in the folder's opportunity file by a full scan. A file that cannot be
    // opened counts as 0, the same as an empty one, so a refused first import and a missing file
    // both read as 0.
    int stored(const QString &data)
    {
        OpportunityFile file;
        if (file.openForReading(QDir(data).filePath(OpportunityFile::fileName())) != Vmx::Ok)
            return 0;
        int count = 0;
        file.scanAll([&count](const QString &, const OpportunityRecord &) { ++count; });
        return count;
    }

private Q_SLOTS:
    void importListUndo()
    {
        const QString data = m_dir.filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        Fixtures::writePhoneBook(data,
                                 {{QStringLiteral("0000000001"), QStringLiteral("Smith"),
                                   QStringLiteral("Acme"), QString(), QStringLiteral("John")}});
        const QString csv = m_dir.filePath(QStringLiteral("deals.csv"));
        // Semicolon-separated. Row 3 names a company with no entry in the phone book, so it has no
        // customer.
        Fixtures::writeAll(csv, "Company;Deal Title;Close Date;Amount;Code\n"
                                "Acme;Gear;2030-04-03;10;x\n"
                                "Nobody;Bolt;2030-04-03;5;y\n");
        const QString rejected = m_dir.filePath(QStringLiteral("rejected.csv"));

        // The dry run reports 1 to add and 1 error, and the store still holds 0 records.
        Ran ran = tool({data, csv, QStringLiteral("--dry-run"), QStringLiteral("--map"),
                        QStringLiteral("Code=comment")});
        QCOMPARE(ran.status, 0);
        QVERIFY2(ran.out.startsWith(u"would add 1, updated 0, unchanged 0, errors 1"),
                 qPrintable(ran.out));
        QVERIFY(ran.err.contains(u"row 3: No customer"));
        QCOMPARE(stored(data), 0);

        // Without --skip-errors, one bad row refuses the whole import: exit 1 and nothing stored.
        ran = tool({data, csv});
        QCOMPARE(ran.status, 1);
        QVERIFY(ran.err.contains(u"nothing was imported"));
        QCOMPARE(stored(data), 0);

        ran = tool(
            {data, csv, QStringLiteral("--skip-errors"), QStringLiteral("--rejected"), rejected});
        QCOMPARE(ran.status, 0);
        QCOMPARE(stored(data), 1);
        // The rejected row may be written with the input's semicolons or with commas; either
        // passes.
        QVERIFY(Fixtures::readAll(rejected).contains("Nobody;Bolt") ||
                Fixtures::readAll(rejected).contains("Nobody,Bolt"));

        ran = tool({data, QStringLiteral("--list")});
        QCOMPARE(ran.status, 0);
        // The listing holds one tab-separated line. Column 0 is what --undo takes, column 3 the
        // kind of import and column 4 the input's file name.
        const QStringList columns = ran.out.trimmed().split(u'\t');
        QCOMPARE(columns.value(3), QStringLiteral("add"));
        QCOMPARE(columns.value(4), QStringLiteral("deals.csv"));
        ran = tool({data, QStringLiteral("--undo"), columns.value(0)});
        QCOMPARE(ran.status, 0);
        QVERIFY(ran.out.startsWith(u"removed 1, restored 0, kept 0"));
        QCOMPARE(stored(data), 0);
        // The same import cannot be undone twice.
        QCOMPARE(tool({data, QStringLiteral("--undo"), columns.value(0)}).status, 1);

        // An unknown mode and a folder given in place of the CSV file both fail with exit 1.
        QCOMPARE(tool({data, QStringLiteral("--mode"), QStringLiteral("sideways"), csv}).status, 1);
        QCOMPARE(tool({data, data}).status, 1);
    }

    // Killed while it writes, an import leaves all of its rows or none.
    void killedImportIsAllOrNothing()
    {
        const QString data = m_dir.filePath(QStringLiteral("killed"));
        QDir().mkpath(data);
        Fixtures::writePhoneBook(data,
                                 {{QStringLiteral("0000000001"), QStringLiteral("Smith"),
                                   QStringLiteral("Acme"), QString(), QStringLiteral("John")}});
        // 20000 rows make the import long enough to still be writing at 300 ms or 900 ms.
        constexpr int Rows = 20000;
        QByteArray bytes("Company,Item,Date\n");
        for (int i = 0; i < Rows; ++i)
            bytes += "Acme,Item " + QByteArray::number(i) + ",2030-04-03\n";
        const QString csv = m_dir.filePath(QStringLiteral("many.csv"));
        Fixtures::writeAll(csv, bytes);
        for (const int afterMs : {300, 900}) {
            QProcess process;
            process.start(QStringLiteral(IMPORT_TOOL), {data, csv});
            QVERIFY(process.waitForStarted());
            QTest::qWait(afterMs);
            // On Unix this sends SIGKILL, which gives the tool no chance to tidy up.
            process.kill();
            process.waitForFinished();
            const int count = stored(data);
            // The second round starts from whatever the first left, so 20000 or 40000 stored rows
            // are as whole as 0. Anything else means part of an import was kept.
            QVERIFY2(count == 0 || count % Rows == 0, qPrintable(QString::number(count)));
        }
    }

    // A disk that fills up while the import writes: it says so, fails, and
    // leaves the folder as it was, its list of imports too.
    void fullDiskLeavesTheFolderAsItWas()
    {
        const QString data = m_dir.filePath(QStringLiteral("full"));
        QDir().mkpath(data);
        Fixtures::writePhoneBook(data,
                                 {{QStringLiteral("0000000001"), QStringLiteral("Smith"),
                                   QStringLiteral("Acme"), QString(), QStringLiteral("John")}});
        const QString one = m_dir.filePath(QStringLiteral("one.csv"));
        Fixtures::writeAll(one, "Company,Item,Date\nAcme,First,2030-04-03\n");
        // The folder starts with one record and one listed import, which must both survive the
        // failed run.
        QCOMPARE(tool({data, one}).status, 0);
        QByteArray bytes("Company,Item,Date,Comments\n");
        // 5000 rows of over 200 bytes each come to more than 1 MB, past the 512 KiB limit set
        // below.
        for (int i = 0; i < 5000; ++i)
            bytes += "Acme,Item " + QByteArray::number(i) + ",2030-04-03," + QByteArray(200, 'x') + "\n";
        const QString many = m_dir.filePath(QStringLiteral("many.csv"));
        Fixtures::writeAll(many, bytes);
        const QString listBefore = tool({data, QStringLiteral("--list")}).out;

        // No file of the import may grow past 512 KiB: the disk is full for it.
        QProcess process;
        // The modifier runs in the child before the tool starts. With SIGXFSZ ignored, a write
        // past the limit fails with an error the tool can report, instead of killing it.
        process.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit small{512 * 1024, 512 * 1024};
            ::setrlimit(RLIMIT_FSIZE, &small);
        });
        process.start(QStringLiteral(IMPORT_TOOL), {data, many});
        QVERIFY(process.waitForFinished(60000));
        const QString said = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(process.exitCode() != 0, qPrintable(said));
        QVERIFY2(said.contains(QLatin1String("cannot be written")), qPrintable(said));
        // Still only the first import's record.
        QCOMPARE(stored(data), 1);
        QCOMPARE(tool({data, QStringLiteral("--list")}).out, listBefore);
        // Room again: the same import goes through.
        QCOMPARE(tool({data, many}).status, 0);
        // The first record plus all 5000 rows.
        QCOMPARE(stored(data), 5001);
    }
};

QTEST_GUILESS_MAIN(TestImportTool)
#include "tst_importtool.moc"
