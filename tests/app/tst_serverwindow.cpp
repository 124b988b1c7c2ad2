// The main window on a data folder whose files live on a database server:
// a colleague's save shows by itself, a server that is not there at start is
// said in the status bar and listed once it answers, and a cut connection is
// made up for without the user doing anything.
#include "fixtures.h"
#include "windowfixture.h"

#include <common/daynumber.h>
#include <list/filterframe.h>
#include <list/gridmodel.h>
#include <store/server/serverconfig.h>

#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QTest>

#include <libpq-fe.h>

using namespace WindowFixture;

class TestServerWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { isolate(m_config.path()); }
    void init();
    void cleanup() { m_data.reset(); }

    void colleaguesSaveShowsByItself();
    void serverAwayAtStartIsSaidAndListedOnceItAnswers();

private:
    QString schema() const
    {
        return QSettings(QDir(m_data->path()).filePath(ServerConfig::fileName()), QSettings::IniFormat)
            .value(QStringLiteral("Server/schema"))
            .toString();
    }
    void setConnection(const QString &connection)
    {
        QSettings conf(QDir(m_data->path()).filePath(ServerConfig::fileName()), QSettings::IniFormat);
        conf.setValue(QStringLiteral("Server/connection"), connection);
    }
    // A colleague's program: its own connection to the same tables.
    void colleagueSaves(const QString &key, const QString &item);
    QLabel *serverStatus(Report *report) const
    {
        return report->statusBar()->findChild<QLabel *>(QStringLiteral("ServerStatus"));
    }

    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestServerWindow::init()
{
    if (!Fixtures::onServer())
        QSKIP("no test server (QUILLMARK_TEST_SERVER_FILE)");
    clearSettings();
    m_data = std::make_unique<QTemporaryDir>();
    Fixtures::useServerIfAsked(m_data->path());
    // Named, so that this window's connections can be told from the colleague's.
    setConnection(Fixtures::serverConnection() + QStringLiteral(" application_name=") + schema());
    writeData(m_data->path());
}

void TestServerWindow::colleagueSaves(const QString &key, const QString &item)
{
    QTemporaryDir colleague;
    QSettings conf(QDir(colleague.path()).filePath(ServerConfig::fileName()), QSettings::IniFormat);
    conf.setValue(QStringLiteral("Server/connection"), Fixtures::serverConnection() + QStringLiteral(" application_name=colleague"));
    conf.setValue(QStringLiteral("Server/schema"), schema());
    conf.sync();
    OpportunityFile file;
    QCOMPARE(file.open(QDir(colleague.path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
    QCOMPARE(file.put(key, Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("Misc"), item,
                                                 DayNumber::fromDate(QDate(Year, 3, 20)))),
             int(Vmx::Ok));
}

void TestServerWindow::colleaguesSaveShowsByItself()
{
    std::unique_ptr<Running> app = start(m_data->path() + QStringLiteral("|0000000001||"));
    Report *report = app->report.get();
    report->filterFrame()->dateOption(ListFilter::AllDates)->click();
    GridModel *grid = report->grid();
    QCOMPARE(column(grid, GridModel::Item).size(), 4);
    QVERIFY(!serverStatus(report)->isVisible());

    colleagueSaves(QStringLiteral(" 6"), QStringLiteral("Lifebuoy"));
    QTRY_VERIFY_WITH_TIMEOUT(column(grid, GridModel::Item).contains(QStringLiteral("Lifebuoy")), 2000);

    // The window's connection is cut (a server restarted); what a colleague
    // saves meanwhile reaches the list all the same, and nobody is asked.
    PGconn *admin = PQconnectdb(Fixtures::serverConnection().toUtf8().constData());
    PQclear(PQexec(admin, QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                         "application_name = '%1'")
                              .arg(schema())
                              .toUtf8()
                              .constData()));
    PQfinish(admin);
    colleagueSaves(QStringLiteral(" 7"), QStringLiteral("Oar"));
    QTRY_VERIFY_WITH_TIMEOUT(column(grid, GridModel::Item).contains(QStringLiteral("Oar")), 8000);
    QCOMPARE(column(grid, GridModel::Item).size(), 6);
    QTRY_VERIFY(!serverStatus(report)->isVisible());
    QCOMPARE(app->prompts.messages.size(), 0);
}

void TestServerWindow::serverAwayAtStartIsSaidAndListedOnceItAnswers()
{
    // A folder in which no server listens.
    const QString good = Fixtures::serverConnection() + QStringLiteral(" application_name=") + schema();
    setConnection(QStringLiteral("host=") + m_data->path() + QStringLiteral(" port=1 connect_timeout=2"));
    std::unique_ptr<Running> app = start(m_data->path() + QStringLiteral("|0000000001||"));
    Report *report = app->report.get();
    QCOMPARE(column(report->grid(), GridModel::Item).size(), 0);
    QTRY_VERIFY(serverStatus(report)->isVisible());
    QVERIFY2(serverStatus(report)->text().contains(QLatin1String("cannot be reached")),
             qPrintable(serverStatus(report)->text()));

    // The server answers: the window lists what it holds by itself.
    setConnection(good);
    QTRY_VERIFY_WITH_TIMEOUT(column(report->grid(), GridModel::Item).size() >= 2, 10000);
    QVERIFY(!serverStatus(report)->isVisible());
}

QTEST_MAIN(TestServerWindow)
#include "tst_serverwindow.moc"
