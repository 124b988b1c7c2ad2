// The main window on a server folder read through its local mirror: with
// the server away it lists what it last saw, takes saves and says they wait;
// they reach the server when it is back; a server that never answers leaves
// the window working.
#include "fixtures.h"
#include "windowfixture.h"

#include <common/daynumber.h>
#include <editor/editorpanel.h>
#include <editor/outboxdialog.h>
#include <list/filterframe.h>
#include <list/gridview.h>
#include <list/gridmodel.h>
#include <store/history.h>
#include <store/mirror/mirrorstore.h>
#include <store/server/serverconfig.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QElapsedTimer>

#include <libpq-fe.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace WindowFixture;

class TestMirrorWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        isolate(m_config.path());
        VmxUseMirrors(true);
    }
    void init();
    void cleanup();

    void awayServerListsTheMirrorAndSavesWait();
    void serverThatNeverAnswersLeavesTheWindowWorking();
    void serverStoppedUnderTheWindowLeavesTheEditorWorking();

private:
    QString link() const { return QDir(m_cache->path()).filePath(QStringLiteral("server")); }
    void pointAt(const QString &folder)
    {
        QFile::remove(link());
        if (!folder.isEmpty())
            QVERIFY(QFile::link(folder, link()));
    }
    QString serverText(Report *report) const
    {
        return report->statusBar()->findChild<QLabel *>(QStringLiteral("ServerStatus"))->text();
    }
    // A first start with the server there: the mirror is made, then the window closes.
    void firstStartOnline();

    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<QTemporaryDir> m_cache;
    QString m_schema;
    QString m_socketFolder;
};

void TestMirrorWindow::init()
{
    if (!Fixtures::onServer())
        QSKIP("no test server (QUILLMARK_TEST_SERVER_FILE)");
    clearSettings();
    m_data = std::make_unique<QTemporaryDir>();
    m_cache = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CACHE_HOME", QDir(m_cache->path()).filePath(QStringLiteral("cache")).toUtf8());
    Fixtures::useServerIfAsked(m_data->path());
    const QString conf = QDir(m_data->path()).filePath(ServerConfig::fileName());
    m_schema = QSettings(conf, QSettings::IniFormat).value(QStringLiteral("Server/schema")).toString();
    // The window reaches the server through a link the test takes away.
    const QString connection = Fixtures::serverConnection();
    m_socketFolder = connection.section(QStringLiteral("host="), 1).section(u' ', 0, 0);
    QString through = connection;
    through.replace(QStringLiteral("host=") + m_socketFolder, QStringLiteral("host=") + link());
    QSettings(conf, QSettings::IniFormat)
        .setValue(QStringLiteral("Server/connection"), through + QStringLiteral(" application_name=") + m_schema);
    pointAt(m_socketFolder);
    VmxUseMirrors(false);
    writeData(m_data->path());
    VmxUseMirrors(true);
}

void TestMirrorWindow::cleanup()
{
    m_data.reset();
    m_cache.reset();
}

void TestMirrorWindow::firstStartOnline()
{
    std::unique_ptr<Running> app = start(m_data->path() + QStringLiteral("|0000000001||"));
    app->report->filterFrame()->dateOption(ListFilter::AllDates)->click();
    // The first start copies the server's records, then lists them.
    QTRY_VERIFY_WITH_TIMEOUT(serverText(app->report.get()) == QLatin1String("Online."), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(column(app->report->grid(), GridModel::Item).size(), 4, 10000);
}

void TestMirrorWindow::awayServerListsTheMirrorAndSavesWait()
{
    firstStartOnline();
    if (QTest::currentTestFailed())
        return;

    pointAt(QString());
    std::unique_ptr<Running> app = start(m_data->path() + QStringLiteral("|0000000001||"));
    Report *report = app->report.get();
    report->filterFrame()->dateOption(ListFilter::AllDates)->click();
    // Listed at once from the mirror, and said to be offline.
    QCOMPARE(column(report->grid(), GridModel::Item).size(), 4);
    QTRY_VERIFY_WITH_TIMEOUT(serverText(report).startsWith(QLatin1String("Offline")), 10000);
    auto *waitingButton = report->statusBar()->findChild<QToolButton *>(QStringLiteral("WaitingChanges"));
    QVERIFY(waitingButton);
    QVERIFY(!waitingButton->isVisible());

    // A save while away: in the list at once, and said to wait.
    OpportunityFile &file = app->session.files.opportunities;
    QString key;
    QCOMPARE(file.add(Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("Misc"), QStringLiteral("Lifebuoy"),
                                            DayNumber::fromDate(QDate(Year, 3, 20))),
                      key),
             int(Vmx::Ok));
    QTRY_VERIFY(column(report->grid(), GridModel::Item).contains(QStringLiteral("Lifebuoy")));
    QTRY_VERIFY(serverText(report).contains(QLatin1String("1 change(s) wait")));
    QVERIFY(waitingButton->isVisible());
    {
        // Each waiting change is named by its customer and item, as the list names them.
        OutboxDialog waiting(file.mirror(), [](const QString &customer) {
            return customer == QLatin1String("0000000001") ? QStringLiteral("Customer One") : QString();
        });
        auto *list = waiting.findChild<QTreeWidget *>(QStringLiteral("WaitingChanges"));
        QVERIFY(list);
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("Customer One: Lifebuoy"));
    }

    pointAt(m_socketFolder);
    QTRY_VERIFY_WITH_TIMEOUT(serverText(report) == QLatin1String("Online."), 15000);
    QVERIFY(!waitingButton->isVisible());
    VmxUseMirrors(false);
    OpportunityFile colleague;
    QCOMPARE(colleague.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
    VmxUseMirrors(true);
    OpportunityRecord stored;
    QVERIFY(colleague.read(key, stored));
    QCOMPARE(stored.itemSold, QStringLiteral("Lifebuoy"));
    QCOMPARE(app->prompts.messages.size(), 0);
}

void TestMirrorWindow::serverThatNeverAnswersLeavesTheWindowWorking()
{
    firstStartOnline();
    if (QTest::currentTestFailed())
        return;
    // A socket that takes connections and never says a word.
    QTemporaryDir stalled;
    const int silent = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(QDir(stalled.path()).filePath(QStringLiteral(".s.PGSQL.5432")));
    QVERIFY(size_t(socketPath.size()) < sizeof address.sun_path);
    memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    QCOMPARE(bind(silent, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    QCOMPARE(listen(silent, 8), 0);
    pointAt(stalled.path());

    std::unique_ptr<Running> app = start(m_data->path() + QStringLiteral("|0000000001||"));
    Report *report = app->report.get();
    report->filterFrame()->dateOption(ListFilter::AllDates)->click();
    QCOMPARE(column(report->grid(), GridModel::Item).size(), 4);
    // Keys typed into the search box narrow the list while the server says nothing.
    auto *search = report->findChild<QLineEdit *>(QStringLiteral("QuickSearch"));
    QVERIFY(search);
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("zzz-nothing"));
    QCOMPARE(search->text(), QStringLiteral("zzz-nothing"));
    QTRY_COMPARE(column(report->grid(), GridModel::Item).size(), 0);
    QVERIFY(!serverText(report).startsWith(QLatin1String("Online")));

    app.reset();
    ::close(silent);
}

// The server's processes serving this window stop answering (SIGSTOP) while
// it is online: an opportunity is opened, typed into and saved all the same,
// and the save reaches the server once they go on.
void TestMirrorWindow::serverStoppedUnderTheWindowLeavesTheEditorWorking()
{
    firstStartOnline();
    if (QTest::currentTestFailed())
        return;
    std::unique_ptr<Running> app = start(m_data->path() + QStringLiteral("|0000000001||"));
    Report *report = app->report.get();
    report->filterFrame()->dateOption(ListFilter::AllDates)->click();
    QTRY_VERIFY_WITH_TIMEOUT(serverText(report) == QLatin1String("Online."), 15000);
    // Opened once while the server answers: every connection the window makes is made.
    report->gridView()->moveTo(1, GridModel::Item);
    report->OpenEditorEdit();
    QVERIFY(report->editor()->isOpen());
    QTest::qWait(1500);
    report->editor()->CloseEditor();
    const QString key = report->grid()->cellText(1, GridModel::RecordRef).section(u'|', 0, 0);
    QList<HistoryEntry> entries;
    QCOMPARE(app->session.files.opportunities.history(key, entries), int(Vmx::Ok));
    QTest::qWait(500);

    // Only this test's connections (named by its schema): other tests share the server.
    QList<int> stopped;
    PGconn *admin = PQconnectdb(Fixtures::serverConnection().toUtf8().constData());
    PGresult *pids = PQexecParams(admin, "SELECT pid FROM pg_stat_activity WHERE application_name = $1", 1, nullptr,
                                  QList<const char *>{m_schema.toUtf8().constData()}.constData(), nullptr, nullptr, 0);
    for (int row = 0; row < PQntuples(pids); ++row)
        stopped.append(QByteArray(PQgetvalue(pids, row, 0)).toInt());
    PQclear(pids);
    PQfinish(admin);
    QVERIFY(!stopped.isEmpty());
    for (int pid : std::as_const(stopped))
        QCOMPARE(::kill(pid, SIGSTOP), 0);
    auto goOn = qScopeGuard([&] {
        for (int pid : std::as_const(stopped))
            ::kill(pid, SIGCONT);
    });

    report->gridView()->moveTo(1, GridModel::Item);
    report->OpenEditorEdit();
    EditorPanel *editor = report->editor();
    QVERIFY(editor->isOpen());
    const QString typed = QStringLiteral("typed while the server stood still");
    editor->comment()->setFocus();
    editor->comment()->selectAll();
    QTest::keyClicks(editor->comment(), typed);
    editor->SaveOpportunity();
    QVERIFY(!editor->isOpen());
    QTRY_VERIFY(column(report->grid(), GridModel::Comments).contains(typed));
    QCOMPARE(app->session.files.opportunities.mirror()->status().waiting, 1);

    // What only the server can answer (a record's history) is asked on a
    // thread of its own: the window's timers go on while it waits, and it
    // hears that the server did not answer.
    MirrorStore::setServerWait(1500);
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(50);
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(app->session.files.opportunities.history(key, entries), int(Vmx::Unreachable));
    QVERIFY2(app->session.files.opportunities.errorText().contains(QLatin1String("did not answer")),
             qPrintable(app->session.files.opportunities.errorText()));
    QVERIFY(waited.elapsed() < 5000);
    QVERIFY(ticks >= 10);
    MirrorStore::setServerWait(20000);

    goOn.dismiss();
    for (int pid : std::as_const(stopped))
        ::kill(pid, SIGCONT);
    QTRY_COMPARE_WITH_TIMEOUT(app->session.files.opportunities.mirror()->status().waiting, 0, 20000);
    VmxUseMirrors(false);
    OpportunityFile colleague;
    QCOMPARE(colleague.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
    VmxUseMirrors(true);
    QStringList comments;
    colleague.scanAll([&](const QString &, const OpportunityRecord &record) { comments << record.commentText; });
    QVERIFY(comments.contains(typed));
}

QTEST_MAIN(TestMirrorWindow)
#include "tst_mirrorwindow.moc"
