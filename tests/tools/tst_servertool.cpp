// quillmark-server: making a server folder's tables, copying a local data
// folder onto the server all or nothing, and back into new local files.
// The tests that need a database server run when QUILLMARK_TEST_SERVER_FILE
// names the file holding its connection string (the pg_server fixture).
#include "fixtures.h"
#include "servertoolfixtures.h"

#include <store/server/serverconfig.h>

#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace ServerToolFixtures;

namespace {

// Runs the built quillmark-server binary, whose path comes from the build define SERVER_TOOL, with
// the given arguments. The size limit and the killed flag are passed unchanged to runProgram. Only
// failedPullLeavesNoFile sets them, to make a pull fail part way.
Run runTool(const QStringList &arguments, qint64 fileSizeLimit = 0, bool killed = false)
{
    return runProgram(QStringLiteral(SERVER_TOOL), arguments, fileSizeLimit, killed);
}

} // namespace

// Each test slot gets a fresh temporary directory from init, and every folder it uses is built
// with path() inside that directory. Tests that touch the database call NEED_SERVER first, then
// serverFolder for a schema with a random name. cleanup drops every schema and role the test
// recorded, so runs sharing one server do not see each other's tables.
class TestServerTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    // Without a server.
    void helpAndVersion();
    void wrongCommandLines_data();
    void wrongCommandLines();
    void folderWithoutServerIsRefused_data();
    void folderWithoutServerIsRefused();
    void pullRefusesAFolderWithFiles_data();
    void pullRefusesAFolderWithFiles();
    void messagesNeverShowAPassword_data();
    void messagesNeverShowAPassword();

    // Against the server.
    void createMakesBothTablesOnce();
    void pushThenPullGivesTheSameRecords();
    void pushIntoTablesWithRecordsNeedsMerge_data();
    void pushIntoTablesWithRecordsNeedsMerge();
    void mergingPushAgainstThePull_data();
    void mergingPushAgainstThePull();
    void failedPushLeavesTheServerAsItWas_data();
    void failedPushLeavesTheServerAsItWas();
    void failedPullLeavesNoFile_data();
    void failedPullLeavesNoFile();
    void longCopiesReportProgress();
    void administratorsRolesReadAndWrite();
    void ownedFolderAndImportsForAMember();

private:
    // The roles script for a team on `schema`, then one login role per
    // suffix in the team's role of that suffix ("_write": a member); each
    // login role's name is the schema's with its suffix.
    void makeTeam(const QString &schema, const QString &team, const QStringList &suffixes);
    QString path(const QString &name) const { return QDir(m_dir->path()).filePath(name); }
    // Skips the test without a server; else the connection string.
    bool needServer();
    // A server folder on a schema of its own.
    QString serverFolder(const QString &name);
    Run psql(const QString &sql);
    Run psql(const QStringList &arguments);

    // Kept in an optional so that init can make a new directory for each test and cleanup can
    // delete it, with everything written into it, through reset.
    std::optional<QTemporaryDir> m_dir;
    // Read by needServer from the file named in QUILLMARK_TEST_SERVER_FILE. psql and every server
    // folder's configuration use it, and some tests append " user=…" to it to log in as another
    // role.
    QString m_connection;
    // Schemas made by serverFolder, dropped in cleanup. The last entry is the schema of the most
    // recent serverFolder call, which several tests read with constLast.
    QStringList m_schemas;
    // Roles for cleanup to drop. makeTeam and administratorsRolesReadAndWrite fill it, with the
    // login roles listed before the team's group roles.
    QStringList m_roles;
};

void TestServerTool::init()
{
    // emplace destroys any directory left from before and makes a new, empty one for this test.
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    // Both lists are cleared per test so cleanup drops only what this test made. A test skipped
    // without a server leaves them empty, and cleanup then sends nothing.
    m_schemas.clear();
    m_roles.clear();
}

void TestServerTool::cleanup()
{
    // psql results are not checked here, so a failed drop does not fail the test. Schemas go
    // first, and CASCADE takes their tables and functions with them, before the roles that may own
    // objects. Each role's DROP OWNED and DROP ROLE are sent in one psql -c string, so they run as
    // one transaction. The pg_advisory_xact_lock on a fixed key is held until that transaction
    // ends, so concurrent runs sharing the server drop their roles one at a time.
    for (const QString &schema : std::as_const(m_schemas))
        psql(QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(schema));
    // Roles belong to the whole server: they go once nothing refers to them.
    for (const QString &role : std::as_const(m_roles))
        psql(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('quillmark-server-roles')); DROP OWNED BY \"%1\"; DROP ROLE \"%1\"").arg(role));
    // Resetting the optional deletes the temporary directory and every folder the test wrote into
    // it.
    m_dir.reset();
}

bool TestServerTool::needServer()
{
    // Returns false, leaving m_connection as it was, when the variable is unset. A file whose
    // trimmed content is empty also gives false.
    const QString file = qEnvironmentVariable("QUILLMARK_TEST_SERVER_FILE");
    if (file.isEmpty())
        return false;
    m_connection = QString::fromUtf8(Fixtures::readAll(file)).trimmed();
    return !m_connection.isEmpty();
}

// An unset variable means skip. A set variable with no usable connection string makes the test
// fail, so a misconfigured server run is not silently passed over. needServer rereads the file in
// each test.
#define NEED_SERVER()                                                                              \
    do {                                                                                           \
        if (qEnvironmentVariableIsEmpty("QUILLMARK_TEST_SERVER_FILE"))                             \
            QSKIP("no database server in this run (QUILLMARK_TEST_SERVER_FILE is not set)");       \
        QVERIFY2(needServer(), "the server's connection file is empty or missing");                \
    } while (false)

QString TestServerTool::serverFolder(const QString &name)
{
    // The 64 random bits are written as 16 hex digits, zero-padded: a value of 255 gives
    // "t_00000000000000ff". The random name keeps tests apart that share one server.
    const QString schema =
        QStringLiteral("t_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QChar(u'0'));
    // The schema is recorded before anything is made, so cleanup drops it even if the test fails
    // later. DROP SCHEMA IF EXISTS copes with a schema the tool never created.
    m_schemas.append(schema);
    const QString folder = path(name);
    // Only the configuration file is written here; the server gets no tables until a create or
    // push runs against the folder.
    writeServerConfig(folder, m_connection, schema);
    return folder;
}

Run TestServerTool::psql(const QString &sql)
{
    // Sends one SQL string with -c. Several statements separated by semicolons run together in it.
    return psql(QStringList{QStringLiteral("-c"), sql});
}

Run TestServerTool::psql(const QStringList &arguments)
{
    // Falls back to a fixed installation path when psql is not found on PATH.
    QString program = QStandardPaths::findExecutable(QStringLiteral("psql"));
    if (program.isEmpty())
        program = QStringLiteral("/usr/lib/postgresql/15/bin/psql");
    // -X skips the user's psqlrc and -q keeps success messages quiet. ON_ERROR_STOP=1 makes psql
    // exit nonzero at the first failing statement, so callers can rely on exitCode. The connection
    // string goes in through -d.
    const QStringList common{QStringLiteral("-X"), QStringLiteral("-q"),
                             QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                             QStringLiteral("-d"), m_connection};
    // The common options come first, and a caller's -v variables, -f script or -c string follow
    // them.
    return runProgram(program, common + arguments);
}

void TestServerTool::helpAndVersion()
{
    // Help must list the usage of the three data commands, exit 0 and write nothing to stderr.
    const Run help = runTool({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    for (const char *command :
         {"create FOLDER", "push LOCAL_DIR FOLDER [--merge [--skip-conflicts]]", "pull FOLDER LOCAL_DIR"})
        QVERIFY2(help.out.contains(QLatin1String(command)), command);
    QVERIFY(help.err.isEmpty());
    const Run version = runTool({QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    // QUILLMARK_VERSION is a build define pasted into the literal, so the printed line must match
    // the build exactly, newline included.
    QCOMPARE(version.out, QStringLiteral("quillmark-server " QUILLMARK_VERSION "\n"));
}

void TestServerTool::wrongCommandLines_data()
{
    // Each row is a command line the tool must reject as malformed. "x", "y" and "z" need not
    // exist.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("unknown command") << QStringList{QStringLiteral("drop"), QStringLiteral("x")};
    QTest::newRow("create without folder") << QStringList{QStringLiteral("create")};
    QTest::newRow("push with one folder")
        << QStringList{QStringLiteral("push"), QStringLiteral("x")};
    QTest::newRow("pull with three folders") << QStringList{
        QStringLiteral("pull"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
    QTest::newRow("merge on pull") << QStringList{QStringLiteral("pull"), QStringLiteral("x"),
                                                  QStringLiteral("y"), QStringLiteral("--merge")};
    QTest::newRow("merge twice") << QStringList{QStringLiteral("push"), QStringLiteral("x"),
                                                QStringLiteral("y"), QStringLiteral("--merge"),
                                                QStringLiteral("--merge")};
    QTest::newRow("conflicts skipped without merge")
        << QStringList{QStringLiteral("push"), QStringLiteral("x"), QStringLiteral("y"),
                       QStringLiteral("--skip-conflicts")};
    QTest::newRow("conflicts skipped on pull") << QStringList{QStringLiteral("pull"), QStringLiteral("x"),
                                                              QStringLiteral("y"), QStringLiteral("--skip-conflicts")};
    QTest::newRow("unknown option") << QStringList{QStringLiteral("push"), QStringLiteral("x"),
                                                   QStringLiteral("y"), QStringLiteral("--force")};
    QTest::newRow("owner without role") << QStringList{QStringLiteral("push"), QStringLiteral("x"),
                                                       QStringLiteral("y"), QStringLiteral("--owner")};
    QTest::newRow("sharing what") << QStringList{QStringLiteral("sharing"), QStringLiteral("x"),
                                                 QStringLiteral("open")};
    QTest::newRow("team on push") << QStringList{QStringLiteral("push"), QStringLiteral("x"), QStringLiteral("y"),
                                                 QStringLiteral("--team"), QStringLiteral("t")};
}

void TestServerTool::wrongCommandLines()
{
    QFETCH(QStringList, arguments);
    const Run run = runTool(arguments);
    // Exit code 2 marks a usage error, told apart from the exit 1 that other tests expect for
    // refused folders or server failures. stdout stays empty and stderr starts with the usage
    // text.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY(run.err.startsWith(QLatin1String("Usage:")));
}

void TestServerTool::folderWithoutServerIsRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    // message is a piece of text that must appear on stderr.
    QTest::addColumn<QString>("message");
    // "plain" is a local data folder, "server" names a server.
    QTest::newRow("create on a local folder")
        << QStringList{QStringLiteral("create"), QStringLiteral("plain")}
        << QStringLiteral("holds no quillmark-server.conf");
    QTest::newRow("push to a local folder")
        << QStringList{QStringLiteral("push"), QStringLiteral("plain"), QStringLiteral("plain")}
        << QStringLiteral("holds no quillmark-server.conf");
    QTest::newRow("push from a server folder")
        << QStringList{QStringLiteral("push"), QStringLiteral("server"), QStringLiteral("server")}
        << QStringLiteral("holds quillmark-server.conf: give a local data directory");
    QTest::newRow("pull from a local folder")
        << QStringList{QStringLiteral("pull"), QStringLiteral("plain"), QStringLiteral("new")}
        << QStringLiteral("holds no quillmark-server.conf");
    QTest::newRow("pull into a server folder")
        << QStringList{QStringLiteral("pull"), QStringLiteral("server"), QStringLiteral("server")}
        << QStringLiteral("holds quillmark-server.conf: give a local data directory");
    // Nothing in the test function writes "missing", so that name points at no folder at all.
    QTest::newRow("no such folder")
        << QStringList{QStringLiteral("create"), QStringLiteral("missing")}
        << QStringLiteral("there is no such folder");
}

void TestServerTool::folderWithoutServerIsRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // Both folders are made fresh for each row. The server folder's host cannot be reached, so a
    // row that tried to connect would fail with a message other than the one expected.
    writeLocal(path(QStringLiteral("plain")), sample());
    writeServerConfig(path(QStringLiteral("server")), QStringLiteral("host=/nonexistent port=5432"),
                      QStringLiteral("sales"));
    const Records before = readFolder(path(QStringLiteral("plain")));
    // Command words pass through unchanged. Every other argument is a folder name turned into a
    // path inside the temporary directory, so "plain" becomes that directory's "plain".
    QStringList arguments2;
    for (const QString &argument : std::as_const(arguments))
        arguments2.append(argument == u"create" || argument == u"push" || argument == u"pull"
                              ? argument
                              : path(argument));
    const Run run = runTool(arguments2);
    // Every refusal exits 1 with nothing on stdout. It must also leave the local records as they
    // were, create no "new" folder, and add nothing next to the server folder's configuration
    // file.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    const Records after = readFolder(path(QStringLiteral("plain")));
    QCOMPARE(after.opportunities, before.opportunities);
    QCOMPARE(after.phoneBook, before.phoneBook);
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("new"))));
    QCOMPARE(QDir(path(QStringLiteral("server")))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{ServerConfig::fileName()});
}

void TestServerTool::pullRefusesAFolderWithFiles_data()
{
    // present is the one data file placed in the target folder before the pull.
    QTest::addColumn<QString>("present");
    QTest::newRow("opportunities") << OpportunityFile::fileName();
    QTest::newRow("telephone book") << PhoneBook::fileName();
}

void TestServerTool::pullRefusesAFolderWithFiles()
{
    QFETCH(QString, present);
    // Refused before the server is asked: this server cannot be reached.
    writeServerConfig(path(QStringLiteral("server")), QStringLiteral("host=/nonexistent port=5432"),
                      QStringLiteral("sales"));
    // The target exists and holds a single file, with content that is not the program's format.
    const QString local = path(QStringLiteral("local"));
    QVERIFY(QDir().mkpath(local));
    const QByteArray content = "whatever the user keeps here";
    Fixtures::writeAll(QDir(local).filePath(present), content);
    // The pull must stop with exit 1 and name the file. The user's bytes in that file stay
    // untouched, and no other entry is added to the folder.
    const Run run = runTool({QStringLiteral("pull"), path(QStringLiteral("server")), local});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("holds \"%1\" already").arg(present)),
             qPrintable(run.err));
    QCOMPARE(Fixtures::readAll(QDir(local).filePath(present)), content);
    QCOMPARE(QDir(local).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{present});
}

void TestServerTool::messagesNeverShowAPassword_data()
{
    // Each row pairs a connection string carrying a password, in keyword or URI form, with a
    // command. Every row points at a host that does not exist.
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("command");
    QTest::newRow("keywords, create")
        << QStringLiteral("host=/nonexistent dbname=crm user=alice password=Secret123")
        << QStringLiteral("create");
    QTest::newRow("URI, pull") << QStringLiteral(
                                      "postgresql://alice:Secret123@/crm?host=/nonexistent")
                               << QStringLiteral("pull");
    QTest::newRow("URI, push") << QStringLiteral(
                                      "postgresql://alice:Secret123@/crm?host=/nonexistent")
                               << QStringLiteral("push");
}

void TestServerTool::messagesNeverShowAPassword()
{
    QFETCH(QString, connection);
    QFETCH(QString, command);
    const QString folder = path(QStringLiteral("team"));
    writeServerConfig(folder, connection, QStringLiteral("sales"));
    writeLocal(path(QStringLiteral("local")), sample());
    QStringList arguments{command};
    // Each command gets the folders it needs. create gets the server folder. push gets a local
    // folder, then the server folder. pull gets the server folder, then a local path that does not
    // exist yet.
    if (command == u"create")
        arguments << folder;
    else if (command == u"push")
        arguments << path(QStringLiteral("local")) << folder;
    else
        arguments << folder << path(QStringLiteral("back"));
    const Run run = runTool(arguments);
    // The connection fails, so the tool exits 1 with an error. Whichever form the connection
    // string used, neither stream may contain the password.
    QCOMPARE(run.exitCode, 1);
    QVERIFY(!run.err.isEmpty());
    QVERIFY2(!run.err.contains(QLatin1String("Secret123")) &&
                 !run.out.contains(QLatin1String("Secret123")),
             qPrintable(run.err));
}

void TestServerTool::createMakesBothTablesOnce()
{
    NEED_SERVER();
    const QString folder = serverFolder(QStringLiteral("team"));
    // The tool reports its two tables as "Quorrins" and "~phone.isd". A second create reports both
    // as there already and still exits 0, so create can be run again without harm.
    const Run first = runTool({QStringLiteral("create"), folder});
    QVERIFY2(first.exitCode == 0, qPrintable(first.err));
    QCOMPARE(first.out, QStringLiteral("\"Quorrins\": created\n\"~phone.isd\": created\n"));
    const Run second = runTool({QStringLiteral("create"), folder});
    QVERIFY2(second.exitCode == 0, qPrintable(second.err));
    QCOMPARE(second.out,
             QStringLiteral("\"Quorrins\": there already\n\"~phone.isd\": there already\n"));
    // The program opens them as its files, empty.
    OpportunityFile opportunities;
    // The program's own file classes open the names under the server folder, even though the
    // folder holds no such files, as checked below. The opportunity file must open for reading and
    // the telephone book must have no entries.
    QCOMPARE(opportunities.openForReading(QDir(folder).filePath(OpportunityFile::fileName())),
             int(Vmx::Ok));
    PhoneBook book;
    QCOMPARE(book.open(QDir(folder).filePath(PhoneBook::fileName())), int(Vmx::Ok));
    QVERIFY(book.entries().isEmpty());
    // Nothing but the configuration is in the folder.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{ServerConfig::fileName()});
}

void TestServerTool::pushThenPullGivesTheSameRecords()
{
    NEED_SERVER();
    const QString local = path(QStringLiteral("local"));
    // The listing is kept so the test can show, after the push, that the local folder was only
    // read.
    writeLocal(local, sample());
    const QStringList localFiles =
        QDir(local).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // No create is run here: the push into a fresh schema makes the tables itself.
    const QString folder = serverFolder(QStringLiteral("team"));

    const Run push = runTool({QStringLiteral("push"), local, folder});
    QVERIFY2(push.exitCode == 0, qPrintable(push.err));
    // The counts checked here show that sample() holds three opportunities and two telephone book
    // entries.
    QVERIFY2(push.out.contains(QLatin1String("\"Quorrins\": 3 records copied\n")),
             qPrintable(push.out));
    QVERIFY2(push.out.contains(QLatin1String("\"~phone.isd\": 2 records copied\n")),
             qPrintable(push.out));
    // The local folder was only read.
    QCOMPARE(QDir(local).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             localFiles);

    // readFolder on the server folder reads the records back from the server.
    const Records onServer = readFolder(folder);
    QCOMPARE(onServer.opportunities, sample().opportunities);
    QCOMPARE(onServer.phoneBook, sample().phoneBook);

    // Pulled into a folder that is not there yet.
    const QString back = path(QStringLiteral("offline/sales"));
    // The pull creates both "offline" and "offline/sales", and must bring back the same records.
    const Run pull = runTool({QStringLiteral("pull"), folder, back});
    QVERIFY2(pull.exitCode == 0, qPrintable(pull.err));
    QVERIFY2(pull.out.contains(QLatin1String("\"Quorrins\": 3 records copied\n")),
             qPrintable(pull.out));
    const Records pulled = readFolder(back);
    QCOMPARE(pulled.opportunities, sample().opportunities);
    QCOMPARE(pulled.phoneBook, sample().phoneBook);
    // Only the two data files end up in the pulled folder, with no configuration file and nothing
    // else.
    QCOMPARE(QDir(back).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{OpportunityFile::fileName(), PhoneBook::fileName()}));
}

void TestServerTool::pushIntoTablesWithRecordsNeedsMerge_data()
{
    // These flags choose which of the two tables hold records on the server before the local push.
    // Every row has at least one, so the plain push is always refused.
    QTest::addColumn<bool>("opportunitiesThere");
    QTest::addColumn<bool>("phoneBookThere");
    QTest::newRow("opportunities there") << true << false;
    QTest::newRow("telephone book there") << false << true;
    QTest::newRow("both there") << true << true;
}

void TestServerTool::pushIntoTablesWithRecordsNeedsMerge()
{
    QFETCH(bool, opportunitiesThere);
    QFETCH(bool, phoneBookThere);
    NEED_SERVER();
    const QString folder = serverFolder(QStringLiteral("team"));
    const Records local = sample();
    // The server holds a record under a key the local folder has too, in
    // another version, and one of its own.
    Records there;
    // changed has the key of the first local opportunity but a different item, so a merge has to
    // choose between the two versions.
    OpportunityRecord changed = local.opportunities[0].second;
    changed.itemSold = QStringLiteral("Changed on the server");
    // With the flag set, the server gets that changed record plus one under key "20230101000000",
    // which the local folder lacks.
    if (opportunitiesThere) {
        there.opportunities = {
            {local.opportunities[0].first, changed},
            {QStringLiteral("20230101000000"),
             opportunity(QStringLiteral("0000000009"), QStringLiteral("Old"), 100)}};
    }
    // The second telephone book entry, with its company renamed, is the one the server holds in
    // another version.
    PhoneBookRecord entry = local.phoneBook[1];
    entry.company = QStringLiteral("Renamed Ltd");
    if (phoneBookThere)
        there.phoneBook = {entry};
    // This first push goes into empty tables, so it needs no --merge even when one table stays
    // empty.
    writeLocal(path(QStringLiteral("first")), there);
    QCOMPARE(runTool({QStringLiteral("push"), path(QStringLiteral("first")), folder}).exitCode, 0);
    const Records before = readFolder(folder);

    writeLocal(path(QStringLiteral("local")), local);
    // A plain push is refused when either table holds records. The comparison with before shows
    // that the refusal copied nothing into either table.
    const Run refused = runTool({QStringLiteral("push"), path(QStringLiteral("local")), folder});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QLatin1String("holds records already; --merge adds to them")),
             qPrintable(refused.err));
    QVERIFY2(refused.err.contains(QLatin1String("Nothing was copied.")), qPrintable(refused.err));
    QVERIFY(refused.out.isEmpty());
    Records after = readFolder(folder);
    QCOMPARE(after.opportunities, before.opportunities);
    QCOMPARE(after.phoneBook, before.phoneBook);

    const Run merged = runTool(
        {QStringLiteral("push"), path(QStringLiteral("local")), folder, QStringLiteral("--merge")});
    QVERIFY2(merged.exitCode == 0, qPrintable(merged.err));
    // Keys the server held keep the server's record; the rest are added.
    Opportunities expectedOpportunities = there.opportunities;
    for (const auto &record : local.opportunities) {
        if (!opportunitiesThere || record.first != local.opportunities[0].first)
            expectedOpportunities.append(record);
    }
    std::sort(expectedOpportunities.begin(), expectedOpportunities.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    // The telephone book entries keep the local order; only the second is replaced by the server's
    // renamed version.
    QList<PhoneBookRecord> expectedBook = local.phoneBook;
    if (phoneBookThere)
        expectedBook[1] = entry;
    after = readFolder(folder);
    QCOMPARE(after.opportunities, expectedOpportunities);
    QCOMPARE(after.phoneBook, expectedBook);
    // The summary gives the count copied, the count kept and the kept keys. The telephone book
    // line says "1 record copied" because one of the two local entries is kept.
    if (opportunitiesThere) {
        QVERIFY2(merged.out.contains(
                     QStringLiteral("\"Quorrins\": 2 records copied, 1 kept as the server holds "
                                    "them (keys %1)")
                         .arg(local.opportunities[0].first)),
                 qPrintable(merged.out));
    }
    if (phoneBookThere) {
        QVERIFY2(merged.out.contains(
                     QStringLiteral("\"~phone.isd\": 1 record copied, 1 kept as the server holds "
                                    "them (keys %1)")
                         .arg(entry.key)),
                 qPrintable(merged.out));
    }
}

namespace {

// One opportunity's item and comment changed in a data folder (a server
// folder too): an empty text leaves the field, "-" as the item deletes the
// record, a key not there is added.
void changeRecord(const QString &folder, const QString &key, const QString &item, const QString &comment)
{
    // When both texts are empty, this side of the row leaves the record alone and the file is not
    // even opened.
    if (item.isEmpty() && comment.isEmpty())
        return;
    OpportunityFile file;
    // open accepts a server folder just as a local one, so the same helper edits the server
    // ("there") and the pulled copy ("here").
    QCOMPARE(file.open(QDir(folder).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
    if (item == u"-") {
        QCOMPARE(file.remove(key), int(Vmx::Ok));
        return;
    }
    // This default record matters only when read finds no such key. read's result is not checked,
    // so for a missing key this record keeps its defaults, the given texts are applied, and put
    // adds it.
    OpportunityRecord record = opportunity(QStringLiteral("0000000002"), QStringLiteral("New"), 0);
    file.read(key, record);
    if (!item.isEmpty())
        record.itemSold = item;
    if (!comment.isEmpty())
        record.commentText = comment;
    QCOMPARE(file.put(key, record), int(Vmx::Ok));
}

} // namespace

void TestServerTool::mergingPushAgainstThePull_data()
{
    // The first sample record, changed on the server ("there") and in the
    // pulled folder ("here") after the pull; "-" deletes it.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("itemThere");
    QTest::addColumn<QString>("commentThere");
    QTest::addColumn<QString>("itemHere");
    QTest::addColumn<QString>("commentHere");
    QTest::addColumn<bool>("skipConflicts");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("item"); // on the server afterwards; "-": gone
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("said"); // on stdout, or stderr when refused

    // The counts in said include one more change. The test function also edits sample record 2 in
    // the pulled folder, so "changed here only" reports 2 changed while "changed there only"
    // reports 1.
    const QString key = sample().opportunities[0].first;
    const QString none;
    QTest::newRow("changed here only") << key << none << none << "Mine" << none << false << 0 << "Mine" << none
                                       << "\"Quorrins\": 0 records added, 2 changed, 0 merged field by field, 0 deleted";
    QTest::newRow("changed there only") << key << "Theirs" << none << none << none << false << 0 << "Theirs" << none
                                        << "\"Quorrins\": 0 records added, 1 changed, 0 merged";
    QTest::newRow("both alike") << key << "Same" << none << "Same" << none << false << 0 << "Same" << none
                                << "\"Quorrins\": 0 records added, 1 changed, 0 merged";
    // When each side changed a different field, both changes are kept: the item from here and the
    // comment from the server.
    QTest::newRow("both, different fields") << key << none << "Their note" << "Mine" << none << false << 0 << "Mine"
                                            << "Their note" << "1 merged field by field";
    // The same field changed to different values is a conflict: the push exits 1 and the server
    // keeps "Theirs". With --skip-conflicts the push succeeds, leaves that record as the server
    // holds it, and says so.
    QTest::newRow("both, one field: refused")
        << key << "Theirs" << none << "Mine" << "My note" << false << 1 << "Theirs" << none
        << QStringLiteral("\"Quorrins\", record \"%1\", Item Being Sold: here \"Mine\", on the server \"Theirs\"").arg(key);
    QTest::newRow("both, one field: skipped")
        << key << "Theirs" << none << "Mine" << "My note" << true << 0 << "Theirs" << none
        << QStringLiteral("left as the server holds it: \"Quorrins\", record \"%1\", Item Being Sold: here \"Mine\", "
                          "on the server \"Theirs\"").arg(key);
    // A deletion made here goes through when the server left the record unchanged. Against a
    // change on the server it is refused, as the next row shows.
    QTest::newRow("deleted here") << key << none << none << "-" << none << false << 0 << "-" << none << "1 deleted";
    QTest::newRow("deleted here, changed there")
        << key << "Theirs" << none << "-" << none << false << 1 << "Theirs" << none
        << QStringLiteral("\"Quorrins\", record \"%1\": deleted here, changed on the server").arg(key);
    // When the record was already deleted on the server, the push deletes nothing ("0 deleted"). A
    // change made here against that deletion is refused.
    QTest::newRow("deleted there") << key << "-" << none << none << none << false << 0 << "-" << none << "0 deleted";
    QTest::newRow("deleted there, changed here")
        << key << "-" << none << "Mine" << none << false << 1 << "-" << none
        << QStringLiteral("\"Quorrins\", record \"%1\": changed here, deleted on the server").arg(key);
    // "20300101000000" is not in the sample, so changeRecord adds it here and the push reports it
    // as added.
    QTest::newRow("new here") << "20300101000000" << none << none << "Fresh" << none << false << 0 << "Fresh" << none
                              << "\"Quorrins\": 1 record added, 1 changed";
}

void TestServerTool::mergingPushAgainstThePull()
{
    QFETCH(QString, key);
    QFETCH(QString, itemThere);
    QFETCH(QString, commentThere);
    QFETCH(QString, itemHere);
    QFETCH(QString, commentHere);
    QFETCH(bool, skipConflicts);
    QFETCH(int, exitCode);
    QFETCH(QString, item);
    QFETCH(QString, comment);
    QFETCH(QString, said);
    NEED_SERVER();
    const QString folder = serverFolder(QStringLiteral("team"));
    writeLocal(path(QStringLiteral("first")), sample());
    QCOMPARE(runTool({QStringLiteral("push"), path(QStringLiteral("first")), folder}).exitCode, 0);
    const QString road = path(QStringLiteral("road/sales"));
    // Pulling into road/sales also leaves a hidden sibling, road/.sales.pulled, which the test
    // checks holds a "Quorrins" file. Merging pushes compare both sides against it.
    const Run pull = runTool({QStringLiteral("pull"), folder, road});
    QVERIFY2(pull.exitCode == 0, qPrintable(pull.err));
    QVERIFY(QFileInfo(path(QStringLiteral("road/.sales.pulled/Quorrins"))).isFile());

    // Both edits come after the pull, so each counts as a change since then on its own side.
    changeRecord(folder, key, itemThere, commentThere);
    changeRecord(road, key, itemHere, commentHere);
    // Another record changed here only goes in, unless the push is refused.
    const QString other = sample().opportunities[2].first;
    // opportunities[2] is edited only here, so it must reach the server in every row that
    // succeeds.
    changeRecord(road, other, QStringLiteral("Also mine"), QString());
    // before is read after the server-side edit, so a refused push must leave exactly that state.
    const Records before = readFolder(folder);

    QStringList arguments{QStringLiteral("push"), road, folder, QStringLiteral("--merge")};
    if (skipConflicts)
        arguments.append(QStringLiteral("--skip-conflicts"));
    const Run push = runTool(arguments);
    QCOMPARE(push.exitCode, exitCode);
    // Rows that succeed report on stdout and refused rows on stderr; said is looked for in the
    // matching stream.
    QVERIFY2((exitCode == 0 ? push.out : push.err).contains(said), qPrintable(push.out + push.err));

    const Records after = readFolder(folder);
    // A refused push copies nothing, not even the unrelated change to record 2, and the test ends
    // there.
    if (exitCode != 0) {
        QVERIFY2(push.err.contains(QLatin1String("Nothing was copied.")), qPrintable(push.err));
        QCOMPARE(after.opportunities, before.opportunities);
        return;
    }
    // Looks a key up in the records read after the push and returns null when the key is gone.
    const auto find = [&after](const QString &wanted) -> const OpportunityRecord * {
        for (const auto &[recordKey, record] : after.opportunities)
            if (recordKey == wanted)
                return &record;
        return nullptr;
    };
    const OpportunityRecord *record = find(key);
    if (item == u"-") {
        QVERIFY(!record);
    } else {
        QVERIFY(record);
        QCOMPARE(record->itemSold, item);
        // An empty expected comment means neither side touched it, so the sample's original
        // comment must remain.
        QCOMPARE(record->commentText, comment.isEmpty() ? sample().opportunities[0].second.commentText : comment);
    }
    QVERIFY(find(other));
    QCOMPARE(find(other)->itemSold, QStringLiteral("Also mine"));
    // Neither side edited the telephone book, so it must come through unchanged.
    QCOMPARE(after.phoneBook, sample().phoneBook);

    // The push moved the base on: pushed again, the folder's changes are
    // not taken for new ones over a colleague's later change.
    changeRecord(folder, other, QStringLiteral("Theirs later"), QString());
    // The arguments are the same as before. The server now holds "Theirs later" for record 2, and
    // the pulled folder still holds "Also mine". The push must report nothing to do and leave the
    // server's later value in place.
    const Run again = runTool(arguments);
    QVERIFY2(again.exitCode == 0, qPrintable(again.err));
    QVERIFY2(again.out.contains(QLatin1String("\"Quorrins\": 0 records added, 0 changed, 0 merged field by field, "
                                              "0 deleted")),
             qPrintable(again.out));
    QCOMPARE(readFolder(folder).opportunities, [&] {
        Opportunities expected = after.opportunities;
        for (auto &[recordKey, record] : expected)
            if (recordKey == other)
                record.itemSold = QStringLiteral("Theirs later");
        return expected;
    }());
}

void TestServerTool::failedPushLeavesTheServerAsItWas_data()
{
    // In the merging row the server first gets one record, so the failing push has to add to
    // existing records under --merge.
    QTest::addColumn<bool>("merge");
    QTest::newRow("into empty tables") << false;
    QTest::newRow("merging") << true;
}

void TestServerTool::failedPushLeavesTheServerAsItWas()
{
    QFETCH(bool, merge);
    NEED_SERVER();
    const QString folder = serverFolder(QStringLiteral("team"));
    // create runs first so the trigger below has a "~phone.isd" table to attach to, even in the
    // row with no data.
    QCOMPARE(runTool({QStringLiteral("create"), folder}).exitCode, 0);
    if (merge) {
        Records there;
        there.opportunities = {
            {QStringLiteral("20230101000000"),
             opportunity(QStringLiteral("0000000009"), QStringLiteral("Old"), 100)}};
        writeLocal(path(QStringLiteral("first")), there);
        QCOMPARE(runTool({QStringLiteral("push"), path(QStringLiteral("first")), folder}).exitCode,
                 0);
    }
    const Records before = readFolder(folder);
    // The server refuses the telephone book's records, which are copied
    // after the opportunities.
    const QString schema = m_schemas.constLast();
    // A plpgsql function that raises "no entries today", fired by a BEFORE INSERT row trigger on
    // the telephone book table, makes every insert there fail.
    const Run trigger =
        psql(QStringLiteral("CREATE FUNCTION \"%1\".refuse() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$BEGIN RAISE EXCEPTION 'no entries today'; END$$;"
                            "CREATE TRIGGER refuse BEFORE INSERT ON \"%1\".\"~phone.isd\" FOR EACH "
                            "ROW EXECUTE FUNCTION \"%1\".refuse();")
                 .arg(schema));
    QVERIFY2(trigger.exitCode == 0, qPrintable(trigger.err));

    writeLocal(path(QStringLiteral("local")), sample());
    QStringList arguments{QStringLiteral("push"), path(QStringLiteral("local")), folder};
    if (merge)
        arguments.append(QStringLiteral("--merge"));
    const Run run = runTool(arguments);
    // The push exits 1, stderr carries the server's message and "Nothing was copied.", and both
    // tables match before, so the opportunity records sent ahead of the failure are gone too.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QLatin1String("no entries today")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QLatin1String("Nothing was copied.")), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    const Records after = readFolder(folder);
    QCOMPARE(after.opportunities, before.opportunities);
    QCOMPARE(after.phoneBook, before.phoneBook);
}

void TestServerTool::failedPullLeavesNoFile_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("the disk refuses a write") << false;
    QTest::newRow("the tool is killed") << true;
}

void TestServerTool::failedPullLeavesNoFile()
{
    QFETCH(bool, killed);
    NEED_SERVER();
    // Enough opportunities that their file outgrows the limit below, after
    // the telephone book's small file is made whole.
    Records records = sample();
    // 3000 records with a 400-character comment each put at least 1,200,000 characters of comments
    // into the opportunity file. That is far above the 256 × 1024 = 262,144 limit passed to the
    // pull below.
    const QString comment(400, u'c');
    for (int i = 0; i < 3000; ++i) {
        OpportunityRecord record =
            opportunity(QStringLiteral("0000000001"), QStringLiteral("Item %1").arg(i), i);
        record.commentText = comment;
        records.opportunities.append(
            {QStringLiteral("2025%1").arg(i, 10, 10, QChar(u'0')), record});
    }
    writeLocal(path(QStringLiteral("local")), records);
    const QString folder = serverFolder(QStringLiteral("team"));
    // A plain push into a fresh schema, so the server holds the sample's records plus these 3000.
    QCOMPARE(runTool({QStringLiteral("push"), path(QStringLiteral("local")), folder}).exitCode, 0);

    const QString back = path(QStringLiteral("back"));
    // The target exists and is empty beforehand. The pull accepts that, unlike a folder already
    // holding either data file.
    QVERIFY(QDir().mkpath(back));
    // Going by the row names, false stands for the disk refusing a write past the limit and true
    // for the tool being killed.
    const Run run = runTool({QStringLiteral("pull"), folder, back}, 256 * 1024, killed);
    QVERIFY(run.exitCode != 0);
    const QStringList left =
        QDir(back).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // In either case neither final data file may exist in the target, not even the small telephone
    // book.
    QVERIFY2(!left.contains(OpportunityFile::fileName()) && !left.contains(PhoneBook::fileName()),
             qPrintable(left.join(u' ')));
    // A failure the tool sees itself gives exit 1, an error starting with the opportunity file's
    // path, and a target left wholly empty. A killed run may leave other entries behind.
    if (!killed) {
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("quillmark-server: %1: ")
                                        .arg(QDir(back).filePath(OpportunityFile::fileName()))),
                 qPrintable(run.err));
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
    }
    // What a killed pull left behind is no obstacle to the next.
    const Run again = runTool({QStringLiteral("pull"), folder, back});
    QVERIFY2(again.exitCode == 0, qPrintable(again.err));
    QCOMPARE(readFolder(back).opportunities.size(), records.opportunities.size());
}

void TestServerTool::longCopiesReportProgress()
{
    NEED_SERVER();
    // 10001 entries is one past 10000, so each copy reports progress exactly once and the final
    // count differs from the progress line.
    QList<PhoneBookRecord> entries;
    for (int i = 1; i <= 10001; ++i)
        entries.append({customerKeyText(i), QStringLiteral("Name %1").arg(i), QString(), QString(),
                        QString()});
    // Records is built as {opportunities, phoneBook}, here with no opportunities.
    writeLocal(path(QStringLiteral("local")), {{}, entries});
    const QString folder = serverFolder(QStringLiteral("team"));
    const Run push = runTool({QStringLiteral("push"), path(QStringLiteral("local")), folder});
    QVERIFY2(push.exitCode == 0, qPrintable(push.err));
    // stderr is compared whole: progress goes to stderr with the program name in front, only once
    // at 10000, and nothing else is written there. The totals go to stdout.
    QCOMPARE(push.err, QStringLiteral("quillmark-server: \"~phone.isd\": 10000 records\n"));
    QVERIFY2(push.out.contains(QLatin1String("\"~phone.isd\": 10001 records copied\n")),
             qPrintable(push.out));
    const Run pull = runTool({QStringLiteral("pull"), folder, path(QStringLiteral("back"))});
    QVERIFY2(pull.exitCode == 0, qPrintable(pull.err));
    // The pull into the new "back" folder reports progress the same way.
    QCOMPARE(pull.err, QStringLiteral("quillmark-server: \"~phone.isd\": 10000 records\n"));
}

void TestServerTool::administratorsRolesReadAndWrite()
{
    NEED_SERVER();
    // This folder logs in with the connection file's own user, taken here as the schema's owner.
    // The folders below add a user to log in as other roles.
    const QString owners = serverFolder(QStringLiteral("owner"));
    const QString schema = m_schemas.constLast();
    const QString team = schema + QStringLiteral("_team");
    const QString reader = schema + QStringLiteral("_reader");
    const QString writer = schema + QStringLiteral("_writer");
    // The roles are recorded before they are made, so cleanup drops them even if a step below
    // fails.
    m_roles = {reader, writer, team + QStringLiteral("_read"), team + QStringLiteral("_manage"),
               team + QStringLiteral("_write")};
    // ROLES_SQL runs with the psql variables schema and team. Running it a second time must also
    // succeed.
    const Run roles =
        psql({QStringLiteral("-v"), QStringLiteral("schema=") + schema, QStringLiteral("-v"),
              QStringLiteral("team=") + team, QStringLiteral("-f"), QStringLiteral(ROLES_SQL)});
    QVERIFY2(roles.exitCode == 0, qPrintable(roles.err));
    // Running it again changes nothing and fails nothing.
    QCOMPARE(psql({QStringLiteral("-v"), QStringLiteral("schema=") + schema, QStringLiteral("-v"),
                   QStringLiteral("team=") + team, QStringLiteral("-f"), QStringLiteral(ROLES_SQL)})
                 .exitCode,
             0);
    // reader logs in as a member of team_read and writer as a member of team_write; arg fills %1,
    // %2 and %3 with reader, team and writer.
    const Run logins = psql(QStringLiteral("CREATE ROLE \"%1\" LOGIN IN ROLE \"%2_read\";"
                                           "CREATE ROLE \"%3\" LOGIN IN ROLE \"%2_write\";")
                                .arg(reader, team, writer));
    QVERIFY2(logins.exitCode == 0, qPrintable(logins.err));
    // The schema's owner makes the tables, after the roles were made.
    const Run create = runTool({QStringLiteral("create"), owners});
    QVERIFY2(create.exitCode == 0, qPrintable(create.err));

    const QString writers = path(QStringLiteral("writer"));
    // The appended user keyword makes the tool log in as that role, on the same server and schema.
    writeServerConfig(writers, m_connection + QStringLiteral(" user=") + writer, schema);
    const QString readers = path(QStringLiteral("reader"));
    writeServerConfig(readers, m_connection + QStringLiteral(" user=") + reader, schema);

    writeLocal(path(QStringLiteral("local")), sample());
    const Run push = runTool({QStringLiteral("push"), path(QStringLiteral("local")), writers});
    QVERIFY2(push.exitCode == 0, qPrintable(push.err));
    // The owner's create gave the table its history: the copy is recorded, under the writer.
    const Run history = psql({QStringLiteral("-tAc"),
                              QStringLiteral("SELECT DISTINCT who || ' ' || kind FROM \"%1\".quillmark_history").arg(schema)});
    QCOMPARE(history.out.trimmed(), writer + QStringLiteral(" import"));

    // The reader may read: the pull brings back the same records.
    const Run pull = runTool({QStringLiteral("pull"), readers, path(QStringLiteral("back"))});
    QVERIFY2(pull.exitCode == 0, qPrintable(pull.err));
    QCOMPARE(readFolder(path(QStringLiteral("back"))).opportunities, sample().opportunities);
    QCOMPARE(readFolder(path(QStringLiteral("back"))).phoneBook, sample().phoneBook);

    // A reader may not write, nor make tables.
    Records more;
    more.opportunities = {{QStringLiteral("20300101000000"),
                           opportunity(QStringLiteral("0000000003"), QStringLiteral("New"), 5)}};
    writeLocal(path(QStringLiteral("more")), more);
    const Run refused = runTool(
        {QStringLiteral("push"), path(QStringLiteral("more")), readers, QStringLiteral("--merge")});
    // The reader's merge exits 1, the error names the reader, and the owner's view of the table
    // stays as it was. The writer's identical merge then adds the one new record.
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(reader), qPrintable(refused.err)); // says who lacks the right
    QCOMPARE(readFolder(owners).opportunities, sample().opportunities);
    const Run merged = runTool(
        {QStringLiteral("push"), path(QStringLiteral("more")), writers, QStringLiteral("--merge")});
    QVERIFY2(merged.exitCode == 0, qPrintable(merged.err));
    QCOMPARE(readFolder(owners).opportunities.size(), sample().opportunities.size() + 1);
}

void TestServerTool::makeTeam(const QString &schema, const QString &team, const QStringList &suffixes)
{
    // Runs the roles script for this schema and team, the same way as
    // administratorsRolesReadAndWrite does.
    const Run roles =
        psql({QStringLiteral("-v"), QStringLiteral("schema=") + schema, QStringLiteral("-v"),
              QStringLiteral("team=") + team, QStringLiteral("-f"), QStringLiteral(ROLES_SQL)});
    QVERIFY2(roles.exitCode == 0, qPrintable(roles.err));
    // m_roles is overwritten with the team's three group roles, then each login is put in front of
    // them.
    m_roles = {team + QStringLiteral("_read"), team + QStringLiteral("_manage"), team + QStringLiteral("_write")};
    for (const QString &suffix : suffixes) {
        const QString login = schema + suffix;
        m_roles.prepend(login);
        // For example, suffix "_write" gives the login schema + "_write", a member of team +
        // "_write"; arg fills %1 to %3 with login, team and suffix.
        const Run made = psql(QStringLiteral("CREATE ROLE \"%1\" LOGIN IN ROLE \"%2%3\"").arg(login, team, suffix));
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
    }
}

// The schema's owner makes a folder owned; a manager imports for a member,
// who then owns what was imported; a member may do neither.
void TestServerTool::ownedFolderAndImportsForAMember()
{
    NEED_SERVER();
    const QString owners = serverFolder(QStringLiteral("owner"));
    const QString schema = m_schemas.constLast();
    const QString team = schema + QStringLiteral("_team");
    // One login is made in team_write, standing for a member, and one in team_manage, standing for
    // a manager.
    makeTeam(schema, team, {QStringLiteral("_write"), QStringLiteral("_manage")});
    const QString member = schema + QStringLiteral("_write");
    const QString manager = schema + QStringLiteral("_manage");
    // Each folder is named after its role and logs in as that role on the same schema.
    auto folderOf = [&](const QString &role) {
        const QString folder = path(role);
        writeServerConfig(folder, m_connection + QStringLiteral(" user=") + role, schema);
        return folder;
    };
    const QString members = folderOf(member);
    const QString managers = folderOf(manager);
    const Run create = runTool({QStringLiteral("create"), owners});
    QVERIFY2(create.exitCode == 0, qPrintable(create.err));

    // sharing owned without --team is refused and mentions --team. An unknown team is refused and
    // names "nobody_write", the role it looked for. The owner with the real team succeeds.
    const Run unnamed = runTool({QStringLiteral("sharing"), owners, QStringLiteral("owned")});
    QCOMPARE(unnamed.exitCode, 1);
    QVERIFY2(unnamed.err.contains(QLatin1String("--team")), qPrintable(unnamed.err));
    const Run noTeam = runTool({QStringLiteral("sharing"), owners, QStringLiteral("owned"), QStringLiteral("--team"),
                                QStringLiteral("nobody")});
    QCOMPARE(noTeam.exitCode, 1);
    QVERIFY2(noTeam.err.contains(QLatin1String("nobody_write")), qPrintable(noTeam.err));
    const Run owned = runTool({QStringLiteral("sharing"), owners, QStringLiteral("owned"), QStringLiteral("--team"), team});
    QVERIFY2(owned.exitCode == 0, qPrintable(owned.err));
    QVERIFY2(owned.out.contains(QLatin1String("owned")), qPrintable(owned.out));
    // sharing run from a member's folder is refused; the message names the owner of the schema.
    const Run refused = runTool({QStringLiteral("sharing"), members, QStringLiteral("shared")});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QLatin1String("owner of the schema")), qPrintable(refused.err));

    writeLocal(path(QStringLiteral("local")), sample());
    // A member pushing with --owner set to the manager is refused, and nothing is copied.
    const Run forged = runTool({QStringLiteral("push"), path(QStringLiteral("local")), members, QStringLiteral("--owner"),
                                manager});
    QCOMPARE(forged.exitCode, 1);
    QVERIFY2(forged.err.contains(QLatin1String("Nothing was copied")), qPrintable(forged.err));
    // The manager imports with --owner naming the member. DISTINCT then returns a single value, so
    // every imported row's owner column holds the member.
    const Run pushed = runTool({QStringLiteral("push"), path(QStringLiteral("local")), managers, QStringLiteral("--owner"),
                                member});
    QVERIFY2(pushed.exitCode == 0, qPrintable(pushed.err));
    const Run ownersThere = psql({QStringLiteral("-tAc"),
                                  QStringLiteral("SELECT DISTINCT owner FROM \"%1\".\"Quorrins\"").arg(schema)});
    QCOMPARE(ownersThere.out.trimmed(), member);
    // The member sees them all, as theirs; pulled, they are the same records.
    const Run pull = runTool({QStringLiteral("pull"), members, path(QStringLiteral("back"))});
    QVERIFY2(pull.exitCode == 0, qPrintable(pull.err));
    QCOMPARE(readFolder(path(QStringLiteral("back"))).opportunities, sample().opportunities);
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application object. The moc include supplies the
// Q_OBJECT code for a class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestServerTool)
#include "tst_servertool.moc"
