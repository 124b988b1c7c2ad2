// The main window end to end, on a temporary data directory and settings file.
#include "fixtures.h"
#include "windowfixture.h"

#include <app/report.h>
#include <common/daynumber.h>
#include <editor/listfile.h>
#include <list/customerframe.h>
#include <list/filterframe.h>
#include <list/gridmodel.h>
#include <list/gridview.h>
#include <prefs/prefsdialog.h>
#include <calendar/datecombo.h>
#include <calendar/frmcalendar.h>
#include <editor/editorpanel.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <common/twips.h>

using namespace WindowFixture;

namespace {

// Root reads every folder; without these two capabilities in effect it is
// held to the permission bits like anyone else, until this ends.
class HeldToPermissions
{
public:
    HeldToPermissions()
    {
        if (::geteuid() != 0 || ::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct held[2] = {m_saved[0], m_saved[1]};
        held[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_dropped = ::syscall(SYS_capset, &m_header, held) == 0;
    }
    ~HeldToPermissions()
    {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    bool holds() const { return ::geteuid() != 0 || m_dropped; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup() { m_data.reset(); }

    void firstRunDefaults();
    void emptyCustomerShowsAll();
    void settingsSurviveRestart();
    void badSettingsCountAsAbsent();
    void headerPressesCycle();
    void sortMenuSavesDirection();
    void resizeFollowsTheRules();
    void preferencesApplyAndCancel();
    void preferencesKeepWhatTheyDoNotShow();
    void preferencesWarnOnAnyChange();
    void sortMenuActsAsACaptionClick();
    void allClientsKeepsTheFocus();
    void allClientsToggledByAReader();
    void unnamedOverlayReadsNone();
    void dateFieldsNameTheirKeys();
    void firstStartInAnEmptyFolderSaysWhatToDo();
    void unopenableDataFileIsReported();
    void unreadableFolderIsSaidToBeUnreadable();
    void readOnlyFolderIsSaidToBeShown();
    void damagedFileIsReportedOnce();
    void helpOpensOnlyAnExistingFile();
    void newTransAutoOpensTheEditorOnce();
    void preferenceCaptionsShowWhole();

private:
    std::unique_ptr<Running> start(const QString &commandLine = QString())
    {
        return WindowFixture::start(commandLine.isEmpty() ? dataDir() + QStringLiteral("|0000000001||")
                                                          : commandLine);
    }
    QString dataDir() const { return m_data->path(); }

    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestReport::initTestCase()
{
    isolate(m_config.path());
}

void TestReport::init()
{
    clearSettings();
    m_data = std::make_unique<QTemporaryDir>();
    writeData(dataDir());
}

void TestReport::firstRunDefaults()
{
    auto app = start();
    Report *report = app->report.get();
    QCOMPARE(report->windowTitle(), QStringLiteral("Quillmark v") + QLatin1String(QUILLMARK_VERSION));
    QVERIFY(!app->session.startingUp);
    QVERIFY(app->prompts.messages.isEmpty());
    QCOMPARE(report->customerFrame()->customerCombo()->currentText(), QStringLiteral("Smith, John"));
    QCOMPARE(report->customerFrame()->overlayLabel()->text(), QStringLiteral("All"));
    QVERIFY(!report->customerFrame()->allClients()->isChecked());
    QVERIFY(report->customerFrame()->allClients()->isEnabled());

    // Date filter "Future" from the first of this month; both lists at "~All~".
    FilterFrame *filters = report->filterFrame();
    QVERIFY(filters->dateOption(ListFilter::Future)->isChecked());
    QCOMPARE(filters->fromCombo()->currentText(), QStringLiteral("3/1/2026"));
    QCOMPARE(filters->thruCombo()->currentText(), QStringLiteral("~All~"));
    QVERIFY(!filters->fromCombo()->isEnabled());
    QCOMPARE(filters->projectCombo()->currentText(), QStringLiteral("~All~"));
    QCOMPARE(filters->statusCombo()->currentText(), QStringLiteral("~All~"));
    QCOMPARE(filters->statusCombo()->count(), 3);

    // Columns 1 to 9 shown: the text columns at their designed widths, the
    // date and the amounts at least so, wide enough for a long date and a
    // large total; the key column hidden.
    GridModel *grid = report->grid();
    QVERIFY(grid->isColumnHidden(0));
    QVERIFY(report->gridView()->isColumnHidden(0));
    for (int c = 1; c < GridModel::ColumnCount; ++c) {
        QVERIFY(!grid->isColumnHidden(c));
        if (c == GridModel::Date || c >= GridModel::Qty)
            QVERIFY(grid->columnWidth(c) >= GridModel::designWidth(c));
        else
            QCOMPARE(grid->columnWidth(c), GridModel::designWidth(c));
        QVERIFY(report->findChild<QAction *>(QStringLiteral("mCol%1").arg(c))->isChecked());
    }
    const QFontMetrics metrics = report->gridView()->fontMetrics();
    auto fits = [&](int c, const QString &text) {
        return report->gridView()->columnWidth(c) > metrics.horizontalAdvance(text) + 4;
    };
    QVERIFY(fits(GridModel::Date, QStringLiteral("10/28/2026")));
    QVERIFY(fits(GridModel::ItemTotal, QStringLiteral("$9,999,999.99")));
    QVERIFY(fits(GridModel::UnitPrice, QStringLiteral("9999999.99")));
    QVERIFY(fits(GridModel::Status, QStringLiteral("Lead")));
    QVERIFY(report->findChild<QAction *>(QStringLiteral("mAscending"))->isChecked());
    QVERIFY(!report->windowIcon().isNull());
    QVERIFY(!report->findChild<QAction *>(QStringLiteral("mDescending"))->isChecked());

    // This month's and later opportunities of the customer, then the total.
    QCOMPARE(column(grid, GridModel::Item), (QStringList{"Boat", "Anchor", "Compass"}));
    const int total = grid->gridRowCount() - 1;
    QCOMPARE(grid->cellText(total, GridModel::Customer), QStringLiteral("Total ..."));
    QCOMPARE(grid->cellText(total, GridModel::ItemTotal), QStringLiteral("$35.00"));
    QCOMPARE(grid->currentColumn(), int(GridModel::ItemTotal));

    // The overlay menu: "All", the telephone book's overlays, "Unfiled"; "All" checked.
    const QAction *all = report->findChild<QAction *>(QStringLiteral("pOver0"));
    QVERIFY(all && all->isChecked());
    QCOMPARE(report->findChild<QAction *>(QStringLiteral("pOver2"))->text(), QStringLiteral("Sales"));
    QCOMPARE(report->findChild<QAction *>(QStringLiteral("pOver3"))->text(), QStringLiteral("Unfiled"));
}

void TestReport::emptyCustomerShowsAll()
{
    auto app = start(dataDir() + QStringLiteral("|"));
    QCOMPARE(app->report->customerFrame()->customerCombo()->currentText(), QStringLiteral("~All~"));
    QCOMPARE(app->session.currentCustomerKey, QString());
    QCOMPARE(app->report->grid()->gridRowCount(), 2); // no record has an empty key
}

void TestReport::settingsSurviveRestart()
{
    QRect place;
    {
        auto app = start();
        Report *report = app->report.get();
        report->grid()->setColumnHidden(3, true);
        report->grid()->setColumnWidth(2, 2000);
        report->move(report->pos() + QPoint(30, 20));
        report->resize(report->size() + QSize(96, 48));
        report->findChild<QAction *>(QStringLiteral("mDescending"))->trigger();
        place = QRect(report->pos(), report->size());
        QVERIFY(report->close());
    }
    auto app = start();
    Report *report = app->report.get();
    QCOMPARE(QRect(report->pos(), report->size()), place);
    QVERIFY(report->grid()->isColumnHidden(3));
    QVERIFY(report->gridView()->isColumnHidden(3));
    QVERIFY(!report->findChild<QAction *>(QStringLiteral("mCol3"))->isChecked());
    QCOMPARE(report->grid()->columnWidth(2), 2000);
    QCOMPARE(app->session.sortOrder, qint16(SortDescending));
    QVERIFY(report->findChild<QAction *>(QStringLiteral("mDescending"))->isChecked());
    // Sorted by customer, then ties in reverse scan order.
    QCOMPARE(column(report->grid(), GridModel::Item), (QStringList{"Boat", "Anchor", "Compass"}));
}

void TestReport::badSettingsCountAsAbsent()
{
    {
        QSettings raw(QStringLiteral("KALVEN"), QStringLiteral("Quorrin32"));
        raw.setValue(QStringLiteral("Main/2ColWidth"), QStringLiteral("wide"));
        raw.setValue(QStringLiteral("Main/3ColHidden"), QStringLiteral("yes"));
        raw.setValue(QStringLiteral("Main/ScreenWidth"), QStringLiteral("big"));
        // A place far off every screen.
        raw.setValue(QStringLiteral("Main/ScreenLeft"), QStringLiteral("-900000"));
        raw.setValue(QStringLiteral("Main/ScreenTop"), QStringLiteral("900000"));
    }
    auto app = start();
    Report *report = app->report.get();
    QVERIFY(report->grid()->columnWidth(2) >= GridModel::designWidth(2)); // the default, not "wide"
    QVERIFY(!report->grid()->isColumnHidden(3));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.intersects(report->frameGeometry()), "the window was not brought back on screen");
}

void TestReport::headerPressesCycle()
{
    auto app = start();
    Report *report = app->report.get();
    const GridModel *grid = report->grid();
    const QStringList ascending{"3/1/2026", "3/15/2026", "4/20/2026"};
    const QStringList descending{"4/20/2026", "3/15/2026", "3/1/2026"};
    pressHeader(report, GridModel::Date);
    QCOMPARE(column(grid, GridModel::Date), ascending);
    pressHeader(report, GridModel::Date);
    QCOMPARE(column(grid, GridModel::Date), descending);
    pressHeader(report, GridModel::Date);
    QCOMPARE(column(grid, GridModel::Date), ascending);
    pressHeader(report, GridModel::Date);
    QCOMPARE(column(grid, GridModel::Date), descending);

    // A press on another column restarts the cycle with the saved direction.
    pressHeader(report, GridModel::Item);
    QCOMPARE(column(grid, GridModel::Item), (QStringList{"Anchor", "Boat", "Compass"}));
    pressHeader(report, GridModel::Date);
    QCOMPARE(column(grid, GridModel::Date), ascending);
    // So does a press on a data cell of another column.
    const QRect cell = report->gridView()->visualRect(report->grid()->index(0, GridModel::Item));
    QTest::mouseClick(report->gridView()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(app->session.lastClickedColumn, int(GridModel::Item));
    pressHeader(report, GridModel::Date);
    QCOMPARE(column(grid, GridModel::Date), ascending);
    // A header press changes neither the saved direction nor the setting.
    QCOMPARE(app->session.sortOrder, qint16(SortAscending));
    QCOMPARE(app->session.settings.text(SettingsStore::SortDirection, QStringLiteral("none")),
             QStringLiteral("none"));
}

void TestReport::sortMenuSavesDirection()
{
    auto app = start();
    Report *report = app->report.get();
    // The current cell is "Item Total" of the total row: the menu sorts on it.
    report->findChild<QAction *>(QStringLiteral("mDescending"))->trigger();
    QCOMPARE(column(report->grid(), GridModel::ItemTotal), (QStringList{"$20.00", "$10.00", "$5.00"}));
    QCOMPARE(app->session.settings.text(SettingsStore::SortDirection, QString()), QStringLiteral("D"));
    QVERIFY(!report->findChild<QAction *>(QStringLiteral("mAscending"))->isChecked());
    report->findChild<QAction *>(QStringLiteral("mAscending"))->trigger();
    QCOMPARE(column(report->grid(), GridModel::ItemTotal), (QStringList{"$5.00", "$10.00", "$20.00"}));
    QCOMPARE(app->session.settings.text(SettingsStore::SortDirection, QString()), QStringLiteral("A"));
    QCOMPARE(app->session.sortOrder, qint16(SortAscending));
}

void TestReport::resizeFollowsTheRules()
{
    auto app = start();
    Report *report = app->report.get();
    const QRect grid = report->gridView()->geometry();
    const QRect bottom = report->bottomFrame()->geometry();
    const QRect filters = report->filterFrame()->geometry();
    const QRect customers = report->customerFrame()->geometry();
    // 1440 twips: one inch wider and half an inch taller.
    const int inch = report->logicalDpiX();
    report->resize(report->size() + QSize(inch, report->logicalDpiY() / 2));
    QTRY_COMPARE(report->gridView()->width(), grid.width() + inch);
    QCOMPARE(report->gridView()->height(), grid.height() + report->logicalDpiY() / 2);
    QCOMPARE(report->filterFrame()->width(), filters.width() + inch);
    QCOMPARE(report->bottomFrame()->width(), bottom.width() + inch);
    QCOMPARE(report->bottomFrame()->y(), bottom.y() + report->logicalDpiY() / 2);
    QCOMPARE(report->customerFrame()->geometry(), customers);
    QCOMPARE(report->gridView()->y(), grid.y());

    // Minimized, nothing moves; restored, the window is laid out again.
    const QRect wide = report->gridView()->geometry();
    report->setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(report->isMinimized());
    report->centralWidget()->resize(report->centralWidget()->size() + QSize(inch, 0));
    QCOMPARE(report->gridView()->geometry(), wide);
    report->setWindowState(Qt::WindowNoState);
    QTRY_VERIFY(!report->isMinimized());
    QTRY_COMPARE(report->gridView()->width(), report->centralWidget()->width() - Twips::toPixelsX(report, 40));
    QVERIFY(report->gridView()->width() != wide.width());

    // No minimum size: a tiny window is as small as asked, and nothing in
    // it gets a negative size; the filter frame keeps its last width.
    const int filterWidth = report->filterFrame()->width();
    const QSize tiny(120, 90);
    report->resize(tiny);
    QTRY_COMPARE(report->size(), tiny);
    QCoreApplication::processEvents();
    for (const QWidget *part : {static_cast<QWidget *>(report->gridView()), static_cast<QWidget *>(report->bottomFrame()),
                                static_cast<QWidget *>(report->filterFrame()), static_cast<QWidget *>(report->editor())}) {
        QVERIFY2(part->width() >= 0 && part->height() >= 0 && part->y() >= 0, qPrintable(part->objectName()));
    }
    QCOMPARE(report->filterFrame()->width(), filterWidth);
    QCOMPARE(report->editor()->geometry(), report->gridView()->geometry());
    // Grown again, the rules hold as before.
    report->resize(QSize(1200, 900));
    QTRY_COMPARE(report->gridView()->width(), report->centralWidget()->width() - Twips::toPixelsX(report, 40));
}

void TestReport::preferencesApplyAndCancel()
{
    auto app = start();
    Session &s = app->session;
    {
        PrefsDialog dialog(s.settings, s.options, app->prompts, s.programTitle, app->report.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), s.programTitle);
        QVERIFY(!dialog.behavior(0)->isChecked());
        QVERIFY(!dialog.behavior(1)->isChecked());
        QVERIFY(dialog.displayOption(0)->isChecked());
        dialog.behavior(0)->setChecked(true);
        dialog.behavior(1)->setChecked(true);
        QTest::mouseClick(dialog.displayOption(1), Qt::LeftButton, {}, QPoint(8, dialog.displayOption(1)->height() / 2));
        QCOMPARE(app->prompts.messages.last(),
                 QStringLiteral("You will have to Restart this Talvane Plug-in for this change to take effect."));
        QCOMPARE(app->prompts.captions.last(), s.programTitle);
        // Clicking the option already chosen warns too.
        QTest::mouseClick(dialog.displayOption(1), Qt::LeftButton, {}, QPoint(8, dialog.displayOption(1)->height() / 2));
        QCOMPARE(app->prompts.messages.size(), 2);
        // So does a release of any other mouse button.
        for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton})
            QTest::mouseClick(dialog.displayOption(0), button, {}, QPoint(8, dialog.displayOption(0)->height() / 2));
        QCOMPARE(app->prompts.messages.size(), 4);
        QVERIFY(dialog.displayOption(1)->isChecked());
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("ApplyButton")), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(s.settings.text(SettingsStore::NewTransAuto, QString()), QStringLiteral("Yes"));
    QCOMPARE(s.settings.text(SettingsStore::RemainTrans, QString()), QStringLiteral("Yes"));
    QCOMPARE(s.settings.text(SettingsStore::PrintSubTotals, QString()), QStringLiteral("Yes"));
    QCOMPARE(s.settings.text(SettingsStore::DisplayOption, QString()), QStringLiteral("C"));
    QCOMPARE(s.options.displayOption, QStringLiteral("C"));
    QCOMPARE(s.options.remainTrans, QStringLiteral("Yes"));

    {
        PrefsDialog dialog(s.settings, s.options, app->prompts, s.programTitle, app->report.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.behavior(0)->isChecked());
        QVERIFY(dialog.displayOption(1)->isChecked());
        dialog.behavior(0)->setChecked(false);
        dialog.displayOption(0)->setChecked(true);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    QCOMPARE(s.settings.text(SettingsStore::NewTransAuto, QString()), QStringLiteral("Yes"));
    QCOMPARE(s.settings.text(SettingsStore::DisplayOption, QString()), QStringLiteral("C"));
    QCOMPARE(s.options.newTransAuto, QStringLiteral("Yes"));
}

void TestReport::preferencesKeepWhatTheyDoNotShow()
{
    auto app = start();
    Session &s = app->session;
    s.settings.setText(SettingsStore::PrintSubTotals, QStringLiteral("No"));
    s.settings.setText(SettingsStore::DisplayOption, QStringLiteral("Company please"));
    s.options.printSubTotals = QStringLiteral("Yes");
    PrefsDialog dialog(s.settings, s.options, app->prompts, s.programTitle, app->report.get());
    dialog.show();
    // Loading leaves the in-memory subtotal option alone.
    QCOMPARE(s.options.printSubTotals, QStringLiteral("Yes"));
    QVERIFY(dialog.displayOption(1)->isChecked());
    QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("PrintSubTotals"))->isVisible());
    dialog.apply();
    QCOMPARE(s.settings.text(SettingsStore::PrintSubTotals, QString()), QStringLiteral("No"));
    QCOMPARE(s.options.printSubTotals, QStringLiteral("No"));
    QCOMPARE(s.settings.text(SettingsStore::DisplayOption, QString()), QStringLiteral("C"));
}

void TestReport::firstStartInAnEmptyFolderSaysWhatToDo()
{
    QTemporaryDir empty;
    auto app = WindowFixture::start(empty.path() + QStringLiteral("|0000000001||"));
    QCOMPARE(app->prompts.messages.size(), 1);
    const QString message = app->prompts.messages.first();
    QVERIFY2(message.contains(PhoneBook::fileName()), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("quillmark-phonebook import \"%1\"")
                                  .arg(QDir::toNativeSeparators(QDir(empty.path()).absolutePath()))),
             qPrintable(message));
    QVERIFY(QFile::exists(QDir(empty.path()).filePath(OpportunityFile::fileName())));
}

void TestReport::unreadableFolderIsSaidToBeUnreadable()
{
    const QFile::Permissions before = QFile::permissions(dataDir());
    QVERIFY(QFile::setPermissions(dataDir(), QFile::Permissions()));
    auto restore = qScopeGuard([&] { QFile::setPermissions(dataDir(), before); });
    HeldToPermissions held;
    if (!held.holds())
        QSKIP("this process reads every folder");
    auto app = start();
    QCOMPARE(app->prompts.messages.size(), 1);
    const QString message = app->prompts.messages.first();
    QVERIFY2(message.startsWith(QStringLiteral("The data folder cannot be read:\n\n%1: the folder cannot be read (")
                                    .arg(QDir::toNativeSeparators(QDir(dataDir()).absolutePath()))),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Nothing in it is listed")), qPrintable(message));
    // Not a missing file, and no advice for a first start.
    QVERIFY2(!message.contains(QStringLiteral("no such file")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("quillmark-phonebook")), qPrintable(message));
}

void TestReport::readOnlyFolderIsSaidToBeShown()
{
    if (!Fixtures::makeUnwritable(dataDir(), true))
        QSKIP("cannot make a folder unwritable here");
    auto restore = qScopeGuard([&] { Fixtures::makeUnwritable(dataDir(), false); });
    auto app = start();
    QCOMPARE(app->prompts.messages.size(), 1);
    const QString message = app->prompts.messages.first();
    // Each file with the reason it cannot be written.
    QCOMPARE(message, QStringLiteral("These data files were opened for reading only:\n\n%1: the folder %2 cannot be "
                                     "written\n\nWhat they hold is listed, but changes cannot be saved.")
                          .arg(QDir::toNativeSeparators(QDir(dataDir()).filePath(OpportunityFile::fileName())),
                               QDir(dataDir()).absolutePath()));
    QVERIFY(app->report->grid()->gridRowCount() > 2);
}

void TestReport::damagedFileIsReportedOnce()
{
    const QString path = QDir(dataDir()).filePath(OpportunityFile::fileName());
    {
        OpportunityFile file;
        QCOMPARE(file.open(path).result, int(Vmx::Ok));
        file.beginBatch();
        for (int i = 0; i < 200; ++i) {
            OpportunityRecord r = Fixtures::opportunity(QStringLiteral("0000000001"));
            r.commentText = QString(300, QChar(u'a' + i % 26));
            file.put(QStringLiteral(" 9%1").arg(i, 3, 10, QLatin1Char('0')), r);
        }
        QCOMPARE(file.endBatch(true), int(Vmx::Ok));
    }
    // The second half of the file: table pages among them, the file's own
    // table (on its first pages) whole.
    QByteArray bytes = Fixtures::readAll(path);
    for (qsizetype i = bytes.size() / 2; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) % 251);
    Fixtures::writeAll(path, bytes);

    auto app = start();
    QCOMPARE(app->prompts.messages.size(), 1);
    QVERIFY2(app->prompts.messages.first().contains(QStringLiteral("damaged")), qPrintable(app->prompts.messages.first()));
    QVERIFY(app->prompts.messages.first().contains(QDir::toNativeSeparators(path)));
    // Not again on every keystroke of a filter.
    app->report->RefreshList();
    QCOMPARE(app->prompts.messages.size(), 1);
}

void TestReport::unopenableDataFileIsReported()
{
    const QString path = QDir(dataDir()).filePath(OpportunityFile::fileName());
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path));
    auto app = start();
    QCOMPARE(app->prompts.messages.size(), 1);
    QVERIFY2(app->prompts.messages.first().contains(QDir::toNativeSeparators(path)),
             qPrintable(app->prompts.messages.first()));
    QCOMPARE(app->report->grid()->gridRowCount(), 2);
    QCOMPARE(app->report->grid()->cellText(1, GridModel::ItemTotal), QStringLiteral("$0.00"));
    QVERIFY(QFileInfo(path).isDir());
}

void TestReport::helpOpensOnlyAnExistingFile()
{
    auto app = start();
    Report *report = app->report.get();
    QTemporaryDir folder;
    QList<QUrl> opened;
    report->helpFolder = folder.path();
    report->openUrl = [&](const QUrl &url) {
        opened << url;
        return true;
    };
    report->activateWindow();
    QTest::keyClick(report, Qt::Key_F1);
    QVERIFY(opened.isEmpty());
    Fixtures::writeAll(folder.filePath(QStringLiteral("Velmora.hlp")), "help");
    QTest::keyClick(report, Qt::Key_F1);
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(folder.filePath(QStringLiteral("Velmora.hlp")))});
    report->findChild<QAction *>(QStringLiteral("mHelpContents"))->trigger();
    QCOMPARE(opened.size(), 2);
}

void TestReport::newTransAutoOpensTheEditorOnce()
{
    QSettings(QStringLiteral("KALVEN"), QStringLiteral("Quorrin32"))
        .setValue(QStringLiteral("Main/New Trans Auto"), QStringLiteral("Yes"));
    auto app = std::make_unique<Running>();
    int opened = 0;
    app->report = std::make_unique<Report>(app->session, app->prompts);
    app->report->openEditorNew = [&] {
        QVERIFY(app->session.startingUp);
        ++opened;
    };
    app->report->startUp(SplitCommandLine(dataDir() + QStringLiteral("|0000000001||")));
    QCOMPARE(opened, 0);
    app->report->show();
    QCOMPARE(opened, 1);
    QVERIFY(!app->session.startingUp);
    app->report->hide();
    app->report->show();
    QCOMPARE(opened, 1);
}

void TestReport::preferencesWarnOnAnyChange()
{
    auto app = start();
    Session &s = app->session;
    PrefsDialog dialog(s.settings, s.options, app->prompts, s.programTitle, app->report.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QAccessible::queryAccessibleInterface(&dialog)->text(QAccessible::Name), QStringLiteral("Preferences"));
    const QString warning = QStringLiteral("You will have to Restart this Talvane Plug-in for this change to take effect.");
    const qsizetype before = app->prompts.messages.size();
    // The space bar on the other option.
    dialog.displayOption(1)->setFocus();
    QTest::keyClick(dialog.displayOption(1), Qt::Key_Space);
    QVERIFY(dialog.displayOption(1)->isChecked());
    QCOMPARE(app->prompts.messages.size(), before + 1);
    QCOMPARE(app->prompts.messages.last(), warning);
    // A reader's press on the other option.
    QAccessibleInterface *option = QAccessible::queryAccessibleInterface(dialog.displayOption(0));
    option->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QTRY_VERIFY(dialog.displayOption(0)->isChecked());
    QCOMPARE(app->prompts.messages.size(), before + 2);
    // A mouse click warns once, not on its release and its change both.
    QTest::mouseClick(dialog.displayOption(1), Qt::LeftButton, {}, QPoint(8, dialog.displayOption(1)->height() / 2));
    QVERIFY(dialog.displayOption(1)->isChecked());
    QCOMPARE(app->prompts.messages.size(), before + 3);
}

void TestReport::sortMenuActsAsACaptionClick()
{
    auto app = start();
    Report *report = app->report.get();
    GridView *view = report->gridView();
    view->setCurrentIndex(view->model()->index(0, GridModel::Item));
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->currentIndex().column(), int(GridModel::Item));
    // What Alt+S, D does.
    report->findChild<QAction *>(QStringLiteral("mDescending"))->trigger();
    QStringList items = column(report->grid(), GridModel::Item);
    QStringList descending = items;
    std::sort(descending.begin(), descending.end(), std::greater<>());
    QCOMPARE(items, descending);
    QCOMPARE(view->currentIndex().column(), int(GridModel::Item));
    QCOMPARE(report->grid()->currentColumn(), int(GridModel::Item));
    // The printout subtotals by it, as after a click on its caption.
    QCOMPARE(app->session.lastClickedColumn, int(GridModel::Item));
}

void TestReport::allClientsKeepsTheFocus()
{
    auto app = start();
    Report *report = app->report.get();
    QVERIFY(QTest::qWaitForWindowActive(report));
    QCheckBox *box = report->customerFrame()->allClients();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    QCOMPARE(report->customerFrame()->customerCombo()->currentText(), QStringLiteral("~All~"));
    QVERIFY(!box->isChecked());
    QCOMPARE(QApplication::focusWidget(), box);
    // It greys as the user moves on, and a refresh makes it live again.
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != box);
    QVERIFY(!box->isEnabled());
    report->RefreshList();
    QVERIFY(box->isEnabled());
}

void TestReport::allClientsToggledByAReader()
{
    auto app = start();
    Report *report = app->report.get();
    QCheckBox *box = report->customerFrame()->allClients();
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(box);
    reader->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // The tick is told first; the command unticks the box after it.
    QVERIFY(reader->state().checked);
    QTRY_VERIFY(!reader->state().checked);
    QCOMPARE(report->customerFrame()->customerCombo()->currentText(), QStringLiteral("~All~"));
    QVERIFY(!box->isEnabled());
}

void TestReport::unnamedOverlayReadsNone()
{
    auto app = start();
    Report *report = app->report.get();
    QMenu *overlays = report->findChild<QMenu *>(QStringLiteral("MOverLay"));
    QVERIFY(overlays);
    QStringList read;
    for (QAction *item : overlays->actions())
        read << item->text();
    QVERIFY2(!read.contains(QString()), qPrintable(read.join(u'|')));
}

void TestReport::dateFieldsNameTheirKeys()
{
    auto app = start();
    Report *report = app->report.get();
    QVERIFY(QTest::qWaitForWindowActive(report));
    report->filterFrame()->dateOption(ListFilter::DateRange)->click();
    QComboBox *from = report->filterFrame()->fromCombo();
    QComboBox *editorDate = report->editor()->dateField();
    for (QComboBox *field : {from, editorDate}) {
        const QString description = QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description);
        for (const QString &told : {field->toolTip(), description})
            QVERIFY2(told.contains(QStringLiteral("Alt+Down or F4")), qPrintable(told));
    }
    // The keys named do open the calendar.
    for (const QKeyCombination key : {QKeyCombination(Qt::ALT | Qt::Key_Down), QKeyCombination(Qt::Key_F4)}) {
        from->setFocus();
        QTest::keyClick(from, key.key(), key.keyboardModifiers());
        QVERIFY(FrmCalendar::instance());
        QCOMPARE(FrmCalendar::instance()->target(), from);
        FrmCalendar::instance()->close();
        QTRY_VERIFY(!FrmCalendar::instance());
    }
}

// Every caption of Preferences shows whole, inside its frame and the dialog.
void TestReport::preferenceCaptionsShowWhole()
{
    auto app = start();
    Session &s = app->session;
    PrefsDialog dialog(s.settings, s.options, app->prompts, s.programTitle, app->report.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (QAbstractButton *option : std::initializer_list<QAbstractButton *>{
             dialog.behavior(0), dialog.behavior(1), dialog.displayOption(0), dialog.displayOption(1)}) {
        QVERIFY2(option->width() >= option->sizeHint().width(), qPrintable(option->text()));
        const QRect inDialog(option->mapTo(&dialog, QPoint(0, 0)), option->size());
        QVERIFY2(dialog.rect().contains(inDialog), qPrintable(option->text()));
        QVERIFY2(option->parentWidget()->rect().contains(option->geometry()), qPrintable(option->text()));
    }
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
