// The main window on a data folder whose files live on a database server:
// a colleague's save shows by itself, a server that is not there at start is
// said in the status bar and listed once it answers, and a cut connection is
// made up for without the user doing anything.
#include "fixtures.h"
#include "windowfixture.h"

#include <common/daynumber.h>
#include <list/filterframe.h>
#include <list/gridmodel.h>
#include <list/gridview.h>
#include <store/server/serverconfig.h>

#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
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
    void colleaguesPhoneBookChangeKeepsTheSelection();
    void serverAwayAtStartIsSaidAndListedOnceItAnswers_data();
    void serverAwayAtStartIsSaidAndListedOnceItAnswers();

private:
    // Reads Server/schema from the server config file in the data folder. The result names this
    // window's connections (application_name), is copied into the colleague's config, and prefixes
    // the role made in the connection-limit test.
    QString schema() const
    {
        return QSettings(QDir(m_data->path()).filePath(ServerConfig::fileName()), QSettings::IniFormat)
            .value(QStringLiteral("Server/schema"))
            .toString();
    }
    // The QSettings object writes out when it goes out of scope, so the new connection is in the
    // file once this returns, for the program to read when it connects.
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

    // Lives as long as the test object, so its folder serves every test of the run.
    QTemporaryDir m_config;
    // Held by pointer so that init can make a fresh data folder for each test and cleanup can
    // delete it; QTemporaryDir removes its folder when destroyed.
    std::unique_ptr<QTemporaryDir> m_data;
};

// Runs before each test, and the steps go in order. The skip comes first, so nothing is set up
// without a server. schema() and setConnection read and write the config file in the new folder,
// so they follow the call that is handed that folder. writeData runs last, once the connection
// names this window.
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

// The colleague works from a folder of its own whose config points at the same schema, so both
// programs share the tables. application_name=colleague keeps its connections out of the
// termination in colleaguesSaveShowsByItself. sync() makes sure the file is on disk before
// OpportunityFile opens the folder. A failing QCOMPARE here only returns from this helper, not
// from the calling test.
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

// The host line "folder|customer||" opens the window on customer 0000000001. Choosing all dates
// lists every record, so the 4 written by writeData all show before the colleague adds any.
void TestServerWindow::colleaguesSaveShowsByItself()
{
    std::unique_ptr<Running> app = start(m_data->path() + QStringLiteral("|0000000001||"));
    Report *report = app->report.get();
    report->filterFrame()->dateOption(ListFilter::AllDates)->click();
    GridModel *grid = report->grid();
    QCOMPARE(column(grid, GridModel::Item).size(), 4);
    QVERIFY(!serverStatus(report)->isVisible());

    // The colleague stores key " 6"; within 2 s the grid must show it with no action from the
    // test.
    colleagueSaves(QStringLiteral(" 6"), QStringLiteral("Lifebuoy"));
    QTRY_VERIFY_WITH_TIMEOUT(column(grid, GridModel::Item).contains(QStringLiteral("Lifebuoy")), 2000);

    // The window's connection is cut (a server restarted); what a colleague
    // saves meanwhile reaches the list all the same, and nobody is asked.
    PGconn *admin = PQconnectdb(Fixtures::serverConnection().toUtf8().constData());
    // Ends every server session whose application_name equals the schema, that is, only this
    // window's connections (set that way in init). The admin connection and the colleague's are
    // left alone. The result is cleared unread.
    PQclear(PQexec(admin, QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                         "application_name = '%1'")
                              .arg(schema())
                              .toUtf8()
                              .constData()));
    PQfinish(admin);
    // The second save must arrive over a connection the window opens again by itself, so the wait
    // is longer: 8 s.
    colleagueSaves(QStringLiteral(" 7"), QStringLiteral("Oar"));
    QTRY_VERIFY_WITH_TIMEOUT(column(grid, GridModel::Item).contains(QStringLiteral("Oar")), 8000);
    // 4 rows from writeData, plus " 6" and " 7", makes 6. This shows each colleague save was
    // listed exactly once, even after the reconnect.
    QCOMPARE(column(grid, GridModel::Item).size(), 6);
    QTRY_VERIFY(!serverStatus(report)->isVisible());
    QCOMPARE(app->prompts.messages.size(), 0);
}

// Row 2 is made current and row 1 is added to the selection, so two rows are selected. They are
// then compared by record reference, not by row number, after a colleague's change that makes the
// list refresh.
void TestServerWindow::colleaguesPhoneBookChangeKeepsTheSelection()
{
    std::unique_ptr<Running> app = start(m_data->path() + QStringLiteral("|0000000001||"));
    Report *report = app->report.get();
    report->filterFrame()->dateOption(ListFilter::AllDates)->click();
    GridModel *grid = report->grid();
    QCOMPARE(column(grid, GridModel::Item).size(), 4);
    QItemSelectionModel *selection = report->gridView()->selectionModel();
    selection->setCurrentIndex(grid->index(2, GridModel::Item),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selection->select(grid->index(1, GridModel::Item), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Turns the selected rows into their RecordRef texts, in the order selectedGridRows gives
    // them, so the check survives rows being rebuilt.
    auto selectedRecords = [&] {
        QStringList records;
        for (int row : report->gridView()->selectedGridRows())
            records << grid->cellText(row, GridModel::RecordRef);
        return records;
    };
    const QStringList before = selectedRecords();
    QCOMPARE(before.size(), 2);
    const QString current = grid->cellText(grid->currentRow(), GridModel::RecordRef);

    // A colleague renames the customer in the telephone book.
    QTemporaryDir colleague;
    QSettings conf(QDir(colleague.path()).filePath(ServerConfig::fileName()), QSettings::IniFormat);
    conf.setValue(QStringLiteral("Server/connection"), Fixtures::serverConnection() + QStringLiteral(" application_name=colleague"));
    conf.setValue(QStringLiteral("Server/schema"), schema());
    conf.sync();
    {
        PhoneBook book;
        QCOMPARE(book.openForWriting(QDir(colleague.path()).filePath(PhoneBook::fileName())), int(Vmx::Ok));
        QCOMPARE(book.put({QStringLiteral("0000000001"), QStringLiteral("Smithers"), QStringLiteral("Acme Marine"),
                           QString(), QStringLiteral("John")}),
                 int(Vmx::Ok));
    }
    // Passes once either new field of customer 0000000001 shows up in the Customer column,
    // whichever the column displays. The wait is up to 5 s.
    QTRY_VERIFY_WITH_TIMEOUT(!column(grid, GridModel::Customer).filter(QStringLiteral("Smithers")).isEmpty()
                                 || !column(grid, GridModel::Customer).filter(QStringLiteral("Marine")).isEmpty(),
                             5000);
    // After the refresh the same records are selected and the same record is current.
    QCOMPARE(selectedRecords(), before);
    QCOMPARE(grid->cellText(grid->currentRow(), GridModel::RecordRef), current);
}

// Two ways of being away: no server at the address, or a server that turns this login away; the
// second row also keeps a window-modal alert open while the server comes back.
void TestServerWindow::serverAwayAtStartIsSaidAndListedOnceItAnswers_data()
{
    QTest::addColumn<bool>("atLimit");
    QTest::addColumn<bool>("alertOpen");
    QTest::newRow("no server") << false << false;
    // A login at its connection limit, and an alert over the window meanwhile.
    QTest::newRow("at the connection limit, under an alert") << true << true;
}

void TestServerWindow::serverAwayAtStartIsSaidAndListedOnceItAnswers()
{
    QFETCH(bool, atLimit);
    QFETCH(bool, alertOpen);
    const QString good = Fixtures::serverConnection() + QStringLiteral(" application_name=") + schema();
    const QString role = schema() + QStringLiteral("_member");
    // Opens a separate connection with the plain test connection string, runs one statement and
    // drops the result unread. Errors are not checked.
    auto admin = [](const QString &sql) {
        PGconn *conn = PQconnectdb(Fixtures::serverConnection().toUtf8().constData());
        PQclear(PQexec(conn, sql.toUtf8().constData()));
        PQfinish(conn);
    };
    if (atLimit) {
        // A role with CONNECTION LIMIT 0 may log in to nothing, so the server refuses it with "too
        // many connections". Membership of postgres gives it the rights the program needs once it
        // is let in.
        admin(QStringLiteral("CREATE ROLE %1 LOGIN CONNECTION LIMIT 0 IN ROLE postgres").arg(role));
        setConnection(good + QStringLiteral(" user=") + role);
    } else {
        // A folder in which no server listens.
        setConnection(QStringLiteral("host=") + m_data->path() + QStringLiteral(" port=1 connect_timeout=2"));
    }
    std::unique_ptr<Running> app = start(m_data->path() + QStringLiteral("|0000000001||"));
    Report *report = app->report.get();
    QCOMPARE(column(report->grid(), GridModel::Item).size(), 0);
    // The status label appears on its own after the failed start. Its text must give the cause
    // that matches the row, and the actual text is printed if it does not.
    QTRY_VERIFY(serverStatus(report)->isVisible());
    QVERIFY2(serverStatus(report)->text().contains(atLimit ? QLatin1String("too many connections")
                                                           : QLatin1String("cannot be reached")),
             qPrintable(serverStatus(report)->text()));

    // QMessageBox::open shows the box window-modal over the report, so the reconnect must happen
    // while a modal dialog holds the window.
    auto alert = std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("Quillmark"),
                                               QStringLiteral("The server cannot be reached."), QMessageBox::Ok, report);
    if (alertOpen)
        alert->open();
    // The server answers: the window connects by itself, the alert open or not,
    // and lists what it holds once nothing is in the way.
    if (atLimit)
        admin(QStringLiteral("ALTER ROLE %1 CONNECTION LIMIT -1").arg(role));
    else
        setConnection(good);
    QTRY_VERIFY_WITH_TIMEOUT(!serverStatus(report)->isVisible(), 10000);
    // The alert is deleted before the rows are counted, so listing may wait until nothing covers
    // the window. At least the 2 rows that writeData wrote for this customer must appear.
    alert.reset();
    QTRY_VERIFY_WITH_TIMEOUT(column(report->grid(), GridModel::Item).size() >= 2, 10000);
    if (atLimit) {
        // The program is closed first, so none of its sessions still use the role. DROP OWNED BY
        // removes what the role owns, and only then can DROP ROLE succeed.
        app.reset();
        admin(QStringLiteral("DROP OWNED BY %1; DROP ROLE %1").arg(role));
    }
}

QTEST_MAIN(TestServerWindow)
#include "tst_serverwindow.moc"
