// quillmark-export from a shell: what it refuses and how, and that its list
// is the window's list for the same filters.
#include "fixtures.h"

#include <app/report.h>
#include <app/commandline.h>
#include <list/gridmodel.h>
#include <output/csvfile.h>
#include "recordingprompts.h"
#include "windowfixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QString err;
};

Run runTool(const QStringList &arguments)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(EXPORT_TOOL), arguments);
    if (!tool.waitForFinished(60000))
        return {};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardError())};
}

// Names, sizes and times of a folder's files: what "unchanged" means here.
QStringList snapshot(const QString &dir)
{
    QStringList files;
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &info : entries)
        files << QStringLiteral("%1 %2 %3").arg(info.fileName()).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    return files;
}

} // namespace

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
    void everyFormatWrites_data();
    void everyFormatWrites();

private:
    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestExportTool::init()
{
    m_data = std::make_unique<QTemporaryDir>();
    WindowFixture::writeData(m_data->path());
}

void TestExportTool::refusals_data()
{
    QTest::addColumn<QStringList>("arguments"); // DATA and OUT stand for the folders
    QTest::addColumn<QString>("named");         // in the message
    QTest::newRow("neither --customer nor --all") << QStringList{"DATA", "--format", "csv", "--output", "OUT"} << "--all";
    QTest::newRow("both") << QStringList{"DATA", "--all", "--customer", "0000000001", "--format", "csv", "--output", "OUT"}
                          << "--all";
    QTest::newRow("bad key") << QStringList{"DATA", "--customer", "12", "--format", "csv", "--output", "OUT"} << "\"12\"";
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
    QVERIFY(QDir(m_data->path()).mkdir(QStringLiteral("empty")));
    QTemporaryDir out;
    const QString output = out.filePath(QStringLiteral("list.out"));
    for (QString &argument : arguments)
        argument.replace(QStringLiteral("DATA"), m_data->path()).replace(QStringLiteral("OUT"), output);
    const QStringList before = snapshot(m_data->path());
    const Run run = runTool(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(named), qPrintable(run.err));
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
    const QByteArray shown = CsvBytes(*app->report->grid());
    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("list.csv"));
    const Run run = runTool({m_data->path(), QStringLiteral("--customer"), QStringLiteral("0000000001"),
                             QStringLiteral("--from"), QStringLiteral("2026-03-01"), QStringLiteral("--format"),
                             QStringLiteral("csv"), QStringLiteral("--output"), csv});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(Fixtures::readAll(csv), shown);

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
    QCOMPARE(QFileInfo(path).permissions() & QFile::ReadOther, QFile::ReadOther);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QCOMPARE(snapshot(m_data->path()), before);
}

QTEST_MAIN(TestExportTool)
#include "tst_exporttool.moc"
