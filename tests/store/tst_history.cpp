// The history of an opportunity file: every write recorded with who, when,
// its kind and each changed field, by any writer; deleted records; pruning.
#include "fixtures.h"

#include <store/opportunityhistory.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

// Checks the change history kept inside an opportunity file. init opens a fresh file for each
// test, on a server when the fixtures ask for one, and requires that it has a history; cleanup
// closes it before the folder goes. Tests write through add, update, put, remove, putBack,
// batches, loads and raw SQL. They read back through history, deletedRecords, RecordAsDeleted,
// RecordAfterChange and pruneHistory. Each entry carries a kind, a writer, a time, a change number
// and the changed fields by number with their values before and after.
class TestHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // The file is closed first, since it lives inside the folder the next line deletes.
    void cleanup()
    {
        m_file.close();
        m_dir.reset();
    }

    void everyWriteIsRecordedWithItsChangedFields();
    void kindsNamedByTheWriter_data();
    void kindsNamedByTheWriter();
    void aLoadRecordsWhatEachWriteWould();
    void anotherWriterIsRecordedToo();
    void deletedRecordsAreThoseStillGone();
    void recordAsOfAnyChange();
    void pruningDropsOnlyOlderChanges();
    void aFailedWriteLeavesNoHistory();

private:
    QString path() const { return QDir(m_dir->path()).filePath(OpportunityFile::fileName()); }
    // A read that fails logs its code and error text and gives an empty list, so the test's own
    // comparison reports it.
    QList<HistoryEntry> historyOf(const QString &key)
    {
        QList<HistoryEntry> entries;
        const int read = m_file.history(key, entries);
        if (read != Vmx::Ok)
            qWarning() << "history:" << read << m_file.errorText();
        return entries;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    // One object for the whole class, opened again by each init on a new folder.
    OpportunityFile m_file;
};

void TestHistory::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    Fixtures::useServerIfAsked(m_dir->path());
    QCOMPARE(m_file.open(path()).result, int(Vmx::Ok));
    // Every test here reads the history, so a file without one stops the test at the start.
    QVERIFY(m_file.hasHistory());
}

void TestHistory::everyWriteIsRecordedWithItsChangedFields()
{
    // Five seconds of slack either side of the writes, for clock steps and rounding of the stored
    // time.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-5);
    OpportunityRecord record = Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("P1"),
                                                     QStringLiteral("Widget"), 47848, 10000, 20000);
    record.salesStatus = QStringLiteral("Lead");
    QString key;
    QCOMPARE(m_file.add(record, key), int(Vmx::Ok));

    OpportunityRecord edited = record;
    edited.salesStatus = QStringLiteral("Won");
    edited.itemAmount = 30000;
    // update takes the new record and the one expected to be stored now.
    QCOMPARE(m_file.update(key, edited, record), int(Vmx::Ok));
    // The same values again change nothing, and record nothing.
    QCOMPARE(m_file.update(key, edited, edited), int(Vmx::Ok));
    // put with the stored values is no change either. Of the six writes above, only the add, the
    // edit, the remove and the putBack leave entries, which gives the 4 below.
    QCOMPARE(m_file.put(key, edited), int(Vmx::Ok));
    QCOMPARE(m_file.remove(key), int(Vmx::Ok));
    QCOMPARE(m_file.putBack(key, edited), int(Vmx::Ok));

    const QList<HistoryEntry> entries = historyOf(key);
    QCOMPARE(entries.size(), 4);
    QStringList kinds;
    for (const HistoryEntry &entry : entries) {
        kinds << entry.kind;
        QCOMPARE(entry.recordKey, key);
        QVERIFY2(!entry.who.isEmpty(), qPrintable(entry.kind));
        QVERIFY(entry.at >= before && entry.at <= QDateTime::currentDateTimeUtc().addSecs(5));
    }
    // Entries come back newest first: the putBack's Undelete before the add's New.
    QCOMPARE(kinds, (QStringList{ChangeKind::Undelete(), ChangeKind::Delete(), ChangeKind::Edit(), ChangeKind::New()}));
    // Change numbers fall down the list.
    QVERIFY(entries[0].change > entries[1].change && entries[2].change > entries[3].change);

    // The edit: just the two fields, with their values before and after.
    const HistoryEntry &edit = entries[2];
    // Only the status and the amount changed: field 3 goes Lead to Won, field 9 goes 20000 to
    // 30000.
    QCOMPARE(edit.fields.size(), 2);
    QCOMPARE(edit.find(3)->before.toString(), QStringLiteral("Lead"));
    QCOMPARE(edit.find(3)->after.toString(), QStringLiteral("Won"));
    QCOMPARE(edit.find(9)->before.toLongLong(), 20000);
    QCOMPARE(edit.find(9)->after.toLongLong(), 30000);
    // New and delete: every field that holds a value, after and before.
    QVERIFY(entries[3].find(1) && !entries[3].find(1)->before.isValid());
    QCOMPARE(entries[3].find(4)->after.toString(), QStringLiteral("Widget"));
    QVERIFY(!entries[3].find(5)); // an empty comment is no change
    QCOMPARE(entries[1].find(3)->before.toString(), QStringLiteral("Won"));
    // A delete keeps the values before and has none after.
    QVERIFY(!entries[1].find(3)->after.isValid());
    // Another record's history is its own.
    QVERIFY(historyOf(QStringLiteral(" 1")).isEmpty());
}

void TestHistory::kindsNamedByTheWriter_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("merge") << ChangeKind::Merge();
    QTest::newRow("restore") << ChangeKind::Restore();
}

void TestHistory::kindsNamedByTheWriter()
{
    QFETCH(QString, kind);
    const OpportunityRecord record = Fixtures::opportunity(QStringLiteral("0000000001"));
    QCOMPARE(m_file.put(QStringLiteral(" 5"), record), int(Vmx::Ok));
    OpportunityRecord edited = record;
    edited.commentText = QStringLiteral("called back");
    // The kind given here applies to this update only.
    QCOMPARE(m_file.update(QStringLiteral(" 5"), edited, record, kind), int(Vmx::Ok));
    // A kind is named for one write only.
    OpportunityRecord again = edited;
    again.commentText = QStringLiteral("signed");
    QCOMPARE(m_file.update(QStringLiteral(" 5"), again, edited), int(Vmx::Ok));
    // A batch names it for each of its writes (an import).
    QCOMPARE(m_file.beginLoad(), int(Vmx::Ok));
    m_file.setChangeKind(ChangeKind::Import());
    QCOMPARE(m_file.put(QStringLiteral(" 6"), record), int(Vmx::Ok));
    QCOMPARE(m_file.put(QStringLiteral(" 7"), record), int(Vmx::Ok));
    m_file.setChangeKind(QString());
    QCOMPARE(m_file.endBatch(true), int(Vmx::Ok));

    const QList<HistoryEntry> entries = historyOf(QStringLiteral(" 5"));
    // The put, the named update and the plain update: newest first, so the plain Edit is at 0 and
    // the named one at 1.
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[0].kind, ChangeKind::Edit());
    QCOMPARE(entries[1].kind, kind);
    QCOMPARE(historyOf(QStringLiteral(" 6")).value(0).kind, ChangeKind::Import());
    QCOMPARE(historyOf(QStringLiteral(" 7")).value(0).kind, ChangeKind::Import());
    // A new record lists the fields that hold a value; the fixture's record fills 5 of them.
    QCOMPARE(historyOf(QStringLiteral(" 7")).value(0).fields.size(), 5);
}

// A load writes the history itself instead of by trigger: the entries it
// leaves must be those a batch of the same writes leaves.
void TestHistory::aLoadRecordsWhatEachWriteWould()
{
    // The same writes either as a batch or as a load. Three puts before, then in the batch an edit
    // of " 1", nothing for the unchanged " 2", a New for " 4", a Delete of " 3", an Import add, an
    // Import put of " 3" and an edit of " 4": 3 + 6 = 9 entries.
    auto writeAll = [](OpportunityFile &file, bool load, QString &added) {
        OpportunityRecord record = Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("P1"),
                                                         QStringLiteral("Widget"), 47848, 10000, 20000);
        // Before the batch: a record to change, one to put again as it is, one to delete.
        for (const char *key : {" 1", " 2", " 3"})
            QCOMPARE(file.put(QString::fromLatin1(key), record), int(Vmx::Ok));
        QCOMPARE(load ? file.beginLoad() : file.beginBatch(), int(Vmx::Ok));
        OpportunityRecord changed = record;
        changed.salesStatus = QStringLiteral("Won");
        changed.commentText = QStringLiteral("signed today");
        QCOMPARE(file.put(QStringLiteral(" 1"), changed), int(Vmx::Ok));
        QCOMPARE(file.put(QStringLiteral(" 2"), record), int(Vmx::Ok));
        QCOMPARE(file.put(QStringLiteral(" 4"), changed), int(Vmx::Ok));
        QCOMPARE(file.remove(QStringLiteral(" 3")), int(Vmx::Ok));
        // The kind covers the add and the re-put of " 3", and is cleared before the last put of "
        // 4", which keeps the default kind.
        file.setChangeKind(ChangeKind::Import());
        QCOMPARE(file.add(record, added), int(Vmx::Ok));
        QCOMPARE(file.put(QStringLiteral(" 3"), changed), int(Vmx::Ok));
        file.setChangeKind(QString());
        OpportunityRecord emptied = changed;
        emptied.commentText.clear();
        QCOMPARE(file.put(QStringLiteral(" 4"), emptied), int(Vmx::Ok));
        QCOMPARE(file.endBatch(true), int(Vmx::Ok));
    };
    // Each line starts with the key's index instead of the key, so the two added keys, which
    // differ, still compare equal. It holds the kind, the writer's name and every field's before
    // and after.
    auto described = [](OpportunityFile &file, const QStringList &keys) {
        QStringList lines;
        for (qsizetype k = 0; k < keys.size(); ++k) {
            QList<HistoryEntry> entries;
            file.history(keys[k], entries);
            for (const HistoryEntry &entry : std::as_const(entries)) {
                QString line = QString::number(k) + u' ' + entry.kind + u' ' + entry.who;
                for (const auto &field : entry.fields)
                    line += QStringLiteral(" %1:%2>%3").arg(field.field).arg(field.before.toString(), field.after.toString());
                lines << line;
            }
        }
        return lines;
    };
    QString addedByBatch;
    writeAll(m_file, false, addedByBatch);
    // QCOMPARE inside the lambda returns only from the lambda, so a failure there is caught here.
    if (QTest::currentTestFailed())
        return;
    // A separate folder keeps the load's writes apart from the batch's.
    QTemporaryDir other;
    Fixtures::useServerIfAsked(other.path());
    OpportunityFile loaded;
    QCOMPARE(loaded.open(QDir(other.path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
    QString addedByLoad;
    writeAll(loaded, true, addedByLoad);
    if (QTest::currentTestFailed())
        return;
    const QStringList batch = described(m_file, {QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 3"),
                                                 QStringLiteral(" 4"), addedByBatch});
    const QStringList load = described(loaded, {QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 3"),
                                                QStringLiteral(" 4"), addedByLoad});
    QCOMPARE(load, batch);
    QCOMPARE(batch.size(), 9);
    // And the load's numbers run on from the file's, as every write's do.
    QList<HistoryEntry> last;
    loaded.history(QStringLiteral(" 4"), last);
    QString key;
    QCOMPARE(loaded.add(Fixtures::opportunity(QStringLiteral("0000000002")), key), int(Vmx::Ok));
    QList<HistoryEntry> after;
    loaded.history(key, after);
    // A change after the load gets a higher number than the load's last entry.
    QVERIFY(after.value(0).change > last.value(0).change);
}

// A writer that knows nothing of the history (the last release's program,
// a statement typed by hand) is recorded all the same, without a name.
void TestHistory::anotherWriterIsRecordedToo()
{
    // The raw SQL below opens the file in the folder, which a server run does not use.
    if (Fixtures::onServer())
        QSKIP("about a file in the folder");
    const OpportunityRecord record = Fixtures::opportunity(QStringLiteral("0000000001"));
    QCOMPARE(m_file.put(QStringLiteral(" 8"), record), int(Vmx::Ok));
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path()).constData(), &db), SQLITE_OK);
    // m_file still has the file open; lock conflicts wait up to five seconds instead of failing.
    sqlite3_busy_timeout(db, 5000);
    // The last release's edit: an insert over the old record.
    const char *statements[] = {
        "INSERT OR REPLACE INTO records(rkey, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, x1, x6)"
        " SELECT rkey, f1, f2, 'Qualified', f4, f5, f6, f7, f8, f9, f10, x1, x6 FROM records WHERE rkey = ' 8'",
        "UPDATE records SET f5 = 'by hand' WHERE rkey = ' 8'",
        "DELETE FROM records WHERE rkey = ' 8'",
        // The last release's load: it sets the feed's numbering trigger
        // aside, numbers its records itself and counts the feed on at the end.
        "BEGIN IMMEDIATE",
        "CREATE TEMP TABLE kept AS SELECT sql FROM sqlite_master WHERE name = 'records_added'",
        "DROP TRIGGER records_added",
        "INSERT OR REPLACE INTO records(rkey, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, x1, x6, change)"
        " VALUES(' 10', '0000000001', 'L', '', 'One', '', '46000', '', 0, 0, '', '0000000001', '46000',"
        " (SELECT last FROM feed) + 1)",
        "INSERT OR REPLACE INTO records(rkey, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, x1, x6, change)"
        " VALUES(' 11', '0000000001', 'L', '', 'Two', '', '46000', '', 0, 0, '', '0000000001', '46000',"
        " (SELECT last FROM feed) + 2)",
        "UPDATE feed SET last = last + 2",
    };
    // Each statement runs on its own; a failure shows SQLite's own message.
    for (const char *sql : statements)
        QVERIFY2(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sqlite3_errmsg(db));
    // ... and puts the trigger back before it commits.
    sqlite3_stmt *kept = nullptr;
    // The trigger's definition, saved in the temporary table before the drop, is run again before
    // the commit.
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT sql FROM temp.kept", -1, &kept, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(kept), SQLITE_ROW);
    const QByteArray trigger(reinterpret_cast<const char *>(sqlite3_column_text(kept, 0)));
    sqlite3_finalize(kept);
    QCOMPARE(sqlite3_exec(db, trigger.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    const QList<HistoryEntry> entries = historyOf(QStringLiteral(" 8"));
    // Newest first: the Delete, the hand-typed Edit of f5, the replacing insert read as an Edit of
    // field 3 alone, then the put made through the store.
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries[0].kind, ChangeKind::Delete());
    // A writer outside the store leaves no name.
    QVERIFY(entries[0].who.isEmpty());
    QCOMPARE(entries[0].find(5)->before.toString(), QStringLiteral("by hand"));
    QCOMPARE(entries[1].kind, ChangeKind::Edit());
    QCOMPARE(entries[1].fields.size(), 1);
    QCOMPARE(entries[2].kind, ChangeKind::Edit());
    QCOMPARE(entries[2].fields.size(), 1);
    QCOMPARE(entries[2].find(3)->after.toString(), QStringLiteral("Qualified"));
    QVERIFY(!entries[3].who.isEmpty());
    const QList<HistoryEntry> one = historyOf(QStringLiteral(" 10"));
    const QList<HistoryEntry> two = historyOf(QStringLiteral(" 11"));
    QCOMPARE(one.size(), 1);
    QCOMPARE(two.size(), 1);
    // The hand-numbered records still get their own change numbers.
    QVERIFY(one[0].change != two[0].change);
    QVERIFY(one[0].find(4) && two[0].find(4));
    QCOMPARE(one[0].find(4)->after.toString(), QStringLiteral("One"));
    QCOMPARE(two[0].find(4)->after.toString(), QStringLiteral("Two"));
}

void TestHistory::deletedRecordsAreThoseStillGone()
{
    OpportunityRecord a = Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("A"));
    a.commentText = QStringLiteral("first");
    const OpportunityRecord b = Fixtures::opportunity(QStringLiteral("0000000002"), QStringLiteral("B"));
    QCOMPARE(m_file.put(QStringLiteral(" 1"), a), int(Vmx::Ok));
    QCOMPARE(m_file.put(QStringLiteral(" 2"), b), int(Vmx::Ok));
    QCOMPARE(m_file.remove(QStringLiteral(" 1")), int(Vmx::Ok));
    QCOMPARE(m_file.remove(QStringLiteral(" 2")), int(Vmx::Ok));
    // Put back, so " 2" does not count as deleted.
    QCOMPARE(m_file.putBack(QStringLiteral(" 2"), b), int(Vmx::Ok));
    // Deleted twice: listed once, as last deleted.
    QCOMPARE(m_file.put(QStringLiteral(" 3"), b), int(Vmx::Ok));
    QCOMPARE(m_file.remove(QStringLiteral(" 3")), int(Vmx::Ok));
    QCOMPARE(m_file.put(QStringLiteral(" 3"), a), int(Vmx::Ok));
    QCOMPARE(m_file.remove(QStringLiteral(" 3")), int(Vmx::Ok));

    QList<HistoryEntry> deleted;
    QCOMPARE(m_file.deletedRecords(deleted), int(Vmx::Ok));
    // " 2" is back and " 3" is listed once, most recent deletion first, so " 3" comes before " 1".
    QCOMPARE(deleted.size(), 2);
    QCOMPARE(deleted[0].recordKey, QStringLiteral(" 3"));
    QCOMPARE(deleted[1].recordKey, QStringLiteral(" 1"));
    // Rebuilt from the values before its last delete, when " 3" held a, not b.
    QCOMPARE(RecordAsDeleted(deleted[0]), a);
    QCOMPARE(RecordAsDeleted(deleted[1]), a);
}

void TestHistory::recordAsOfAnyChange()
{
    OpportunityRecord record = Fixtures::opportunity(QStringLiteral("0000000001"));
    QList<OpportunityRecord> states{record};
    QCOMPARE(m_file.put(QStringLiteral(" 9"), record), int(Vmx::Ok));
    for (const char *status : {"Lead", "Proposal", "Won"}) {
        OpportunityRecord next = states.last();
        next.salesStatus = QString::fromLatin1(status);
        next.unitPrice += 100;
        QCOMPARE(m_file.update(QStringLiteral(" 9"), next, states.last()), int(Vmx::Ok));
        states << next;
    }
    const QList<HistoryEntry> entries = historyOf(QStringLiteral(" 9"));
    QCOMPARE(entries.size(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(RecordAfterChange(states.last(), entries, entries[3 - i].change), states[i]);
}

void TestHistory::pruningDropsOnlyOlderChanges()
{
    const OpportunityRecord record = Fixtures::opportunity(QStringLiteral("0000000001"));
    QCOMPARE(m_file.put(QStringLiteral(" 1"), record), int(Vmx::Ok));
    QCOMPARE(m_file.remove(QStringLiteral(" 1")), int(Vmx::Ok));
    // The waits put the cut clearly after the first two writes and before the third.
    QTest::qWait(20);
    const QDateTime cut = QDateTime::currentDateTimeUtc();
    QTest::qWait(20);
    QCOMPARE(m_file.put(QStringLiteral(" 2"), record), int(Vmx::Ok));
    qint64 dropped = -1;
    QCOMPARE(m_file.pruneHistory(cut, dropped), int(Vmx::Ok));
    // The put and the remove of " 1" are older than the cut; the put of " 2" is newer and stays.
    QCOMPARE(dropped, 2);
    QVERIFY(historyOf(QStringLiteral(" 1")).isEmpty());
    QCOMPARE(historyOf(QStringLiteral(" 2")).size(), 1);
    QCOMPARE(historyOf(QStringLiteral(" 2")).value(0).fields.size(), 5);
    QList<HistoryEntry> deleted;
    QCOMPARE(m_file.deletedRecords(deleted), int(Vmx::Ok));
    // With its Delete entry pruned, " 1" is no longer listed as deleted.
    QVERIFY(deleted.isEmpty());
}

// A write refused (the record changed meanwhile) records nothing, and names
// no one for the next writer.
void TestHistory::aFailedWriteLeavesNoHistory()
{
    const OpportunityRecord record = Fixtures::opportunity(QStringLiteral("0000000001"));
    QCOMPARE(m_file.put(QStringLiteral(" 4"), record), int(Vmx::Ok));
    OpportunityRecord stale = record;
    stale.projectId = QStringLiteral("elsewhere");
    OpportunityRecord mine = record;
    mine.commentText = QStringLiteral("mine");
    // The expected record differs from the stored one, so the update is refused with Changed and
    // records nothing.
    QCOMPARE(m_file.update(QStringLiteral(" 4"), mine, stale, ChangeKind::Restore()), int(Vmx::Changed));
    QString added;
    // The next write adds another record under a new key.
    QCOMPARE(m_file.add(record, added), int(Vmx::Ok));
    const QList<HistoryEntry> entries = historyOf(QStringLiteral(" 4"));
    // Only the first put of " 4": neither the refused update nor its Restore kind left an entry.
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].kind, ChangeKind::New());
}

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
