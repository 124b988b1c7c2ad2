// Pipeline board benchmarks over 100,000 opportunities: the board opened on
// the filled list, brought up to date after another program's change, a
// card moved (saved and shown), and the peak memory of a process showing
// the board against one showing the list alone.
#include "benchutil.h"
#include <demo/demodata.h>

#include <board/boardcolumnmodel.h>
#include <board/boarddata.h>
#include <board/boardwindow.h>
#include <board/cardmove.h>
#include <board/stagesettings.h>
#include <common/daynumber.h>
#include <list/gridmodel.h>
#include <list/listquery.h>
#include <list/recordcells.h>
#include <list/sorting.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>


namespace {

// Builds a demo folder of Opportunities records, fills one List from it, and times Board refreshes
// against that list: five full opens, seven refreshes after another OpportunityFile handle
// rewrites one record, and seven MoveCard calls. Each timed series is sorted and its middle
// element printed, so with five runs the reported figure is times[2]. Board reads only the List's
// grid, so List::catchUp must run before Board::refresh for a change to reach the cards. Memory is
// measured by rerunning this executable with rss, list or board and the folder, each child
// printing its own peak.
constexpr int Opportunities = 100000;

// The list as the window fills it, every customer and every date.
struct List {
    OpportunityFile file;
    PhoneBook book;
    CustomerNameCache names;
    ListCache cache;
    GridModel grid;
    ListFilter filter;

    // Opens both files from dir and sets AllDates before the fill, so no row is dropped by date,
    // then sorts the grid ascending. cache goes to the fill through sources and again to every
    // catchUp, so both work on the same cache.
    explicit List(const QString &dir)
    {
        file.open(QDir(dir).filePath(OpportunityFile::fileName()));
        book.open(QDir(dir).filePath(PhoneBook::fileName()));
        filter.dateMode = ListFilter::AllDates;
        ListSources sources{file, book, QStringLiteral("LF"), names};
        sources.cache = &cache;
        FillOpportunityList(grid, sources, QStringLiteral("*.*"), filter.projectFilterText, filter);
        SortThem(grid, SortAscending);
    }
    // Builds the same sources as the constructor; the result is false only when
    // CatchUpOpportunityList reports UpToDate, true when the grid was changed.
    bool catchUp()
    {
        ListSources sources{file, book, QStringLiteral("LF"), names};
        sources.cache = &cache;
        return CatchUpOpportunityList(grid, sources, QStringLiteral("*.*"), filter, QString()) != CatchUp::UpToDate;
    }
};

// What Report::refreshBoard does.
struct Board {
    // Stages built by fallback from two lists of names; the change and move checks compare a
    // card's column status with Won, Lead, Proposal and Negotiation, all named here.
    StageSettings stages = StageSettings::fallback({"Lead", "Qualified", "Proposal", "Negotiation"}, {"Won", "Lost"});
    LastChanges lastChanges;
    BoardWindow window;

    // Every call builds a fresh BoardData from the whole grid and hands it, with the grid's shared
    // cells, to the window. lastChanges must already be loaded, as every caller does first. today
    // is the same day the demo data is written for, so day-dependent results don't follow the
    // clock.
    void refresh(List &list)
    {
        BoardData::Options options;
        options.today = QDate(2026, 6, 15);
        options.lastChanges = &lastChanges.byRecord(list.grid.cells()->records(), QDateTime::currentMSecsSinceEpoch());
        auto data = std::make_shared<BoardData>();
        data->build(list.grid, stages, options);
        window.showBoard(std::move(data), list.grid.sharedCells());
    }
    // Sums the row counts of every column model, so a card in any column counts; the checks want
    // at least Opportunities cards.
    int cards() const
    {
        int count = 0;
        for (int c = 0; c < window.columnCount(); ++c)
            count += window.columnModel(c)->rowCount();
        return count;
    }
};

// The process's own peak memory in kB (VmHWM): unlike getrusage's, it is
// not carried over from the process that started it.
long peakKb()
{
    // For a line such as "VmHWM:   51200 kB", sizeof field is 7 with the terminator, so 6
    // characters are skipped; trimming leaves "51200 kB" and the first space-separated part gives
    // 51200.
    constexpr char field[] = "VmHWM:";
    QFile status(QStringLiteral("/proc/self/status"));
    // Returns 0 when the status file can't be read or has no such line; childRss then fails its
    // at-least-1 check.
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(field))
            return line.mid(qsizetype(sizeof field - 1)).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// A show, a synchronous repaint and one pass of the event loop, so the timed work and the measured
// peak include real painting.
void paint(QWidget &widget)
{
    widget.show();
    widget.repaint();
    QCoreApplication::processEvents();
}

// The peak memory of a process that shows the list, with the board or without.
int peakRss(const QString &dir, bool withBoard)
{
    // The list is filled and painted in both modes, so the board's share is the difference between
    // the two children.
    List list(dir);
    QTableView view;
    view.setModel(&list.grid);
    view.resize(1000, 600);
    paint(view);
    std::unique_ptr<Board> board;
    if (withBoard) {
        board = std::make_unique<Board>();
        board->lastChanges.load(list.file, list.grid.cells()->records());
        board->refresh(list);
        paint(board->window);
        expectAtLeast("cards on the board", board->cards(), Opportunities);
    }
    // Standard output is all the parent reads; the return value is only this child's exit code.
    std::printf("%ld\n", peakKb());
    return 0;
}

double childRss(const QString &dir, const char *what)
{
    // Runs this same executable with rss, what and dir, which main routes to peakRss; a separate
    // process keeps the parent's own list and board out of the figure. It waits with no time
    // limit.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("rss"), QLatin1String(what), dir});
    child.waitForFinished(-1);
    const double kb = child.readAllStandardOutput().trimmed().toDouble();
    expectAtLeast("peak memory read from the child (kB)", qint64(kb), 1);
    return kb;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Child mode needs exactly three arguments after the program name; a second argument other
    // than board means the list alone.
    if (argc == 4 && qstrcmp(argv[1], "rss") == 0)
        return peakRss(QString::fromLocal8Bit(argv[3]), qstrcmp(argv[2], "board") == 0);

    QTemporaryDir root;
    const QString dir = QDir(root.path()).filePath(QStringLiteral("board100k"));
    QDir().mkpath(dir);
    DemoDataOptions options;
    options.opportunities = Opportunities;
    options.customers = 1000;
    options.seed = 7;
    options.today = QDate(2026, 6, 15);
    writeDemoData(dir, options);

    List list(dir);
    expectAtLeast("rows listed", list.grid.gridRowCount() - 2, Opportunities);

    // Opened: the history read, the columns built and summed, the window painted.
    {
        // Each of the five runs constructs a new Board, so the history load, the build and the
        // first paint are all inside the timer.
        std::vector<double> times;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer timer;
            timer.start();
            Board board;
            board.lastChanges.load(list.file, list.grid.cells()->records());
            board.refresh(list);
            paint(board.window);
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            expectAtLeast("cards on the opened board", board.cards(), Opportunities);
        }
        std::sort(times.begin(), times.end());
        print("board.open_100k", times[times.size() / 2], "ms");
    }

    Board board;
    board.lastChanges.load(list.file, list.grid.cells()->records());
    board.refresh(list);
    paint(board.window);
    const KeptOpportunities &records = list.grid.cells()->records();
    // The record in the middle of the sorted records; both later sections change this key, looking
    // its index up again on every round.
    const QString key = records.keyText(records.records()[size_t(Opportunities / 2)]);

    // Another program changes one record; after the list's catch-up, the board follows.
    {
        // A second handle on the same file acts as the other program; writing through it leaves
        // the list unaware until catchUp.
        OpportunityFile other;
        other.open(QDir(dir).filePath(OpportunityFile::fileName()));
        std::vector<double> times;
        for (int i = 0; i < 7; ++i) {
            OpportunityRecord changed;
            other.read(key, changed);
            changed.itemSold = QStringLiteral("Changed %1").arg(i);
            // Odd rounds Won, even rounds Lead, so every round moves the card to another column;
            // only board.refresh is timed, after the catch-up.
            changed.salesStatus = i % 2 ? QStringLiteral("Won") : QStringLiteral("Lead");
            other.put(key, changed);
            if (!list.catchUp())
                expectAtLeast("the list caught up", 0, 1);
            QElapsedTimer timer;
            timer.start();
            board.refresh(list);
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            // The changed card is in its new column.
            int column = -1;
            int card = -1;
            // The index is looked up again after each catch-up, and locate gives the card's
            // column, whose stage status must equal the one just written.
            const quint32 record = quint32(*records.indexOf(key.toUtf8()));
            const bool shown = board.window.board().locate(record, column, card)
                               && board.window.columnModel(column)->column().stage.status == changed.salesStatus;
            expectAtLeast("the changed card shown in its new column", shown ? 1 : 0, 1);
        }
        expectAtLeast("cards after the changes", board.cards(), Opportunities);
        std::sort(times.begin(), times.end());
        print("board.refresh_after_change_100k", times[times.size() / 2], "ms");
    }

    // A card dropped in another column: saved, the list caught up, the board shown.
    {
        std::vector<double> times;
        for (int i = 0; i < 7; ++i) {
            const quint32 record = quint32(*records.indexOf(key.toUtf8()));
            // Even rounds Negotiation, odd Proposal; the first starts from Lead, left by the last
            // change round (i = 6), so every round lands in a different column. Here the save, the
            // catch-up and the refresh are all timed.
            const QString status = i % 2 ? QStringLiteral("Proposal") : QStringLiteral("Negotiation");
            QElapsedTimer timer;
            timer.start();
            const CardMove move = MoveCard(list.file, records, record, status);
            list.catchUp();
            board.refresh(list);
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            int column = -1;
            int card = -1;
            const bool moved = move.result == CardMove::Moved && board.window.board().locate(record, column, card)
                               && board.window.columnModel(column)->column().stage.status == status;
            expectAtLeast("the card saved and shown in its new column", moved ? 1 : 0, 1);
        }
        std::sort(times.begin(), times.end());
        print("board.move_card", times[times.size() / 2], "ms");
    }

    // Both children read the same folder; the ratio divides the board child's peak by the list
    // child's, so 300 MB against 200 MB prints 1.5.
    const double listKb = childRss(dir, "list");
    const double boardKb = childRss(dir, "board");
    print("board.peak_rss_100k", boardKb / 1024.0, "MB");
    print("board.peak_rss_100k.vs_list", boardKb / listKb, "x");
    return 0;
}
