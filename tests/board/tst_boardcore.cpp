// The pipeline board without windows: stages, columns, sums and weighted
// sums against the list's total, overdue and stale marks, and moving a card.
#include "fixtures.h"

#include <board/boarddata.h>
#include <board/cardmove.h>
#include <board/stagesettings.h>
#include <common/daynumber.h>
#include <common/money.h>
#include <list/listquery.h>
#include <list/recordcells.h>
#include <list/sorting.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A data folder with an opportunity file, and the list as the window fills it.
struct Folder {
    // Each folder has its own temporary directory, removed when the Folder goes away.
    QTemporaryDir dir;
    OpportunityFile file;
    PhoneBook book;
    CustomerNameCache names;
    ListCache cache;
    GridModel grid;
    ListFilter filter;

    // AllDates so every record shows whatever its sale day; the phone book has the one customer
    // every record refers to.
    Folder()
    {
        filter.dateMode = ListFilter::AllDates;
        Fixtures::writePhoneBook(dir.path(), {{"0000000001", "Smith", "", "", "John"}});
        file.open(path());
        book.open(QDir(dir.path()).filePath(PhoneBook::fileName()));
    }
    QString path() const { return QDir(dir.path()).filePath(OpportunityFile::fileName()); }
    // Each added record belongs to customer 0000000001; `amount` is passed for both of the
    // fixture's amount arguments, and the returned key lets a test find or change that record
    // later.
    QString add(const QString &status, qint64 amount, qint64 saleDay = 47848, const QString &item = QStringLiteral("Widget"))
    {
        OpportunityRecord record = Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("Misc"), item,
                                                         saleDay, amount, amount);
        record.salesStatus = status;
        // The counter is static, so keys keep counting across every Folder in the run: the first
        // record ever added gets " 1", and the next folder goes on from where the last stopped;
        // keys are unique per file either way.
        static int next = 1;
        const QString key = QStringLiteral(" %1").arg(next++);
        file.put(key, record);
        return key;
    }
    // Fills the grid the way the window does, then sorts it ascending, so the board is built from
    // the same rows and order the list shows.
    void fill()
    {
        ListSources sources{file, book, QStringLiteral("LF"), names};
        sources.cache = &cache;
        FillOpportunityList(grid, sources, QStringLiteral("*.*"), filter.projectFilterText, filter);
        SortThem(grid, SortAscending);
    }
    // Brings the already filled grid up to date with whatever has been written to the file since,
    // and tells how it did so.
    CatchUp catchUp()
    {
        ListSources sources{file, book, QStringLiteral("LF"), names};
        sources.cache = &cache;
        return CatchUpOpportunityList(grid, sources, QStringLiteral("*.*"), filter, QString());
    }
    // What the list's total row shows.
    qint64 listTotal() const
    {
        // A total that does not parse gives -1, so a comparison with a real sum fails instead of
        // matching zero.
        return Money::parse(grid.cellText(grid.gridRowCount() - 1, GridModel::ItemTotal)).value_or(-1);
    }
    QString text(const BoardData &board, int column, int card, int gridColumn) const
    {
        // A card holds a record index into the grid's cell store; the text is read from that store
        // for the given grid column.
        return grid.cells()->text(board.columns()[size_t(column)].cards[size_t(card)].record, gridColumn);
    }
};

// Only the given stages, in the given order, with every other setting at its default.
StageSettings stages(std::initializer_list<Stage> list)
{
    StageSettings settings;
    settings.stages = list;
    return settings;
}

// Column statuses in the board's order, an empty string for the column of records with no status.
QStringList statusesOf(const BoardData &board)
{
    QStringList statuses;
    for (const BoardData::Column &column : board.columns())
        statuses << column.stage.status;
    return statuses;
}

} // namespace

class TestBoardCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void weightedRoundsPerOpportunity_data();
    void weightedRoundsPerOpportunity();
    void sumsEqualTheListsTotal();
    void columnsFollowTheStages();
    void stagesAreStoredBesideThePickLists();
    void marks_data();
    void marks();
    void failedMoveLeavesTheRecordAndSaysWhy_data();
    void failedMoveLeavesTheRecordAndSaysWhy();
    void moveSavesThroughTheCheckedWrite();
    void followsAnotherProcesssSave();
};

void TestBoardCore::weightedRoundsPerOpportunity_data()
{
    // Expected values show weighting rounds to a multiple of 100 units, halves away from zero.
    QTest::addColumn<QList<qint64>>("amounts"); // money units
    QTest::addColumn<int>("probability");
    QTest::addColumn<qint64>("weighted");      // per opportunity rounded, then summed
    QTest::addColumn<qint64>("sumRounded");    // what rounding the sum would give instead

    // 50% of 500 is 250, rounded to 300 per card, 900 for three; the sum 1500 at 50% is 750,
    // rounded to 800.
    QTest::newRow("three nickels at 50%") << QList<qint64>{500, 500, 500} << 50 << qint64(900) << qint64(800);
    QTest::newRow("cents at 50%") << QList<qint64>{100, 100, 100, 100} << 50 << qint64(400) << qint64(200);
    QTest::newRow("cents at 33%") << QList<qint64>{300, 300, 300} << 33 << qint64(300) << qint64(300);
    // -500 at 50% is -250, rounded away from zero to -300, so -600 for two; the sum -1000 gives
    // exactly -500.
    QTest::newRow("negative half cents") << QList<qint64>{-500, -500} << 50 << qint64(-600) << qint64(-500);
    QTest::newRow("sub-cent amounts as shown") << QList<qint64>{10050, 10050} << 50 << qint64(10200) << qint64(10100);
    QTest::newRow("all at 100%") << QList<qint64>{12345600, 1} << 100 << qint64(12345600) << qint64(12345600);
    QTest::newRow("none at 0%") << QList<qint64>{12345600, 500} << 0 << qint64(0) << qint64(0);
}

// One Proposal stage, so every card lands in the single column; column.weighted must be the sum of
// per-card rounded values, and weighting column.sum shows the different figure rounding the total
// would give.
void TestBoardCore::weightedRoundsPerOpportunity()
{
    QFETCH(QList<qint64>, amounts);
    QFETCH(int, probability);
    QFETCH(qint64, weighted);
    QFETCH(qint64, sumRounded);
    Folder folder;
    for (const qint64 amount : std::as_const(amounts))
        folder.add(QStringLiteral("Proposal"), amount);
    folder.fill();
    BoardData board;
    board.build(folder.grid, stages({Stage{QStringLiteral("Proposal"), probability}}), {});
    QCOMPARE(board.columns().size(), size_t(1));
    const BoardData::Column &column = board.columns()[0];
    QCOMPARE(column.count, int(amounts.size()));
    QCOMPARE(column.weighted, weighted);
    QCOMPARE(BoardMoney::weighted(column.sum, probability), sumRounded);
}

void TestBoardCore::sumsEqualTheListsTotal()
{
    Folder folder;
    // A fixed seed gives the same 400 records on every run, so a failure can be repeated.
    QRandomGenerator random(27);
    // The empty status and "Odd" match no configured stage, so their cards go to columns of their
    // own; the sums must still take them in.
    const QStringList statuses{"Lead", "Proposal", "Won", "Lost", "", "Odd"};
    for (int i = 0; i < 400; ++i) {
        // Amounts with digits past the cent, negative ones among them.
        const qint64 amount = qint64(random.bounded(2000000)) - 200000;
        folder.add(statuses[random.bounded(int(statuses.size()))], amount);
    }
    folder.fill();
    BoardData board;
    board.build(folder.grid, StageSettings::fallback({"Lead", "Proposal"}, {"Won", "Lost"}), {});
    qint64 sum = 0;
    int count = 0;
    for (const BoardData::Column &column : board.columns()) {
        sum += column.sum;
        count += column.count;
    }
    // The grid's header row and total row are not cards, hence the 2 left out.
    QCOMPARE(count, folder.grid.gridRowCount() - 2);
    QCOMPARE(sum, folder.listTotal());
    QCOMPARE(board.total(), sum);

    // The list's filters hold for the board: a status filter leaves one column's cards.
    folder.filter.statusFilterText = QStringLiteral("Proposal");
    folder.fill();
    board.build(folder.grid, StageSettings::fallback({"Lead", "Proposal"}, {"Won", "Lost"}), {});
    int cards = 0;
    for (const BoardData::Column &column : board.columns())
        cards += column.count;
    QCOMPARE(cards, folder.grid.gridRowCount() - 2);
    QCOMPARE(board.total(), folder.listTotal());
}

void TestBoardCore::columnsFollowTheStages()
{
    Folder folder;
    folder.add(QStringLiteral("Zeta"), 10000);
    folder.add(QStringLiteral("Won"), 10000);
    folder.add(QString(), 10000);
    folder.add(QStringLiteral("alpha"), 10000);
    folder.add(QStringLiteral("Lead"), 10000);
    folder.fill();
    BoardData board;
    const StageSettings settings = stages({Stage{QStringLiteral("Lead"), 10}, Stage{QStringLiteral("Quote"), 50},
                                           Stage{QStringLiteral("Won"), 100, Stage::Won}});
    board.build(folder.grid, settings, {});
    // Configured first (an empty one too), then the others alphabetically at 100%, no status last.
    QCOMPARE(statusesOf(board), (QStringList{"Lead", "Quote", "Won", "alpha", "Zeta", ""}));
    // A status that is not configured gets probability 100.
    QCOMPARE(board.columns()[3].stage.probability, 100);
    // Lead at 10% of 10000 gives 1000.
    QCOMPARE(board.columns()[0].weighted, qint64(1000));
    // Quote has no record yet still has its column, with no cards.
    QCOMPARE(board.columns()[1].count, 0);
}

void TestBoardCore::stagesAreStoredBesideThePickLists()
{
    // Run against the test server as well: there the stages are a table of the team's schema.
    QTemporaryDir dir;
    // With a server asked for, the stages are stored there and no file is written in dir.
    Fixtures::useServerIfAsked(dir.path());
    QString error;
    // Loading before anything was saved gives no settings and no error: nothing stored is not a
    // failure.
    QVERIFY(!StageFile::load(dir.path(), error));
    QVERIFY(error.isEmpty());
    StageSettings settings = stages({Stage{QStringLiteral("Lead"), 10, Stage::Open, 14},
                                     Stage{QStringLiteral("Proposal"), 60, Stage::Open, 7},
                                     Stage{QStringLiteral("Lost"), 0, Stage::Lost, 0}});
    QVERIFY2(StageFile::save(dir.path(), settings, error), qPrintable(error));
    // The stage file exists only when the data is kept on disk rather than on the server.
    QCOMPARE(QFile::exists(QDir(dir.path()).filePath(StageFile::fileName())), !Fixtures::onServer());
    QCOMPARE(*StageFile::load(dir.path(), error), settings);
    // Fewer stages replace more, in their new order.
    settings.stages = {settings.stages[1], Stage{QStringLiteral("Won"), 100, Stage::Won, 0}};
    QVERIFY(StageFile::save(dir.path(), settings, error));
    QCOMPARE(*StageFile::load(dir.path(), error), settings);
    // Values out of range are brought into it; a status given twice counts once.
    StageSettings odd = stages({Stage{QStringLiteral("A"), 140, Stage::Open, -3}, Stage{QStringLiteral("A"), 5}});
    odd.normalise();
    // Probability 140 becomes 100, stale days -3 become 0, and the second "A" is dropped while the
    // first is kept.
    QCOMPARE(odd, stages({Stage{QStringLiteral("A"), 100, Stage::Open, 0}}));
}

void TestBoardCore::marks_data()
{
    QTest::addColumn<QString>("status");
    // In days from today, so 0 is a sale date of today itself.
    QTest::addColumn<int>("saleDay");          // relative to today
    QTest::addColumn<int>("lastChangeDaysAgo"); // -1: not known
    QTest::addColumn<int>("marks");

    // Stages: Lead stale after 7 days, Won closing and stale after 7 days.
    QTest::newRow("open, sale date passed") << "Lead" << -1 << 0 << int(BoardData::Overdue);
    // A sale date of today is not yet overdue; only a date before today is.
    QTest::newRow("open, sale date today") << "Lead" << 0 << 0 << 0;
    // Won is a closing stage, so a passed sale date gives no overdue mark.
    QTest::newRow("closed, sale date passed") << "Won" << -30 << 0 << 0;
    // With Lead stale after 7 days, a change 7 days ago marks the card and one 6 days ago does
    // not.
    QTest::newRow("changed 7 days ago") << "Lead" << 5 << 7 << int(BoardData::Stale);
    QTest::newRow("changed 6 days ago") << "Lead" << 5 << 6 << 0;
    QTest::newRow("both") << "Lead" << -2 << 30 << int(BoardData::Overdue | BoardData::Stale);
    QTest::newRow("last change not known") << "Lead" << 5 << -1 << 0;
    QTest::newRow("closed, stale") << "Won" << -3 << 8 << int(BoardData::Stale);
    // Proposal has 0 stale days, so its cards are never marked stale however old the change.
    QTest::newRow("no stale days") << "Proposal" << 5 << 400 << 0;
}

void TestBoardCore::marks()
{
    QFETCH(QString, status);
    QFETCH(int, saleDay);
    QFETCH(int, lastChangeDaysAgo);
    QFETCH(int, marks);
    // The board is given this date, so marks do not depend on the machine's clock.
    const QDate today(2026, 6, 15);
    Folder folder;
    const QString key = folder.add(status, 10000, DayNumber::fromDate(today.addDays(saleDay)));
    // A second Lead card, due in 10 days and with no known change, gets no mark, so the filtered
    // build must leave it out.
    folder.add(QStringLiteral("Lead"), 10000, DayNumber::fromDate(today.addDays(10)));
    folder.fill();
    // The record's index in the cell store, which is how cards and lastChanges are addressed.
    const quint32 record = quint32(*folder.grid.cells()->records().indexOf(key.toUtf8()));
    // Every record starts at 0, which the board treats as an unknown last change: the "not known"
    // row leaves it there and expects no mark.
    std::vector<qint64> lastChanges(folder.grid.cells()->records().records().size(), 0);
    if (lastChangeDaysAgo >= 0)
        lastChanges[record] = QDateTime(today.addDays(-lastChangeDaysAgo), QTime(18, 0)).toMSecsSinceEpoch();
    const StageSettings settings = stages({Stage{QStringLiteral("Lead"), 10, Stage::Open, 7},
                                           Stage{QStringLiteral("Proposal"), 50, Stage::Open, 0},
                                           Stage{QStringLiteral("Won"), 100, Stage::Won, 7}});
    BoardData board;
    // Unfiltered build: every card is shown, each with its marks.
    board.build(folder.grid, settings, {today, false, &lastChanges});
    int column = -1;
    int card = -1;
    QVERIFY(board.locate(record, column, card));
    QCOMPARE(int(board.columns()[size_t(column)].cards[size_t(card)].marks), marks);

    // The filter keeps only marked cards; the sums are theirs.
    board.build(folder.grid, settings, {today, true, &lastChanges});
    int shown = 0;
    for (const BoardData::Column &c : board.columns())
        shown += c.count;
    QCOMPARE(shown, marks ? 1 : 0);
    QCOMPARE(board.total(), marks ? qint64(10000) : qint64(0));

    // With the file's history: the records were written just now, so none is stale yet.
    LastChanges fromHistory;
    QVERIFY(fromHistory.load(folder.file, folder.grid.cells()->records()));
    // Last-change times are taken from the file's history instead; both records were just written,
    // so the tested one changed within the last minute.
    const std::vector<qint64> &known = fromHistory.byRecord(folder.grid.cells()->records(), 0);
    QVERIFY(known[record] > QDateTime::currentMSecsSinceEpoch() - 60000);
}

void TestBoardCore::failedMoveLeavesTheRecordAndSaysWhy_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("result");
    QTest::newRow("changed by another process") << "put" << int(CardMove::Changed);
    QTest::newRow("deleted by another process") << "delete" << int(CardMove::Deleted);
    QTest::newRow("read only") << "readonly" << int(CardMove::Failed);
}

void TestBoardCore::failedMoveLeavesTheRecordAndSaysWhy()
{
    QFETCH(QString, what);
    QFETCH(int, result);
    Folder folder;
    const QString key = folder.add(QStringLiteral("Lead"), 10000);
    folder.fill();
    // The kept records are taken before the other process writes, so the move works from what the
    // board last showed.
    const std::shared_ptr<const KeptOpportunities> shown = folder.file.sharedKeptRecords();
    // Row 1 is the first record row, below the header.
    const quint32 record = *folder.grid.recordAt(1);
    OpportunityFile reader;
    OpportunityFile *file = &folder.file;
    if (what == QLatin1String("readonly")) {
        // A file opened only for reading: the move cannot write and must fail.
        QCOMPARE(reader.openForReading(folder.path()), int(Vmx::Ok));
        file = &reader;
    } else {
        QStringList arguments{what, folder.path(), key};
        if (what == QLatin1String("put"))
            arguments << QStringLiteral("0000000001") << QStringLiteral("Changed meanwhile");
        // A separate process puts or deletes the same key behind folder.file's back; it must exit
        // with 0 for the test to mean anything.
        QCOMPARE(QProcess::execute(QStringLiteral(STORE_WRITER), arguments), 0);
    }
    const CardMove move = MoveCard(*file, *shown, record, QStringLiteral("Won"));
    QCOMPARE(int(move.result), result);
    QVERIFY(!move.reason.isEmpty());
    // Nothing was written: the file holds what the other process left.
    OpportunityRecord stored;
    OpportunityFile check;
    QCOMPARE(check.openForReading(folder.path()), int(Vmx::Ok));
    // The record is still readable unless the other process deleted it, and in no case does it
    // hold the new status.
    QCOMPARE(check.read(key, stored), what != QLatin1String("delete"));
    QVERIFY(stored.salesStatus != QLatin1String("Won"));
}

void TestBoardCore::moveSavesThroughTheCheckedWrite()
{
    Folder folder;
    const QString key = folder.add(QStringLiteral("Lead"), 10000);
    folder.fill();
    // The move is made from the current kept records, so nothing has changed since and the write
    // goes through.
    const CardMove move =
        MoveCard(folder.file, *folder.file.sharedKeptRecords(), *folder.grid.recordAt(1), QStringLiteral("Won"));
    QCOMPARE(int(move.result), int(CardMove::Moved));
    QList<HistoryEntry> history;
    QCOMPARE(folder.file.history(key, history), int(Vmx::Ok));
    QCOMPARE(history.first().kind, ChangeKind::Edit());
    QVERIFY(history.first().find(3));
    // The newest history entry is an edit whose field 3 change ends at "Won".
    QCOMPARE(history.first().find(3)->after.toString(), QStringLiteral("Won"));
    // The list catches up with it, and the board shows the card in its new column.
    QCOMPARE(folder.catchUp(), CatchUp::Patched);
    BoardData board;
    board.build(folder.grid, StageSettings::fallback({"Lead"}, {"Won"}), {});
    // With the fallback, Lead is column 0 and Won column 1: the card has left the first and is in
    // the second.
    QCOMPARE(board.columns()[0].count, 0);
    QCOMPARE(board.columns()[1].count, 1);
}

void TestBoardCore::followsAnotherProcesssSave()
{
    Folder folder;
    const QString key = folder.add(QStringLiteral("Lead"), 10000, 47848, QStringLiteral("Before"));
    folder.add(QStringLiteral("Lead"), 20000);
    folder.fill();
    BoardData board;
    const StageSettings settings = StageSettings::fallback({"Lead"}, {});
    board.build(folder.grid, settings, {});
    QCOMPARE(folder.text(board, 0, 0, GridModel::Item), QStringLiteral("Before"));
    // Another process rewrites the first record's item to "After" while the grid still shows
    // "Before".
    QCOMPARE(QProcess::execute(QStringLiteral(STORE_WRITER),
                               {QStringLiteral("put"), folder.path(), key, QStringLiteral("0000000001"),
                                QStringLiteral("After")}),
             0);
    // The grid must notice the file changed, whichever way it catches up.
    QVERIFY(folder.catchUp() != CatchUp::UpToDate);
    board.build(folder.grid, settings, {});
    QStringList items;
    qint64 sum = 0;
    for (const BoardData::Column &column : board.columns()) {
        for (size_t i = 0; i < column.cards.size(); ++i)
            items << folder.grid.cells()->text(column.cards[i].record, GridModel::Item);
        sum += column.sum;
    }
    QVERIFY(items.contains(QStringLiteral("After")));
    QVERIFY(!items.contains(QStringLiteral("Before")));
    // After the catch-up the columns still sum to the list's total row.
    QCOMPARE(sum, folder.listTotal());
}

// The board is tested without windows, so no GUI application is created.
QTEST_GUILESS_MAIN(TestBoardCore)
#include "tst_boardcore.moc"
