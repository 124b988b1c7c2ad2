// What only a record store on a database server meets: a connection cut in
// the middle of work, a role that may only read, a connection string that
// asks for what the server cannot give, and another client's writes heard
// through the server's notifications.
#include "fixtures.h"

#include <store/recordfile.h>
#include <store/serverconfig.h>

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <libpq-fe.h>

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

private:
    QString path() const { return QDir(m_dir->path()).filePath(OpportunityFile::fileName()); }
    QString schema() const
    {
        return QSettings(QDir(m_dir->path()).filePath(ServerConfig::fileName()), QSettings::IniFormat)
            .value(QStringLiteral("Server/schema"))
            .toString();
    }
    // Runs SQL as the test server's own administrator; the first row's first value.
    QString admin(const QString &sql);
    void cutEveryOtherConnection();
    void setConnection(const QString &extra)
    {
        QSettings conf(QDir(m_dir->path()).filePath(ServerConfig::fileName()), QSettings::IniFormat);
        conf.setValue(QStringLiteral("Server/connection"),
                      Fixtures::serverConnection() + QStringLiteral(" application_name=") + schema() + extra);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestServerStore::init()
{
    if (!Fixtures::onServer())
        QSKIP("no test server (QUILLMARK_TEST_SERVER_FILE)");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    Fixtures::useServerIfAsked(m_dir->path());
    // Named, so that cutting this test's connections leaves other tests' alone.
    setConnection(QString());
    OpportunityFile file;
    QCOMPARE(file.open(path()).result, int(Vmx::Ok));
}

void TestServerStore::cleanup()
{
    m_dir.reset();
}

QString TestServerStore::admin(const QString &sql)
{
    PGconn *conn = PQconnectdb(Fixtures::serverConnection().toUtf8().constData());
    PGresult *result = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    const QString value = status == PGRES_TUPLES_OK && PQntuples(result) > 0 ? QString::fromUtf8(PQgetvalue(result, 0, 0))
                                                                              : QString();
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        qWarning("%s: %s", qPrintable(sql), PQresultErrorMessage(result));
    PQclear(result);
    PQfinish(conn);
    return value;
}

// What a server stopped under the program does to its connections.
void TestServerStore::cutEveryOtherConnection()
{
    admin(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = '%1'")
              .arg(schema()));
}

void TestServerStore::cutConnectionKeepsAllOfABatchOrNone_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::newRow("an import of many") << false;
    QTest::newRow("a delete of many rows") << true;
}

void TestServerStore::cutConnectionKeepsAllOfABatchOrNone()
{
    QFETCH(bool, deleting);
    OpportunityFile file;
    QCOMPARE(file.open(path()).result, int(Vmx::Ok));
    for (int i = 0; i < 20; ++i)
        QCOMPARE(file.put(QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')), Fixtures::opportunity(QStringLiteral("0000000001"))),
                 int(Vmx::Ok));
    QCOMPARE(file.beginBatch(), int(Vmx::Ok));
    for (int i = 0; i < 10; ++i) {
        const QString key = QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0'));
        QCOMPARE(deleting ? file.remove(key) : file.put(QStringLiteral("n%1").arg(i), Fixtures::opportunity(QStringLiteral("0000000002"))),
                 int(Vmx::Ok));
    }
    cutEveryOtherConnection();
    // The rest of the batch fails, and so does its end: nothing of it is kept.
    QVERIFY(file.put(QStringLiteral("late"), Fixtures::opportunity(QStringLiteral("0000000002"))) != Vmx::Ok);
    QCOMPARE(file.endBatch(true), int(Vmx::CannotWrite));
    QVERIFY(file.errorText().contains(QLatin1String("lost")));
    QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM \"%1\".\"Quorrins\"").arg(schema())), QStringLiteral("20"));
    QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM \"%1\".\"Quorrins\" WHERE rkey LIKE 'n%'").arg(schema())),
             QStringLiteral("0"));
    // And the handle works again without being opened anew.
    QTest::qWait(3100); // the pause before connecting again
    QCOMPARE(file.put(QStringLiteral("after"), Fixtures::opportunity(QStringLiteral("0000000003"))), int(Vmx::Ok));
}

void TestServerStore::readerCatchesUpAfterItsConnectionWasCut()
{
    OpportunityFile reader;
    QCOMPARE(reader.open(path()).result, int(Vmx::Ok));
    QVERIFY(!reader.keptRecords().indexOf("away"));
    cutEveryOtherConnection();
    // Written while the reader was away: no notification reaches it.
    QCOMPARE(QProcess::execute(QStringLiteral(STORE_WRITER), {QStringLiteral("put"), path(), QStringLiteral("away"),
                                                            QStringLiteral("0000000001"), QStringLiteral("Widget")}),
             0);
    int result = Vmx::Ok;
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
    const QString role = schema() + QStringLiteral("_reader");
    admin(QStringLiteral("CREATE ROLE %1 LOGIN; GRANT USAGE ON SCHEMA %2 TO %1; "
                         "GRANT SELECT ON ALL TABLES IN SCHEMA %2 TO %1")
              .arg(role, schema()));
    setConnection(QStringLiteral(" user=") + role);

    const OpportunityFile::OpenResult opened = file.open(path());
    QCOMPARE(opened.result, int(Vmx::Ok));
    QVERIFY(opened.readOnly);
    int count = 0;
    QCOMPARE(file.scanAll([&](const QString &, const OpportunityRecord &) { ++count; }), int(Vmx::Ok));
    QCOMPARE(count, 1);
    QCOMPARE(file.put(QStringLiteral("k2"), Fixtures::opportunity(QStringLiteral("0000000001"))), int(Vmx::CannotWrite));
    QCOMPARE(file.remove(QStringLiteral("k1")), int(Vmx::CannotWrite));
    // The right that is missing is named when the role would open for writing.
    RecordFile raw;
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
    QTest::newRow("a password in the file") << QStringLiteral(" password=secret") << QStringLiteral("password file");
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
    QVERIFY2(!opened.errorText.contains(QLatin1String("secret")), qPrintable(opened.errorText));
}

void TestServerStore::anotherClientsWriteIsHeardWithoutAsking()
{
    OpportunityFile reader;
    QCOMPARE(reader.open(path()).result, int(Vmx::Ok));
    reader.keptRecords();
    qint64 before = 0;
    QCOMPARE(reader.dataVersion(before), int(Vmx::Ok));
    QCOMPARE(QProcess::execute(QStringLiteral(STORE_WRITER), {QStringLiteral("put"), path(), QStringLiteral("heard"),
                                                            QStringLiteral("0000000001"), QStringLiteral("Widget")}),
             0);
    // The notification arrives by itself; nothing is read until then.
    qint64 after = before;
    QTRY_VERIFY_WITH_TIMEOUT(reader.dataVersion(after) == Vmx::Ok && after != before, 5000);
    QVERIFY(reader.keptRecords().indexOf("heard"));
}

QTEST_GUILESS_MAIN(TestServerStore)
#include "tst_serverstore.moc"
