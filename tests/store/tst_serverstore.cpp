// What only a record store on a database server meets: a connection cut in
// the middle of work, a role that may only read, a connection string that
// asks for what the server cannot give, another client's writes heard
// through the server's notifications, and the history of writes that
// the program did not make.
#include "fixtures.h"

#include <store/opportunityhistory.h>
#include <store/recordfile.h>
#include <store/server/serverconfig.h>
#include <store/server/serverconnection.h>

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <libpq-fe.h>

// Qt test case for the server-backed opportunity store, which skips itself unless a test server is
// configured. Each test function gets a fresh temporary directory, points the store there, and
// creates the store by opening it once. The connection string is tagged with application_name set
// to the schema read back from that directory's server settings. The admin helper opens its own
// libpq connection with the fixture's credentials to inspect tables, create roles or terminate the
// tagged connections, so checks never pass through the store under test. Tests that switch login
// role rewrite the Server/connection setting before the next open.
class TestServerStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void cutConnectionKeepsAllOfABatchOrNone_data();
    void cutConnectionKeepsAllOfABatchOrNone();
    void readerCatchesUpAfterItsConnectionWasCut();
    void readOnlyRoleBrowsesButCannotChange();
    void connectionsThatCannotBeUsedAreRefusedPlainly_data();
    void connectionsThatCannotBeUsedAreRefusedPlainly();
    void anotherClientsWriteIsHeardWithoutAsking();
    void historyNamesTheRoleAndTakesInEveryStatement();
    void eachSaveIsOneRoundTrip_data();
    void eachSaveIsOneRoundTrip();
    void storeOfTheLastReleaseGetsItsHistoryOnce();
    void aLoadNumbersAndOwnsItsRowsAsTheTriggersWould();

private:
    // Full path of the store file inside this test's temporary directory.
    QString path() const { return QDir(m_dir->path()).filePath(OpportunityFile::fileName()); }
    // Reads the Server/schema key of the INI settings file in the test directory; the schema also
    // names the per-test roles and tags the connections.
    QString schema() const
    {
        return QSettings(QDir(m_dir->path()).filePath(ServerConfig::fileName()), QSettings::IniFormat)
            .value(QStringLiteral("Server/schema"))
            .toString();
    }
    // Runs SQL as the test server's own administrator; the first row's first value.
    QString admin(const QString &sql);
    // Terminates every server backend whose application_name equals this test's schema, which
    // includes the store's own connections.
    void cutEveryOtherConnection();
    // Overwrites Server/connection with the fixture's connection, the application_name tag and
    // extra; extra starts with a space, so " user=x_reader" is appended as its own keyword.
    void setConnection(const QString &extra)
    {
        QSettings conf(QDir(m_dir->path()).filePath(ServerConfig::fileName()), QSettings::IniFormat);
        conf.setValue(QStringLiteral("Server/connection"),
                      Fixtures::serverConnection() + QStringLiteral(" application_name=") + schema() + extra);
    }

    // Owned per test function; cleanup resets it, and the QTemporaryDir removes the directory with
    // it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestServerStore::init()
{
    // Skipping in init skips the current test function, so no test below runs without a server.
    if (!Fixtures::onServer())
        QSKIP("no test server (QUILLMARK_TEST_SERVER_FILE)");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // schema() reads its value from the settings file in this directory, so setConnection follows
    // this call.
    Fixtures::useServerIfAsked(m_dir->path());
    // Named, so that cutting this test's connections leaves other tests' alone.
    setConnection(QString());
    OpportunityFile file;
    // Every test starts from a store that has opened Ok once.
    QCOMPARE(file.open(path()).result, int(Vmx::Ok));
}

void TestServerStore::cleanup()
{
    m_dir.reset();
}

QString TestServerStore::admin(const QString &sql)
{
    // Uses the fixture's connection string without the application_name tag, so
    // cutEveryOtherConnection never terminates this connection.
    PGconn *conn = PQconnectdb(Fixtures::serverConnection().toUtf8().constData());
    PGresult *result = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    // Returns the first value as text, e.g. "20" for a count, and an empty string when the
    // statement returned no rows or failed.
    const QString value = status == PGRES_TUPLES_OK && PQntuples(result) > 0 ? QString::fromUtf8(PQgetvalue(result, 0, 0))
                                                                              : QString();
    // Both statuses count as success; for a multi-statement string libpq returns only the last
    // statement's result, and a failed connection ends up here as an error and is only warned
    // about.
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        qWarning("%s: %s", qPrintable(sql), PQresultErrorMessage(result));
    PQclear(result);
    PQfinish(conn);
    return value;
}

// What a server stopped under the program does to its connections.
void TestServerStore::cutEveryOtherConnection()
{
    // count() wraps the terminations so the query yields one row, however many backends matched.
    admin(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = '%1'")
              .arg(schema()));
}

void TestServerStore::cutConnectionKeepsAllOfABatchOrNone_data()
{
    // Runs the batch either as ten puts of new keys or as ten removes of existing keys.
    QTest::addColumn<bool>("deleting");
    QTest::newRow("an import of many") << false;
    QTest::newRow("a delete of many rows") << true;
}

void TestServerStore::cutConnectionKeepsAllOfABatchOrNone()
{
    QFETCH(bool, deleting);
    OpportunityFile file;
    QCOMPARE(file.open(path()).result, int(Vmx::Ok));
    // Twenty records, k00 to k19 with two-digit zero padding, are committed before the batch
    // begins.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(file.put(QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')), Fixtures::opportunity(QStringLiteral("0000000001"))),
                 int(Vmx::Ok));
    QCOMPARE(file.beginBatch(), int(Vmx::Ok));
    // Ten operations go into the open batch; in the delete case they target k00 to k09.
    for (int i = 0; i < 10; ++i) {
        const QString key = QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0'));
        QCOMPARE(deleting ? file.remove(key) : file.put(QStringLiteral("n%1").arg(i), Fixtures::opportunity(QStringLiteral("0000000002"))),
                 int(Vmx::Ok));
    }
    // Cuts the connection while the batch is still open, after its ten operations.
    cutEveryOtherConnection();
    // The rest of the batch fails, and so does its end: nothing of it is kept.
    QVERIFY(file.put(QStringLiteral("late"), Fixtures::opportunity(QStringLiteral("0000000002"))) != Vmx::Ok);
    // Ending the batch with true reports CannotWrite, and the error text mentions the lost
    // connection.
    QCOMPARE(file.endBatch(true), int(Vmx::CannotWrite));
    QVERIFY(file.errorText().contains(QLatin1String("lost")));
    // Still 20 rows: neither the ten removes nor the ten n-keys survived the cut.
    QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM \"%1\".\"Quorrins\"").arg(schema())), QStringLiteral("20"));
    QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM \"%1\".\"Quorrins\" WHERE rkey LIKE 'n%'").arg(schema())),
             QStringLiteral("0"));
    // And the handle works again without being opened anew.
    QTest::qWait(3100); // the pause before connecting again
    // A put on the same handle succeeds once the reconnect pause has passed.
    QCOMPARE(file.put(QStringLiteral("after"), Fixtures::opportunity(QStringLiteral("0000000003"))), int(Vmx::Ok));
}

void TestServerStore::readerCatchesUpAfterItsConnectionWasCut()
{
    OpportunityFile reader;
    QCOMPARE(reader.open(path()).result, int(Vmx::Ok));
    // The key is not among the reader's kept records before the external write.
    QVERIFY(!reader.keptRecords().indexOf("away"));
    cutEveryOtherConnection();
    // Written while the reader was away: no notification reaches it.
    QCOMPARE(QProcess::execute(QStringLiteral(STORE_WRITER), {QStringLiteral("put"), path(), QStringLiteral("away"),
                                                            QStringLiteral("0000000001"), QStringLiteral("Widget")}),
             0);
    int result = Vmx::Ok;
    // Waits past the pause before reconnecting; keptRecords with a result pointer then reports Ok
    // and includes the key written while the reader was cut off.
    QTest::qWait(3100);
    reader.keptRecords(&result);
    QCOMPARE(result, int(Vmx::Ok));
    QVERIFY(reader.keptRecords().indexOf("away"));
}

void TestServerStore::readOnlyRoleBrowsesButCannotChange()
{
    OpportunityFile file;
    QCOMPARE(file.open(path()).result, int(Vmx::Ok));
    QCOMPARE(file.put(QStringLiteral("k1"), Fixtures::opportunity(QStringLiteral("0000000001"))), int(Vmx::Ok));
    file.close();
    // The role name carries the schema, so it is unique to this test; it is granted only USAGE on
    // the schema and SELECT on its tables.
    const QString role = schema() + QStringLiteral("_reader");
    admin(QStringLiteral("CREATE ROLE %1 LOGIN; GRANT USAGE ON SCHEMA %2 TO %1; "
                         "GRANT SELECT ON ALL TABLES IN SCHEMA %2 TO %1")
              .arg(role, schema()));
    // The next open logs in as the read-only role.
    setConnection(QStringLiteral(" user=") + role);

    const OpportunityFile::OpenResult opened = file.open(path());
    QCOMPARE(opened.result, int(Vmx::Ok));
    // The open succeeds but reports readOnly, and scanAll still sees the one stored record.
    QVERIFY(opened.readOnly);
    int count = 0;
    QCOMPARE(file.scanAll([&](const QString &, const OpportunityRecord &) { ++count; }), int(Vmx::Ok));
    QCOMPARE(count, 1);
    // Both put and remove are refused with CannotWrite rather than failing at the server.
    QCOMPARE(file.put(QStringLiteral("k2"), Fixtures::opportunity(QStringLiteral("0000000001"))), int(Vmx::CannotWrite));
    QCOMPARE(file.remove(QStringLiteral("k1")), int(Vmx::CannotWrite));
    // The right that is missing is named when the role would open for writing.
    RecordFile raw;
    // Asked explicitly for ModeReadWrite, RecordFile returns NotPossible instead of opening for
    // reading only, and names the missing right.
    QCOMPARE(raw.open(path(), Vmx::ModeReadWrite, OpportunityFile::layoutTemplate()), int(Vmx::NotPossible));
    QVERIFY2(raw.errorText().contains(QLatin1String("may not change")), qPrintable(raw.errorText()));
    // And a role that may not create finds the missing right named.
    QCOMPARE(RecordFile::create(QDir(m_dir->path()).filePath(QStringLiteral("Other")), OpportunityFile::layoutTemplate()),
             int(Vmx::CannotCreate));
    QVERIFY2(Vmx::lastErrorText().contains(QLatin1String("may not")), qPrintable(Vmx::lastErrorText()));
}

void TestServerStore::connectionsThatCannotBeUsedAreRefusedPlainly_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("said");
    // A connection string carrying a password is refused, and the message mentions the password
    // file.
    QTest::newRow("a password in the file") << QStringLiteral(" password=secret") << QStringLiteral("password file");
    // The appended dbname names a database that does not exist; the refusal must name it.
    QTest::newRow("no such database") << QStringLiteral(" dbname=nowhere") << QStringLiteral("nowhere");
}

void TestServerStore::connectionsThatCannotBeUsedAreRefusedPlainly()
{
    QFETCH(QString, extra);
    QFETCH(QString, said);
    setConnection(extra);
    OpportunityFile file;
    const OpportunityFile::OpenResult opened = file.open(path());
    QVERIFY(opened.result != Vmx::Ok);
    QVERIFY2(opened.errorText.contains(said), qPrintable(opened.errorText));
    // The refusal text never echoes the password value back.
    QVERIFY2(!opened.errorText.contains(QLatin1String("secret")), qPrintable(opened.errorText));
}

void TestServerStore::anotherClientsWriteIsHeardWithoutAsking()
{
    OpportunityFile reader;
    QCOMPARE(reader.open(path()).result, int(Vmx::Ok));
    // Loads the records once, so the version taken below is the baseline the notification must
    // move.
    reader.keptRecords();
    qint64 before = 0;
    QCOMPARE(reader.dataVersion(before), int(Vmx::Ok));
    QCOMPARE(QProcess::execute(QStringLiteral(STORE_WRITER), {QStringLiteral("put"), path(), QStringLiteral("heard"),
                                                            QStringLiteral("0000000001"), QStringLiteral("Widget")}),
             0);
    // The notification arrives by itself; nothing is read until then.
    qint64 after = before;
    // QTRY_VERIFY_WITH_TIMEOUT processes events and polls for up to 5000 ms until the data version
    // changes.
    QTRY_VERIFY_WITH_TIMEOUT(reader.dataVersion(after) == Vmx::Ok && after != before, 5000);
    QVERIFY(reader.keptRecords().indexOf("heard"));
}

// Any writer is recorded under its login role: a colleague's program and
// statements typed in psql, which may name their kind too.
void TestServerStore::historyNamesTheRoleAndTakesInEveryStatement()
{
    // This role can read and write the tables and use their sequences, but does not own them.
    const QString role = schema() + QStringLiteral("_clerk");
    admin(QStringLiteral("CREATE ROLE %1 LOGIN; GRANT USAGE ON SCHEMA %2 TO %1; "
                         "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %2 TO %1; "
                         "GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %2 TO %1")
              .arg(role, schema()));
    setConnection(QStringLiteral(" user=") + role);
    {
        OpportunityFile clerk;
        QCOMPARE(clerk.open(path()).result, int(Vmx::Ok));
        QCOMPARE(clerk.put(QStringLiteral("k1"), Fixtures::opportunity(QStringLiteral("0000000001"))), int(Vmx::Ok));
    }
    const QString records = QStringLiteral("\"%1\".\"Quorrins\"").arg(schema());
    // Five writes follow in all (the clerk's put, this no-op, the edit, the restore, the delete),
    // yet four history entries are expected, so a no-op update is not recorded.
    admin(QStringLiteral("UPDATE %1 SET f3 = f3 WHERE rkey = 'k1'").arg(records)); // changes nothing
    // 12345678901234567 is above 2^53, so the history must keep it as an exact qint64.
    admin(QStringLiteral("UPDATE %1 SET f3 = 'Won', f9 = 12345678901234567 WHERE rkey = 'k1'").arg(records));
    // SET LOCAL only lasts until COMMIT, so the transaction marks just this update as a restore.
    admin(QStringLiteral("BEGIN; SET LOCAL quillmark.change_kind = 'restore'; UPDATE %1 SET f3 = 'Lead' WHERE rkey = "
                         "'k1'; COMMIT")
              .arg(records));
    admin(QStringLiteral("DELETE FROM %1 WHERE rkey = 'k1'").arg(records));

    // Back to the fixture's own role to read the history.
    setConnection(QString());
    OpportunityFile file;
    QCOMPARE(file.open(path()).result, int(Vmx::Ok));
    QList<HistoryEntry> entries;
    QCOMPARE(file.history(QStringLiteral("k1"), entries), int(Vmx::Ok));
    // Entries come newest first: index 3 is the clerk's put and index 0 the delete.
    QCOMPARE(entries.size(), 4);
    // The role the admin helper logs in as, which the history must record for its statements.
    const QString administrator = admin(QStringLiteral("SELECT session_user"));
    QCOMPARE(entries[3].who, role);
    QCOMPARE(entries[3].kind, ChangeKind::New());
    QCOMPARE(entries[2].who, administrator);
    QCOMPARE(entries[2].kind, ChangeKind::Edit());
    // Only the two fields the edit changed, 3 and 9, are listed.
    QCOMPARE(entries[2].fields.size(), 2);
    QCOMPARE(entries[2].find(3)->after, QVariant(QStringLiteral("Won")));
    QCOMPARE(entries[2].find(9)->after, QVariant(qint64(12345678901234567)));
    QCOMPARE(entries[1].kind, ChangeKind::Restore());
    QCOMPARE(entries[0].kind, ChangeKind::Delete());
    QCOMPARE(entries[0].find(3)->before, QVariant(QStringLiteral("Lead")));
    // The history shares the change feed's numbers.
    QCOMPARE(QString::number(entries[0].change),
             admin(QStringLiteral("SELECT change FROM \"%1\".quillmark_deleted WHERE rkey = 'k1'").arg(schema())));
}

// Over a slow link every round trip is felt: a save of any kind, with the
// check of what it replaces and the kind the history records, is one statement.
void TestServerStore::eachSaveIsOneRoundTrip_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("recordedAs");
    // Each row gives the save, its expected result and the kind of the newest history entry
    // afterwards.
    QTest::newRow("edit") << "edit" << int(Vmx::Ok) << ChangeKind::Edit();
    // A refused stale edit writes nothing, so the newest entry is still the put's New.
    QTest::newRow("edit of a record changed meanwhile") << "stale" << int(Vmx::Changed) << ChangeKind::New();
    // The edit of a removed record returns NotFound, leaving the remove's Delete newest.
    QTest::newRow("edit of a deleted record") << "gone" << int(Vmx::NotFound) << ChangeKind::Delete();
    QTest::newRow("merge") << "merge" << int(Vmx::Ok) << ChangeKind::Merge();
    QTest::newRow("new") << "new" << int(Vmx::Ok) << ChangeKind::New();
    QTest::newRow("delete") << "delete" << int(Vmx::Ok) << ChangeKind::Delete();
    QTest::newRow("put back") << "putBack" << int(Vmx::Ok) << ChangeKind::Undelete();
}

void TestServerStore::eachSaveIsOneRoundTrip()
{
    QFETCH(QString, write);
    QFETCH(int, result);
    QFETCH(QString, recordedAs);
    OpportunityFile file;
    QCOMPARE(file.open(path()).result, int(Vmx::Ok));
    const QString key = QStringLiteral("k1");
    const OpportunityRecord read = Fixtures::opportunity(QStringLiteral("0000000001"));
    QCOMPARE(file.put(key, read), int(Vmx::Ok));
    OpportunityRecord typed = read;
    typed.salesStatus = QStringLiteral("Won");
    // Both cases need the record removed before the measured save.
    if (write == QLatin1String("gone") || write == QLatin1String("putBack"))
        QCOMPARE(file.remove(key), int(Vmx::Ok));
    // The update is given this as the version it replaces, which the test expects to count as
    // changed meanwhile.
    OpportunityRecord stale = read;
    stale.salesStatus = QStringLiteral("Lead");

    QString error;
    // The test counts requests on the connection that forConnection returns for the store's
    // configured connection.
    const std::shared_ptr<ServerConnection> server =
        ServerConnection::forConnection(ServerConfig::forRecordFile(path())->connection, error);
    QVERIFY2(server, qPrintable(error));
    const qint64 before = server->requests();
    QString added;
    // Picks exactly one save per row; add writes the generated key into added.
    const int done = write == QLatin1String("edit") || write == QLatin1String("gone") ? file.update(key, typed, read)
                     : write == QLatin1String("stale")                                ? file.update(key, typed, stale)
                     : write == QLatin1String("merge")  ? file.update(key, typed, read, ChangeKind::Merge())
                     : write == QLatin1String("new")    ? file.add(read, added)
                     : write == QLatin1String("delete") ? file.remove(key)
                                                        : file.putBack(key, read);
    QCOMPARE(done, result);
    // Exactly one request went to the server for the save, whether it succeeded or was refused.
    QCOMPARE(server->requests() - before, qint64(1));
    QList<HistoryEntry> entries;
    // For a new record the history is looked up under the key add generated.
    QCOMPARE(file.history(added.isEmpty() ? key : added, entries), int(Vmx::Ok));
    QCOMPARE(entries.first().kind, recordedAs);
}

// A store made by the last release gets its history from the first program
// that opens it for writing; two at once give it one history between them.
void TestServerStore::storeOfTheLastReleaseGetsItsHistoryOnce()
{
    // A second store in its own temporary directory, removed when the function returns.
    QTemporaryDir older;
    Fixtures::useServerIfAsked(older.path());
    const QString olderPath = QDir(older.path()).filePath(OpportunityFile::fileName());
    // Created and written with RecordFile directly, so the store starts without history.
    QCOMPARE(RecordFile::create(olderPath, OpportunityFile::layoutTemplate()), int(Vmx::Ok));
    {
        RecordFile raw;
        QCOMPARE(raw.open(olderPath, Vmx::ModeReadWrite, OpportunityFile::layoutTemplate()), int(Vmx::Ok));
        QVERIFY(!raw.hasHistory());
        OpportunityRecord record = Fixtures::opportunity(QStringLiteral("0000000001"));
        QCOMPARE(raw.put(QStringLiteral("old"), record.toArea()), int(Vmx::Ok));
    }
    // A member who does not own the table cannot give it one: the program
    // then opens it for reading only, and says who can.
    const QString olderSchema = QSettings(QDir(older.path()).filePath(ServerConfig::fileName()), QSettings::IniFormat)
                                    .value(QStringLiteral("Server/schema"))
                                    .toString();
    // The member may create in the schema and write its tables but does not own them.
    const QString member = olderSchema + QStringLiteral("_member");
    admin(QStringLiteral("CREATE ROLE %1 LOGIN; GRANT USAGE, CREATE ON SCHEMA %2 TO %1; "
                         "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %2 TO %1; "
                         "GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %2 TO %1")
              .arg(member, olderSchema));
    {
        // The block destroys the QSettings before the open, so the member's connection string is
        // written first.
        QSettings conf(QDir(older.path()).filePath(ServerConfig::fileName()), QSettings::IniFormat);
        conf.setValue(QStringLiteral("Server/connection"), Fixtures::serverConnection() + QStringLiteral(" user=") + member);
    }
    {
        OpportunityFile file;
        const OpportunityFile::OpenResult opened = file.open(olderPath);
        QCOMPARE(opened.result, int(Vmx::Ok));
        QVERIFY(opened.readOnly);
        // The read-only reason names the quillmark-server create command.
        QVERIFY2(opened.readOnlyReason.contains(QLatin1String("quillmark-server create")), qPrintable(opened.readOnlyReason));
    }
    // The temporary QSettings is destroyed at the end of the statement, writing the fixture's own
    // connection back.
    QSettings(QDir(older.path()).filePath(ServerConfig::fileName()), QSettings::IniFormat)
        .setValue(QStringLiteral("Server/connection"), Fixtures::serverConnection());

    QProcess first;
    QProcess second;
    // Both writers start before either is waited for, so their opens overlap.
    first.start(QStringLiteral(STORE_WRITER), {QStringLiteral("open"), olderPath});
    second.start(QStringLiteral(STORE_WRITER), {QStringLiteral("open"), olderPath});
    for (QProcess *writer : {&first, &second}) {
        QVERIFY(writer->waitForFinished(30000));
        QCOMPARE(writer->exitCode(), 0);
        // Empty standard output means that writer opened for writing.
        QCOMPARE(writer->readAllStandardOutput(), QByteArray()); // not opened for reading only
    }
    OpportunityFile file;
    QCOMPARE(file.open(olderPath).result, int(Vmx::Ok));
    QVERIFY(file.hasHistory());
    OpportunityRecord edited = Fixtures::opportunity(QStringLiteral("0000000001"));
    edited.commentText = QStringLiteral("since");
    QCOMPARE(file.put(QStringLiteral("old"), edited), int(Vmx::Ok));
    QList<HistoryEntry> entries;
    QCOMPARE(file.history(QStringLiteral("old"), entries), int(Vmx::Ok));
    // One entry, the edit, whose single field is commentText; the earlier put predates the
    // history.
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].fields.size(), 1);
}

// A load by the schema's owner numbers and owns its new rows in its own
// statement: what it leaves is what the triggers leave for every other
// writer, whose rows still come numbered by the triggers whatever they say.
void TestServerStore::aLoadNumbersAndOwnsItsRowsAsTheTriggersWould()
{
    const QString records = QStringLiteral("\"%1\".\"Quorrins\"").arg(schema());
    const QString administrator = admin(QStringLiteral("SELECT session_user"));
    RecordFile raw;
    QCOMPARE(raw.open(path(), Vmx::ModeReadWrite, OpportunityFile::layoutTemplate()), int(Vmx::Ok));
    const RecordArea area = Fixtures::opportunity(QStringLiteral("0000000001")).toArea();
    // The put and remove leave a row for gone in quillmark_deleted, whose change number serves as
    // the marker.
    QCOMPARE(raw.put(QStringLiteral("gone"), area), int(Vmx::Ok));
    QCOMPARE(raw.remove(QStringLiteral("gone")), int(Vmx::Ok));
    const qint64 marker =
        admin(QStringLiteral("SELECT change FROM \"%1\".quillmark_deleted WHERE rkey = 'gone'").arg(schema())).toLongLong();
    QVERIFY(marker > 0);

    QCOMPARE(raw.beginLoad(true), int(Vmx::Ok));
    // The reinserted gone sits between two new keys, so the order of numbering can be checked.
    for (const char *key : {"new1", "gone", "new2"})
        QCOMPARE(raw.insert(QString::fromLatin1(key), area), int(Vmx::Ok));
    QCOMPARE(raw.endBatch(true), int(Vmx::Ok));
    // Numbered after the marker in the order written, the writer's, and the key's marker gone.
    QCOMPARE(admin(QStringLiteral("SELECT string_agg(rkey || ':' || owner, ' ' ORDER BY change) FROM %1 WHERE change > %2")
                       .arg(records)
                       .arg(marker)),
             QStringLiteral("new1:%1 gone:%1 new2:%1").arg(administrator));
    QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM \"%1\".quillmark_deleted WHERE rkey = 'gone'").arg(schema())),
             QStringLiteral("0"));
    // Three distinct change numbers of kind new, one per inserted row.
    QCOMPARE(admin(QStringLiteral("SELECT count(DISTINCT change) FROM \"%1\".quillmark_history WHERE change > %2 AND kind = 'new'")
                       .arg(schema())
                       .arg(marker)),
             QStringLiteral("3"));

    // A key taken all the same fails the load, loudly, at its end, after
    // rows that went ahead; none of it is kept, and the next load goes.
    for (const bool taken : {true, false}) {
        QCOMPARE(raw.beginLoad(true), int(Vmx::Ok));
        // 5200 keys, b0000 to b5199, are written before the last insert.
        for (int i = 0; i < 5200; ++i)
            QCOMPARE(raw.insert(QStringLiteral("b%1").arg(i, 4, 10, QLatin1Char('0')), area), int(Vmx::Ok));
        QCOMPARE(raw.insert(taken ? QStringLiteral("new1") : QStringLiteral("late"), area), int(Vmx::Ok));
        // With taken, new1 already exists, so the end reports CannotWrite and none of the 5201
        // rows is kept; otherwise all 5201 are.
        QCOMPARE(raw.endBatch(true), int(taken ? Vmx::CannotWrite : Vmx::Ok));
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM %1 WHERE rkey LIKE 'b%' OR rkey = 'late'").arg(records)),
                 QString::number(taken ? 0 : 5201));
    }

    // A writer who may not set the feed's numbers gets the next one, whatever its row says.
    const QString clerk = schema() + QStringLiteral("_typist");
    admin(QStringLiteral("CREATE ROLE %1 LOGIN; GRANT USAGE ON SCHEMA %2 TO %1; GRANT SELECT, INSERT ON %3 TO %1")
              .arg(clerk, schema(), records));
    // Connects as that role directly through libpq, bypassing the store.
    PGconn *conn = PQconnectdb((Fixtures::serverConnection() + QStringLiteral(" user=") + clerk).toUtf8().constData());
    // Copies new2's row under a new key with change forced to 1.
    PGresult *typed = PQexec(conn, QStringLiteral("CREATE TEMP TABLE t AS SELECT * FROM %1 WHERE rkey = 'new2'; "
                                                  "UPDATE t SET rkey = 'typed', change = 1, owner = session_user; "
                                                  "INSERT INTO %1 SELECT * FROM t")
                                       .arg(records)
                                       .toUtf8()
                                       .constData());
    QCOMPARE(PQresultStatus(typed), PGRES_COMMAND_OK);
    PQclear(typed);
    PQfinish(conn);
    // The stored change is above new2's, not the 1 the row carried.
    QVERIFY(admin(QStringLiteral("SELECT change FROM %1 WHERE rkey = 'typed'").arg(records)).toLongLong()
            > admin(QStringLiteral("SELECT change FROM %1 WHERE rkey = 'new2'").arg(records)).toLongLong());
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestServerStore)
#include "tst_serverstore.moc"
