// What the main window shows whole: its design font, the amount columns
// wide enough for every amount they list, the total row included, and its
// bottom (the buttons' bar, the status bar) at every size.
#include "fixtures.h"
#include "windowfixture.h"

#include <common/daynumber.h>
#include <common/money.h>
#include <common/twips.h>
#include <list/filterframe.h>
#include <list/gridmodel.h>
#include <list/gridview.h>
#include <store/opportunityfile.h>

#include <QAbstractButton>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>
#include <QTest>

using namespace WindowFixture;

class TestWindowFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { isolate(m_config.path()); }
    void init();
    void cleanup() { m_data.reset(); }

    void windowFontIsTheDesignFont();
    void amountColumnsShowWholeAmounts_data();
    void amountColumnsShowWholeAmounts();
    void draggedNarrowerUntilTheNextRefresh();
    void bottomShowsWhole_data();
    void bottomShowsWhole();

private:
    void writeLargeAmounts();
    // Whether every text of column `c` fits its width, as the view draws it.
    static QString firstCut(Report *report, int c);

    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestWindowFit::init()
{
    clearSettings();
    m_data = std::make_unique<QTemporaryDir>();
    writeData(m_data->path());
}

void TestWindowFit::writeLargeAmounts()
{
    OpportunityFile file;
    QCOMPARE(file.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
    // Together more than four hundred million: the total is wider than any row.
    for (int i = 0; i < 40; ++i) {
        OpportunityRecord record = Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("Misc"),
                                                         QStringLiteral("Fleet"),
                                                         DayNumber::fromDate(QDate(Year, 6, 1 + i % 28)),
                                                         12345678912345 + i, 122162638750000 + i);
        record.quantity = QStringLiteral("%1").arg(98765.25 + i, 0, 'f', 2);
        QCOMPARE(file.put(QStringLiteral(" %1").arg(100 + i), record), int(Vmx::Ok));
    }
}

QString TestWindowFit::firstCut(Report *report, int c)
{
    GridView *view = report->gridView();
    const int room = view->columnWidth(c) - view->cellPadding();
    QFont bold = view->font();
    bold.setBold(true);
    for (int row = 1; row < report->grid()->gridRowCount(); ++row) {
        const QString text = report->grid()->cellText(row, c);
        const QFontMetrics metrics(report->grid()->isBold(row, c) ? bold : view->font());
        if (metrics.horizontalAdvance(text) > room)
            return text;
    }
    const QString caption = GridModel::caption(c);
    if (view->horizontalHeader()->fontMetrics().horizontalAdvance(caption) > view->columnWidth(c))
        return caption;
    return {};
}

void TestWindowFit::windowFontIsTheDesignFont()
{
    auto app = start(m_data->path() + QStringLiteral("|0000000001||"));
    Report *report = app->report.get();
    QCOMPARE(report->font().pointSizeF(), 8.25);
    QVERIFY(report->font().bold());
    // The frames, buttons and menu bar carry it.
    for (QWidget *part : {static_cast<QWidget *>(report->bottomFrame()),
                          static_cast<QWidget *>(report->findChild<QPushButton *>(QStringLiteral("Command1"))),
                          static_cast<QWidget *>(report->menuBar())}) {
        QVERIFY2(part->font().bold(), qPrintable(part->objectName()));
        QCOMPARE(part->font().pointSizeF(), 8.25);
    }
    // Its captions fit their design places.
    for (const char *name : {"AllClients", "Command1"}) {
        auto *button = report->findChild<QAbstractButton *>(QLatin1String(name));
        QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(QStringLiteral("%1 %2 %3").arg(QLatin1String(name)).arg(button->sizeHint().width()).arg(button->width())));
    }
    // The list's rows are in the regular weight of that size, so that the
    // total row's emphasis shows; its captions are bold.
    QCOMPARE(report->gridView()->font().pointSizeF(), 8.25);
    QVERIFY(!report->gridView()->font().bold());
    QVERIFY(report->gridView()->horizontalHeader()->font().bold());
    const int totalRow = report->grid()->gridRowCount() - 1;
    QVERIFY(report->grid()->isBold(totalRow, GridModel::Customer));
}

void TestWindowFit::amountColumnsShowWholeAmounts_data()
{
    QTest::addColumn<int>("savedWidth"); // twips of columns 7 to 9 in the settings; 0 for none
    QTest::addColumn<bool>("largeAmounts");
    QTest::newRow("design widths, large amounts") << 0 << true;
    QTest::newRow("saved narrow widths, large amounts") << 150 << true;
    QTest::newRow("saved narrow widths, small amounts") << 150 << false;
    QTest::newRow("design widths, small amounts") << 0 << false;
}

void TestWindowFit::amountColumnsShowWholeAmounts()
{
    QFETCH(int, savedWidth);
    QFETCH(bool, largeAmounts);
    if (largeAmounts)
        writeLargeAmounts();
    if (savedWidth > 0) {
        QSettings raw(QStringLiteral("KALVEN"), QStringLiteral("Quorrin32"));
        for (int c = GridModel::Qty; c <= GridModel::ItemTotal; ++c)
            raw.setValue(QStringLiteral("Main/%1ColWidth").arg(c), QString::number(savedWidth));
    }
    auto app = start(m_data->path() + QStringLiteral("|||"));
    Report *report = app->report.get();
    report->filterFrame()->dateOption(ListFilter::AllDates)->click(); // every customer, every date
    report->resize(Twips::toPixelsX(report, 24000), report->height()); // a 1,600-pixel window
    QVERIFY(report->grid()->gridRowCount() > 2);
    if (largeAmounts) {
        const QString total = report->grid()->cellText(report->grid()->gridRowCount() - 1, GridModel::ItemTotal);
        QVERIFY2(total.size() >= 18, qPrintable(total));
    }
    for (int c = GridModel::Qty; c <= GridModel::ItemTotal; ++c)
        QVERIFY2(firstCut(report, c).isEmpty(), qPrintable(GridModel::caption(c) + QStringLiteral(": ") + firstCut(report, c)));

    // The widths shown are the widths kept, and a refresh keeps them.
    const std::array<int, 3> kept = {report->grid()->columnWidth(GridModel::Qty),
                                     report->grid()->columnWidth(GridModel::UnitPrice),
                                     report->grid()->columnWidth(GridModel::ItemTotal)};
    report->RefreshList();
    QCOMPARE((std::array<int, 3>{report->grid()->columnWidth(GridModel::Qty),
                                 report->grid()->columnWidth(GridModel::UnitPrice),
                                 report->grid()->columnWidth(GridModel::ItemTotal)}),
             kept);
}

void TestWindowFit::draggedNarrowerUntilTheNextRefresh()
{
    writeLargeAmounts();
    {
        // A width wider than any amount is the user's and stays.
        QSettings raw(QStringLiteral("KALVEN"), QStringLiteral("Quorrin32"));
        raw.setValue(QStringLiteral("Main/8ColWidth"), QStringLiteral("6000"));
    }
    auto app = start(m_data->path() + QStringLiteral("|||"));
    Report *report = app->report.get();
    report->filterFrame()->dateOption(ListFilter::AllDates)->click();
    GridView *view = report->gridView();
    QCOMPARE(report->grid()->columnWidth(GridModel::UnitPrice), 6000);
    const int fitted = report->grid()->columnWidth(GridModel::ItemTotal);

    // Dragged narrower: the user's width, until the list is read again.
    view->horizontalHeader()->resizeSection(GridModel::ItemTotal, 30);
    QCOMPARE(report->grid()->columnWidth(GridModel::ItemTotal), Twips::fromPixelsX(view, 30));
    QVERIFY(!firstCut(report, GridModel::ItemTotal).isEmpty());
    report->RefreshList();
    QCOMPARE(report->grid()->columnWidth(GridModel::ItemTotal), fitted);
    QCOMPARE(view->columnWidth(GridModel::ItemTotal), Twips::toPixelsX(view, fitted));
    QVERIFY(firstCut(report, GridModel::ItemTotal).isEmpty());
    QCOMPARE(report->grid()->columnWidth(GridModel::UnitPrice), 6000);
}

void TestWindowFit::bottomShowsWhole_data()
{
    QTest::addColumn<QSize>("size"); // empty for the design size
    QTest::addColumn<QString>("serverProblem"); // told in the status bar, if any
    const QString away = QStringLiteral("connection to server on socket \"/tmp/.s.PGSQL.5432\" failed: "
                                        "No such file or directory\n\tIs the server running locally and "
                                        "accepting connections on that socket?");
    for (const QString &problem : {QString(), away}) {
        const char *server = problem.isEmpty() ? "" : ", server away";
        QTest::addRow("design size%s", server) << QSize() << problem;
        QTest::addRow("1300 x 800%s", server) << QSize(1300, 800) << problem;
        QTest::addRow("narrow%s", server) << QSize(420, 480) << problem;
        QTest::addRow("low%s", server) << QSize(645, 200) << problem;
    }
}

void TestWindowFit::bottomShowsWhole()
{
    QFETCH(QSize, size);
    QFETCH(QString, serverProblem);
    auto app = start(m_data->path() + QStringLiteral("|0000000001||"));
    Report *report = app->report.get();
    report->showServerStatus(serverProblem);
    auto presetsWidth = [report] { return report->filterFrame()->presetCombo()->width(); };
    // The Presets box at a width far past what it needs.
    report->resize(1600, report->height());
    QTRY_COMPARE(report->centralWidget()->width(), 1600);
    const int presetsWide = presetsWidth();
    if (size.isValid()) {
        report->resize(size);
        QTRY_COMPARE(report->size(), size);
    } else {
        report->resize(Twips::toPixelsX(report, 9675), report->height());
    }
    QCoreApplication::processEvents();

    // One status bar of one line, holding the list's count and the server's
    // state, wholly inside the window.
    QStatusBar *bar = report->statusBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->height(), bar->sizeHint().height());
    QVERIFY(bar->height() < 2 * bar->fontMetrics().height());
    // Nothing in it asks for more width than the window has.
    QVERIFY2(bar->minimumSizeHint().width() <= report->width(), qPrintable(QString::number(bar->minimumSizeHint().width())));
    QVERIFY2(report->rect().contains(bar->geometry()), qPrintable(QStringLiteral("%1 x %2 at %3 in %4 x %5")
                                                                       .arg(bar->width()).arg(bar->height())
                                                                       .arg(bar->y()).arg(report->width())
                                                                       .arg(report->height())));
    auto *server = bar->findChild<QLabel *>(QStringLiteral("ServerStatus"));
    QCOMPARE(server->isVisible(), !serverProblem.isEmpty());
    for (QLabel *text : {report->listStatus(), server}) {
        if (text->isVisible())
            QVERIFY2(bar->rect().contains(text->geometry()), qPrintable(text->objectName()));
    }
    // The list's count shows whole wherever the window is wide enough for it.
    if (report->width() >= 400)
        QVERIFY(report->listStatus()->width() >= report->listStatus()->sizeHint().width());

    // Inside the client area, the bar of buttons shows whole below the grid
    // or not at all, and the grid (its scroll bar at its foot) ends inside.
    const QRect client = report->centralWidget()->rect();
    const QRect grid = report->gridView()->geometry();
    QVERIFY(grid.bottom() <= client.bottom());
    if (report->bottomFrame()->isVisible()) {
        QVERIFY(client.contains(report->bottomFrame()->geometry()));
        QVERIFY(grid.bottom() < report->bottomFrame()->y());
    } else {
        QVERIFY(report->height() < 480); // hidden only where no room is left for it
    }

    // The Presets box is as wide as its longest name, where the frame has the
    // room, whatever the window's width.
    QComboBox *presets = report->filterFrame()->presetCombo();
    if (presets->width() > 0)
        QVERIFY(presets->geometry().right() < report->filterFrame()->width());
    int longest = 0;
    for (int i = 0; i < presets->count(); ++i)
        longest = std::max(longest, presets->fontMetrics().horizontalAdvance(presets->itemText(i)));
    QVERIFY2(presetsWide > longest && presetsWide < longest + 80, qPrintable(QString::number(presetsWide)));
    const int room = report->filterFrame()->width() - presets->x();
    if (room > presetsWide + Twips::toPixelsX(report, 40))
        QCOMPARE(presetsWidth(), presetsWide);
    else
        QVERIFY(presetsWidth() <= presetsWide);
}

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
