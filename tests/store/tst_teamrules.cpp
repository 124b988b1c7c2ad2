// A team on a database server, as its administrator sets it up with the
// roles script: two members, a manager and a reader, in a folder whose
// opportunities are owned or shared. The server holds each of them to what
// they may see and change, whatever they run; a hand-over moves a record
// from one member's list to the other's; colleagues see who has a record open;
// a member's mirror keeps to what the member may see.
#include "fixtures.h"

#include <store/mirror/mirrorstore.h>
#include <store/recordfile.h>
#include <store/server/serverconfig.h>

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <libpq-fe.h>

#include <map>

// Each test runs against the schema that init() reads from the admin folder, and cleanup() drops
// that schema with its roles. m_folders maps each Who to a folder whose server settings log in as
// that member's role. Opening the opportunity file in such a folder therefore acts as that member,
// and the server's rules apply to everything done there.
class TestTeamRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void membersSeeTheirOwnManagersAndReadersAll();
    void membersCannotGetRoundTheRules_data();
    void membersCannotGetRoundTheRules();
    void handOverMovesTheRecordBetweenLists();
    void savingAnothersRecordSaysWhose();
    void sharedFolderIsAsBefore();
    void colleaguesSeeWhoHasARecordOpen();
    void membersMirrorIsMadeAnewWhenTheSharingChanges();
    void aRefusedRunIsSentAgainChangeByChange();

private:
    // The values index the names array in role(), so their order must stay that of "_alice",
    // "_bob", "_manager", "_reader".
    enum Who { Alice, Bob, Manager, Reader };
    // Names are the schema plus a suffix. For a schema "t_ab", Bob is "t_ab_bob", so roles made
    // for one schema never share a name with another schema's roles.
    QString role(Who who) const
    {
        static const char *const names[] = {"_alice", "_bob", "_manager", "_reader"};
        return m_schema + QLatin1String(names[who]);
    }
    // Passed to the roles script as its team variable. The grant roles are this name plus _write,
    // _manage and _read, as init() and cleanup() use them.
    QString team() const { return m_schema + QStringLiteral("_team"); }
    // The opportunity file's path in a folder that works as `who`.
    QString pathAs(Who who) const { return QDir(m_folders.at(who)).filePath(OpportunityFile::fileName()); }
    // The file in the admin folder. That folder's settings come from useServerIfAsked and name no
    // member role, so it connects as whoever those settings name.
    QString adminPath() const { return QDir(m_admin->path()).filePath(OpportunityFile::fileName()); }
    // Runs SQL as `user` (empty: the server's administrator): the first row's
    // first value, or "ERROR <state>" when the server refused it, or the
    // count of rows a write touched.
    QString sql(const QString &statement, const QString &user = QString());
    // Read as administrator, so every row counts, taken in rkey order. Two equal digests mean no
    // row was added, removed or changed between the two reads.
    QString everything() { return sql(QStringLiteral("SELECT md5(string_agg(t::text, '|' ORDER BY rkey)) FROM \"%1\".\"Quorrins\" t").arg(m_schema)); }
    void share(bool owned);
    QString addAs(Who who, const QString &item);

    // m_dirs owns the member folders and m_folders only holds their paths, so cleanup() clears
    // both together.
    std::unique_ptr<QTemporaryDir> m_admin;
    std::map<Who, QString> m_folders;
    std::vector<std::unique_ptr<QTemporaryDir>> m_dirs;
    // Read in init(). It stays empty when init() skipped before reading it, and cleanup() then
    // does nothing.
    QString m_schema;
};

// Each call opens and closes its own connection, so every statement is a session of its own.
// Notices are dropped so they don't reach the test output. When the string holds several
// statements, PQexec returns only the last one's result.
QString TestTeamRules::sql(const QString &statement, const QString &user)
{
    QString connection = Fixtures::serverConnection();
    // With an empty user, the connection string's own user (the administrator's) is kept.
    if (!user.isEmpty())
        connection += QStringLiteral(" user=") + user;
    PGconn *conn = PQconnectdb(connection.toUtf8().constData());
    PQsetNoticeProcessor(conn, [](void *, const char *) {}, nullptr);
    PGresult *result = PQexec(conn, statement.toUtf8().constData());
    QString value;
    const ExecStatusType status = PQresultStatus(result);
    // A SELECT that returns no rows matches none of the three branches and gives an empty string.
    // A command such as UPDATE gives its touched-row count, for example "0" when a filter hides
    // every row.
    if (status == PGRES_TUPLES_OK && PQntuples(result) > 0)
        value = QString::fromUtf8(PQgetvalue(result, 0, 0));
    else if (status == PGRES_COMMAND_OK)
        value = QString::fromLatin1(PQcmdTuples(result));
    else if (status != PGRES_TUPLES_OK)
        value = QStringLiteral("ERROR ") + QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    PQclear(result);
    PQfinish(conn);
    return value;
}

// Skips when no test server is configured. Otherwise it prepares the admin folder and takes the
// schema from it, because every role and folder name below is derived from that schema. It then
// runs the roles script, makes four login roles and gives each member a folder of its own. Last,
// it opens the file as administrator, which must report owners, and makes the folder owned.
void TestTeamRules::init()
{
    if (!Fixtures::onServer())
        QSKIP("no test server (QUILLMARK_TEST_SERVER_FILE)");
    m_admin = std::make_unique<QTemporaryDir>();
    Fixtures::useServerIfAsked(m_admin->path());
    m_schema = QSettings(QDir(m_admin->path()).filePath(ServerConfig::fileName()), QSettings::IniFormat)
                   .value(QStringLiteral("Server/schema"))
                   .toString();
    // The administrator's steps: the roles script, the login roles, the tables.
    QString psql = QStandardPaths::findExecutable(QStringLiteral("psql"));
    // Used when psql is not on PATH.
    if (psql.isEmpty())
        psql = QStringLiteral("/usr/lib/postgresql/15/bin/psql");
    QProcess script;
    script.start(psql, {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"), Fixtures::serverConnection(),
                        QStringLiteral("-v"), QStringLiteral("schema=") + m_schema, QStringLiteral("-v"),
                        QStringLiteral("team=") + team(), QStringLiteral("-f"), QStringLiteral(ROLES_SQL)});
    // The script gets thirty seconds. A nonzero exit fails the test and shows psql's error output.
    QVERIFY(script.waitForFinished(30000));
    QVERIFY2(script.exitCode() == 0, script.readAllStandardError().constData());
    // All four CREATE ROLE statements go in one PQexec. CREATE ROLE reports no row count, so
    // success gives an empty string, and a refusal gives "ERROR ..." instead.
    QCOMPARE(sql(QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE %5_write; CREATE ROLE %2 LOGIN IN ROLE %5_write; "
                                "CREATE ROLE %3 LOGIN IN ROLE %5_manage; CREATE ROLE %4 LOGIN IN ROLE %5_read")
                     .arg(role(Alice), role(Bob), role(Manager), role(Reader), team())),
             QString());
    for (Who who : {Alice, Bob, Manager, Reader}) {
        m_dirs.push_back(std::make_unique<QTemporaryDir>());
        QSettings conf(QDir(m_dirs.back()->path()).filePath(ServerConfig::fileName()), QSettings::IniFormat);
        // Every folder uses the same schema and differs only in the login role, so all four
        // members share one set of tables.
        conf.setValue(QStringLiteral("Server/connection"), Fixtures::serverConnection() + QStringLiteral(" user=") + role(who));
        conf.setValue(QStringLiteral("Server/schema"), m_schema);
        m_folders[who] = m_dirs.back()->path();
    }
    // The administrator's open must succeed and report owners before share(true) makes the folder
    // owned, which is the state every test starts from.
    OpportunityFile admin;
    QCOMPARE(admin.open(adminPath()).result, int(Vmx::Ok));
    QVERIFY(admin.hasOwners());
    share(true);
}

// Drops the schema first and then each role. DROP OWNED removes what the role still holds or is
// granted, because DROP ROLE refuses a role that still has them. The advisory lock is taken inside
// the same statement's transaction, so these drops wait for any other session holding that lock.
void TestTeamRules::cleanup()
{
    if (m_schema.isEmpty())
        return;
    sql(QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(m_schema));
    for (const QString &name : {role(Alice), role(Bob), role(Manager), role(Reader), team() + QStringLiteral("_manage"),
                                team() + QStringLiteral("_write"), team() + QStringLiteral("_read")})
        sql(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('quillmark-server-roles')); DROP OWNED BY %1; DROP ROLE %1").arg(name));
    m_dirs.clear();
    m_folders.clear();
    m_admin.reset();
    m_schema.clear();
}

// Opens the admin file read-write with the record layout and sets the team's sharing. With owned
// true, members see and change only their own rows, as membersSeeTheirOwnManagersAndReadersAll
// checks. With false, every member sees every row.
void TestTeamRules::share(bool owned)
{
    RecordFile admin;
    QCOMPARE(admin.open(adminPath(), Vmx::ModeReadWrite, OpportunityFile::layoutTemplate()), int(Vmx::Ok));
    QCOMPARE(admin.setSharing(owned, team()), int(Vmx::Ok));
}

// Returns the new record's key. It returns empty when the file won't open, when it opens read-only
// (the reader), or when add refuses.
QString TestTeamRules::addAs(Who who, const QString &item)
{
    OpportunityFile file;
    const OpportunityFile::OpenResult opened = file.open(pathAs(who));
    if (opened.result != Vmx::Ok || opened.readOnly)
        return {};
    QString key;
    // The counter is static, so successive calls in one run pass different times. It goes 1, 2,
    // ... and wraps at 60 seconds.
    static int second = 0;
    if (file.add(Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("P"), item), key,
                 QDateTime(QDate(2026, 12, 14), QTime(9, 0, ++second % 60)))
        != Vmx::Ok)
        return {};
    return key;
}

void TestTeamRules::membersSeeTheirOwnManagersAndReadersAll()
{
    const QString a1 = addAs(Alice, QStringLiteral("a1"));
    const QString a2 = addAs(Alice, QStringLiteral("a2"));
    const QString b1 = addAs(Bob, QStringLiteral("b1"));
    QVERIFY(!a1.isEmpty() && !a2.isEmpty() && !b1.isEmpty());
    QCOMPARE(addAs(Reader, QStringLiteral("r1")), QString()); // a reader writes nothing

    // Members see only their own records. The manager and the reader see all three.
    const std::map<Who, QStringList> sees{{Alice, {a1, a2}}, {Bob, {b1}}, {Manager, {a1, a2, b1}}, {Reader, {a1, a2, b1}}};
    for (const auto &[who, expected] : sees) {
        OpportunityFile file;
        const OpportunityFile::OpenResult opened = file.open(pathAs(who));
        QCOMPARE(opened.result, int(Vmx::Ok));
        // Only the reader's open is read-only, and only the manager is reported as manager.
        QCOMPARE(opened.readOnly, who == Reader);
        QCOMPARE(file.team().owned, true);
        QCOMPARE(file.team().manager, who == Manager);
        QStringList keys;
        for (const KeptOpportunity &kept : file.keptRecords().records())
            keys.append(file.keptRecords().keyText(kept));
        keys.sort();
        QStringList want = expected;
        want.sort();
        QCOMPARE(keys, want);
        // Bob cannot see a1, so its owner is empty for him. For everyone else it is Alice's role.
        QCOMPARE(file.owner(a1).isEmpty(), who == Bob);
        if (who != Bob)
            QCOMPARE(file.owner(a1), role(Alice));
        // psql sees what the program sees.
        QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM \"%1\".\"Quorrins\"").arg(m_schema), role(who)),
                 QString::number(expected.size()));
    }
}

void TestTeamRules::membersCannotGetRoundTheRules_data()
{
    QTest::addColumn<int>("who");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("answer"); // rows touched, or the server's refusal
    // @ stands for the schema, # for the key of Bob's record.
    const QString t = QStringLiteral("\"@\".\"Quorrins\"");
    // The two slots add optional columns and values. arg(", owner", ", '@_bob'") makes a row that
    // names Bob as owner, while empty arguments leave the owner to the server.
    const QString row = QStringLiteral("(rkey, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, x1, x6%1) VALUES('x', "
                                       "'0000000001', 'P', 'Lead', 'I', '', '47000', '1', 0, 0, '', '0000000001', '47000'%2)");
    // Reads and writes aimed at Bob's rows are not refused; they just find no rows ("0"), because
    // his rows are hidden from Alice. Statements that would break a rule outright are refused with
    // an error code.
    QTest::newRow("read B's") << int(Alice) << "SELECT count(*) FROM " + t + " WHERE owner = '@_bob'" << "0";
    // Even through a subquery, Alice counts only her own one record.
    QTest::newRow("copy all") << int(Alice) << "SELECT count(*) FROM (SELECT * FROM " + t + ") c" << "1";
    QTest::newRow("change B's") << int(Alice) << "UPDATE " + t + " SET f3 = 'Won' WHERE owner = '@_bob'" << "0";
    QTest::newRow("delete B's") << int(Alice) << "DELETE FROM " + t + " WHERE owner = '@_bob'" << "0";
    QTest::newRow("take B's") << int(Alice) << "UPDATE " + t + " SET owner = '@_alice' WHERE owner = '@_bob'" << "0";
    // Her own row would leave her if this went through, so the server refuses rather than touching
    // zero rows.
    QTest::newRow("hand own to B") << int(Alice) << "UPDATE " + t + " SET owner = '@_bob'" << "ERROR 42501";
    QTest::newRow("add as B") << int(Alice) << "INSERT INTO " + t + row.arg(QStringLiteral(", owner"), QStringLiteral(", '@_bob'"))
                              << "ERROR 42501";
    // The key 'x' becomes '#', Bob's key, so the insert collides with his row and the ON CONFLICT
    // clause tries to change it.
    QTest::newRow("write over B's") << int(Alice)
                                     << "INSERT INTO " + t + row.arg(QString(), QString()).replace(QLatin1String("'x'"), QLatin1String("'#'"))
                                            + " ON CONFLICT (rkey) DO UPDATE SET f3 = 'Won'"
                                     << "ERROR 42501";
    QTest::newRow("forge a change") << int(Alice)
                                    << "INSERT INTO \"@\".quillmark_history(change, file, rkey, who, kind, fields) "
                                       "VALUES(1, 'Quorrins', 'x', '@_bob', 'edit', '{}')"
                                    << "ERROR 42501";
    QTest::newRow("drop the history") << int(Alice) << "DELETE FROM \"@\".quillmark_history" << "ERROR 42501";
    QTest::newRow("drop markers") << int(Alice) << "DELETE FROM \"@\".quillmark_deleted" << "ERROR 42501";
    QTest::newRow("file's row") << int(Alice) << "UPDATE \"@\".quillmark_files SET pruned = 0" << "ERROR 42501";
    QTest::newRow("change numbers") << int(Alice) << "SELECT setval('\"@\".quillmark_change', 1)" << "ERROR 42501";
    QTest::newRow("share the folder") << int(Alice) << "UPDATE \"@\".quillmark_team SET owned = false" << "ERROR 42501";
    QTest::newRow("another's presence") << int(Alice) << "DELETE FROM \"@\".quillmark_presence" << "ERROR 42501";
    // Handing to a reader is refused with a code different from the other rows.
    QTest::newRow("hand to a reader") << int(Manager) << "UPDATE " + t + " SET owner = '@_reader'" << "ERROR 22023";
    QTest::newRow("reader changes") << int(Reader) << "UPDATE " + t + " SET f3 = 'Won'" << "ERROR 42501";
    QTest::newRow("reader takes turn") << int(Reader) << "SELECT \"@\".quillmark_turn('Quorrins', NULL)" << "ERROR 42501";
}

void TestTeamRules::membersCannotGetRoundTheRules()
{
    QFETCH(int, who);
    QFETCH(QString, statement);
    QFETCH(QString, answer);
    // Every row starts with one record of Alice's and one of Bob's.
    QVERIFY(!addAs(Alice, QStringLiteral("a1")).isEmpty());
    const QString b1 = addAs(Bob, QStringLiteral("b1"));
    QVERIFY(!b1.isEmpty());
    const QString before = everything();
    const QString history = sql(QStringLiteral("SELECT count(*) FROM \"%1\".quillmark_history").arg(m_schema));
    // The placeholders are filled in only now, because Bob's key is known only after the add.
    statement.replace(u'@', m_schema).replace(u'#', b1);
    QCOMPARE(sql(statement, role(Who(who))), answer);
    // Unless the answer is "1", the digest must match the one from before, so a "0" really touched
    // nothing.
    if (answer != QLatin1String("1"))
        QCOMPARE(everything(), before);
    // A refused statement also leaves the history table's row count as it was.
    if (answer.startsWith(QLatin1String("ERROR")))
        QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM \"%1\".quillmark_history").arg(m_schema)), history);
}

void TestTeamRules::handOverMovesTheRecordBetweenLists()
{
    const QString a1 = addAs(Alice, QStringLiteral("a1"));
    QVERIFY(!a1.isEmpty());
    OpportunityFile alice;
    OpportunityFile bob;
    OpportunityFile manager;
    const std::pair<OpportunityFile *, Who> opens[] = {{&alice, Alice}, {&bob, Bob}, {&manager, Manager}};
    for (const auto &[file, who] : opens)
        QCOMPARE(file->open(pathAs(who)).result, int(Vmx::Ok));
    // indexOf gives an optional position, which is empty when the record is not in that member's
    // list.
    QVERIFY(alice.keptRecords().indexOf(a1.toUtf8()));
    QVERIFY(!bob.keptRecords().indexOf(a1.toUtf8()));
    manager.keptRecords();

    QCOMPARE(alice.handOver(a1, role(Bob)), int(Vmx::CannotWrite)); // only a manager may
    QVERIFY2(alice.errorText().contains(QLatin1String("manager")), qPrintable(alice.errorText()));
    QStringList members;
    QCOMPARE(manager.teamMembers(members), int(Vmx::Ok));
    // The list holds the three members who may own records. The reader is left out.
    QCOMPARE(members, (QStringList{role(Alice), role(Bob), role(Manager)}));
    QCOMPARE(manager.handOver(a1, role(Bob)), int(Vmx::Ok));

    // Both lists follow by themselves, from the feed.
    QTRY_VERIFY_WITH_TIMEOUT(!alice.keptRecords().indexOf(a1.toUtf8()), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(bob.keptRecords().indexOf(a1.toUtf8()).has_value(), 3000);
    QCOMPARE(bob.owner(a1), role(Bob));
    // The comma operator calls keptRecords() on every retry, and only owner()'s result is
    // compared.
    QTRY_COMPARE_WITH_TIMEOUT((manager.keptRecords(), manager.owner(a1)), role(Bob), 3000);
    QList<HistoryEntry> entries;
    QCOMPARE(bob.history(a1, entries), int(Vmx::Ok));
    // The add and the hand-over, with the hand-over first, so the newest entry comes first.
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].kind, ChangeKind::HandOver());
    QCOMPARE(entries[0].who, role(Manager));
    QCOMPARE(entries[0].ownerBefore, role(Alice));
    QCOMPARE(entries[0].ownerAfter, role(Bob));
    // A hand-over changes only the owner, so it records no fields.
    QVERIFY(entries[0].fields.isEmpty());
    // Handed back: it is Alice's again, in her list.
    QCOMPARE(manager.handOver(a1, role(Alice)), int(Vmx::Ok));
    QTRY_VERIFY_WITH_TIMEOUT(alice.keptRecords().indexOf(a1.toUtf8()).has_value(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(!bob.keptRecords().indexOf(a1.toUtf8()), 3000);
}

void TestTeamRules::savingAnothersRecordSaysWhose()
{
    // Shared, so Alice may read Bob's record before the rules change.
    share(false);
    const QString b1 = addAs(Bob, QStringLiteral("b1"));
    OpportunityFile alice;
    QCOMPARE(alice.open(pathAs(Alice)).result, int(Vmx::Ok));
    OpportunityRecord read;
    QVERIFY(alice.read(b1, read));
    // The folder becomes owned while Alice has Bob's record open.
    share(true);
    OpportunityRecord typed = read;
    typed.itemSold = QStringLiteral("typed");
    // With the folder now owned, saving someone else's record is refused as NotYours rather than
    // NotFound. ownerOf then names whose record it is.
    QCOMPARE(alice.update(b1, typed, read), int(Vmx::NotYours));
    QString owner;
    QCOMPARE(alice.ownerOf(b1, owner), int(Vmx::Ok));
    QCOMPARE(owner, role(Bob));
    QCOMPARE(alice.remove(b1), int(Vmx::NotYours));
    // A record that is nobody's is plainly gone.
    QCOMPARE(alice.update(QStringLiteral("20000101000000"), typed, read), int(Vmx::NotFound));
    OpportunityFile bob;
    QCOMPARE(bob.open(pathAs(Bob)).result, int(Vmx::Ok));
    OpportunityRecord stored;
    QVERIFY(bob.read(b1, stored));
    // Bob's stored record still equals what Alice read, so neither the refused update nor the
    // refused remove changed it.
    QCOMPARE(stored, read);
}

void TestTeamRules::sharedFolderIsAsBefore()
{
    share(false);
    const QString b1 = addAs(Bob, QStringLiteral("b1"));
    OpportunityFile alice;
    QCOMPARE(alice.open(pathAs(Alice)).result, int(Vmx::Ok));
    QVERIFY(!alice.team().owned);
    OpportunityRecord read;
    QVERIFY(alice.read(b1, read));
    OpportunityRecord changed = read;
    changed.salesStatus = QStringLiteral("Won");
    QCOMPARE(alice.update(b1, changed, read), int(Vmx::Ok));
    // Changed by Alice, still Bob's; nor may she give it away.
    QCOMPARE(alice.keptRecords().records().size(), size_t(1));
    QCOMPARE(alice.owner(b1), role(Bob));
    // Even in a shared folder, only a manager may hand a record over. Removing it is still
    // allowed.
    QCOMPARE(alice.handOver(b1, role(Alice)), int(Vmx::CannotWrite));
    QCOMPARE(alice.remove(b1), int(Vmx::Ok));
}

void TestTeamRules::colleaguesSeeWhoHasARecordOpen()
{
    const QString a1 = addAs(Alice, QStringLiteral("a1"));
    const QString b1 = addAs(Bob, QStringLiteral("b1"));
    QProcess aliceProgram;
    // The helper opens a1 as Alice in another process and prints "open" once it has. Reading that
    // line first ensures her presence is recorded before anyone looks.
    aliceProgram.start(QStringLiteral(STORE_WRITER), {QStringLiteral("present"), pathAs(Alice), a1});
    QVERIFY(aliceProgram.waitForReadyRead(10000));
    QCOMPARE(aliceProgram.readLine().trimmed(), QByteArray("open"));

    OpportunityFile manager;
    OpportunityFile bob;
    QCOMPARE(manager.open(pathAs(Manager)).result, int(Vmx::Ok));
    QCOMPARE(bob.open(pathAs(Bob)).result, int(Vmx::Ok));
    QList<Presence> others;
    QCOMPARE(manager.othersWithOpen(a1, others), int(Vmx::Ok));
    QCOMPARE(others.size(), 1);
    QCOMPARE(others[0].who, role(Alice));
    // since is compared with the current UTC time and must be less than a minute from it.
    QVERIFY(qAbs(others[0].since.secsTo(QDateTime::currentDateTimeUtc())) < 60);
    // Bob may not see Alice's record, nor that she has it open.
    QCOMPARE(bob.othersWithOpen(a1, others), int(Vmx::Ok));
    QVERIFY(others.isEmpty());
    // Bob's own query of the presence table returns no rows, so the server hides the presence rows
    // themselves, not only the program.
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM \"%1\".quillmark_presence").arg(m_schema), role(Bob)),
             QStringLiteral("0"));
    // Nobody else has Bob's open; his own editor is not a colleague's.
    QCOMPARE(bob.setOpenRecord(b1), int(Vmx::Ok));
    QCOMPARE(bob.othersWithOpen(b1, others), int(Vmx::Ok));
    QVERIFY(others.isEmpty());

    // The manager opens it too; a colleague's opening is heard without asking.
    QCOMPARE(manager.setOpenRecord(a1), int(Vmx::Ok));
    QCOMPARE(manager.othersWithOpen(a1, others), int(Vmx::Ok));
    QCOMPARE(others.size(), 1);
    // Snapshot of the manager's presence counter. Bob clearing his open record must change it
    // without the manager calling othersWithOpen.
    const qint64 heard = manager.presenceVersion();
    QCOMPARE(bob.setOpenRecord(QString()), int(Vmx::Ok));
    QTRY_VERIFY_WITH_TIMEOUT(manager.presenceVersion() != heard, 3000);
    // A program that is killed is gone at once from its colleagues' editors.
    aliceProgram.kill();
    aliceProgram.waitForFinished();
    // After the kill, the test waits up to thirty seconds for Alice's presence to go.
    QTRY_VERIFY_WITH_TIMEOUT(manager.othersWithOpen(a1, others) == Vmx::Ok && others.isEmpty(), 30000);
    // Clears the manager's own open record.
    QCOMPARE(manager.setOpenRecord(QString()), int(Vmx::Ok));
}


void TestTeamRules::membersMirrorIsMadeAnewWhenTheSharingChanges()
{
    QTemporaryDir cache;
    // The mirrors go to a fresh cache folder, so the first start always begins with no copy.
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    const QString a1 = addAs(Alice, QStringLiteral("a1"));
    const QString b1 = addAs(Bob, QStringLiteral("b1"));
    QString a2;
    // Alice's window started three times: the first copy; caught up with
    // what she added elsewhere meanwhile; copied anew once the folder is
    // shared, when she may see Bob's record too.
    for (int start = 0; start < 3; ++start) {
        if (start == 1)
            a2 = addAs(Alice, QStringLiteral("a2"));
        if (start == 2)
            share(false);
        // Mirrors are switched on only around this open, so the other files this test opens get
        // none.
        VmxUseMirrors(true);
        OpportunityFile alice;
        const int opened = alice.open(pathAs(Alice)).result;
        VmxUseMirrors(false);
        QCOMPARE(opened, int(Vmx::Ok));
        QVERIFY(alice.mirror());
        // Up to twenty seconds for the mirror to reach the server.
        QTRY_COMPARE_WITH_TIMEOUT(int(alice.mirror()->status().link), int(MirrorStatus::Online), 20000);
        QStringList want{a1};
        if (start >= 1)
            want.append(a2);
        if (start == 2)
            want.append(b1);
        want.sort();
        QStringList keys;
        for (const KeptOpportunity &kept : alice.keptRecords().records())
            keys.append(alice.keptRecords().keyText(kept));
        keys.sort();
        QCOMPARE(keys, want);
        // Counting copies: start 0 makes the first (1), start 1 only catches up (0), and start 2
        // copies anew after the sharing changed (1).
        QCOMPARE(alice.mirror()->status().copies, start == 1 ? 0 : 1);
    }
}

// Alice saves two of her opportunities while her window cannot reach the
// server; meanwhile the manager hands one of them to Bob. When she is back,
// the server refuses the run of both: it is sent again one change at a
// time, the one she may still change lands and the other is kept aside.
void TestTeamRules::aRefusedRunIsSentAgainChangeByChange()
{
    QTemporaryDir cache;
    // A fresh cache folder for Alice's mirror, as in the test above.
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    const QString a1 = addAs(Alice, QStringLiteral("a1"));
    const QString a2 = addAs(Alice, QStringLiteral("a2"));
    VmxUseMirrors(true);
    OpportunityFile alice;
    const int opened = alice.open(pathAs(Alice)).result;
    VmxUseMirrors(false);
    QCOMPARE(opened, int(Vmx::Ok));
    QTRY_COMPARE_WITH_TIMEOUT(int(alice.mirror()->status().link), int(MirrorStatus::Online), 20000);

    // She cannot log in for a while.
    sql(QStringLiteral("ALTER ROLE %1 NOLOGIN").arg(role(Alice)));
    // NOLOGIN alone leaves her open sessions running. Ending them makes the mirror lose its link
    // now.
    sql(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE usename = '%1'").arg(role(Alice)));
    QTRY_VERIFY_WITH_TIMEOUT(alice.mirror()->status().link != MirrorStatus::Online, 20000);
    for (const QString &key : {a1, a2}) {
        OpportunityRecord asRead;
        QVERIFY(alice.read(key, asRead));
        OpportunityRecord typed = asRead;
        typed.commentText = QStringLiteral("typed offline");
        QCOMPARE(alice.update(key, typed, asRead), int(Vmx::Ok));
    }
    // Both edits wait in the mirror's outbox.
    QCOMPARE(alice.mirror()->status().waiting, 2);
    OpportunityFile manager;
    QCOMPARE(manager.open(pathAs(Manager)).result, int(Vmx::Ok));
    // The manager hands a1 to Bob while Alice's edits still wait in the outbox.
    QCOMPARE(manager.handOver(a1, role(Bob)), int(Vmx::Ok));

    sql(QStringLiteral("ALTER ROLE %1 LOGIN").arg(role(Alice)));
    // Up to thirty seconds to reconnect and empty the outbox.
    QTRY_VERIFY_WITH_TIMEOUT(alice.mirror()->status().link == MirrorStatus::Online
                                 && alice.mirror()->status().waiting == 0,
                             30000);
    QCOMPARE(alice.mirror()->status().refused, 1);
    const QList<OutboxChange> refused = alice.mirror()->changes(true);
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.first().key, a1);
    OpportunityRecord stored;
    // The manager reads both records: a2 carries Alice's offline text, and a1 does not.
    QVERIFY(manager.read(a2, stored));
    QCOMPARE(stored.commentText, QStringLiteral("typed offline"));
    QVERIFY(manager.read(a1, stored));
    QVERIFY(stored.commentText != QStringLiteral("typed offline"));
}

QTEST_GUILESS_MAIN(TestTeamRules)
#include "tst_teamrules.moc"
