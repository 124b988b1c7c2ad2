// List benchmarks: the refresh as RefreshList runs it (fill, sort, total) on
// data from the generator, beside the bare SQLite scan of the same rows, the
// start-up to the first painted list, and peak memory.
#include "benchutil.h"
#include "windowstart.h"
#include <demo/demodata.h>

#include <app/commandline.h>
#include <app/report.h>
#include <common/daynumber.h>
#include <common/userprompts.h>
#include <list/gridmodel.h>
#include <list/filterframe.h>
#include <list/gridview.h>
#include <list/customerframe.h>
#include <list/listquery.h>
#include <list/quicksearch.h>
#include <list/sorting.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {


// Start-up of the main window on `commandLine` until its list is first painted.
double startupMs(int runs, const QString &commandLine)
{
    return medianMs(runs, [&] {
        Session session;
        SilentPrompts prompts;
        Report report(session, prompts);
        bool painted = false;
        PaintWatch watch(&painted);
        report.gridView()->viewport()->installEventFilter(&watch);
        report.startUp(SplitCommandLine(commandLine));
        report.show();
        while (!painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        report.gridView()->viewport()->removeEventFilter(&watch);
    });
}

QString makeData(const QString &root, int opportunities)
{
    const QString dir = QDir(root).filePath(QStringLiteral("list%1").arg(opportunities));
    QDir().mkpath(dir);
    DemoDataOptions options;
    options.opportunities = opportunities;
    options.customers = 1000;
    options.seed = 7;
    options.today = QDate(2026, 6, 15);
    writeDemoData(dir, options);
    return dir;
}

struct Refresh {
    OpportunityFile file;
    PhoneBook book;
    CustomerNameCache cache;
    ListCache listCache; // kept from one refresh to the next, as the window keeps it
    GridModel grid;
    ListFilter filter;

    explicit Refresh(const QString &dir)
    {
        file.open(QDir(dir).filePath(OpportunityFile::fileName()));
        book.open(QDir(dir).filePath(PhoneBook::fileName()));
        filter.dateMode = ListFilter::AllDates; // every record listed: the heaviest case
    }
    void run(const QString &customer)
    {
        ListSources sources{file, book, QStringLiteral("LF"), cache};
        sources.cache = &listCache;
        FillOpportunityList(grid, sources, customer, filter.projectFilterText, filter);
        SortThem(grid, SortAscending);
    }
    // What the window does each second: the list brought up to date with
    // what another program wrote.
    void catchUp(const QString &customer)
    {
        ListSources sources{file, book, QStringLiteral("LF"), cache};
        sources.cache = &listCache;
        if (CatchUpOpportunityList(grid, sources, customer, filter, QString()) != CatchUp::Patched)
            std::fprintf(stderr, "the list was not caught up row by row\n");
    }
};

// The quick search over the list of every customer's opportunities, each
// time on the list made anew. Median of runs.
double searchMs(Refresh &refresh)
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        refresh.run(QStringLiteral("*.*"));
        QElapsedTimer timer;
        timer.start();
        QuickSearch::keepRowsContaining(refresh.grid, QStringLiteral("keen"));
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Another program changes one record; the list catches up. Median of runs.
double afterChangeMs(Refresh &refresh, const QString &dir, const QString &key)
{
    OpportunityFile other;
    other.open(QDir(dir).filePath(OpportunityFile::fileName()));
    OpportunityRecord changed;
    changed.customerKey = QStringLiteral("0000000042");
    changed.itemSold = QStringLiteral("Changed");
    changed.saleDate = DayNumber::saleDateText(QDate(2026, 7, 1));
    refresh.run(QStringLiteral("*.*"));
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        changed.quantity = QString::number(i);
        changed.itemAmount = 10000 * (i % 3);
        other.put(key, changed);
        QElapsedTimer timer;
        timer.start();
        refresh.catchUp(QStringLiteral("*.*"));
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// One key typed into From, to the repainted list: Backspace and "0" in
// turn, so that From stays a date that lists all.
double filterKeystrokeMs(Report &report, int *rows)
{
    report.filterFrame()->dateOption(ListFilter::DateRange)->click();
    report.filterFrame()->thruCombo()->setEditText(QStringLiteral("12/31/2099"));
    QLineEdit *from = report.filterFrame()->fromCombo()->lineEdit();
    from->setFocus();
    from->setText(QStringLiteral("1/1/2000"));
    QCoreApplication::processEvents();
    bool painted = false;
    PaintWatch watch(&painted);
    report.gridView()->viewport()->installEventFilter(&watch);
    std::vector<double> times;
    for (int i = 0; i < 6; ++i) {
        const bool erase = i % 2 == 0;
        QKeyEvent press(QEvent::KeyPress, erase ? Qt::Key_Backspace : Qt::Key_0, Qt::NoModifier,
                        erase ? QString() : QStringLiteral("0"));
        QKeyEvent release(QEvent::KeyRelease, erase ? Qt::Key_Backspace : Qt::Key_0, Qt::NoModifier,
                          erase ? QString() : QStringLiteral("0"));
        painted = false;
        QElapsedTimer timer;
        timer.start();
        QApplication::sendEvent(from, &press);
        QApplication::sendEvent(from, &release);
        report.gridView()->viewport()->update();
        while (!painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    report.gridView()->viewport()->removeEventFilter(&watch);
    std::sort(times.begin(), times.end());
    *rows = report.grid()->gridRowCount() - 2;
    return times[times.size() / 2];
}

// Start-up of the window on a data directory, to the painted list of every
// customer's opportunities ("Show All Opportunities for All Prospects").
double startupShowAllMs(int runs, const QString &dir)
{
    return medianMs(runs, [&] {
        Session session;
        SilentPrompts prompts;
        Report report(session, prompts);
        bool painted = false;
        PaintWatch watch(&painted);
        report.gridView()->viewport()->installEventFilter(&watch);
        report.startUp(SplitCommandLine(dir + QStringLiteral("|||")));
        report.show();
        report.customerFrame()->allClients()->click();
        painted = false;
        while (!painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        report.gridView()->viewport()->removeEventFilter(&watch);
    });
}

// The same rows read with bare statements: every column of every record.
double bareScanMs(const QString &dir)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(QDir(dir).filePath(OpportunityFile::fileName())).constData(), &db,
                    SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *scan = nullptr;
    sqlite3_prepare_v2(db, "SELECT rkey, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10 FROM records ORDER BY rkey",
                       -1, &scan, nullptr);
    qint64 bytes = 0;
    const double ms = medianMs(5, [&] {
        while (sqlite3_step(scan) == SQLITE_ROW) {
            for (int c = 0; c < 11; ++c) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(scan, c));
                const QString value = QString::fromUtf8(text, sqlite3_column_bytes(scan, c));
                bytes += value.size();
            }
        }
        sqlite3_reset(scan);
    });
    sqlite3_finalize(scan);
    sqlite3_close(db);
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir root;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root.filePath(QStringLiteral("config")));

    for (int n : {1000, 10000}) {
        const QString dir = makeData(root.path(), n);
        Refresh refresh(dir);
        const double ms = medianMs(n == 1000 ? 21 : 11, [&] { refresh.run(QStringLiteral("*.*")); });
        print(n == 1000 ? "list.refresh_all_1k" : "list.refresh_all_10k", ms, "ms");
    }

    const QString big = makeData(root.path(), 100000);
    {
        // One customer with 20 opportunities among the 100,000.
        OpportunityFile file;
        file.open(QDir(big).filePath(OpportunityFile::fileName()));
        file.beginBatch();
        for (int i = 0; i < 20; ++i) {
            OpportunityRecord record;
            record.customerKey = QStringLiteral("0000000042");
            record.projectId = QStringLiteral("Twenty");
            record.itemSold = QStringLiteral("Item %1").arg(i);
            record.saleDate = DayNumber::saleDateText(QDate(2026, 7, 1).addDays(i));
            record.itemAmount = 10000 * i;
            file.put(DayNumber::recordKeyText(QDateTime(QDate(2020, 1, 1), QTime(9, 0, i))), record);
        }
        file.endBatch(true);
    }
    Refresh refresh(big);
    const double all = medianMs(5, [&] { refresh.run(QStringLiteral("*.*")); });
    print("list.refresh_all_100k", all, "ms");
    print("list.refresh_all_100k.vs_sqlite", all / bareScanMs(big), "x");
    print("list.refresh_one_customer_100k",
          medianMs(51, [&] { refresh.run(QStringLiteral("0000000042")); }), "ms");
    refresh.run(QStringLiteral("*.*"));
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    print("list.peak_rss_100k", double(usage.ru_maxrss) / 1024.0, "MB");

    // The quick search over the list of all 100,000.
    print("list.search_100k", searchMs(refresh), "ms");

    // Another program changes one record between two refreshes.
    {
        const double ms = afterChangeMs(refresh, big, DayNumber::recordKeyText(QDateTime(QDate(2020, 1, 1), QTime(9, 0, 0))));
        print("list.refresh_after_change_100k", ms, "ms");
        print("list.refresh_after_change_100k.vs_sqlite", ms / bareScanMs(big), "x");
    }

    // The main window holding all 100,000: start-up, then one key typed into From.
    {
        print("app.startup_100k", startupMs(3, big + QStringLiteral("|||")), "ms");
        Session session;
        SilentPrompts prompts;
        Report report(session, prompts);
        report.startUp(SplitCommandLine(big + QStringLiteral("|||")));
        report.show();
        QCoreApplication::processEvents();
        int rows = 0;
        print("app.filter_keystroke_100k", filterKeystrokeMs(report, &rows), "ms");
        print("app.filter_keystroke_100k.rows", rows, "rows");
    }

    // One million opportunities over 10,000 customers.
    {
        const QString dir = QDir(root.path()).filePath(QStringLiteral("list1m"));
        QDir().mkpath(dir);
        DemoDataOptions options;
        options.opportunities = 1000000;
        options.customers = 10000;
        options.seed = 7;
        options.today = QDate(2026, 6, 15);
        writeDemoData(dir, options);
        Refresh million(dir);
        print("list.refresh_all_1m", medianMs(5, [&] { million.run(QStringLiteral("*.*")); }), "ms");
        getrusage(RUSAGE_SELF, &usage);
        print("list.peak_rss_1m", double(usage.ru_maxrss) / 1024.0, "MB");
        // An opportunity in the middle of the file.
        const KeptOpportunities &kept = million.file.keptRecords();
        const QString middle = kept.keyText(kept.records()[kept.records().size() / 2]);
        print("list.refresh_after_change_1m", afterChangeMs(million, dir, middle), "ms");

        // A text column, then the other way round.
        million.run(QStringLiteral("*.*"));
        million.grid.setCurrentCell(1, GridModel::Item);
        std::vector<double> sorts;
        for (int i = 0; i < 6; ++i) {
            QElapsedTimer timer;
            timer.start();
            SortThem(million.grid, i % 2 == 0 ? SortAscending : SortDescending);
            sorts.push_back(double(timer.nsecsElapsed()) / 1e6);
            million.grid.setCurrentCell(1, GridModel::Item);
        }
        std::sort(sorts.begin(), sorts.end());
        print("list.sort_1m", sorts[sorts.size() / 2], "ms");

        print("list.search_1m", searchMs(million), "ms");

        {
            Session session;
            SilentPrompts prompts;
            Report report(session, prompts);
            report.startUp(SplitCommandLine(dir + QStringLiteral("|||")));
            report.show();
            QCoreApplication::processEvents();
            int rows = 0;
            print("app.filter_keystroke_1m", filterKeystrokeMs(report, &rows), "ms");
            print("app.filter_keystroke_1m.rows", rows, "rows");
        }
        const double startup = startupShowAllMs(3, dir);
        print("app.startup_1m", startup, "ms");
        print("app.startup_1m.vs_sqlite", startup / bareScanMs(dir), "x");

        // The exporter as a whole process, writing every opportunity as CSV.
        {
            const QString csv = QDir(root.path()).filePath(QStringLiteral("all.csv"));
            const double ms = medianMs(3, [&] {
                QProcess tool;
                tool.start(QStringLiteral(EXPORT_TOOL), {dir, QStringLiteral("--all"), QStringLiteral("--format"),
                                                         QStringLiteral("csv"), QStringLiteral("--output"), csv});
                tool.waitForFinished(-1);
                if (tool.exitCode() != 0)
                    std::fprintf(stderr, "%s", tool.readAllStandardError().constData());
            });
            expectAtLeast("output.csv_1m bytes", QFileInfo(csv).size(), 1000000LL * 60);
            print("output.csv_1m", ms, "ms");
            rusage children {};
            getrusage(RUSAGE_CHILDREN, &children);
            print("output.csv_1m.peak_rss", double(children.ru_maxrss) / 1024.0, "MB");
        }
    }

    // Start-up to the first painted list, at 10,000 opportunities.
    const QString tenK = QDir(root.path()).filePath(QStringLiteral("list10000"));
    // The first customer of the generated telephone book, as the host would pass it.
    print("app.startup_10k", startupMs(5, tenK + QStringLiteral("|0000001007||")), "ms");
    return 0;
}
