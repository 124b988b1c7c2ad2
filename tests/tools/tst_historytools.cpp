// The tools' side of the history: quillmark-server prune-history and
// quillmark-export --history, on a folder of files and (when the tests run
// against a database server) on a server folder.
#include "fixtures.h"

#include <store/recordfile.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What one run of a tool left. runTool returns a default Run for a tool still running when the
// wait ends, so exitCode stays -1 and matches none of the exit codes the tests expect.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the program with the test's environment, except that LC_ALL fixes the locale to en_US
// UTF-8 for every locale category and the display variables are dropped. It waits up to 60
// seconds, then returns the exit code and both outputs decoded as UTF-8. The fixed locale keeps
// dates and amounts in the exported CSV the same on any machine that runs the tests.
Run runTool(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    tool.setProcessEnvironment(env);
    tool.start(program, arguments);
    if (!tool.waitForFinished(60000))
        return {};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

// The fields of one CSV line (RFC 4180; no line breaks inside fields here).
QStringList csvFields(const QString &line)
{
    // Starts with one empty field, so an empty line yields one empty field and a trailing comma
    // yields an empty last field. The export test relies on that when it skips empty lines and
    // reads field 4 of every line.
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Inside quotes, a doubled quote stands for one quote character, and ++i steps over the
        // second one. For example "O""Brien" yields O"Brien. Any other quote only switches the
        // quoted state.
        if (quoted && c == u'"' && i + 1 < line.size() && line[i + 1] == u'"')
            fields.last() += line[++i];
        else if (c == u'"')
            quoted = !quoted;
        else if (c == u',' && !quoted)
            fields << QString();
        else
            fields.last() += c;
    }
    return fields;
}

} // namespace

// init gives each test a fresh temporary data folder, and cleanup deletes it. The tools run as
// separate processes on that folder, and the tests then read the opportunity file back themselves.
class TestHistoryTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_dir.reset(); }

    void pruneDropsTheChangesBeforeTheDay();
    void pruneRefusals_data();
    void pruneRefusals();
    void exportWritesTheListedOpportunitiesChanges();
    void exportNamesEveryCustomerAnOpportunityHad();
    void exportRefusals_data();
    void exportRefusals();

private:
    QString data() const { return m_dir->path(); }
    QString path() const { return QDir(data()).filePath(OpportunityFile::fileName()); }
    // Opens the opportunity file read-only and counts the history entries kept for one key. It
    // returns -1 when the file or its history cannot be read, a value no test expects as a count.
    int historySize(const QString &key)
    {
        OpportunityFile file;
        if (file.openForReading(path()) != Vmx::Ok)
            return -1;
        QList<HistoryEntry> entries;
        return file.history(key, entries) == Vmx::Ok ? int(entries.size()) : -1;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestHistoryTools::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The folder is handed to the fixtures here, so the same tests can also run with a server
    // folder in place of a folder of files.
    Fixtures::useServerIfAsked(data());
}

void TestHistoryTools::pruneDropsTheChangesBeforeTheDay()
{
    {
        // The inner scope closes the file before the tool opens the folder.
        OpportunityFile file;
        QCOMPARE(file.open(path()).result, int(Vmx::Ok));
        OpportunityRecord record = Fixtures::opportunity(QStringLiteral("0000000001"));
        QCOMPARE(file.put(QStringLiteral(" 1"), record), int(Vmx::Ok));
        QCOMPARE(file.put(QStringLiteral(" 2"), record), int(Vmx::Ok));
        record.commentText = QStringLiteral("called");
        // Key " 1" is written twice and key " 2" once: three changes in all, two of them in the
        // history of " 1".
        QCOMPARE(file.put(QStringLiteral(" 1"), record), int(Vmx::Ok));
    }
    const QString prune = QStringLiteral(SERVER_TOOL);
    // Every change was made today, so a day in the past drops none of them, and " 1" still has 2
    // entries.
    const Run none = runTool(prune, {QStringLiteral("prune-history"), data(), QStringLiteral("--before"),
                                     QStringLiteral("2000-01-01")});
    QVERIFY2(none.exitCode == 0, qPrintable(none.err));
    QVERIFY2(none.out.contains(QLatin1String(": 0 changes made before 2000-01-01 dropped")), qPrintable(none.out));
    QCOMPARE(historySize(QStringLiteral(" 1")), 2);

    // Tomorrow lies after every change just made, so all 3 are dropped, those of both keys.
    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    // The folder comes after the option here and before it in the first run: the tool accepts
    // either order.
    const Run all = runTool(prune, {QStringLiteral("prune-history"), QStringLiteral("--before"), tomorrow, data()});
    QVERIFY2(all.exitCode == 0, qPrintable(all.err));
    QVERIFY2(all.out.contains(QStringLiteral(": 3 changes made before %1 dropped").arg(tomorrow)), qPrintable(all.out));
    QCOMPARE(historySize(QStringLiteral(" 1")), 0);
    QCOMPARE(historySize(QStringLiteral(" 2")), 0);
}

void TestHistoryTools::pruneRefusals_data()
{
    // A usage error (no date, or a date that is not valid) ends with exit code 2. A folder that
    // cannot be pruned ends with 1.
    QTest::addColumn<QStringList>("arguments"); // "DATA" stands for the data folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    const QString prune = QStringLiteral("prune-history");
    const QString before = QStringLiteral("--before");
    QTest::newRow("no date") << QStringList{prune, QStringLiteral("DATA")} << 2 << QStringLiteral("Usage:");
    // Month 13 makes this date invalid even though it has the ISO shape.
    QTest::newRow("not a date") << QStringList{prune, QStringLiteral("DATA"), before, QStringLiteral("2026-13-01")}
                                << 2 << QStringLiteral("not a date in ISO form");
    QTest::newRow("no such folder") << QStringList{prune, QStringLiteral("DATA/missing"), before,
                                                   QStringLiteral("2026-01-01")}
                                    << 1 << QStringLiteral("there is no such folder");
    // The fresh folder has no opportunity file, because pruneRefusals writes none before running
    // the tool.
    QTest::newRow("no opportunity file") << QStringList{prune, QStringLiteral("DATA"), before,
                                                        QStringLiteral("2026-01-01")}
                                         << 1 << QStringLiteral("there is no opportunity file here");
}

void TestHistoryTools::pruneRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    // Hidden entries are listed too, so even a lock or temporary file left behind would make the
    // comparison after the run fail.
    const QStringList before = QDir(data()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The substring is replaced, so "DATA/missing" becomes a path inside the temporary folder.
    arguments.replaceInStrings(QStringLiteral("DATA"), data());
    const Run run = runTool(QStringLiteral(SERVER_TOOL), arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    // Nothing was made: no file, and no table on a server.
    QCOMPARE(QDir(data()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    OpportunityFile file;
    QCOMPARE(file.openForReading(path()), int(Vmx::NoSuchFile));
}

void TestHistoryTools::exportWritesTheListedOpportunitiesChanges()
{
    PhoneBookRecord smith;
    smith.key = QStringLiteral("0000000001");
    smith.lastName = QStringLiteral("Smith");
    smith.firstName = QStringLiteral("Pat");
    Fixtures::writePhoneBook(data(), {smith});
    QString key;
    {
        OpportunityFile file;
        QCOMPARE(file.open(path()).result, int(Vmx::Ok));
        OpportunityRecord record = Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("P1"),
                                                         QStringLiteral("Widget, large"), 47848, 10000, 20000);
        record.salesStatus = QStringLiteral("Lead");
        // add chooses the key and returns it in key. Every history row written below must carry
        // that key.
        QCOMPARE(file.add(record, key), int(Vmx::Ok));
        OpportunityRecord edited = record;
        edited.salesStatus = QStringLiteral("Won");
        edited.itemAmount = 30000;
        // update takes the new record and the old one. The Merge kind shows up as "merge" in the
        // kind column, while the add shows up as "new".
        QCOMPARE(file.update(key, edited, record, ChangeKind::Merge()), int(Vmx::Ok));
        // Another customer's opportunity is not listed, nor its history written.
        QCOMPARE(file.put(QStringLiteral(" 2"), Fixtures::opportunity(QStringLiteral("0000000002"))), int(Vmx::Ok));
    }
    const QString output = QDir(data()).filePath(QStringLiteral("history.csv"));
    const Run run = runTool(QStringLiteral(EXPORT_TOOL), {data(), QStringLiteral("--customer"),
                                                          QStringLiteral("0000000001"), QStringLiteral("--history"),
                                                          QStringLiteral("--output"), output});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QList<QStringList> rows;
    // The export ends lines with CR LF. The empty piece after the last line is skipped, so every
    // row counted comes from the file.
    for (const QString &line : QString::fromUtf8(Fixtures::readAll(output)).split(QStringLiteral("\r\n"))) {
        if (!line.isEmpty())
            rows << csvFields(line);
    }
    QCOMPARE(rows.value(0), QStringList({"key", "when", "who", "kind", "field", "old", "new"}));
    // Newest change first; fields by their captions, values as the list shows them.
    const QList<QStringList> expected{
        {"merge", "Status", "Lead", "Won"},   {"merge", "Item Total", "$2.00", "$3.00"},
        {"new", "Customer/Prospect", "", "Smith, Pat"},
        {"new", "Project Id", "", "P1"},      {"new", "Status", "", "Lead"},
        {"new", "Item", "", "Widget, large"}, {"new", "Date", "", "12/31/2030"},
        {"new", "Qty", "", "1"},              {"new", "Unit Price", "", "1"},
        {"new", "Item Total", "", "$2.00"},
    };
    // One header row plus exactly the ten changes listed, so no change to customer 0000000002's
    // opportunity was written.
    QCOMPARE(rows.size(), expected.size() + 1);
    for (int i = 0; i < expected.size(); ++i) {
        const QStringList &row = rows[i + 1];
        QCOMPARE(row.value(0), key);
        // The time of each change varies from run to run, so only its form is checked.
        QVERIFY2(QDateTime::fromString(row.value(1), QStringLiteral("M/d/yyyy h:mm AP")).isValid(),
                 qPrintable(row.value(1)));
        QVERIFY(!row.value(2).isEmpty());
        // Columns 3 to 6 are kind, field, old value and new value, compared as the list shows
        // them.
        QCOMPARE(row.mid(3, 4), expected[i]);
    }
}

void TestHistoryTools::exportNamesEveryCustomerAnOpportunityHad()
{
    // One opportunity handed from customer to customer: more customers than
    // the list named, one of them no longer in the book (shown by its key).
    constexpr int Customers = 14;
    constexpr int Gone = 3;
    QList<PhoneBookRecord> book;
    for (int i = 1; i <= Customers; ++i) {
        if (i == Gone)
            continue;
        PhoneBookRecord entry;
        // The key of a customer missing from the book also serves as that customer's name in the
        // export, as nameOf shows.
        entry.key = customerKeyText(i);
        entry.lastName = QStringLiteral("Last%1").arg(i);
        entry.firstName = QStringLiteral("First%1").arg(i);
        book.append(entry);
    }
    Fixtures::writePhoneBook(data(), book);
    auto nameOf = [](int i) {
        return i == Gone ? customerKeyText(i) : QStringLiteral("Last%1, First%1").arg(i);
    };
    {
        OpportunityFile file;
        QCOMPARE(file.open(path()).result, int(Vmx::Ok));
        OpportunityRecord record = Fixtures::opportunity(customerKeyText(1));
        QString key;
        QCOMPARE(file.add(record, key), int(Vmx::Ok));
        for (int i = 2; i <= Customers; ++i) {
            OpportunityRecord edited = record;
            edited.customerKey = customerKeyText(i);
            // The previous edited record is passed as the old one, so each update changes only the
            // customer, from i-1 to i.
            QCOMPARE(file.update(key, edited, record), int(Vmx::Ok));
            record = edited;
        }
    }
    const QString output = QDir(data()).filePath(QStringLiteral("history.csv"));
    const Run run = runTool(QStringLiteral(EXPORT_TOOL),
                            {data(), QStringLiteral("--all"), QStringLiteral("--history"), QStringLiteral("--output"), output});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QList<QStringList> changes; // old and new customer, newest first
    for (const QString &line : QString::fromUtf8(Fixtures::readAll(output)).split(QStringLiteral("\r\n"))) {
        const QStringList fields = csvFields(line);
        // The header and the empty last line have no "Customer/Prospect" in field 4, so only
        // change rows are collected.
        if (fields.value(4) == u"Customer/Prospect")
            changes.append(fields.mid(5, 2));
    }
    // The 13 updates plus the add give one customer change each: 14 in all.
    QCOMPARE(changes.size(), Customers);
    // Newest first: i = 14 checks changes[0] against customers 13 to 14. The rows for i = 4 and i
    // = 3 name customer 3 by its key.
    for (int i = Customers; i >= 2; --i)
        QCOMPARE(changes[Customers - i], QStringList({nameOf(i - 1), nameOf(i)}));
    // The add comes last, and its old value is empty.
    QCOMPARE(changes.last(), QStringList({QString(), nameOf(1)}));
}

void TestHistoryTools::exportRefusals_data()
{
    QTest::addColumn<QStringList>("options");
    // OpportunityFile::open makes a file that keeps a history. A bare record file made from the
    // layout template keeps none.
    QTest::addColumn<bool>("withHistory"); // the file keeps one
    QTest::addColumn<QString>("said");
    QTest::newRow("another format") << QStringList{QStringLiteral("--format"), QStringLiteral("pdf")} << true
                                    << QStringLiteral("--history is written as csv only");
    QTest::newRow("subtotals") << QStringList{QStringLiteral("--subtotals")} << true
                               << QStringLiteral("--subtotals is for the printed list");
    QTest::newRow("a file of the last release") << QStringList() << false << QStringLiteral("keeps no history yet");
}

void TestHistoryTools::exportRefusals()
{
    QFETCH(QStringList, options);
    QFETCH(bool, withHistory);
    QFETCH(QString, said);
    if (withHistory) {
        OpportunityFile file;
        QCOMPARE(file.open(path()).result, int(Vmx::Ok));
    } else {
        QCOMPARE(RecordFile::create(path(), OpportunityFile::layoutTemplate()), int(Vmx::Ok));
    }
    const QString output = QDir(data()).filePath(QStringLiteral("history.csv"));
    // The row's options come after the common arguments, so each refusal is tested with --history
    // present.
    const Run run = runTool(QStringLiteral(EXPORT_TOOL), QStringList{data(), QStringLiteral("--all"),
                                                                     QStringLiteral("--history"),
                                                                     QStringLiteral("--output"), output}
                                                             + options);
    // Every row is refused with exit code 1, and no output file is created, not even an empty one.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(output));
}

QTEST_GUILESS_MAIN(TestHistoryTools)
#include "tst_historytools.moc"
