// The pipeline chart beside the main window: real clicks on its bars, the
// lock while the editor is open, tool tips, the money axis, captions that
// are never cut, the saved image and where the window opens.
#include "fixtures.h"
#include "windowfixture.h"

#include <chart/pipelinechart.h>
#include <common/dateformats.h>
#include <common/daynumber.h>
#include <common/money.h>
#include <editor/editorpanel.h>
#include <editor/listfile.h>
#include <list/filterframe.h>
#include <list/gridmodel.h>
#include <store/opportunityfile.h>

#include <QAbstractBarSeries>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QAction>
#include <QApplication>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>

using namespace WindowFixture;

namespace {

// Statuses of the five opportunities of writeData: months 2026-02 to 2026-05.
void giveStatuses(const QString &dataDir)
{
    // The opportunity file must already hold the five records that writeData wrote; if a check
    // fails, the failure is recorded and only this helper returns, so the calling test goes on.
    OpportunityFile file;
    QCOMPARE(file.open(QDir(dataDir).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
    // The fourth record gets the empty status, which the chart shows as "(no status)"; the order
    // sets up the Lead, Won and no-status bars that the tests expect.
    const char *statuses[] = {"Lead", "Won", "Lead", "", "Won"};
    for (int i = 0; i < 5; ++i) {
        // Keys are a space followed by the record number, so the loop reads " 1" to " 5".
        const QString key = QStringLiteral(" %1").arg(i + 1);
        OpportunityRecord record;
        QVERIFY(file.read(key, record));
        record.salesStatus = QLatin1String(statuses[i]);
        QCOMPARE(file.put(key, record), int(Vmx::Ok));
    }
}

// Gives the first series of the view's chart as a bar series, or null when the chart has no series
// or the first one is not a bar series.
QAbstractBarSeries *barsOf(QChartView *view)
{
    return qobject_cast<QAbstractBarSeries *>(view->chart()->series().value(0));
}

// The middle of bar `set` of `category`, in the view's viewport.
QPoint barCentre(QChartView *view, int category, int set)
{
    // Works in value space and then maps to pixels, so the point follows the chart's current
    // layout; settle() should run first so that layout is up to date.
    QChart *chart = view->chart();
    QAbstractBarSeries *series = barsOf(view);
    // In a stacked series a set's segment sits on the sets below it, so their values in this
    // category raise its base; a plain bar series starts every bar at zero.
    const bool stacked = series->type() == QAbstractSeries::SeriesTypeStackedBar;
    qreal below = 0;
    // Only positive parts below raise the base. For example, with 15 in set 0 and 20 in set 1, set
    // 1's centre is at 15 + 20 / 2 = 25.
    for (int s = 0; stacked && s < set; ++s)
        below += std::max<qreal>(0, series->barSets().at(s)->at(category));
    const qreal value = series->barSets().at(set)->at(category);
    // Chart position first, then scene, then viewport: QTest clicks on the viewport take viewport
    // coordinates.
    const QPointF at = chart->mapToPosition(QPointF(category, below + value / 2), series);
    return view->mapFromScene(chart->mapToScene(at));
}

// The first status with a part in `month`'s stack.
int partOfMonth(const PipelineSums &sums, int month)
{
    // A month's stack has one segment per status, and many are zero; a zero segment has no height
    // to click, so the first non-zero one is picked. The result is -1 when every part is zero, and
    // callers check for it with QVERIFY(set >= 0).
    for (size_t s = 0; s < size_t(sums.statuses.size()); ++s) {
        if (sums.monthStatusSum[size_t(month)][s] != 0)
            return int(s);
    }
    return -1;
}

// The pointer moved over `at`, as the window system reports it.
void hover(QChartView *view, QPoint at)
{
    // The global position is derived from the viewport so that it agrees with the local point; no
    // buttons are held, so this is a plain hover and not a drag.
    QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers the event at once, without going through the event queue; callers still
    // use QTRY because the tip may be set later.
    QApplication::sendEvent(view->viewport(), &move);
}

// Waits until the window is exposed, then forces both charts' layouts so that plot areas and axes
// have their final geometry before barCentre maps values to pixels; the last step delivers events
// that are still pending.
void settle(PipelineChart *chart)
{
    QVERIFY(QTest::qWaitForWindowExposed(chart));
    for (QChartView *view : {chart->byStatusView(), chart->byMonthView()})
        view->chart()->layout()->activate();
    QCoreApplication::processEvents();
}

// Hidden items are skipped so that only the captions a viewer can actually see are checked; both
// the rich and the simple text item kinds are collected, because the scene may hold either.
QStringList textsOf(QChartView *view)
{
    QStringList texts;
    const QList<QGraphicsItem *> items = view->scene()->items();
    for (QGraphicsItem *item : items) {
        if (!item->isVisible())
            continue;
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(item))
            texts << text->toPlainText();
        else if (auto *simple = dynamic_cast<QGraphicsSimpleTextItem *>(item))
            texts << simple->text();
    }
    return texts;
}

} // namespace

// Each test gets a fresh data directory holding five opportunities across February to May 2026 and
// opens the main window with the chart on all dates; the expected sums are Lead $15, Won $21 and
// no status $7.
class TestChartWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Settings are kept in a temporary directory for the whole run, so the tests never touch the
    // user's own configuration.
    void initTestCase() { isolate(m_config.path()); }
    void init();
    void cleanup();

    void clickOnEveryBar_data();
    void clickOnEveryBar();
    void lockedWhileEditing();
    void barsShowTheirSumsAsToolTips();
    void moneyAxisInTheCurrencyForm_data();
    void moneyAxisInTheCurrencyForm();
    void roundMoneyTicks_data();
    void roundMoneyTicks();
    void statusesInPipelineOrder_data();
    void statusesInPipelineOrder();
    void chartFollowsThePickList_data();
    void chartFollowsThePickList();
    void captionsAreNeverCut_data();
    void captionsAreNeverCut();
    void savedImageHoldsTheChartsAlone();
    void opensOnTheScreen_data();
    void opensOnTheScreen();
    void sumsReadAsTables_data();
    void sumsReadAsTables();
    void barChosenByKeyboard_data();
    void barChosenByKeyboard();
    void escapeCloses();
    void closedChartIsQuiet();
    void noNamelessStops();

private:
    std::unique_ptr<Running> startWithChart();

    // Lives as long as the test object, so the isolated configuration stays in place across all
    // test functions.
    QTemporaryDir m_config;
    // Made again in init() and deleted in cleanup(), so no test sees data that another test
    // changed.
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestChartWindow::init()
{
    // Settings are cleared before the data is written, so settings left by a previous test (such
    // as the closed statuses) cannot change how this data is read.
    clearSettings();
    m_data = std::make_unique<QTemporaryDir>();
    writeData(m_data->path());
    // Must run after writeData, because it reads the records that call creates.
    giveStatuses(m_data->path());
}

void TestChartWindow::cleanup()
{
    // moneyAxisInTheCurrencyForm changes the default locale, and the other tests expect dollar
    // amounts such as "$15.00", so English (United States) is put back after every test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_data.reset();
}

std::unique_ptr<Running> TestChartWindow::startWithChart()
{
    auto app = start(m_data->path() + QStringLiteral("|||")); // every customer
    Report *report = app->report.get();
    // With all dates chosen, every month from February to May is counted, which is the state the
    // expected sums assume.
    report->filterFrame()->dateOption(ListFilter::AllDates)->click();
    report->findChild<QAction *>(QStringLiteral("mPipelineChart"))->trigger();
    // When no chart is made, settle is skipped; every caller then fails at its own QVERIFY(chart).
    if (PipelineChart *chart = report->pipelineChart())
        settle(chart);
    return app;
}

void TestChartWindow::clickOnEveryBar_data()
{
    QTest::addColumn<bool>("byStatus");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("refreshedFirst");
    QTest::addColumn<QStringList>("items");
    // The bar without a status chooses the empty status filter, which lets
    // every status through.
    const QStringList all{"Anchor", "Boat", "Compass", "Rope", "Sail"};
    // Each row runs twice; the second time the list is read again before the click, to show that
    // the rebuilt bars still answer clicks.
    for (const bool refreshed : {false, true}) {
        const char *when = refreshed ? " after a refresh" : "";
        QTest::addRow("status: Lead%s", when) << true << 0 << refreshed << QStringList{"Boat", "Compass"};
        QTest::addRow("status: Won%s", when) << true << 1 << refreshed << QStringList{"Anchor", "Sail"};
        QTest::addRow("status: none%s", when) << true << 2 << refreshed << all;
        // Month indexes start at February, the first month with data, so index 3 is May.
        QTest::addRow("month: February%s", when) << false << 0 << refreshed << QStringList{"Rope"};
        QTest::addRow("month: March%s", when) << false << 1 << refreshed << QStringList{"Boat", "Compass"};
        QTest::addRow("month: April%s", when) << false << 2 << refreshed << QStringList{"Anchor"};
        QTest::addRow("month: May%s", when) << false << 3 << refreshed << QStringList{"Sail"};
    }
}

void TestChartWindow::clickOnEveryBar()
{
    QFETCH(bool, byStatus);
    QFETCH(int, index);
    QFETCH(bool, refreshedFirst);
    QFETCH(QStringList, items);
    auto app = startWithChart();
    Report *report = app->report.get();
    PipelineChart *chart = report->pipelineChart();
    QVERIFY(chart);
    if (refreshedFirst) {
        report->RefreshList();
        settle(chart);
    }
    // The status chart has a single set, so set 0 is its bar. The month chart stacks by status, so
    // its first non-zero segment is clicked instead.
    QChartView *view = byStatus ? chart->byStatusView() : chart->byMonthView();
    const int set = byStatus ? 0 : partOfMonth(chart->sums(), index);
    QVERIFY(set >= 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, barCentre(view, index, set));
    auto listed = [&] {
        QStringList shown = column(report->grid(), GridModel::Item);
        shown.sort();
        return shown;
    };
    // QTRY polls until the list matches, because the choice a click makes may only be applied
    // after the event returns.
    QTRY_COMPARE(listed(), items);
    if (byStatus) {
        // The third status bar is the empty status, and the combo names that choice "~All~".
        QCOMPARE(report->filterFrame()->statusCombo()->currentText(), QStringList({"Lead", "Won", "~All~"})[index]);
    } else {
        QCOMPARE(report->filterFrame()->dateFilterMode(), int(ListFilter::DateRange));
        // A month bar turns on a date range that starts on the first day of that month; for
        // example, index 1 gives 1 March of Year.
        QCOMPARE(report->filterFrame()->fromCombo()->currentText(), DateFormats::shortDate(QDate(Year, 2 + index, 1)));
    }
    // The charts the click brought take a click as well.
    settle(chart);
    // The first click filtered the list, so the other chart now sums fewer records; its segment is
    // worked out from the new sums, which is why settle() ran first.
    QChartView *other = byStatus ? chart->byMonthView() : chart->byStatusView();
    const int otherSet = byStatus ? partOfMonth(chart->sums(), 0) : 0;
    QVERIFY(otherSet >= 0);
    // The empty status lets every status through, as "~All~" does.
    QString firstStatus = chart->sums().statuses.value(0);
    if (firstStatus.isEmpty())
        firstStatus = QStringLiteral("~All~");
    QTest::mouseClick(other->viewport(), Qt::LeftButton, {}, barCentre(other, 0, otherSet));
    if (byStatus)
        QTRY_COMPARE(report->filterFrame()->dateFilterMode(), int(ListFilter::DateRange));
    else
        QTRY_COMPARE(report->filterFrame()->statusCombo()->currentText(), firstStatus);
    QVERIFY(report->isVisible());
}

void TestChartWindow::lockedWhileEditing()
{
    auto app = startWithChart();
    Report *report = app->report.get();
    PipelineChart *chart = report->pipelineChart();
    QVERIFY(chart);
    QAction *view = report->findChild<QMenu *>(QStringLiteral("mView"))->menuAction();
    QAction *chartItem = report->findChild<QAction *>(QStringLiteral("mPipelineChart"));
    // Hidden first, so the Ctrl+G check below can only pass if the shortcut really fails to open
    // it.
    chart->hide();

    // While the editor is open, both the View menu and the chart action must be disabled; the
    // checks below come right after opening it, with no event pass in between.
    report->OpenEditorNew();
    QVERIFY(report->editor()->isOpen());
    QVERIFY(!view->isEnabled());
    QVERIFY(!chartItem->isEnabled());
    // Ctrl+G in the editor opens nothing.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : report, Qt::Key_G,
                    Qt::ControlModifier);
    QVERIFY(!chart->isVisible());

    // A chart open already shows the list and chooses nothing.
    chart->show();
    settle(chart);
    QVERIFY(chart->isLocked());
    QVERIFY(chart->findChild<QLabel *>(QStringLiteral("LockedNote"))->isVisible());
    const QStringList before = column(report->grid(), GridModel::Item);
    const QString status = report->filterFrame()->statusCombo()->currentText();
    // Both real clicks and direct slot calls are tried, so the lock has to hold on the chart's own
    // side and not only in event handling.
    QTest::mouseClick(chart->byStatusView()->viewport(), Qt::LeftButton, {}, barCentre(chart->byStatusView(), 1, 0));
    QTest::mouseClick(chart->byMonthView()->viewport(), Qt::LeftButton, {},
                      barCentre(chart->byMonthView(), 1, partOfMonth(chart->sums(), 1)));
    chart->statusBarClicked(1);
    chart->monthClicked(0);
    // A deferred choice, were one made, would arrive now.
    QCoreApplication::processEvents();
    // A second pass also delivers any event that was posted while the first pass ran.
    QCoreApplication::processEvents();
    QCOMPARE(column(report->grid(), GridModel::Item), before);
    QCOMPARE(report->filterFrame()->statusCombo()->currentText(), status);
    // All dates is still the mode that startWithChart chose, so nothing from the chart got
    // through.
    QCOMPARE(report->filterFrame()->dateFilterMode(), int(ListFilter::AllDates));
    QVERIFY(report->editor()->isOpen());

    // Closed, the editor gives the chart back its clicks.
    report->editor()->CloseEditor();
    QVERIFY(view->isEnabled());
    QVERIFY(chartItem->isEnabled());
    QVERIFY(!chart->isLocked());
    QVERIFY(!chart->findChild<QLabel *>(QStringLiteral("LockedNote"))->isVisible());
    // Bar 1 of the status chart is Won, so a click that works switches the combo to "Won".
    QTest::mouseClick(chart->byStatusView()->viewport(), Qt::LeftButton, {}, barCentre(chart->byStatusView(), 1, 0));
    QTRY_COMPARE(report->filterFrame()->statusCombo()->currentText(), QStringLiteral("Won"));
}

void TestChartWindow::barsShowTheirSumsAsToolTips()
{
    auto app = startWithChart();
    PipelineChart *chart = app->report->pipelineChart();
    QVERIFY(chart);
    // Lead holds Boat and Compass, $15.00 together; the count takes the singular "opportunity"
    // when it is 1, as the no-status line shows.
    QCOMPARE(chart->statusToolTip(0), QStringLiteral("Lead\n$15.00 in 2 opportunities"));
    QCOMPARE(chart->statusToolTip(2), QStringLiteral("(no status)\n$7.00 in 1 opportunity"));
    // Month index 1 is March and status index 0 is Lead; the tip gives the month's whole sum first
    // and then that status's part of it.
    QCOMPARE(chart->monthToolTip(1, 0), QStringLiteral("March 2026\n$15.00 in 2 opportunities\nLead: $15.00 in 2 opportunities"));
    QCOMPARE(chart->monthToolTip(2, 1), QStringLiteral("April 2026\n$20.00 in 1 opportunity\nWon: $20.00 in 1 opportunity"));

    // The pointer over a bar shows its tip.
    QChartView *byStatus = chart->byStatusView();
    // Set 0, index 1 is the Won bar, so the view's tip should become Won's sums.
    hover(byStatus, barCentre(byStatus, 1, 0));
    QTRY_COMPARE(byStatus->toolTip(), QStringLiteral("Won\n$21.00 in 2 opportunities"));
    QChartView *byMonth = chart->byMonthView();
    // February's only non-zero part is the no-status one, from Rope's $7.00.
    hover(byMonth, barCentre(byMonth, 0, partOfMonth(chart->sums(), 0)));
    QTRY_COMPARE(byMonth->toolTip(), QStringLiteral("February 2026\n$7.00 in 1 opportunity\n(no status): $7.00 in 1 opportunity"));
}

void TestChartWindow::moneyAxisInTheCurrencyForm_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("mark");
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << QStringLiteral("$");
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << QStringLiteral("€");
    QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France) << QStringLiteral("€");
}

void TestChartWindow::moneyAxisInTheCurrencyForm()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, mark);
    // Set before the app starts, so that amounts are read and axis labels are formatted in this
    // locale.
    QLocale::setDefault(locale);
    auto app = startWithChart();
    PipelineChart *chart = app->report->pipelineChart();
    QVERIFY(chart);
    // Amounts are kept in ten-thousandths, so 430000 is $43.00, the sum 15 + 21 + 7 of the three
    // status bars; it must come out the same in every locale.
    QCOMPARE(chart->sums().total, qint64(430000)); // the amounts read in this locale
    for (QChartView *view : {chart->byStatusView(), chart->byMonthView()}) {
        const QList<QAbstractAxis *> axes = view->chart()->axes(Qt::Vertical);
        QCOMPARE(axes.size(), 1);
        // A category axis is needed here because only it carries labels of its own; a plain value
        // axis would print bare numbers without a currency mark.
        auto *money = qobject_cast<QCategoryAxis *>(axes.first());
        QVERIFY2(money, "the money axis is marked with texts of its own");
        const QStringList labels = money->categoriesLabels();
        QVERIFY(labels.size() >= 2);
        QCOMPARE(labels.first(), Money::formatCurrency(0, locale));
        for (int i = 0; i < labels.size(); ++i) {
            QVERIFY2(labels[i].contains(mark), qPrintable(labels[i]));
            // Each mark stands at the value it names.
            QCOMPARE(Money::parse(labels[i], locale).value_or(-1),
                     qint64(std::llround(money->endValue(labels[i]) * Money::UnitsPerWhole)));
        }
        // The tallest bar is inside the axis.
        const qint64 tallest = view == chart->byStatusView() ? 210000 : 200000;
        QVERIFY(money->max() * Money::UnitsPerWhole >= tallest);
    }
}

void TestChartWindow::roundMoneyTicks_data()
{
    QTest::addColumn<qint64>("least");
    QTest::addColumn<qint64>("most");
    QTest::addColumn<qint64>("low");
    QTest::addColumn<qint64>("high");
    QTest::addColumn<qint64>("step");
    // A top of $21.00 rounds up to $25.00 in $5.00 steps.
    QTest::newRow("$21.00") << qint64(0) << qint64(210000) << qint64(0) << qint64(250000) << qint64(50000);
    // An empty range still gets a non-zero step of 100 units, so the axis never has zero height.
    QTest::newRow("nothing") << qint64(0) << qint64(0) << qint64(0) << qint64(100) << qint64(100);
    // The amounts go far past 32 bits: 4886505500000 units rounds up to 5000000000000 in steps of
    // 1000000000000.
    QTest::newRow("$488,650,550") << qint64(0) << qint64(4886505500000) << qint64(0) << qint64(5000000000000)
                                  << qint64(1000000000000);
    // A negative low rounds down to a multiple of the step: -30000 becomes -50000 and 90000
    // becomes 100000, with a step of 25000.
    QTest::newRow("a credit") << qint64(-30000) << qint64(90000) << qint64(-50000) << qint64(100000)
                              << qint64(25000);
}

void TestChartWindow::roundMoneyTicks()
{
    QFETCH(qint64, least);
    QFETCH(qint64, most);
    QFETCH(qint64, low);
    QFETCH(qint64, high);
    QFETCH(qint64, step);
    const MoneyTicks ticks = RoundMoneyTicks(least, most);
    QCOMPARE(ticks.step, step);
    QCOMPARE(ticks.low, low);
    QCOMPARE(ticks.high, high);
}

void TestChartWindow::statusesInPipelineOrder_data()
{
    QTest::addColumn<QStringList>("pickList");
    QTest::addColumn<QStringList>("closing");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QStringList>("ordered");
    const QStringList won{"Won", "Lost"};
    // Statuses keep pick-list order, and statuses that were not found (here Proposal) are dropped.
    QTest::newRow("pick list in pipeline order")
        << QStringList{"Lead", "Qualified", "Proposal", "Negotiation", "Won", "Lost"} << won
        << QStringList{"Lost", "Negotiation", "Won", "Lead", "Qualified"}
        << QStringList{"Lead", "Qualified", "Negotiation", "Won", "Lost"};
    // As the editor keeps it: alphabetical. The closing statuses still end it.
    QTest::newRow("sorted pick list") << QStringList{"Lead", "Lost", "Negotiation", "Proposal", "Qualified", "Won"}
                                      << won << QStringList{"Won", "Qualified", "Lost", "Proposal", "Lead"}
                                      << QStringList{"Lead", "Proposal", "Qualified", "Won", "Lost"};
    // Statuses the pick list lacks come after, alphabetically, and no status last;
    // a closing status counts as closing also when the list lacks it.
    QTest::newRow("unlisted statuses") << QStringList{"Lead", "Won"} << won
                                       << QStringList{"", "on hold", "Lost", "Archived", "Won", "Lead"}
                                       << QStringList{"Lead", "Won", "Lost", "Archived", "on hold", ""};
    // With no closing statuses, Won stays where the pick list puts it, ahead of Lead.
    QTest::newRow("no closing statuses") << QStringList{"Won", "Lead"} << QStringList{}
                                         << QStringList{"Lead", "Won", "Dormant"}
                                         << QStringList{"Won", "Lead", "Dormant"};
    // Without a pick list, everything sorts alphabetically without regard to case: "A", "b", "C",
    // and then the empty status.
    QTest::newRow("no pick list") << QStringList{} << QStringList{} << QStringList{"b", "", "A", "C"}
                                  << QStringList{"A", "b", "C", ""};
    // Names match exactly, as the status filter matches them.
    QTest::newRow("case") << QStringList{"won", "Lead"} << won << QStringList{"Lead", "Won", "won"}
                          << QStringList{"won", "Lead", "Won"};
}

void TestChartWindow::statusesInPipelineOrder()
{
    QFETCH(QStringList, pickList);
    QFETCH(QStringList, closing);
    QFETCH(QStringList, found);
    QFETCH(QStringList, ordered);
    // The extra parentheses keep the commas inside the braces from splitting the QCOMPARE macro's
    // arguments.
    QCOMPARE((StatusOrder{pickList, closing}.arrange(found)), ordered);
}

void TestChartWindow::chartFollowsThePickList_data()
{
    QTest::addColumn<QStringList>("pickList");
    QTest::addColumn<QString>("closedStatuses"); // the preference; empty for its default
    QTest::addColumn<QStringList>("statuses");
    // With the preference left at its default, Won counts as closing and moves after Lead, even
    // though the pick list puts it first.
    QTest::newRow("Won closes") << QStringList{"Won", "Lead"} << QString() << QStringList{"Lead", "Won", ""};
    QTest::newRow("Lead closes") << QStringList{"Lead", "Won"} << QStringLiteral("Lead") << QStringList{"Won", "Lead", ""};
}

void TestChartWindow::chartFollowsThePickList()
{
    QFETCH(QStringList, pickList);
    QFETCH(QString, closedStatuses);
    QFETCH(QStringList, statuses);
    // The pick list is written into the data directory before start, so the chart reads it when it
    // opens.
    QVERIFY(ListFile::write(QDir(m_data->path()).filePath(QStringLiteral("status.dat")), pickList));
    if (!closedStatuses.isEmpty())
        QSettings(QStringLiteral("KALVEN"), QStringLiteral("Quorrin32"))
            .setValue(QStringLiteral("Main/Closed Statuses"), closedStatuses);
    auto app = startWithChart();
    PipelineChart *chart = app->report->pipelineChart();
    QVERIFY(chart);
    QCOMPARE(chart->sums().statuses, statuses);
    // The bars and the table run in that order, the months' stacks too.
    QStringList captions = statuses;
    // The empty status is last in the order, and its caption is "(no status)".
    captions.last() = QStringLiteral("(no status)");
    QStringList rows;
    for (int r = 0; r < chart->byStatusTable()->rowCount(); ++r)
        rows << chart->byStatusTable()->item(r, 0)->text();
    QCOMPARE(rows, captions);
    QStringList stacked;
    for (const QBarSet *set : barsOf(chart->byMonthView())->barSets())
        stacked << set->label();
    QCOMPARE(stacked, captions);
}

void TestChartWindow::captionsAreNeverCut_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::newRow("1450 pixels") << 1450;
    QTest::newRow("700 pixels") << 700;
}

void TestChartWindow::captionsAreNeverCut()
{
    QFETCH(int, windowWidth);
    {
        // Fourteen statuses over three years of large amounts.
        OpportunityFile file;
        QCOMPARE(file.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
        QStringList statuses;
        // Fourteen long names are meant to crowd the status axis.
        for (int s = 0; s < 14; ++s)
            statuses << QStringLiteral("Negotiation %1").arg(s + 1);
        QVERIFY(ListFile::write(QDir(m_data->path()).filePath(QStringLiteral("status.dat")), statuses));
        // 108 records: i % 36 spreads them over 36 months starting in January of Year, three per
        // month, and i % 14 cycles through the statuses.
        for (int i = 0; i < 36 * 3; ++i) {
            OpportunityRecord record = Fixtures::opportunity(
                QStringLiteral("0000000001"), QStringLiteral("Misc"), QStringLiteral("Yacht"),
                DayNumber::fromDate(QDate(Year, 1, 10).addMonths(i % 36)), 0, 4886505500000 / 50 + i);
            record.salesStatus = statuses[i % statuses.size()];
            // Keys start at " 100" so they never clash with the five records " 1" to " 5".
            QCOMPARE(file.put(QStringLiteral(" %1").arg(100 + i), record), int(Vmx::Ok));
        }
    }
    auto app = startWithChart();
    PipelineChart *chart = app->report->pipelineChart();
    QVERIFY(chart);
    // Both a wide window and a narrow one are checked; the narrow one is where captions would be
    // cut first.
    chart->resize(windowWidth, 900);
    settle(chart);
    QCOMPARE(chart->sums().months.size(), 36);
    // 17 statuses: the fourteen new ones plus Lead, Won and the empty status from giveStatuses.
    // The existing months fall inside the 36, so the month count stays at 36.
    QCOMPARE(chart->sums().statuses.size(), 17);
    for (QChartView *view : {chart->byStatusView(), chart->byMonthView()}) {
        const QStringList texts = textsOf(view);
        // Requiring more than 15 texts keeps the check below from passing on an empty or nearly
        // empty scene.
        QVERIFY(texts.size() > 15);
        for (const QString &text : texts)
            QVERIFY2(!text.contains(QChar(0x2026)) && !text.endsWith(QStringLiteral("...")),
                     qPrintable(view->objectName() + QStringLiteral(": ") + text));
    }
    // Every status and month caption is there whole.
    const QStringList byStatus = textsOf(chart->byStatusView());
    QVERIFY(byStatus.join(u'\n').contains(QStringLiteral("Negotiation 14")));
    // The 36 months run from January of Year into a third year, so "2028" shows that the last
    // captions are there.
    QVERIFY(textsOf(chart->byMonthView()).join(u'\n').contains(QStringLiteral("2028")));
}

void TestChartWindow::savedImageHoldsTheChartsAlone()
{
    auto app = startWithChart();
    PipelineChart *chart = app->report->pipelineChart();
    QVERIFY(chart);
    const QString png = QDir(m_data->path()).filePath(QStringLiteral("pipeline.png"));
    // The prompt answer stands in for the save dialog, so the click writes to this path with no
    // user action.
    app->prompts.fileAnswer = png;
    QTest::mouseClick(chart->saveButton(), Qt::LeftButton);
    QImage saved(png);
    QVERIFY(!saved.isNull());
    const QPixmap top = chart->byStatusView()->grab();
    const QPixmap bottom = chart->byMonthView()->grab();
    // The charts are stacked one above the other: the width of the wider one and the sum of both
    // heights.
    QCOMPARE(saved.size(), QSize(std::max(top.width(), bottom.width()), top.height() + bottom.height()));
    // Row for row the two charts, one above the other.
    const QImage first = top.toImage().convertToFormat(QImage::Format_RGB32);
    const QImage second = bottom.toImage().convertToFormat(QImage::Format_RGB32);
    saved = saved.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(saved.copy(0, 0, first.width(), first.height()), first);
    QCOMPARE(saved.copy(0, first.height(), second.width(), second.height()), second);
}

void TestChartWindow::opensOnTheScreen_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("main window at the right edge") << QStringLiteral("right");
    QTest::newRow("main window at the left edge") << QStringLiteral("left");
    QTest::newRow("main window at the bottom") << QStringLiteral("bottom");
}

void TestChartWindow::opensOnTheScreen()
{
    QFETCH(QString, where);
    auto app = start(m_data->path() + QStringLiteral("|||"));
    Report *report = app->report.get();
    const QRect area = report->screen()->availableGeometry();
    const QSize outer = report->frameGeometry().size();
    // QRect::right() is left + width - 1, hence the + 1, which puts the frame flush against the
    // edge.
    if (where == u"right")
        report->move(area.right() + 1 - outer.width(), area.top());
    else if (where == u"left")
        report->move(area.left(), area.top());
    else
        report->move(area.left(), area.bottom() + 1 - outer.height());
    // The chart opens beside the main window, so with the main window against an edge, the chart
    // has to be moved back onto the screen.
    report->findChild<QAction *>(QStringLiteral("mPipelineChart"))->trigger();
    PipelineChart *chart = report->pipelineChart();
    QVERIFY(chart);
    QVERIFY(QTest::qWaitForWindowExposed(chart));
    // The whole frame, title bar included, must lie inside the available area; the message gives
    // the position and the area when it does not.
    QVERIFY2(area.contains(chart->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5x%6")
                            .arg(chart->frameGeometry().x())
                            .arg(chart->frameGeometry().y())
                            .arg(chart->frameGeometry().width())
                            .arg(chart->frameGeometry().height())
                            .arg(area.width())
                            .arg(area.height())));
}

void TestChartWindow::sumsReadAsTables_data()
{
    QTest::addColumn<bool>("byStatus");
    QTest::addColumn<QList<QStringList>>("rows");
    // The rows hold the same sums as the bars, in the same order, with formatted amounts.
    QTest::newRow("by status") << true
                               << QList<QStringList>{{"Lead", "2", "$15.00"},
                                                     {"Won", "2", "$21.00"},
                                                     {"(no status)", "1", "$7.00"}};
    QTest::newRow("by month") << false
                              << QList<QStringList>{{"February 2026", "1", "$7.00"},
                                                    {"March 2026", "2", "$15.00"},
                                                    {"April 2026", "1", "$20.00"},
                                                    {"May 2026", "1", "$1.00"}};
}

void TestChartWindow::sumsReadAsTables()
{
    QFETCH(bool, byStatus);
    QFETCH(QList<QStringList>, rows);
    auto app = startWithChart();
    PipelineChart *chart = app->report->pipelineChart();
    QVERIFY(chart);
    // A screen reader has to meet the chart as a named window before it can reach the tables.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(chart);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Pipeline Chart"));
    QTableWidget *table = byStatus ? chart->byStatusTable() : chart->byMonthTable();
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(table);
    QCOMPARE(reader->role(), QAccessible::Table);
    QCOMPARE(reader->text(QAccessible::Name),
             byStatus ? QStringLiteral("Sums by Sales Status") : QStringLiteral("Sums by month"));
    QAccessibleTableInterface *cells = reader->tableInterface();
    QVERIFY(cells);
    QCOMPARE(cells->rowCount(), rows.size());
    QCOMPARE(cells->columnCount(), 3);
    const QStringList header{byStatus ? "Sales Status" : "Month", "Count", "Item Total"};
    for (int c = 0; c < 3; ++c) {
        // Header names are read through row 0's cells, as a screen reader reaches them.
        QAccessibleInterface *cell = cells->cellAt(0, c);
        QCOMPARE(cell->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name), header[c]);
    }
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 3; ++c)
            QCOMPARE(cells->cellAt(r, c)->text(QAccessible::Name), rows[r][c]);
    }
}

void TestChartWindow::barChosenByKeyboard_data()
{
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("downs");
    QTest::addColumn<QStringList>("items");
    // No tabs leaves the focus on the status table; each Down moves one row, and row i marks bar
    // i.
    QTest::newRow("status: Lead") << 0 << 0 << QStringList{"Boat", "Compass"};
    QTest::newRow("status: Won") << 0 << 1 << QStringList{"Anchor", "Sail"};
    QTest::newRow("month: February") << 1 << 0 << QStringList{"Rope"};
    QTest::newRow("month: April") << 1 << 2 << QStringList{"Anchor"};
}

void TestChartWindow::barChosenByKeyboard()
{
    QFETCH(int, tabs);
    QFETCH(int, downs);
    QFETCH(QStringList, items);
    auto app = startWithChart();
    Report *report = app->report.get();
    PipelineChart *chart = report->pipelineChart();
    QVERIFY(chart);
    // The window takes the focus as it opens, on the sums by status.
    QTRY_COMPARE(QApplication::focusWidget(), chart->byStatusTable());
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTableWidget *table = tabs ? chart->byMonthTable() : chart->byStatusTable();
    QCOMPARE(QApplication::focusWidget(), table);
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // The row marks its bar before it is chosen.
    QChartView *view = tabs ? chart->byMonthView() : chart->byStatusView();
    // In the month chart only the first set is checked; selecting marks the row's bar in that set.
    QVERIFY(barsOf(view)->barSets().constFirst()->isBarSelected(downs));
    // Return chooses the marked row, and the list is filtered as a click on its bar would filter
    // it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    auto listed = [&] {
        QStringList shown = column(report->grid(), GridModel::Item);
        shown.sort();
        return shown;
    };
    QTRY_COMPARE(listed(), items);
}

void TestChartWindow::escapeCloses()
{
    auto app = startWithChart();
    PipelineChart *chart = app->report->pipelineChart();
    QVERIFY(chart);
    QTRY_VERIFY(QApplication::focusWidget());
    // Escape must hide the window without choosing anything.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!chart->isVisible());
    // Opened again, it takes the focus again.
    app->report->findChild<QAction *>(QStringLiteral("mPipelineChart"))->trigger();
    QTRY_COMPARE(QApplication::focusWidget(), chart->byStatusTable());
}

// Closed, the chart does nothing while the list is read again (its tables
// would tell a reader of rows nobody sees); shown again, it shows the list
// as it is.
void TestChartWindow::closedChartIsQuiet()
{
    auto app = startWithChart();
    Report *report = app->report.get();
    PipelineChart *chart = report->pipelineChart();
    QVERIFY(chart);
    // The all-dates total, kept to show that the closed chart does not move from it.
    const qint64 allDates = chart->sums().total;
    chart->close();
    QVERIFY(!chart->isVisible());
    report->filterFrame()->dateOption(ListFilter::Past)->click();
    // The expected total is worked out from the grid directly, since the closed chart must not
    // compute it.
    const qint64 past = SumPipeline(*report->grid()).total;
    // The past filter must change the total, or the check below would prove nothing.
    QVERIFY(past != allDates);
    QCOMPARE(chart->sums().total, allDates);
    report->findChild<QAction *>(QStringLiteral("mPipelineChart"))->trigger();
    // Reopening must read the list again before the sums are checked.
    settle(chart);
    QCOMPARE(chart->sums().total, past);
}

// Every stop of the chart window's tab order is named for a reader.
void TestChartWindow::noNamelessStops()
{
    auto app = startWithChart();
    PipelineChart *chart = app->report->pipelineChart();
    QVERIFY(chart);
    const QList<QWidget *> widgets = chart->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Skips widgets that take no Tab stop or are hidden; a widget with a focus proxy passes
        // its focus on, so its proxy is the stop that is checked.
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(chart) || widget->focusProxy())
            continue;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        // The class name in the failure message shows which widget has no name.
        QVERIFY2(face && !face->text(QAccessible::Name).isEmpty(), widget->metaObject()->className());
    }
}

// Q_OBJECT is declared in this .cpp, so the moc output is included below it to compile in.
QTEST_MAIN(TestChartWindow)
#include "tst_chartwindow.moc"
