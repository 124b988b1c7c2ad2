// The list without windows: the query and its filters, cell texts, the
// generic and date sorts, and the total row.
#include "fixtures.h"

#include <common/dateformats.h>
#include <common/daynumber.h>
#include <common/money.h>
#include <list/datepresets.h>
#include <list/listquery.h>
#include <list/quicksearch.h>
#include <list/sorting.h>

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>

#include <numeric>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Turns a calendar date into the day number that records store as their date.
qint64 day(int y, int m, int d)
{
    return DayNumber::fromDate(QDate(y, m, d));
}

// Builds a row with only one column filled and every other cell left default, so a sort test can
// look at a single column.
GridModel::Row rowWith(int column, const QString &text)
{
    GridModel::Row row;
    row[column] = text;
    return row;
}

// Random opportunities from small pools of texts, dates that are and are
// not dates, amounts of every size and sign.
OpportunityRecord randomRecord(QRandomGenerator &random)
{
    // The pools hold case pairs, accented and plain pairs, number-like texts and a text with a
    // leading space. These exercise the rules that break ties and fold letters in the sorts and
    // the search.
    static const QStringList texts{"", "Smith, John", "smith, john", "Émile", "emile", "10", "9", "-3", "Lead",
                                   "Won", " 7", "Z", "a", "very keen", "Keen"};
    static const QStringList dates{"", "46100", "46101", "45000", "next spring", "46100.5"};
    static const QList<qint64> amounts{0, 1, 375, 400, -50000, 125000, 99999999, -7, 50, 1250000000};
    // Picks an element of any pool uniformly by a bounded random index.
    auto pick = [&](const auto &pool) { return pool[qsizetype(random.bounded(qsizetype(pool.size())))]; };
    OpportunityRecord record;
    // Customer keys run from 1 to 5, zero-padded to ten digits; for example, 3 gives "0000000003".
    // Keys absent from a test's phone book show with an empty name.
    record.customerKey = QStringLiteral("%1").arg(random.bounded(1, 6), 10, 10, QLatin1Char('0'));
    record.projectId = pick(texts);
    record.salesStatus = pick(texts);
    record.itemSold = pick(texts);
    record.commentText = pick(texts);
    record.quantity = pick(texts);
    record.saleDate = pick(dates);
    record.unitPrice = pick(amounts);
    record.itemAmount = pick(amounts);
    return record;
}

// Every cell of every row, the total row included.
QStringList gridTexts(const GridModel &grid)
{
    QStringList rows;
    // Row 0 holds the captions, so this starts at row 1. The loop runs to the last row, so the
    // total row is part of the result.
    for (int r = 1; r < grid.gridRowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < GridModel::ColumnCount; ++c)
            cells << grid.cellText(r, c);
        rows << cells.join(u'\t');
    }
    return rows;
}

QStringList columnTexts(const GridModel &grid, int column, bool withTotal = false)
{
    QStringList texts;
    // The last row is the total row's place, so by default it is left out. For example, with a row
    // count of 5 only rows 1 to 3 are read.
    const int last = grid.gridRowCount() - (withTotal ? 0 : 1);
    for (int r = 1; r < last; ++r)
        texts << grid.cellText(r, column);
    return texts;
}

} // namespace

class TestListCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void filters_data();
    void filters();
    void cellTexts();
    void gridOutlivesItsFile();
    void emptyCustomer();
    void genericSort_data();
    void genericSort();
    void dateSort();
    void totals_data();
    void totals();
    void anotherProgramsWritesShowAtTheNextRefresh();
    void sortMatchesTheReferenceOrder();
    void recordRowsSortAsTheirTexts();
    void catchUpGivesTheFreshList_data();
    void catchUpGivesTheFreshList();
    void datePresets_data();
    void datePresets();
    void quickSearchFoldsLetters_data();
    void quickSearchFoldsLetters();

private:
    // Fills m_grid from the shared files and returns the trimmed record keys of the listed rows,
    // in grid order. When projects is given, it also receives the project list returned by the
    // fill.
    QStringList fill(const QString &selector, const ListFilter &filter, QStringList *projects = nullptr);

    // These members persist across test functions. Each fill replaces the rows of m_grid, while
    // m_cache keeps the names looked up earlier.
    QTemporaryDir m_dir;
    OpportunityFile m_file;
    PhoneBook m_book;
    CustomerNameCache m_cache;
    GridModel m_grid;
};

// Five records with leading-space keys. Customer 0000000099 is absent from the phone book. The
// dates sit on both sides of the March 2026 month boundaries, so the range tests can check
// inclusive ends.
void TestListCore::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Fixtures::writePhoneBook(m_dir.path(), {{"0000000001", "Smith", "Acme", "", "John"},
                                            {"0000000002", "Jones", "", "", "Ann"}});
    QCOMPARE(m_book.open(QDir(m_dir.path()).filePath(PhoneBook::fileName())), int(Vmx::Ok));
    QCOMPARE(m_file.open(QDir(m_dir.path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
    struct R { const char *key, *customer, *project, *status; qint64 day; };
    const R records[] = {{" 1", "0000000001", "Alpha", "Won", day(2026, 3, 1)},
                         {" 2", "0000000001", "Beta", "Lead", day(2026, 2, 28)},
                         {" 3", "0000000002", "Alpha", "Lead", day(2026, 3, 31)},
                         {" 4", "0000000099", "Gamma", "", day(2026, 4, 1)},
                         {" 5", "0000000099", "Alpha", "Won", day(2025, 12, 31)}};
    for (const R &r : records) {
        // Both amounts are 125000. cellTexts expects them shown as "12.5" and "$12.50".
        OpportunityRecord record = Fixtures::opportunity(QLatin1String(r.customer), QLatin1String(r.project),
                                                         QStringLiteral("Widget"), r.day, 125000, 125000);
        record.salesStatus = QLatin1String(r.status);
        // The comment repeats the key without its space; for example, " 3" gives "note 3".
        record.commentText = QStringLiteral("note %1").arg(QLatin1String(r.key).trimmed());
        QCOMPARE(m_file.put(QLatin1String(r.key), record), int(Vmx::Ok));
    }
}

QStringList TestListCore::fill(const QString &selector, const ListFilter &filter, QStringList *projects)
{
    ListSources sources{m_file, m_book, QStringLiteral("LF"), m_cache};
    // The return value is the list of projects for the project filter, beginning with "~All~".
    const QStringList ids = FillOpportunityList(m_grid, sources, selector, filter.projectFilterText, filter);
    if (projects)
        *projects = ids;
    QStringList keys;
    for (const QString &ref : columnTexts(m_grid, GridModel::RecordRef))
        keys << ref.section(u'|', 0, 0).trimmed();
    return keys;
}

void TestListCore::filters_data()
{
    QTest::addColumn<QString>("selector");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("thru");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("keys");
    // "~All~" in a filter field means no filtering by that field.
    const QString all = QStringLiteral("~All~");
    // As these rows use it, mode 0 takes both dates, 1 takes only the from date, 2 only the thru
    // date, and 3 neither.
    QTest::newRow("all customers") << "*.*" << 3 << all << all << all << all << QStringList{"1", "2", "3", "4", "5"};
    QTest::newRow("one customer") << "0000000001" << 3 << all << all << all << all << QStringList{"1", "2"};
    // The selector is compared as given, so an unpadded key matches no customer.
    QTest::newRow("key without zeros") << "1" << 3 << all << all << all << all << QStringList{};
    // The from date is inclusive: key 1 on 3/1 is listed, as are 3 and 4 after it.
    QTest::newRow("future from the 1st") << "*.*" << 1 << "3/1/2026" << all << all << all << QStringList{"1", "3", "4"};
    // The thru date is inclusive: key 2 on 2/28 is listed with key 5 from 2025.
    QTest::newRow("past to end of February") << "*.*" << 2 << all << "2/28/2026" << all << all << QStringList{"2", "5"};
    QTest::newRow("range, both ends inclusive") << "*.*" << 0 << "3/1/2026" << "3/31/2026" << all << all << QStringList{"1", "3"};
    // Key 4 (4/1/2026) lies after the thru date yet is listed. So a from text that is no date
    // drops the whole date test, not just the lower end.
    QTest::newRow("range from no date") << "*.*" << 0 << "soon" << "3/31/2026" << all << all << QStringList{"1", "2", "3", "4", "5"};
    QTest::newRow("project") << "*.*" << 3 << all << all << "Alpha" << all << QStringList{"1", "3", "5"};
    // Project matching is case-sensitive.
    QTest::newRow("project is exact") << "*.*" << 3 << all << all << "alpha" << all << QStringList{};
    // An empty project text filters nothing, just like "~All~".
    QTest::newRow("empty project") << "*.*" << 3 << all << all << "" << all << QStringList{"1", "2", "3", "4", "5"};
    QTest::newRow("status") << "*.*" << 3 << all << all << all << "Lead" << QStringList{"2", "3"};
    QTest::newRow("project and status") << "*.*" << 3 << all << all << "Alpha" << "Won" << QStringList{"1", "5"};
}

void TestListCore::filters()
{
    QFETCH(QString, selector);
    QFETCH(int, mode);
    QFETCH(QString, from);
    QFETCH(QString, thru);
    QFETCH(QString, project);
    QFETCH(QString, status);
    QFETCH(QStringList, keys);
    ListFilter filter;
    filter.dateMode = mode;
    filter.fromText = from;
    filter.thruText = thru;
    filter.projectFilterText = project;
    filter.statusFilterText = status;
    QCOMPARE(fill(selector, filter), keys);
    // The empty last row awaits the total; column 1 is current.
    QCOMPARE(m_grid.cellText(m_grid.gridRowCount() - 1, GridModel::RecordRef), QString());
    QCOMPARE(m_grid.currentColumn(), int(GridModel::Customer));
}

void TestListCore::cellTexts()
{
    ListFilter filter;
    filter.dateMode = ListFilter::Future;
    filter.fromText = QStringLiteral("3/1/2026");
    QStringList projects;
    // The future test from 3/1 keeps keys 1, 3 and 4. The five grid rows are the captions, those
    // three records and the total row.
    fill(QStringLiteral("*.*"), filter, &projects);
    // Projects met only in records that the date test drops are offered too.
    QCOMPARE(projects, (QStringList{"~All~", "Alpha", "Beta", "Gamma"}));
    QCOMPARE(m_grid.gridRowCount(), 5);
    // The expected texts of all ten cells of row 1, column by column, for key 1.
    const QStringList first{" 1|0000000001", "Smith, John", "Alpha", "Won", "3/1/2026",
                            "Widget", "note 1", "1", "12.5", "$12.50"};
    for (int c = 0; c < GridModel::ColumnCount; ++c)
        QCOMPARE(m_grid.cellText(1, c), first[c]);
    // A customer missing from the telephone book has an empty name.
    QCOMPARE(m_grid.cellText(3, GridModel::RecordRef), QStringLiteral(" 4|0000000099"));
    QCOMPARE(m_grid.cellText(3, GridModel::Customer), QString());
    // Only names found in the phone book enter the cache.
    QCOMPARE(m_cache.value(QStringLiteral("0000000001")), QStringLiteral("Smith, John"));
    QVERIFY(!m_cache.contains(QStringLiteral("0000000099")));
    QCOMPARE(GridModel::alignment(GridModel::ItemTotal) & Qt::AlignRight, Qt::AlignRight);
    QCOMPARE(GridModel::alignment(GridModel::Date) & Qt::AlignLeft, Qt::AlignLeft);
}

void TestListCore::gridOutlivesItsFile()
{
    // Filled in a scope whose file then closes and goes away, as an output
    // written after its file closed, or a grid left from a folder switched.
    GridModel grid;
    QStringList texts;
    {
        QTemporaryDir dir;
        Fixtures::writePhoneBook(dir.path(), {{"0000000001", "Smith", "", "", "John"}});
        OpportunityFile file;
        QCOMPARE(file.open(QDir(dir.path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
        for (int i = 0; i < 50; ++i)
            QCOMPARE(file.put(QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0')),
                              Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("P%1").arg(i))),
                     int(Vmx::Ok));
        PhoneBook book;
        QCOMPARE(book.open(QDir(dir.path()).filePath(PhoneBook::fileName())), int(Vmx::Ok));
        CustomerNameCache names;
        ListSources sources{file, book, QStringLiteral("LF"), names};
        ListFilter filter;
        filter.dateMode = ListFilter::AllDates;
        FillOpportunityList(grid, sources, QStringLiteral("*.*"), filter.projectFilterText, filter);
        for (int r = 1; r < grid.gridRowCount(); ++r)
            texts << grid.cellText(r, GridModel::ProjectId);
        file.close(); // the file's records are read afresh from now on
        QCOMPARE(grid.cellText(1, GridModel::ProjectId), texts.first());
    }
    // The count is 51 because the empty last row is read along with the 50 records.
    QCOMPARE(texts.size(), 51);
    QStringList after;
    // The temporary folder and its file are gone by now. Every cell must still read as it did
    // before.
    for (int r = 1; r < grid.gridRowCount(); ++r)
        after << grid.cellText(r, GridModel::ProjectId);
    QCOMPARE(after, texts);
}

void TestListCore::emptyCustomer()
{
    ListFilter filter;
    filter.dateMode = ListFilter::AllDates;
    QStringList projects;
    // An empty selector lists no customer and offers only "~All~" as a project.
    QCOMPARE(fill(QString(), filter, &projects), QStringList{});
    QCOMPARE(projects, QStringList{"~All~"});
    QCOMPARE(m_grid.gridRowCount(), 2); // captions and the empty last row
}

void TestListCore::genericSort_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    // The current row before and after: the opportunity stood on ("b") goes
    // with its row; from the placeholder of a fill, the first is current.
    QTest::addColumn<int>("standing");
    QTest::addColumn<int>("current");
    // Ascending puts numbers first; "$9.00" reads as 9, which comes before 10. Texts follow by
    // their folded form, the empty text first. "B" and "b" fold alike and then compare exactly.
    // Row 1 holds "b", which ends on row 6.
    QTest::newRow("ascending") << 3 << QStringList{"$9.00", "10", "", "a", "B", "b"} << 1 << 6;
    // Descending reverses the whole order, so "b" moves to row 1 and stays current there.
    QTest::newRow("descending") << 4 << QStringList{"b", "B", "a", "", "10", "$9.00"} << 1 << 1;
    // Row 7 is the empty row the test adds for the total. Standing there before the sort leaves
    // row 1 current afterwards.
    QTest::newRow("from the placeholder") << 3 << QStringList{"$9.00", "10", "", "a", "B", "b"} << 7 << 1;
}

void TestListCore::genericSort()
{
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    QFETCH(int, standing);
    QFETCH(int, current);
    std::vector<GridModel::Row> rows;
    for (const char *text : {"b", "10", "a", "$9.00", "B", ""})
        rows.push_back(rowWith(GridModel::ProjectId, QLatin1String(text)));
    rows.emplace_back();
    m_grid.setRows(rows);
    m_grid.setCurrentCell(standing, GridModel::ProjectId);
    // SortThem sorts by the current column, here ProjectId, and moves the current column to
    // ItemTotal afterwards.
    SortThem(m_grid, order);
    QCOMPARE(columnTexts(m_grid, GridModel::ProjectId), expected);
    QCOMPARE(m_grid.currentRow(), current);
    QCOMPARE(m_grid.currentColumn(), int(GridModel::ItemTotal));
}

void TestListCore::dateSort()
{
    // "1/10/2030" before "2/1/2030" and "12/31/2029" first show a calendar order that a text order
    // would not give. "not a date" sorts as text after every date.
    const QStringList dates{"1/5/2030", "12/31/2029", "not a date", "2/1/2030", "1/10/2030"};
    std::vector<GridModel::Row> rows;
    for (const QString &d : dates)
        rows.push_back(rowWith(GridModel::Date, d));
    rows.emplace_back();
    m_grid.setRows(rows);
    m_grid.setCurrentCell(1, GridModel::Date);
    SortThem(m_grid, SortAscending);
    // By calendar date, not by text; the text that is no date keeps its text.
    QCOMPARE(columnTexts(m_grid, GridModel::Date),
             (QStringList{"12/31/2029", "1/5/2030", "1/10/2030", "2/1/2030", "not a date"}));

    // Descending puts the latest date in row 1.
    rows.clear();
    for (const char *d : {"1/5/2030", "12/31/2029", "2/1/2030"})
        rows.push_back(rowWith(GridModel::Date, QLatin1String(d)));
    rows.emplace_back();
    m_grid.setRows(rows);
    m_grid.setCurrentCell(1, GridModel::Date);
    SortThem(m_grid, SortDescending);
    QCOMPARE(columnTexts(m_grid, GridModel::Date), (QStringList{"2/1/2030", "1/5/2030", "12/31/2029"}));
}

void TestListCore::totals_data()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("total");
    // $1,234.50 plus ($0.50), read as minus fifty cents, gives $1,234.00. The empty text and
    // "garbage" add nothing.
    QTest::newRow("sum, unreadable skipped") << QStringList{"$1,234.50", "", "garbage", "($0.50)"} << false
                                             << "Total ..." << "$1,234.00";
    // Three amounts in cents sum to exactly $0.60, with no rounding drift.
    QTest::newRow("exact with cents") << QStringList{"$0.10", "$0.20", "$0.30"} << false << "Total ..." << "$0.60";
    QTest::newRow("empty list") << QStringList{} << false << "Total ..." << "$0.00";
    // The ItemTotal column is hidden while SortThem runs, so the label is left empty, but the
    // total is still filled. The column is shown again before the cells are read.
    QTest::newRow("total column hidden") << QStringList{"$5.00"} << true << "" << "$5.00";
    // The first large amount plus $1.00 fits. Adding the second large amount would overflow the
    // total, so that amount is left out.
    QTest::newRow("overflowing amount drops out")
        << QStringList{"$900,000,000,000,000.00", "$900,000,000,000,000.00", "$1.00"} << false
        << "Total ..." << "$900,000,000,000,001.00";
}

void TestListCore::totals()
{
    QFETCH(QStringList, amounts);
    QFETCH(bool, hidden);
    QFETCH(QString, label);
    QFETCH(QString, total);
    std::vector<GridModel::Row> rows;
    for (const QString &a : amounts)
        rows.push_back(rowWith(GridModel::ItemTotal, a));
    rows.emplace_back();
    m_grid.setRows(rows);
    m_grid.setColumnHidden(GridModel::ItemTotal, hidden);
    m_grid.setCurrentCell(1, GridModel::Customer);
    // SortThem also writes the total row into the empty last row.
    SortThem(m_grid, SortAscending);
    m_grid.setColumnHidden(GridModel::ItemTotal, false);
    const int last = m_grid.gridRowCount() - 1;
    // The last row's index is the number of amounts plus 1, because row 0 holds the captions.
    QCOMPARE(last, int(amounts.size()) + 1);
    QCOMPARE(m_grid.cellText(last, GridModel::Customer), label);
    QCOMPARE(m_grid.cellText(last, GridModel::ItemTotal), total);
    QCOMPARE(m_grid.cellText(last, GridModel::RecordRef), QString());
    QVERIFY(m_grid.isBold(last, GridModel::Customer));
    // On "Item Total" of the opportunity that was current; the total row when there is none.
    QCOMPARE(m_grid.currentRow(), amounts.isEmpty() ? last : 1);
    QCOMPARE(m_grid.currentColumn(), int(GridModel::ItemTotal));
}

QTEST_MAIN(TestListCore)
void TestListCore::anotherProgramsWritesShowAtTheNextRefresh()
{
    // The window's files and the cache it keeps between refreshes.
    QTemporaryDir dir;
    Fixtures::writePhoneBook(dir.path(), {{"0000000001", "Smith", "", "", "John"}});
    const QString store = QDir(dir.path()).filePath(OpportunityFile::fileName());
    const QString bookPath = QDir(dir.path()).filePath(PhoneBook::fileName());
    OpportunityFile file;
    QCOMPARE(file.open(store).result, int(Vmx::Ok));
    QCOMPARE(file.put(QStringLiteral(" 1"), Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("Misc"),
                                                                  QStringLiteral("Kept"))),
             int(Vmx::Ok));
    QCOMPARE(file.put(QStringLiteral(" 2"), Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("Misc"),
                                                                  QStringLiteral("To change"))),
             int(Vmx::Ok));
    QCOMPARE(file.put(QStringLiteral(" 3"), Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("Misc"),
                                                                  QStringLiteral("To delete"))),
             int(Vmx::Ok));
    PhoneBook book;
    QCOMPARE(book.open(bookPath), int(Vmx::Ok));
    CustomerNameCache names;
    // The same ListCache goes into every refresh through sources.cache, so each fill starts from
    // what the earlier ones kept.
    ListCache cache;
    GridModel grid;
    ListFilter filter;
    filter.dateMode = ListFilter::AllDates;
    auto refresh = [&] {
        ListSources sources{file, book, QStringLiteral("LF"), names};
        sources.cache = &cache;
        FillOpportunityList(grid, sources, QStringLiteral("*.*"), filter.projectFilterText, filter);
        QStringList rows;
        // Skips the captions and the total row, reading only the data rows.
        for (int r = 1; r < grid.gridRowCount() - 1; ++r)
            rows << grid.cellText(r, GridModel::RecordRef).section(u'|', 0, 0).trimmed() + u' '
                        + grid.cellText(r, GridModel::Customer) + u' ' + grid.cellText(r, GridModel::Item);
        return rows;
    };
    QCOMPARE(refresh(), (QStringList{"1 Smith, John Kept", "2 Smith, John To change", "3 Smith, John To delete"}));

    // Another program changes, adds and deletes, and the host renames the customer.
    auto writer = [](const QStringList &arguments) {
        // QProcess::execute waits for the writer given by STORE_WRITER to finish and returns its
        // exit code, so 0 means the write succeeded.
        return QProcess::execute(QStringLiteral(STORE_WRITER), arguments);
    };
    QCOMPARE(writer({QStringLiteral("put"), store, QStringLiteral(" 2"), QStringLiteral("0000000001"),
                     QStringLiteral("Changed")}),
             0);
    QCOMPARE(writer({QStringLiteral("put"), store, QStringLiteral(" 4"), QStringLiteral("0000000002"),
                     QStringLiteral("Added")}),
             0);
    QCOMPARE(writer({QStringLiteral("delete"), store, QStringLiteral(" 3")}), 0);
    QCOMPARE(writer({QStringLiteral("name"), bookPath, QStringLiteral("0000000001"), QStringLiteral("Smythe")}), 0);
    QCOMPARE(writer({QStringLiteral("name"), bookPath, QStringLiteral("0000000002"), QStringLiteral("Newcomer")}), 0);
    // Key 3 is gone, key 4 has appeared, key 2 shows its new item, and both customers show the
    // names written to the phone book. No cached value survives in place of what the other program
    // wrote.
    QCOMPARE(refresh(), (QStringList{"1 Smythe, Pat Kept", "2 Smythe, Pat Changed", "4 Newcomer, Pat Added"}));

    // This program's own writes show as well, without a second read of the file.
    QCOMPARE(file.remove(QStringLiteral(" 1")), int(Vmx::Ok));
    QString key;
    // add assigns a new key and returns it through key. That key's trimmed form starts the
    // expected row below.
    QCOMPARE(file.add(Fixtures::opportunity(QStringLiteral("0000000002"), QStringLiteral("Misc"), QStringLiteral("Own")),
                      key, QDateTime(QDate(2026, 1, 1), QTime(9, 0))),
             int(Vmx::Ok));
    QCOMPARE(refresh(), (QStringList{"2 Smythe, Pat Changed", "4 Newcomer, Pat Added",
                                     key.trimmed() + QStringLiteral(" Newcomer, Pat Own")}));
    // And a fresh read of the file lists the same.
    const QStringList kept = refresh();
    OpportunityFile other;
    QCOMPARE(other.open(store).result, int(Vmx::Ok));
    ListSources sources{other, book, QStringLiteral("LF"), names};
    FillOpportunityList(grid, sources, QStringLiteral("*.*"), filter.projectFilterText, filter);
    // Subtracts 2 for the caption row and the total row.
    QCOMPARE(grid.gridRowCount() - 2, int(kept.size()));
    for (int r = 1; r < grid.gridRowCount() - 1; ++r)
        QVERIFY(kept[r - 1].endsWith(grid.cellText(r, GridModel::Item)));
}

void TestListCore::sortMatchesTheReferenceOrder()
{
    // The sort's rules written out plainly: numbers (dates in the "Date"
    // column) before texts, texts by their case-folded form, then exactly;
    // ties keep their order. The fast sort must give exactly this order.
    const QLocale locale;
    // A Date column cell reads as its day number when it parses as a date. Any other cell reads as
    // a number only when Money parses it and its trimmed text starts with a digit, a sign, "(",
    // "." or "$". Every remaining cell is a text keyed by its folded form and then its exact form.
    auto referenceKey = [&](int column, const QString &text) {
        struct Key {
            bool number;
            qint64 value;
            QString folded;
            QString text;
        };
        if (GridModel::caption(column) == u"Date") {
            const QDate date = DateFormats::parse(text, locale);
            if (date.isValid())
                return Key{true, DayNumber::fromDate(date), {}, {}};
        } else if (const std::optional<qint64> value = Money::parse(text, locale);
                   value && !text.trimmed().isEmpty() && (text.trimmed().at(0).isDigit() || text.trimmed().at(0) == u'-'
                                                          || text.trimmed().at(0) == u'+' || text.trimmed().at(0) == u'('
                                                          || text.trimmed().at(0) == u'.' || text.trimmed().at(0) == u'$')) {
            return Key{true, *value, {}, {}};
        }
        return Key{false, 0, text.toCaseFolded(), text};
    };
    const QStringList pool{"", "Smith, John", "smith, john", "Jones", "jones", "Émile", "emile", "10", "9", "-3",
                           "$1,250.00", "($5.00)", "1.5", "3/15/2026", "12/1/2025", "2/29/2024", "not a date",
                           "Lead", "Won", " 7", "0", "Z", "a"};
    // A fixed seed makes every round repeat the same rows, so a failure can be reproduced.
    QRandomGenerator random(20261213);
    for (int round = 0; round < 60; ++round) {
        // Each round has from 1 to 119 rows.
        const int count = int(random.bounded(1, 120));
        std::vector<GridModel::Row> rows;
        for (int r = 0; r < count; ++r) {
            GridModel::Row row;
            // RecordRef holds the row's original index, so the sorted order can be read back as
            // indexes and set beside the reference.
            row[GridModel::RecordRef] = QString::number(r);
            for (int c = 1; c < GridModel::ColumnCount; ++c)
                row[c] = pool[int(random.bounded(pool.size()))];
            rows.push_back(row);
        }
        for (int column = 1; column < GridModel::ColumnCount; ++column) {
            for (int order : {int(SortAscending), int(SortDescending)}) {
                GridModel grid;
                grid.setRows(rows);
                // The total row is added first, as a fill would, so SortThem sees the same shape
                // of grid as in the window.
                AddTotalRow(grid);
                grid.setCurrentCell(1, column);
                SortThem(grid, order);
                QStringList fast;
                for (int r = 1; r < grid.gridRowCount() - 1; ++r)
                    fast << grid.cellText(r, GridModel::RecordRef);

                std::vector<decltype(referenceKey(0, QString()))> keys;
                for (const GridModel::Row &row : rows)
                    keys.push_back(referenceKey(column, row[column]));
                // A stable sort over the row indexes keeps equal keys in their input order.
                std::vector<int> sequence(rows.size());
                std::iota(sequence.begin(), sequence.end(), 0);
                std::stable_sort(sequence.begin(), sequence.end(), [&](int a, int b) {
                    const auto &ka = keys[size_t(a)];
                    const auto &kb = keys[size_t(b)];
                    auto less = [](const auto &x, const auto &y) {
                        // When exactly one key is a number, that key is the smaller, which puts
                        // numbers before texts.
                        if (x.number != y.number)
                            return x.number;
                        if (x.number)
                            return x.value < y.value;
                        const int folded = x.folded.compare(y.folded);
                        return folded != 0 ? folded < 0 : x.text < y.text;
                    };
                    // Descending swaps the arguments rather than reversing the result. Ties
                    // therefore keep their input order in both directions.
                    return order == SortDescending ? less(kb, ka) : less(ka, kb);
                });
                QStringList reference;
                for (int i : sequence)
                    reference << QString::number(i);
                QVERIFY2(fast == reference, qPrintable(QStringLiteral("round %1, column %2, order %3")
                                                           .arg(round).arg(column).arg(order)));
            }
        }
    }
}

void TestListCore::recordRowsSortAsTheirTexts()
{
    // Rows of texts sort as the reference above; rows of kept records, whose
    // cells are made when asked for, must sort exactly as their texts would.
    QTemporaryDir dir;
    // An accented lower-case name and "Zed" make the customer column depend on folding.
    Fixtures::writePhoneBook(dir.path(), {{"0000000001", "Smith", "", "", "John"}, {"0000000002", "émile", "", "", ""},
                                          {"0000000003", "Zed", "", "", ""}});
    OpportunityFile file;
    QCOMPARE(file.open(QDir(dir.path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
    PhoneBook book;
    QCOMPARE(book.open(QDir(dir.path()).filePath(PhoneBook::fileName())), int(Vmx::Ok));
    QRandomGenerator random(20261214);
    // The 400 puts run inside one batch, which is committed by endBatch(true).
    QCOMPARE(file.beginBatch(), int(Vmx::Ok));
    for (int i = 0; i < 400; ++i)
        QCOMPARE(file.put(QStringLiteral("k%1").arg(i, 4, 10, QLatin1Char('0')), randomRecord(random)), int(Vmx::Ok));
    QCOMPARE(file.endBatch(true), int(Vmx::Ok));
    CustomerNameCache names;
    ListFilter filter;
    filter.dateMode = ListFilter::AllDates;
    // Every column is tried, including RecordRef at column 0.
    for (int column = 0; column < GridModel::ColumnCount; ++column) {
        for (int order : {int(SortAscending), int(SortDescending)}) {
            GridModel records;
            ListSources sources{file, book, QStringLiteral("LF"), names};
            FillOpportunityList(records, sources, QStringLiteral("*.*"), filter.projectFilterText, filter);
            std::vector<GridModel::Row> rows;
            // The loop copies each row including the last, so the text grid has the same shape,
            // total row included.
            for (int r = 1; r < records.gridRowCount(); ++r) {
                GridModel::Row row;
                for (int c = 0; c < GridModel::ColumnCount; ++c)
                    row[size_t(c)] = records.cellText(r, c);
                rows.push_back(row);
            }
            GridModel texts;
            texts.setRows(rows);
            // Both grids get the same current cell and sort. The record grid and the text grid
            // must then match cell for cell.
            for (GridModel *grid : {&records, &texts}) {
                grid->setCurrentCell(1, column);
                SortThem(*grid, order);
            }
            QVERIFY2(gridTexts(records) == gridTexts(texts),
                     qPrintable(QStringLiteral("column %1, order %2").arg(column).arg(order)));
        }
    }
}

void TestListCore::catchUpGivesTheFreshList_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("status");
    QTest::newRow("as listed") << -1 << int(SortAscending) << QString() << QStringLiteral("~All~");
    QTest::newRow("by customer") << int(GridModel::Customer) << int(SortAscending) << QString() << QStringLiteral("~All~");
    QTest::newRow("by date, descending") << int(GridModel::Date) << int(SortDescending) << QString()
                                         << QStringLiteral("~All~");
    QTest::newRow("by amount, searched") << int(GridModel::ItemTotal) << int(SortAscending) << QStringLiteral("keen")
                                         << QStringLiteral("~All~");
    QTest::newRow("by item, one status") << int(GridModel::Item) << int(SortDescending) << QString()
                                         << QStringLiteral("Won");
}

void TestListCore::catchUpGivesTheFreshList()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QString, search);
    QFETCH(QString, status);
    QTemporaryDir dir;
    Fixtures::writePhoneBook(dir.path(), {{"0000000001", "Smith", "", "", "John"}, {"0000000002", "Keen", "", "", ""}});
    const QString store = QDir(dir.path()).filePath(OpportunityFile::fileName());
    OpportunityFile file;
    QCOMPARE(file.open(store).result, int(Vmx::Ok));
    // Writes go through this second handle, so the list's own handle sees them only as changes
    // made elsewhere.
    OpportunityFile other; // another program's handle
    QCOMPARE(other.open(store).result, int(Vmx::Ok));
    PhoneBook book;
    QCOMPARE(book.open(QDir(dir.path()).filePath(PhoneBook::fileName())), int(Vmx::Ok));
    // The seed differs for each data row, so each row of the table writes its own records.
    QRandomGenerator random(uint(20261215 + column * 7 + order));
    for (int i = 0; i < 300; ++i)
        QCOMPARE(other.put(QStringLiteral("k%1").arg(i, 4, 10, QLatin1Char('0')), randomRecord(random)), int(Vmx::Ok));
    CustomerNameCache names;
    ListCache cache;
    ListFilter filter;
    filter.dateMode = ListFilter::AllDates;
    filter.statusFilterText = status;
    // As the window lists: fill, search, sort.
    auto list = [&](GridModel &grid, ListCache &listCache) {
        ListSources sources{file, book, QStringLiteral("LF"), names};
        sources.cache = &listCache;
        FillOpportunityList(grid, sources, QStringLiteral("*.*"), filter.projectFilterText, filter);
        QuickSearch::keepRowsContaining(grid, search);
        // Without a sort, nothing fills the total, so the empty last row is replaced with one
        // built by AddTotalRow.
        if (column < 0) {
            grid.removeRow(grid.gridRowCount() - 1); // the total row's place
            AddTotalRow(grid);
        } else {
            grid.setCurrentCell(1, column);
            SortThem(grid, order);
        }
    };
    GridModel grid;
    list(grid, cache);
    int next = 300;
    for (int round = 0; round < 25; ++round) {
        // The user stands on a row; another program writes a few records.
        const int current = 1 + int(random.bounded(std::max(1, grid.gridRowCount() - 2)));
        grid.setCurrentCell(current, GridModel::Item);
        const QString standingOn = grid.cellText(current, GridModel::RecordRef);
        QSet<QString> touched;
        for (int op = 0, ops = int(random.bounded(1, 5)); op < ops; ++op) {
            const QString key = QStringLiteral("k%1").arg(random.bounded(next), 4, 10, QLatin1Char('0'));
            // Each operation either rewrites an existing key, adds a key after every other key, or
            // removes a key.
            switch (random.bounded(3)) {
            case 0: // changed in place
                QCOMPARE(other.put(key, randomRecord(random)), int(Vmx::Ok));
                break;
            case 1: // new, after every key
                QCOMPARE(other.put(QStringLiteral("k%1").arg(next++, 4, 10, QLatin1Char('0')), randomRecord(random)),
                         int(Vmx::Ok));
                break;
            default:
                QCOMPARE(other.remove(key), int(Vmx::Ok));
            }
            touched.insert(key);
        }
        ListSources sources{file, book, QStringLiteral("LF"), names};
        sources.cache = &cache;
        // CatchUp::Patched is required: the grid must be brought up to date in place, not
        // refilled.
        QCOMPARE(int(CatchUpOpportunityList(grid, sources, QStringLiteral("*.*"), filter, search)), int(CatchUp::Patched));

        GridModel fresh;
        ListCache freshCache;
        // The reference is a full list built through a fresh cache.
        list(fresh, freshCache);
        // The same rows and total; in the sort's order (ties may stand in
        // another order than a fresh sort puts them).
        QStringList caught = gridTexts(grid);
        QStringList made = gridTexts(fresh);
        QCOMPARE(caught.size(), made.size());
        // The total row must match exactly.
        QCOMPARE(caught.last(), made.last());
        const int dataRows = grid.gridRowCount() - 2;
        for (int r = 1; r <= dataRows; ++r)
            QVERIFY2(IsInSortedPlace(grid, r, dataRows), qPrintable(QStringLiteral("round %1, row %2: %3 / %4 / %5").arg(round).arg(r).arg(grid.cellText(r - 1, GridModel::RecordRef), grid.cellText(r, GridModel::RecordRef), grid.cellText(r + 1, GridModel::RecordRef))));
        // Sorting both row lists compares them as sets of rows, leaving the order aside.
        caught.sort();
        made.sort();
        QCOMPARE(caught, made);
        // The user still stands on that opportunity, if it is still listed.
        if (!touched.contains(standingOn.section(u'|', 0, 0)) && grid.currentRow() <= dataRows)
            QCOMPARE(grid.cellText(grid.currentRow(), GridModel::RecordRef), standingOn);
    }
}

void TestListCore::datePresets_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("preset");
    QTest::addColumn<QDate>("from"); // invalid: none
    QTest::addColumn<QDate>("thru");
    using P = DatePresets::Preset;
    // Months run from their first to their last day.
    QTest::newRow("this month") << QDate(2026, 12, 13) << int(P::ThisMonth) << QDate(2026, 12, 1) << QDate(2026, 12, 31);
    QTest::newRow("next month over the year end") << QDate(2026, 12, 31) << int(P::NextMonth) << QDate(2027, 1, 1)
                                                  << QDate(2027, 1, 31);
    QTest::newRow("next month, leap February") << QDate(2028, 1, 31) << int(P::NextMonth) << QDate(2028, 2, 1)
                                               << QDate(2028, 2, 29);
    QTest::newRow("this quarter") << QDate(2026, 5, 20) << int(P::ThisQuarter) << QDate(2026, 4, 1) << QDate(2026, 6, 30);
    QTest::newRow("this quarter, its first day") << QDate(2026, 10, 1) << int(P::ThisQuarter) << QDate(2026, 10, 1)
                                                 << QDate(2026, 12, 31);
    QTest::newRow("next quarter over the year end") << QDate(2026, 11, 30) << int(P::NextQuarter) << QDate(2027, 1, 1)
                                                    << QDate(2027, 3, 31);
    QTest::newRow("this year") << QDate(2024, 2, 29) << int(P::ThisYear) << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    // Next 90 days counts today as the first day, so it ends 89 days later: 18 days to 12/31, plus
    // 31 and 28, plus 12, reaches 3/12/2027.
    QTest::newRow("next 90 days") << QDate(2026, 12, 13) << int(P::Next90Days) << QDate(2026, 12, 13)
                                  << QDate(2027, 3, 12);
    // In a leap year, 89 days from 1/1 are 31 days of January, 29 of February and 29 of March,
    // which reaches 3/30.
    QTest::newRow("next 90 days over a leap day") << QDate(2024, 1, 1) << int(P::Next90Days) << QDate(2024, 1, 1)
                                                  << QDate(2024, 3, 30);
    // Overdue has no start and ends on the day before today.
    QTest::newRow("overdue on New Year's Day") << QDate(2027, 1, 1) << int(P::Overdue) << QDate() << QDate(2026, 12, 31);
    QTest::newRow("overdue after a leap day") << QDate(2024, 3, 1) << int(P::Overdue) << QDate() << QDate(2024, 2, 29);
}

void TestListCore::datePresets()
{
    QFETCH(QDate, today);
    QFETCH(int, preset);
    QFETCH(QDate, from);
    QFETCH(QDate, thru);
    const DatePresets::Range range = DatePresets::range(preset, today);
    // A range with no start has an empty from, which is compared here as an invalid QDate.
    QCOMPARE(range.from.value_or(QDate()), from);
    QCOMPARE(range.thru, thru);
}


void TestListCore::quickSearchFoldsLetters_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("found");
    // Each of these letters must be found by a plain spelling. Two-letter spellings are included:
    // ae, oe, ss and th.
    QTest::newRow("ø") << QString::fromUtf8("Søren Kierkegaard") << "soren" << true;
    QTest::newRow("Ø") << QString::fromUtf8("ØSTERGAARD") << "ostergaard" << true;
    QTest::newRow("æ") << QString::fromUtf8("Ærø Kajak") << "aero" << true;
    QTest::newRow("œ") << QString::fromUtf8("Cœur de Lion") << "coeur" << true;
    QTest::newRow("ß") << QString::fromUtf8("Weißbier") << "weissbier" << true;
    QTest::newRow("capital ẞ") << QString::fromUtf8("STRAẞE") << "strasse" << true;
    QTest::newRow("ß typed") << "Strasse" << QString::fromUtf8("straße") << true;
    QTest::newRow("ł") << QString::fromUtf8("Łukasz Wałęsa") << "lukasz walesa" << true;
    QTest::newRow("đ") << QString::fromUtf8("Đorđević") << "dordevic" << true;
    QTest::newRow("ı") << QString::fromUtf8("Işık") << "isik" << true;
    QTest::newRow("ð and þ") << QString::fromUtf8("Þórðarson") << "thordarson" << true;
    QTest::newRow("ü still folds") << QString::fromUtf8("Müller") << "muller" << true;
    // The same letter typed in upper case folds to match itself.
    QTest::newRow("the letter typed finds itself") << QString::fromUtf8("Søren") << QString::fromUtf8("SØREN") << true;
    // ø folds only to "o", so "oe" gives no match.
    QTest::newRow("no false hit") << QString::fromUtf8("Søren") << "soeren" << false;
}

void TestListCore::quickSearchFoldsLetters()
{
    QFETCH(QString, cell);
    QFETCH(QString, typed);
    QFETCH(bool, found);
    GridModel grid;
    // The comments row holds "other" but not the typed text, so it must be dropped. The customer
    // row is kept only on a match, and the empty last row stays as the total row's place.
    grid.setRows({rowWith(GridModel::Customer, cell), rowWith(GridModel::Comments, QStringLiteral("other")),
                  GridModel::Row()});
    QuickSearch::keepRowsContaining(grid, typed);
    QCOMPARE(columnTexts(grid, GridModel::Customer), found ? QStringList{cell} : QStringList());
}

#include "tst_listcore.moc"
