// quillmark-export from a shell: what it refuses and how, and that its list
// is the window's list for the same filters.
#include "fixtures.h"

#include <app/report.h>
#include <app/commandline.h>
#include <list/gridmodel.h>
#include <output/csvfile.h>
#include "recordingprompts.h"
#include "windowfixture.h"

#include <store/server/serverconfig.h>

#include <store/mirror/mirrorstore.h>

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Only the exit code and error output. The output file is read separately.
struct Run {
    int exitCode = -1;
    QString err;
};

// before goes ahead of the tool's own arguments, so a wrapper such as sh or unshare can be the
// program; exitCode is then the wrapper's. The locale is fixed, and DISPLAY and QT_QPA_PLATFORM
// are removed, so the tool runs as from a shell with no display. A run still going after a minute
// gives exit code -1.
Run runTool(const QStringList &arguments, const QString &program = QStringLiteral(EXPORT_TOOL),
            const QStringList &before = {})
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    tool.setProcessEnvironment(env);
    tool.start(program, before + arguments);
    if (!tool.waitForFinished(60000))
        return {};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardError())};
}

// What a path is, without following a link: "file", "link", "fifo", ...
QString kindOf(const QString &path)
{
    struct stat info {};
    // A path that doesn't exist, or is a dangling name lstat can't read, is "none".
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("none");
    return S_ISREG(info.st_mode)    ? QStringLiteral("file")
           : S_ISLNK(info.st_mode)  ? QStringLiteral("link")
           : S_ISFIFO(info.st_mode) ? QStringLiteral("fifo")
           : S_ISDIR(info.st_mode)  ? QStringLiteral("folder")
           : S_ISCHR(info.st_mode)  ? QStringLiteral("device")
                                    : QStringLiteral("other");
}

// Names, sizes and times of a folder's files: what "unchanged" means here.
QStringList snapshot(const QString &dir)
{
    QStringList files;
    // Only files, hidden ones included, so a folder the tool might make is not part of the
    // comparison.
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &info : entries)
        files << QStringLiteral("%1 %2 %3").arg(info.fileName()).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    return files;
}

} // namespace

// m_config is set once for the whole run. m_data is a fresh data folder written by init() for each
// test and removed by cleanup().
class TestExportTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WindowFixture::isolate(m_config.path()); }
    void init();
    void cleanup() { m_data.reset(); }

    void refusals_data();
    void refusals();
    void csvIsTheWindowsList();
    void sameTextsAsTheLastRelease_data();
    void sameTextsAsTheLastRelease();
    void everyFormatWrites_data();
    void everyFormatWrites();
    void outputThatIsNoFileIsLeftAlone_data();
    void outputThatIsNoFileIsLeftAlone();
    void outputThroughALinkReplacesItsFile();
    void fullDiskIsNamed_data();
    void fullDiskIsNamed();
    void dataFolderFilesAreNeverOutputs_data();
    void dataFolderFilesAreNeverOutputs();
    void readsInPlaceUnderASizeLimit();
    void copyThatCannotBeWrittenIsNamed();
    void copiesOfEndedReadersAreRemoved();
    void copyGoesWithATerminatedReader();
    void serverNamesEveryCustomerInAFewStatements();
    void serverFolderExportsFromTheMirrorWhenAsked();

private:
    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestExportTool::init()
{
    m_data = std::make_unique<QTemporaryDir>();
    WindowFixture::writeData(m_data->path());
}

void TestExportTool::sameTextsAsTheLastRelease_data()
{
    // What the last release's exporter wrote from a folder it wrote itself
    // (see the fixture's README): the list's texts must not change.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("arguments");
    const QString csv = QStringLiteral("csv");
    QTest::newRow("all") << "all.csv" << QStringList{"--all", "--format", csv};
    QTest::newRow("by amount, descending") << "all-amount-desc.csv"
                                           << QStringList{"--all", "--sort", "Item Total", "--descending", "--format", csv};
    QTest::newRow("by date") << "all-date.csv" << QStringList{"--all", "--sort", "Date", "--format", csv};
    QTest::newRow("by comment, descending") << "all-comments-desc.csv"
                                            << QStringList{"--all", "--sort", "Comments", "--descending", "--format", csv};
    QTest::newRow("won in 2026") << "won-2026.csv"
                                 << QStringList{"--all", "--from", "2026-01-01", "--thru", "2026-12-31", "--status", "Won",
                                                "--format", csv};
    QTest::newRow("one customer by date") << "customer-1014-date.csv"
                                          << QStringList{"--customer", "0000001014", "--sort", "Date", "--format", csv};
    QTest::newRow("worksheet") << "all.wks" << QStringList{"--all", "--format", "wks"};
    QTest::newRow("worksheet by quantity") << "all-qty.wks" << QStringList{"--all", "--sort", "Qty", "--format", "wks"};
}

void TestExportTool::sameTextsAsTheLastRelease()
{
    QFETCH(QString, expected);
    QFETCH(QStringList, arguments);
    // The fixture files are copied into a folder of this test's own, so the tool reads copies and
    // never the fixture.
    const QDir fixture(QStringLiteral(FIXTURES "/release1"));
    const QString data = QDir(m_data->path()).filePath(QStringLiteral("release1"));
    QVERIFY(QDir().mkpath(data));
    for (const QString &name : fixture.entryList(QDir::Files | QDir::Hidden)) {
        QVERIFY(QFile::copy(fixture.filePath(name), QDir(data).filePath(name)));
        // Each copy gets owner read and write, whatever the fixture's permissions are.
        QFile::setPermissions(QDir(data).filePath(name), QFile::ReadOwner | QFile::WriteOwner);
    }
    const QString out = QDir(m_data->path()).filePath(expected);
    const Run run = runTool(QStringList{data} + arguments + QStringList{QStringLiteral("--output"), out});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Byte for byte against the stored expected output of the same name.
    QCOMPARE(Fixtures::readAll(out), Fixtures::readAll(fixture.filePath(QStringLiteral("expected/") + expected)));
}

void TestExportTool::refusals_data()
{
    QTest::addColumn<QStringList>("arguments"); // DATA and OUT stand for the folders
    QTest::addColumn<QString>("named");         // in the message
    QTest::newRow("neither --customer nor --all") << QStringList{"DATA", "--format", "csv", "--output", "OUT"} << "--all";
    QTest::newRow("both") << QStringList{"DATA", "--all", "--customer", "0000000001", "--format", "csv", "--output", "OUT"}
                          << "--all";
    QTest::newRow("bad key") << QStringList{"DATA", "--customer", "12", "--format", "csv", "--output", "OUT"} << "\"12\"";
    // An escape sequence (clear the screen) is shown, not sent to the terminal.
    QTest::newRow("escape sequence in a key")
        << QStringList{"DATA", "--customer", "\x1b[2J\x1b]0;x\x07", "--format", "csv", "--output", "OUT"}
        << "\"\\x1b[2J\\x1b]0;x\\x07\"";
    QTest::newRow("unknown customer") << QStringList{"DATA", "--customer", "0000000099", "--format", "csv", "--output", "OUT"}
                                      << "0000000099";
    QTest::newRow("bad date") << QStringList{"DATA", "--all", "--from", "3/1/2026", "--format", "csv", "--output", "OUT"}
                              << "3/1/2026";
    QTest::newRow("range the wrong way") << QStringList{"DATA", "--all", "--from", "2026-05-01", "--thru", "2026-01-01",
                                                        "--format", "csv", "--output", "OUT"}
                                         << "2026-05-01";
    QTest::newRow("unknown column") << QStringList{"DATA", "--all", "--sort", "Colour", "--format", "csv", "--output", "OUT"}
                                    << "Colour";
    QTest::newRow("unknown format") << QStringList{"DATA", "--all", "--format", "ods", "--output", "OUT"} << "ods";
    // Only a team's server folder has owners to list.
    QTest::newRow("owners of a folder of files")
        << QStringList{"DATA", "--all", "--owner", "--format", "csv", "--output", "OUT"} << "no owners";
    QTest::newRow("owners in the history")
        << QStringList{"DATA", "--all", "--owner", "--history", "--output", "OUT"} << "--owner";
    QTest::newRow("unknown option") << QStringList{"DATA", "--all", "--colour", "--format", "csv", "--output", "OUT"}
                                    << "--colour";
    QTest::newRow("no store") << QStringList{"DATA/empty", "--all", "--format", "csv", "--output", "OUT"} << "Quorrins";
    QTest::newRow("unwritable output") << QStringList{"DATA", "--all", "--format", "pdf", "--output", "DATA/none/x.pdf"}
                                       << "none/x.pdf";
}

void TestExportTool::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    // Made for the "no store" row. Every row then checks it is still there and still empty.
    QVERIFY(QDir(m_data->path()).mkdir(QStringLiteral("empty")));
    QTemporaryDir out;
    const QString output = out.filePath(QStringLiteral("list.out"));
    for (QString &argument : arguments)
        argument.replace(QStringLiteral("DATA"), m_data->path()).replace(QStringLiteral("OUT"), output);
    const QStringList before = snapshot(m_data->path());
    const Run run = runTool(arguments);
    // Every refusal ends with exit code 1 and names the value that caused it.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(named), qPrintable(run.err));
    // Apart from newlines, the message holds no control characters, so an escape sequence in an
    // argument reaches the terminal only as visible text.
    for (const QChar c : run.err)
        QVERIFY2(c == u'\n' || c.category() != QChar::Other_Control, qPrintable(run.err.toUtf8().toPercentEncoding()));
    // No output file and no leftover beside it, and the data folder is unchanged.
    QVERIFY(!QFile::exists(output));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(snapshot(m_data->path()), before);
    QCOMPARE(QDir(m_data->path()).entryList({QStringLiteral("empty")}, QDir::Dirs).size(), 1);
    QVERIFY(QDir(m_data->path() + QStringLiteral("/empty")).isEmpty());
}

void TestExportTool::csvIsTheWindowsList()
{
    // The window at start-up: this customer, "Future" from the first of the
    // month, sorted by customer; then by Item Total, descending.
    auto app = WindowFixture::start(m_data->path() + QStringLiteral("|0000000001||"));
    // The window's list as CSV bytes is what the tool must write for the same filters.
    const QByteArray shown = CsvBytes(*app->report->grid());
    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("list.csv"));
    const Run run = runTool({m_data->path(), QStringLiteral("--customer"), QStringLiteral("0000000001"),
                             QStringLiteral("--from"), QStringLiteral("2026-03-01"), QStringLiteral("--format"),
                             QStringLiteral("csv"), QStringLiteral("--output"), csv});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(Fixtures::readAll(csv), shown);

    // Two presses on the header sort by Item Total descending. The tool's "item total" in lower
    // case must select the same column.
    WindowFixture::pressHeader(app->report.get(), GridModel::ItemTotal);
    WindowFixture::pressHeader(app->report.get(), GridModel::ItemTotal);
    const Run sorted = runTool({m_data->path(), QStringLiteral("--customer"), QStringLiteral("0000000001"),
                                QStringLiteral("--from"), QStringLiteral("2026-03-01"), QStringLiteral("--sort"),
                                QStringLiteral("item total"), QStringLiteral("--descending"), QStringLiteral("--format"),
                                QStringLiteral("csv"), QStringLiteral("--output"), csv});
    QCOMPARE(sorted.exitCode, 0);
    QCOMPARE(Fixtures::readAll(csv), CsvBytes(*app->report->grid()));
}

void TestExportTool::everyFormatWrites_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("start");
    // Each format is recognised by its first bytes.
    QTest::newRow("pdf") << "pdf" << QByteArray("%PDF");
    QTest::newRow("wks") << "wks" << QByteArray::fromHex("000002000404");
    QTest::newRow("xlsx") << "xlsx" << QByteArray("PK");
    QTest::newRow("csv") << "csv" << QByteArray("Customer/Prospect,");
}

void TestExportTool::everyFormatWrites()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, start);
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("list.") + format);
    const QStringList before = snapshot(m_data->path());
    const Run run = runTool({m_data->path(), QStringLiteral("--all"), QStringLiteral("--thru"), QStringLiteral("2026-12-31"),
                             QStringLiteral("--sort"), QStringLiteral("Status"), QStringLiteral("--subtotals"),
                             QStringLiteral("--format"), format, QStringLiteral("--output"), path});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(Fixtures::readAll(path).startsWith(start));
    // The output must be readable by others.
    QCOMPARE(QFileInfo(path).permissions() & QFile::ReadOther, QFile::ReadOther);
    // Exactly one file beside the output, so no temporary file is left behind.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QCOMPARE(snapshot(m_data->path()), before);
}

void TestExportTool::outputThatIsNoFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind"); // what OUT is made
    QTest::addColumn<QString>("said");
    QTest::newRow("fifo") << "fifo" << "is a FIFO (a named pipe), not a file";
    QTest::newRow("folder") << "folder" << "is a folder, not a file";
    QTest::newRow("device") << "device" << "is a device, not a file";
    QTest::newRow("link to a fifo") << "link to fifo" << "is a FIFO (a named pipe), not a file";
    QTest::newRow("link to a device") << "link to /dev/null" << "/dev/null) is a device, not a file";
    QTest::newRow("link loop") << "link loop" << "the symbolic links lead round in a loop";
    QTest::newRow("link to itself") << "link to itself" << "the symbolic links lead round in a loop";
}

void TestExportTool::outputThatIsNoFileIsLeftAlone()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    QTemporaryDir out;
    const QString output = out.filePath(QStringLiteral("list.out"));
    const QString fifo = out.filePath(QStringLiteral("pipe"));
    // Used only by the device and self-link cases, which need the raw path.
    const QByteArray name = QFile::encodeName(output);
    if (kind == u"fifo" || kind == u"link to fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
        if (kind == u"fifo")
            QVERIFY(QFile::rename(fifo, output));
        else
            QVERIFY(QFile::link(fifo, output));
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkdir(output));
    } else if (kind == u"device") {
        // A device node of our own, never one of the system's.
        if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("only root makes a device node");
    } else if (kind == u"link to /dev/null") {
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), output));
    } else if (kind == u"link loop") {
        QVERIFY(QFile::link(out.filePath(QStringLiteral("other")), output));
        QVERIFY(QFile::link(output, out.filePath(QStringLiteral("other"))));
    } else {
        // The relative target "list.out" is the link's own name, so the link points at itself.
        QCOMPARE(::symlink("list.out", name.constData()), 0);
    }
    // What the folder holds before the runs. Every format must leave it exactly so.
    const QStringList entries = QDir(out.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    const QString before = kindOf(output);
    const QString pipeBefore = kindOf(fifo);
    // In every format, the tool must refuse with the expected text and the path, and leave both
    // the output and the pipe as they were.
    for (const QString &format : {QStringLiteral("csv"), QStringLiteral("wks"), QStringLiteral("xlsx"), QStringLiteral("pdf")}) {
        const Run run = runTool({m_data->path(), QStringLiteral("--all"), QStringLiteral("--format"), format,
                                 QStringLiteral("--output"), output});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(said) && run.err.contains(output), qPrintable(run.err));
        QCOMPARE(kindOf(output), before);
        QCOMPARE(kindOf(fifo), pipeBefore);
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), entries);
    }
    // /dev/null is still a device after all runs.
    QCOMPARE(kindOf(QStringLiteral("/dev/null")), QStringLiteral("device"));
}

void TestExportTool::outputThroughALinkReplacesItsFile()
{
    // A link in one folder to a file in another, relative as people make them.
    QTemporaryDir out;
    QVERIFY(QDir(out.path()).mkpath(QStringLiteral("links")));
    QVERIFY(QDir(out.path()).mkpath(QStringLiteral("files")));
    const QString file = out.filePath(QStringLiteral("files/list.csv"));
    const QString link = out.filePath(QStringLiteral("links/list.csv"));
    Fixtures::writeAll(file, "earlier");
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    // The relative target goes up from links/ into files/.
    QCOMPARE(::symlink("../files/list.csv", QFile::encodeName(link).constData()), 0);
    for (const QString &format : {QStringLiteral("csv"), QStringLiteral("wks"), QStringLiteral("xlsx"), QStringLiteral("pdf")}) {
        const Run run = runTool({m_data->path(), QStringLiteral("--all"), QStringLiteral("--format"), format,
                                 QStringLiteral("--output"), link});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(kindOf(link), QStringLiteral("link"));
        QCOMPARE(kindOf(file), QStringLiteral("file"));
        // Written through the link, the file holds the list and not "earlier".
        QVERIFY(Fixtures::readAll(file).size() > 100);
        // The file keeps its permissions; nothing else is left beside either.
        QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(QDir(out.filePath(QStringLiteral("files"))).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("list.csv")});
        QCOMPARE(QDir(out.filePath(QStringLiteral("links"))).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("list.csv")});
    }
    // A link to a file not there yet makes it.
    QVERIFY(QFile::remove(file));
    const Run run = runTool({m_data->path(), QStringLiteral("--all"), QStringLiteral("--format"), QStringLiteral("csv"),
                             QStringLiteral("--output"), link});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(kindOf(link), QStringLiteral("link"));
    QVERIFY(Fixtures::readAll(file).startsWith("Customer/Prospect,"));
}

void TestExportTool::fullDiskIsNamed_data()
{
    QTest::addColumn<QString>("format");
    for (const char *format : {"pdf", "wks", "xlsx", "csv"})
        QTest::newRow(format) << format;
}

void TestExportTool::fullDiskIsNamed()
{
    QFETCH(QString, format);
    // A small file system of its own, filled up, in a mount namespace of the
    // tool's own; the shell lists what is left in it once the tool ended.
    if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")}) != 0)
        QSKIP("no mount namespace to be had here");
    QTemporaryDir disk;
    // $0 is the disk folder and "$@" the tool with its arguments. Exit 99 marks a failed mount.
    // After the tool runs, its status is kept and the folder's contents are listed on standard
    // error.
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=64k tmpfs \"$0\" || exit 99\n"
        "cat /dev/zero > \"$0/filler\" 2>/dev/null\n"
        "\"$@\"; status=$?\n"
        "ls -A \"$0\" >&2\n"
        "exit $status\n");
    const QString output = disk.filePath(QStringLiteral("list.") + format);
    const Run run = runTool({m_data->path(), QStringLiteral("--all"), QStringLiteral("--format"), format,
                             QStringLiteral("--output"), output},
                            QStringLiteral("unshare"),
                            {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script, disk.path(),
                             QStringLiteral(EXPORT_TOOL)});
    // The tool's own exit code, passed through by the script.
    QVERIFY2(run.exitCode == 1, qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("quillmark-export: %1: no space left on the device").arg(output)),
             qPrintable(run.err));
    // Only the filler is left on the disk.
    QVERIFY2(run.err.trimmed().endsWith(QStringLiteral("\nfiller")), qPrintable(run.err));
}

void TestExportTool::dataFolderFilesAreNeverOutputs_data()
{
    QTest::addColumn<QString>("target"); // DATA: the data folder, OUT: another
    QTest::addColumn<QString>("made");   // what OUT/target is made first
    QTest::newRow("record file") << "DATA/Quorrins" << "";
    QTest::newRow("telephone book") << "DATA/~phone.isd" << "";
    QTest::newRow("a log not there now") << "DATA/Quorrins-wal" << "";
    QTest::newRow("pick list") << "DATA/status.dat" << "";
    QTest::newRow("through a link") << "OUT/list.csv" << "link";
    QTest::newRow("a second name of the file") << "OUT/list.csv" << "hard link";
    // The path takes a detour through sub and back, yet names the store.
    QTest::newRow("the folder named another way") << "DATA/./sub/../Quorrins" << "";
}

void TestExportTool::dataFolderFilesAreNeverOutputs()
{
    QFETCH(QString, target);
    QFETCH(QString, made);
    QTemporaryDir out;
    // sub must exist for "DATA/./sub/../Quorrins" to resolve.
    QVERIFY(QDir(m_data->path()).mkdir(QStringLiteral("sub")));
    const QString store = QDir(m_data->path()).filePath(OpportunityFile::fileName());
    target.replace(QStringLiteral("DATA"), m_data->path()).replace(QStringLiteral("OUT"), out.path());
    // A symbolic or a hard link in another folder leads to the store itself.
    if (made == u"link")
        QVERIFY(QFile::link(store, target));
    else if (made == u"hard link")
        QCOMPARE(::link(QFile::encodeName(store).constData(), QFile::encodeName(target).constData()), 0);
    const QStringList before = snapshot(m_data->path());
    const QByteArray storeBytes = Fixtures::readAll(store);
    for (const QString &format : {QStringLiteral("csv"), QStringLiteral("wks"), QStringLiteral("xlsx"), QStringLiteral("pdf")}) {
        const Run run = runTool({m_data->path(), QStringLiteral("--all"), QStringLiteral("--format"), format,
                                 QStringLiteral("--output"), target});
        QCOMPARE(run.exitCode, 1);
        // Every format must refuse with the same text, leaving the data folder's files and the
        // store's bytes as they were.
        QVERIFY2(run.err.contains(QStringLiteral("is the program's own file")), qPrintable(run.err));
        QCOMPARE(snapshot(m_data->path()), before);
        QCOMPARE(Fixtures::readAll(store), storeBytes);
    }
}

namespace {

// A store of some megabytes: more than a small size limit lets a process write.
void growStore(const QString &dataDir, int records)
{
    OpportunityFile file;
    QCOMPARE(file.open(QDir(dataDir).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
    QCOMPARE(file.beginBatch(), int(Vmx::Ok));
    for (int i = 0; i < records; ++i) {
        // Keys are " 9" plus seven digits, so record 42 has " 90000042".
        QCOMPARE(file.put(QStringLiteral(" 9%1").arg(i, 7, 10, QLatin1Char('0')),
                          Fixtures::opportunity(QStringLiteral("0000000002"), QStringLiteral("Bulk"),
                                                QStringLiteral("Item %1 with a longer name").arg(i))),
                 int(Vmx::Ok));
    }
    QCOMPARE(file.endBatch(true), int(Vmx::Ok));
}

// The store as a writer killed in the middle left it: the file and a log
// with its last writes, no index beside them; a reader must copy both.
void leaveLogBehind(const QString &dataDir)
{
    QTemporaryDir live;
    const QString from = QDir(live.path()).filePath(OpportunityFile::fileName());
    const QString to = QDir(dataDir).filePath(OpportunityFile::fileName());
    // The store is copied into a folder of its own and written there, which leaves its -wal log
    // beside it.
    QVERIFY(QFile::copy(to, from));
    OpportunityFile writer;
    QCOMPARE(writer.open(from).result, int(Vmx::Ok));
    QCOMPARE(writer.put(QStringLiteral(" 8"), Fixtures::opportunity(QStringLiteral("0000000001"))), int(Vmx::Ok));
    QVERIFY(QFile::exists(from + QStringLiteral("-wal")));
    QVERIFY(QFile::remove(to));
    // The writer is still open while both files are copied back. The data folder therefore gets
    // the store and its log, exactly as a writer killed mid-way would leave them.
    QVERIFY(QFile::copy(from, to));
    QVERIFY(QFile::copy(from + QStringLiteral("-wal"), to + QStringLiteral("-wal")));
}

QStringList entriesOf(const QString &dir)
{
    // Every entry, hidden ones and folders too.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The readers' copies in a temporary folder (Qt keeps a runtime folder of
// its own there when the session has none).
QStringList copiesIn(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("quillmark-read-*")}, QDir::AllEntries | QDir::Hidden);
}

// $0 is the limit and "$@" the tool. exec replaces the shell, so the limit applies to the tool and
// the exit code is the tool's.
const char SizeLimited[] = "ulimit -f \"$0\" && exec \"$@\"";

} // namespace

void TestExportTool::readsInPlaceUnderASizeLimit()
{
    // Twenty thousand records make the store larger than 2 << 20 bytes, that is 2 MiB, which is
    // beyond the limit below.
    growStore(m_data->path(), 20000);
    QVERIFY(QFileInfo(QDir(m_data->path()).filePath(OpportunityFile::fileName())).size() > 2 << 20);
    QTemporaryDir temp;
    QTemporaryDir out;
    // TMPDIR points at a folder of this test's own, so any copy the tool made would appear there.
    // The guard restores the environment when the test ends.
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    auto restore = qScopeGuard([] { qunsetenv("TMPDIR"); });
    // 1 MiB may be written: enough for one customer's list, not for a copy of the store.
    const Run run = runTool({m_data->path(), QStringLiteral("--customer"), QStringLiteral("0000000001"),
                             QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--output"),
                             out.filePath(QStringLiteral("one.csv"))},
                            QStringLiteral("sh"),
                            {QStringLiteral("-c"), QLatin1String(SizeLimited), QStringLiteral("1024"),
                             QStringLiteral(EXPORT_TOOL)});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(Fixtures::readAll(out.filePath(QStringLiteral("one.csv"))).contains("Compass"));
    // Nothing was copied anywhere, nothing made beside the store.
    QCOMPARE(copiesIn(temp.path()), QStringList());
    // Exactly the three files the data folder held, so no log, index or other file was made beside
    // them.
    QCOMPARE(entriesOf(m_data->path()), (QStringList{QStringLiteral("Quorrins"), QStringLiteral("status.dat"),
                                                     QStringLiteral("~phone.isd")}));
}

void TestExportTool::copyThatCannotBeWrittenIsNamed()
{
    growStore(m_data->path(), 5000);
    // The log means the tool must read through a copy, which the limit of 64 is too small to
    // write.
    leaveLogBehind(m_data->path());
    QTemporaryDir temp;
    QTemporaryDir out;
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    auto restore = qScopeGuard([] { qunsetenv("TMPDIR"); });
    const Run run = runTool({m_data->path(), QStringLiteral("--all"), QStringLiteral("--format"), QStringLiteral("csv"),
                             QStringLiteral("--output"), out.filePath(QStringLiteral("all.csv"))},
                            QStringLiteral("sh"),
                            {QStringLiteral("-c"), QLatin1String(SizeLimited), QStringLiteral("64"),
                             QStringLiteral(EXPORT_TOOL)});
    QCOMPARE(run.exitCode, 1);
    // The real cause and the folder it needed; not "damaged".
    QVERIFY2(run.err.contains(QStringLiteral("file size limit")) && run.err.contains(temp.path())
                 && !run.err.contains(QStringLiteral("damaged")),
             qPrintable(run.err));
    // The failed copy is not left behind.
    QCOMPARE(copiesIn(temp.path()), QStringList());
    // Without the limit the same folder is read, through its copy, and the copy goes.
    const Run again = runTool({m_data->path(), QStringLiteral("--all"), QStringLiteral("--format"), QStringLiteral("csv"),
                               QStringLiteral("--output"), out.filePath(QStringLiteral("all.csv"))});
    QVERIFY2(again.exitCode == 0, qPrintable(again.err));
    // The last record grown, so the whole store was read.
    QVERIFY(Fixtures::readAll(out.filePath(QStringLiteral("all.csv"))).contains("Item 4999 with a longer name"));
    QCOMPARE(copiesIn(temp.path()), QStringList());
}

void TestExportTool::copiesOfEndedReadersAreRemoved()
{
    QTemporaryDir temp;
    QTemporaryDir out;
    // One of a reader that ended (no such process), one of a reader still
    // running (this test), one that is not ours at all.
    const QString ended = temp.filePath(QStringLiteral("quillmark-read-2147483646-aB3dE9"));
    const QString running = temp.filePath(QStringLiteral("quillmark-read-%1-xY7zQ2").arg(::getpid()));
    const QString other = temp.filePath(QStringLiteral("someone-else"));
    // Each folder holds a file, so a removal takes the folder with its contents.
    for (const QString &dir : {ended, running, other}) {
        QVERIFY(QDir().mkpath(dir));
        Fixtures::writeAll(dir + QStringLiteral("/store"), "customer data");
    }
    // A log behind the store makes the tool copy it, which is when it clears old copies.
    leaveLogBehind(m_data->path());
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    auto restore = qScopeGuard([] { qunsetenv("TMPDIR"); });
    const Run run = runTool({m_data->path(), QStringLiteral("--all"), QStringLiteral("--format"), QStringLiteral("csv"),
                             QStringLiteral("--output"), out.filePath(QStringLiteral("all.csv"))});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Only the running test's copy is left. The ended reader's copy and the tool's own copy are
    // gone, and the unrelated folder is untouched.
    QCOMPARE(copiesIn(temp.path()), QStringList{QFileInfo(running).fileName()});
    QVERIFY(QFileInfo::exists(other));
}

void TestExportTool::copyGoesWithATerminatedReader()
{
    // Sixty thousand records give the test time to stop the tool after the copy is made.
    growStore(m_data->path(), 60000);
    leaveLogBehind(m_data->path());
    QTemporaryDir temp;
    QTemporaryDir out;
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    tool.setProcessEnvironment(env);
    // The printed report of 60,000 opportunities takes a while after the copy is made.
    tool.start(QStringLiteral(EXPORT_TOOL), {m_data->path(), QStringLiteral("--all"), QStringLiteral("--format"),
                                             QStringLiteral("pdf"), QStringLiteral("--output"),
                                             out.filePath(QStringLiteral("all.pdf"))});
    QVERIFY(tool.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    // The test polls every millisecond, for up to thirty seconds, until a copy appears or the tool
    // ends.
    while (copiesIn(temp.path()).isEmpty() && tool.state() == QProcess::Running && waited.elapsed() < 30000)
        QTest::qWait(1);
    if (tool.state() != QProcess::Running)
        QSKIP("the reader ended before it could be stopped");
    // A moment after the copy appears, SIGTERM is sent.
    QTest::qWait(50);
    tool.terminate();
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitStatus(), QProcess::CrashExit); // ended by the signal, as before
    // The terminated reader's copy is gone too.
    QCOMPARE(copiesIn(temp.path()), QStringList());
}

QTEST_MAIN(TestExportTool)
namespace {

// -X skips the user's psql settings and -At prints bare values, so the trimmed output is the first
// value alone. The exit code is not checked, and a failure gives an empty string.
QString psqlValue(const QString &connection, const QString &sql)
{
    QString program = QStandardPaths::findExecutable(QStringLiteral("psql"));
    if (program.isEmpty())
        program = QStringLiteral("/usr/lib/postgresql/15/bin/psql");
    QProcess psql;
    psql.start(program, {QStringLiteral("-X"), QStringLiteral("-At"), QStringLiteral("-d"), connection,
                         QStringLiteral("-c"), sql});
    psql.waitForFinished(30000);
    return QString::fromUtf8(psql.readAllStandardOutput()).trimmed();
}

// What the test server's sessions that log their statements sent: every
// statement, prepared or not, is one line of the server's log.
QStringList statementsLogged(const QByteArray &log)
{
    QStringList statements;
    for (const QByteArray &line : log.split('\n')) {
        // Whichever marker is found. Both absent gives -1, and the line is skipped.
        const qsizetype at = std::max(line.indexOf("LOG:  statement: "), line.indexOf("LOG:  execute "));
        if (at >= 0)
            statements.append(QString::fromUtf8(line.mid(at + 6).left(100)));
    }
    return statements;
}

} // namespace

void TestExportTool::serverNamesEveryCustomerInAFewStatements()
{
    const QString connection = Fixtures::serverConnection();
    if (connection.isEmpty())
        QSKIP("no database server in this run (QUILLMARK_TEST_SERVER_FILE is not set)");
    // The test server (scripts/pg-test-server.sh) logs beside its data folder.
    const QString dataFolder = psqlValue(connection, QStringLiteral("SHOW data_directory"));
    QFile log(QFileInfo(dataFolder).dir().filePath(QStringLiteral("server.log")));
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName() + QStringLiteral(": ") + log.errorString()));

    constexpr int Customers = 5000;
    QTemporaryDir dir;
    // A schema with a random 16-hex-digit name, dropped by the guard whatever the test's outcome.
    const QString schema = QStringLiteral("t_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    const auto dropSchema = qScopeGuard(
        [&] { psqlValue(connection, QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(schema)); });
    // Rewrites the folder's settings with extra connection options, so only some sessions get
    // them.
    auto configure = [&](const QString &options) {
        QSettings conf(QDir(dir.path()).filePath(ServerConfig::fileName()), QSettings::IniFormat);
        conf.setValue(QStringLiteral("Server/connection"), connection + options);
        conf.setValue(QStringLiteral("Server/schema"), schema);
        conf.sync();
    };
    configure(QString());
    QList<PhoneBookRecord> entries;
    for (int i = 1; i <= Customers; ++i) {
        PhoneBookRecord entry;
        entry.key = customerKeyText(i);
        // Padded to four digits: customer 7 is "Last0007", as the checks below expect.
        entry.lastName = QStringLiteral("Last%1").arg(i, 4, 10, QLatin1Char('0'));
        entry.firstName = QStringLiteral("First%1").arg(i);
        entries.append(entry);
    }
    Fixtures::writePhoneBook(dir.path(), entries);
    {
        OpportunityFile file;
        QCOMPARE(file.open(QDir(dir.path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
        QCOMPARE(file.beginBatch(), int(Vmx::Ok));
        for (int i = 1; i <= Customers; ++i)
            QCOMPARE(file.put(QStringLiteral(" 4%1").arg(i), Fixtures::opportunity(customerKeyText(i))), int(Vmx::Ok));
        QCOMPARE(file.endBatch(true), int(Vmx::Ok));
    }

    // Only this export's sessions log what they send.
    configure(QStringLiteral(" options='-c log_statement=all'"));
    // Reading starts at the log's current end, so only the export's lines are read.
    log.seek(log.size());
    const QString csv = dir.filePath(QStringLiteral("all.csv"));
    const Run run = runTool({dir.path(), QStringLiteral("--all"), QStringLiteral("--format"), QStringLiteral("csv"),
                             QStringLiteral("--output"), csv});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // The server's log is written behind its sessions: read until it says no more for a while.
    QByteArray logged;
    QElapsedTimer reading;
    reading.start();
    // The log is read until nothing new has come for half a second after the first statement, or
    // for fifteen seconds at most.
    for (qint64 quietSince = 0; reading.elapsed() < 15000;) {
        const QByteArray more = log.readAll();
        logged += more;
        if (!more.isEmpty() || statementsLogged(logged).isEmpty())
            quietSince = reading.elapsed();
        else if (reading.elapsed() - quietSince > 500)
            break;
        QTest::qWait(50);
    }
    const QStringList statements = statementsLogged(logged);
    qInfo("the export of %d customers sent %lld statements", Customers, qint64(statements.size()));
    QVERIFY(!statements.isEmpty()); // the log is the one the server writes
    // Opening the two tables, one read of each, the transactions around them.
    QVERIFY2(statements.size() <= 16, qPrintable(statements.mid(0, 30).join(u'\n')));

    // Every customer named, by the name the book gives it.
    const QString written = QString::fromUtf8(Fixtures::readAll(csv));
    // The first, second, middle and last customers' names appear in the list.
    for (const int i : {1, 2, Customers / 2, Customers})
        QVERIFY2(written.contains(QStringLiteral("Last%1, First%2").arg(i, 4, 10, QLatin1Char('0')).arg(i)),
                 qPrintable(QString::number(i)));
    // Exactly one ", First" for each customer.
    QCOMPARE(written.count(QStringLiteral(", First")), Customers);
}

// A server folder exported from this user's local copy (the window's) reads
// what the copy holds, even where it differs from the server; an export
// asked of a copy that is not there yet says so.
void TestExportTool::serverFolderExportsFromTheMirrorWhenAsked()
{
    const QString connection = Fixtures::serverConnection();
    if (connection.isEmpty())
        QSKIP("no database server in this run (QUILLMARK_TEST_SERVER_FILE is not set)");
    QTemporaryDir dir;
    QTemporaryDir cache;
    // A fresh cache folder, so no mirror exists before the window opens.
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    const QString schema = QStringLiteral("t_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    const auto dropSchema = qScopeGuard(
        [&] { psqlValue(connection, QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(schema)); });
    {
        QSettings conf(QDir(dir.path()).filePath(ServerConfig::fileName()), QSettings::IniFormat);
        conf.setValue(QStringLiteral("Server/connection"), connection);
        conf.setValue(QStringLiteral("Server/schema"), schema);
    }
    QList<PhoneBookRecord> entries;
    for (int i = 1; i <= 3; ++i) {
        PhoneBookRecord entry;
        entry.key = customerKeyText(i);
        entry.lastName = QStringLiteral("Last%1").arg(i);
        entries.append(entry);
    }
    Fixtures::writePhoneBook(dir.path(), entries);
    const QString storePath = QDir(dir.path()).filePath(OpportunityFile::fileName());
    {
        OpportunityFile file;
        QCOMPARE(file.open(storePath).result, int(Vmx::Ok));
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(file.put(QStringLiteral(" 4%1").arg(i), Fixtures::opportunity(customerKeyText(i))), int(Vmx::Ok));
    }
    const QString csv = QDir(dir.path()).filePath(QStringLiteral("list.csv"));
    const QStringList fromMirror{dir.path(), QStringLiteral("--all"), QStringLiteral("--mirror"),
                                 QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--output"), csv};
    // Before any mirror exists, --mirror is refused with "no local copy".
    Run run = runTool(fromMirror);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QLatin1String("no local copy")), qPrintable(run.err));

    // The window makes the copy; then the copy lacks a record the server holds.
    QString mirrorPath;
    // Mirrors on just while the window's files are open.
    VmxUseMirrors(true);
    {
        OpportunityFile file;
        QCOMPARE(file.open(storePath).result, int(Vmx::Ok));
        QTRY_VERIFY_WITH_TIMEOUT(file.mirror()->status().link == MirrorStatus::Online, 20000);
        mirrorPath = file.mirror()->mirrorPath();
        PhoneBook book;
        QCOMPARE(book.open(QDir(dir.path()).filePath(PhoneBook::fileName())), int(Vmx::Ok));
        // The phone book gets a mirror too; the export from the copy needs both.
        QTRY_VERIFY_WITH_TIMEOUT(book.mirror() && book.mirror()->status().link == MirrorStatus::Online, 20000);
    }
    VmxUseMirrors(false);
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(mirrorPath).constData(), &db), SQLITE_OK);
    // Customer 1's record is removed from the copy only, so the server still holds it.
    QCOMPARE(sqlite3_exec(db, "DELETE FROM records WHERE rkey = ' 41'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    run = runTool(fromMirror);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QString written = QString::fromUtf8(Fixtures::readAll(csv));
    // From the copy, Last1 is missing. The run below, without --mirror, reads the server and finds
    // it.
    QVERIFY2(!written.contains(QLatin1String("Last1")) && written.contains(QLatin1String("Last2")), qPrintable(written));
    run = runTool({dir.path(), QStringLiteral("--all"), QStringLiteral("--format"), QStringLiteral("csv"),
                   QStringLiteral("--output"), csv});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    written = QString::fromUtf8(Fixtures::readAll(csv));
    QVERIFY2(written.contains(QLatin1String("Last1")), qPrintable(written));
}

#include "tst_exporttool.moc"
