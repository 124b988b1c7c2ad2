// The main window on a team's server folder whose opportunities have owners,
// as the administrator sets it up with the roles script: two members, Alice
// and Bob, and a manager, in an owned folder. The list offers the Owner
// column, the editor names the owner and who else has it open, a manager
// hands an opportunity from one member's list to the other's, and a save of
// another's opportunity says whose it is. The Owner column's absence on a
// folder of files needs no server.
#include "fixtures.h"
#include "windowfixture.h"

#include <common/daynumber.h>
#include <editor/editorpanel.h>
#include <list/filterframe.h>
#include <list/gridmodel.h>
#include <list/gridview.h>
#include <output/csvfile.h>
#include <store/server/serverconfig.h>

#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <libpq-fe.h>

#include <map>

using namespace WindowFixture;

class TestTeamWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { isolate(m_config.path()); }
    void init();
    void cleanup();

    void ownerColumnOnlyWhereThereAreOwners_data();
    void ownerColumnOnlyWhereThereAreOwners();
    void anothersOpportunityIsRefusedWithItsOwner_data();
    void anothersOpportunityIsRefusedWithItsOwner();
    void colleaguesWithTheOpportunityOpenAreShown();
    void handOverMovesItFromOneListToTheOther_data();
    void handOverMovesItFromOneListToTheOther();

private:
    // The one case that needs no server.
    static constexpr const char *FilesTag = "folder of files";
    enum Who { Alice, Bob, Manager };
    QString role(Who who) const
    {
        static const char *const names[] = {"_alice", "_bob", "_manager"};
        return m_schema + QLatin1String(names[who]);
    }
    QString team() const { return m_schema + QStringLiteral("_team"); }
    void setUpTeam();
    // Runs SQL as the server's administrator; empty, or the error.
    QString admin(const QString &statement);
    // A program of `who`'s on the team's folder: its own connection.
    std::unique_ptr<OpportunityFile> fileOf(Who who);
    std::unique_ptr<Running> windowOf(Who who);
    static void listAllDates(Report *report);
    // The grid row that shows the opportunity with `item`; 0 when none does.
    static int rowOf(Report *report, const QString &item);

    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_admin;
    std::map<Who, std::unique_ptr<QTemporaryDir>> m_folders;
    QString m_schema;
};

void TestTeamWindow::init()
{
    clearSettings();
    m_admin = std::make_unique<QTemporaryDir>();
    if (qstrcmp(QTest::currentDataTag(), FilesTag) == 0)
        return;
    if (!Fixtures::onServer())
        QSKIP("no test server (QUILLMARK_TEST_SERVER_FILE)");
    setUpTeam();
}

QString TestTeamWindow::admin(const QString &statement)
{
    PGconn *conn = PQconnectdb(Fixtures::serverConnection().toUtf8().constData());
    PQsetNoticeProcessor(
        conn, [](void *, const char *) {}, nullptr);
    PGresult *result = PQexec(conn, statement.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    const QString error = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK
                              ? QString()
                              : QString::fromUtf8(PQresultErrorMessage(result));
    PQclear(result);
    PQfinish(conn);
    return error;
}

// The administrator's steps: the tables, the roles script, the login roles,
// one folder per member, the folder made owned. Alice owns Boat and Anchor,
// Bob owns Sail; all are Smith's.
void TestTeamWindow::setUpTeam()
{
    Fixtures::useServerIfAsked(m_admin->path());
    m_schema =
        QSettings(QDir(m_admin->path()).filePath(ServerConfig::fileName()), QSettings::IniFormat)
            .value(QStringLiteral("Server/schema"))
            .toString();
    Fixtures::writePhoneBook(m_admin->path(), {{"0000000001", "Smith", "Acme", "", "John"}});
    OpportunityFile tables;
    QCOMPARE(tables.open(QDir(m_admin->path()).filePath(OpportunityFile::fileName())).result,
             int(Vmx::Ok));
    QVERIFY(tables.hasOwners());
    QString psql = QStandardPaths::findExecutable(QStringLiteral("psql"));
    if (psql.isEmpty())
        psql = QStringLiteral("/usr/lib/postgresql/15/bin/psql");
    QProcess script;
    script.start(psql, {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"),
                        Fixtures::serverConnection(), QStringLiteral("-v"),
                        QStringLiteral("schema=") + m_schema, QStringLiteral("-v"),
                        QStringLiteral("team=") + team(), QStringLiteral("-f"),
                        QStringLiteral(ROLES_SQL)});
    QVERIFY(script.waitForFinished(30000));
    QVERIFY2(script.exitCode() == 0, script.readAllStandardError().constData());
    QCOMPARE(
        admin(QStringLiteral(
                  "CREATE ROLE %1 LOGIN IN ROLE %4_write; CREATE ROLE %2 LOGIN IN ROLE %4_write; "
                  "CREATE ROLE %3 LOGIN IN ROLE %4_manage")
                  .arg(role(Alice), role(Bob), role(Manager), team())),
        QString());
    for (Who who : {Alice, Bob, Manager}) {
        m_folders[who] = std::make_unique<QTemporaryDir>();
        QSettings conf(QDir(m_folders[who]->path()).filePath(ServerConfig::fileName()),
                       QSettings::IniFormat);
        conf.setValue(QStringLiteral("Server/connection"),
                      Fixtures::serverConnection() + QStringLiteral(" user=") + role(who));
        conf.setValue(QStringLiteral("Server/schema"), m_schema);
    }
    RecordFile sharing;
    QCOMPARE(sharing.open(QDir(m_admin->path()).filePath(OpportunityFile::fileName()),
                          Vmx::ModeReadWrite, OpportunityFile::layoutTemplate()),
             int(Vmx::Ok));
    QCOMPARE(sharing.setSharing(true, team()), int(Vmx::Ok));
    struct Made {
        Who who;
        const char *key, *item;
    };
    for (const Made &made :
         {Made{Alice, " 1", "Boat"}, Made{Alice, " 2", "Anchor"}, Made{Bob, " 3", "Sail"}}) {
        std::unique_ptr<OpportunityFile> file = fileOf(made.who);
        QCOMPARE(file->put(QLatin1String(made.key),
                           Fixtures::opportunity(QStringLiteral("0000000001"),
                                                 QStringLiteral("Misc"), QLatin1String(made.item),
                                                 DayNumber::fromDate(QDate(Year, 4, 1)))),
                 int(Vmx::Ok));
    }
}

void TestTeamWindow::cleanup()
{
    m_folders.clear();
    m_admin.reset();
    if (m_schema.isEmpty())
        return;
    admin(QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(m_schema));
    for (const QString &name :
         {role(Alice), role(Bob), role(Manager), team() + QStringLiteral("_manage"),
          team() + QStringLiteral("_write"), team() + QStringLiteral("_read")})
        admin(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('quillmark-server-roles')); DROP OWNED BY %1; DROP ROLE %1").arg(name));
    m_schema.clear();
}

std::unique_ptr<OpportunityFile> TestTeamWindow::fileOf(Who who)
{
    auto file = std::make_unique<OpportunityFile>();
    const OpportunityFile::OpenResult opened =
        file->open(QDir(m_folders.at(who)->path()).filePath(OpportunityFile::fileName()));
    if (opened.result != Vmx::Ok)
        qWarning("%s", qPrintable(opened.errorText));
    return file;
}

std::unique_ptr<Running> TestTeamWindow::windowOf(Who who)
{
    std::unique_ptr<Running> app =
        start(m_folders.at(who)->path() + QStringLiteral("|0000000001||"));
    listAllDates(app->report.get());
    return app;
}

void TestTeamWindow::listAllDates(Report *report)
{
    report->filterFrame()->dateOption(ListFilter::AllDates)->click();
}

int TestTeamWindow::rowOf(Report *report, const QString &item)
{
    const int at = int(column(report->grid(), GridModel::Item).indexOf(item));
    return at < 0 ? 0 : at + 1;
}

void TestTeamWindow::ownerColumnOnlyWhereThereAreOwners_data()
{
    QTest::addColumn<bool>("team");
    QTest::newRow(FilesTag) << false;
    QTest::newRow("team's server folder") << true;
}

// Offered by the Columns menu only where there are owners, and hidden at
// first: the list looks as before. Shown, the outputs list it too.
void TestTeamWindow::ownerColumnOnlyWhereThereAreOwners()
{
    QFETCH(bool, team);
    std::unique_ptr<Running> app;
    if (team) {
        app = windowOf(Alice);
    } else {
        writeData(m_admin->path());
        app = start(m_admin->path() + QStringLiteral("|0000000001||"));
        listAllDates(app->report.get());
    }
    Report *report = app->report.get();
    GridModel *grid = report->grid();
    QAction *item = report->findChild<QAction *>(QStringLiteral("mCol%1").arg(GridModel::Owner));
    QCOMPARE(item != nullptr, team);
    QCOMPARE(grid->columnCount(), team ? GridModel::MaxColumns : GridModel::ColumnCount);
    QVERIFY(grid->isColumnHidden(GridModel::Owner));
    QVERIFY(!CsvBytes(*grid).startsWith(
        "Customer/Prospect,Project Id,Status,Date,Item,Comments,Qty,Unit Price,"
        "Item Total,Owner\r\n"));
    if (!team)
        return;
    QVERIFY(!item->isChecked());
    item->trigger();
    QVERIFY(!report->gridView()->isColumnHidden(GridModel::Owner));
    // Alice sees her own two, each with her name.
    QCOMPARE(column(grid, GridModel::Owner), QStringList({role(Alice), role(Alice)}));
    const QList<QByteArray> lines = CsvBytes(*grid).split('\n');
    QCOMPARE(lines.value(0),
             QByteArray("Customer/Prospect,Project Id,Status,Date,Item,Comments,Qty,Unit Price,"
                        "Item Total,Owner\r"));
    QVERIFY2(lines.value(1).endsWith(',' + role(Alice).toUtf8() + '\r'),
             lines.value(1).constData());
}

void TestTeamWindow::anothersOpportunityIsRefusedWithItsOwner_data()
{
    QTest::addColumn<bool>("save"); // else a delete from the list
    QTest::newRow("save") << true;
    QTest::newRow("delete") << false;
}

// The manager hands Alice's Boat to Bob while her window still has it: her
// save or delete is refused with Bob's name, and what she typed stays.
void TestTeamWindow::anothersOpportunityIsRefusedWithItsOwner()
{
    QFETCH(bool, save);
    std::unique_ptr<Running> app = windowOf(Alice);
    Report *report = app->report.get();
    EditorPanel *editor = report->editor();
    report->gridView()->moveTo(rowOf(report, QStringLiteral("Boat")), GridModel::Item);
    if (save) {
        report->OpenEditorEdit();
        QVERIFY(editor->isOpen());
        QCOMPARE(editor->ownerLabel()->text(), QStringLiteral("Owner: %1").arg(role(Alice)));
        QCOMPARE(editor->ownerLabel()->accessibleName(), editor->ownerLabel()->text());
        QVERIFY(editor->handOverButton()->isHidden()); // a member's, not a manager's
        editor->comment()->setText(QStringLiteral("typed by Alice"));
    }
    QCOMPARE(fileOf(Manager)->handOver(QStringLiteral(" 1"), role(Bob)), int(Vmx::Ok));
    if (save)
        editor->SaveOpportunity();
    else
        report->DeleteSelected();
    QCOMPARE(
        app->prompts.messages.last(),
        QStringLiteral("You may not change this opportunity: it belongs to %1").arg(role(Bob)));
    if (save) {
        QVERIFY(editor->isOpen());
        QCOMPARE(editor->comment()->text(), QStringLiteral("typed by Alice"));
        QCOMPARE(editor->ownerLabel()->text(), QStringLiteral("Owner: %1").arg(role(Bob)));
    }
    OpportunityRecord stored;
    QVERIFY(fileOf(Bob)->read(QStringLiteral(" 1"), stored));
    QCOMPARE(stored.commentText, QString());
}

// Alice's window and the manager's program have Anchor open: each is told
// of the other, and the notice goes when the manager closes it.
void TestTeamWindow::colleaguesWithTheOpportunityOpenAreShown()
{
    std::unique_ptr<Running> app = windowOf(Alice);
    Report *report = app->report.get();
    EditorPanel *editor = report->editor();
    QLabel *notice = editor->presenceNotice();
    report->gridView()->moveTo(rowOf(report, QStringLiteral("Anchor")), GridModel::Item);
    report->OpenEditorEdit();
    QVERIFY(editor->isOpen());
    QVERIFY(notice->isHidden());

    std::unique_ptr<OpportunityFile> manager = fileOf(Manager);
    QList<Presence> others;
    QCOMPARE(manager->othersWithOpen(QStringLiteral(" 2"), others), int(Vmx::Ok));
    QCOMPARE(others.size(), 1);
    QCOMPARE(others.first().who, role(Alice));
    QCOMPARE(manager->setOpenRecord(QStringLiteral(" 2")), int(Vmx::Ok));
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 3000);
    QVERIFY2(notice->text().startsWith(QStringLiteral("Also open by %1 since ").arg(role(Manager))),
             qPrintable(notice->text()));
    // Heard by a screen reader as an alert, by its text.
    QAccessibleInterface *told = QAccessible::queryAccessibleInterface(notice);
    QCOMPARE(told->role(), QAccessible::AlertMessage);
    QCOMPARE(told->text(QAccessible::Name), notice->text());

    QCOMPARE(manager->setOpenRecord(QString()), int(Vmx::Ok));
    QTRY_VERIFY_WITH_TIMEOUT(notice->isHidden(), 3000);
    // Closed in the window: the manager no longer sees Alice there.
    editor->CloseEditor();
    QCOMPARE(manager->othersWithOpen(QStringLiteral(" 2"), others), int(Vmx::Ok));
    QCOMPARE(others.size(), 0);
}

void TestTeamWindow::handOverMovesItFromOneListToTheOther_data()
{
    QTest::addColumn<bool>("fromEditor"); // else Edit > Hand Over on the list's row
    QTest::newRow("editor") << true;
    QTest::newRow("Edit menu") << false;
}

// The manager gives Alice's Boat to Bob: it leaves Alice's list and comes
// into Bob's by itself, and the manager's list names Bob as its owner.
void TestTeamWindow::handOverMovesItFromOneListToTheOther()
{
    QFETCH(bool, fromEditor);
    std::unique_ptr<Running> alice = windowOf(Alice);
    std::unique_ptr<Running> bob = windowOf(Bob);
    std::unique_ptr<Running> manager = windowOf(Manager);
    Report *report = manager->report.get();
    QCOMPARE(column(report->grid(), GridModel::Item).size(), 3);
    QVERIFY(!column(bob->report->grid(), GridModel::Item).contains(QStringLiteral("Boat")));
    report->findChild<QAction *>(QStringLiteral("mCol%1").arg(GridModel::Owner))->trigger();
    report->gridView()->moveTo(rowOf(report, QStringLiteral("Boat")), GridModel::Item);
    manager->prompts.itemAnswer = role(Bob);
    if (fromEditor) {
        report->OpenEditorEdit();
        EditorPanel *editor = report->editor();
        QVERIFY(editor->handOverButton()->isVisible());
        editor->handOverButton()->click();
        QCOMPARE(editor->ownerLabel()->text(), QStringLiteral("Owner: %1").arg(role(Bob)));
        editor->CloseEditor();
    } else {
        report->HandOverSelected();
    }
    // Offered every member but the one who has it.
    QCOMPARE(manager->prompts.itemLists.size(), 1);
    QVERIFY(!manager->prompts.itemLists.first().contains(role(Alice)));
    QVERIFY(manager->prompts.itemLists.first().contains(role(Bob)));
    QTRY_VERIFY_WITH_TIMEOUT(
        !column(alice->report->grid(), GridModel::Item).contains(QStringLiteral("Boat")), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(
        column(bob->report->grid(), GridModel::Item).contains(QStringLiteral("Boat")), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(
        report->grid()->cellText(rowOf(report, QStringLiteral("Boat")), GridModel::Owner),
        role(Bob), 3000);
    for (Running *app : {alice.get(), bob.get(), manager.get()})
        QCOMPARE(app->prompts.messages.size(), int(app == manager.get()));
}

QTEST_MAIN(TestTeamWindow)
#include "tst_teamwindow.moc"
