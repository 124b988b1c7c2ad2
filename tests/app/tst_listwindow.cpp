// The list's controls end to end: date options and refreshes, the filter
// lists, the customer selector and overlays, the column chooser, delete and copy.
#include "fixtures.h"
#include "windowfixture.h"

#include <calendar/datecombo.h>
#include <common/dateformats.h>
#include <common/daynumber.h>
#include <common/twips.h>

#include <calendar/frmcalendar.h>
#include <chart/pipelinechart.h>
#include <common/money.h>
#include <list/customerframe.h>
#include <list/datepresets.h>
#include <list/quicksearch.h>
#include <list/filterframe.h>
#include <list/gridmodel.h>
#include <list/gridview.h>
#include <calendar/datecombo.h>
#include <editor/editorpanel.h>
#include <editor/listfile.h>
#include <editor/picklistfield.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QPushButton>
#include <QApplication>
#include <QScrollBar>
#include <QStatusBar>
#include <QLabel>
#include <QWheelEvent>

#include <numeric>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace WindowFixture;

// Each slot below is one QTest case, run between init and cleanup. A slot with a _data twin runs
// once for each row its twin adds.
class TestListWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Called once, with the configuration directory that stays for the whole run.
    void initTestCase() { isolate(m_config.path()); }
    void init();
    void cleanup();

    void dateOptions_data();
    void dateOptions();
    void unreadDatesAreMarked_data();
    void unreadDatesAreMarked();
    void refreshCounts();
    void projectAndStatusLists();
    void allClientsIsOneShot();
    void autocompleteSelectsAndLists();
    void overlayUnfiled();
    void hidingAllColumns();
    void deleteNonAdjacentRows();
    void deleteAnsweredNoOrOnTheTotal();
    void keyboardMovesCarryTheSelection_data();
    void keyboardMovesCarryTheSelection();
    void deleteTakesTheRowsThatLookSelected();
    void refusedDeleteIsReported();
    void copyTwoRowsWithAHiddenColumn();
    void sortShowsTheFirstRows();
    void anyButtonOnACaptionSorts_data();
    void anyButtonOnACaptionSorts();
    void filterBoxesShowTheFilterInForce();
    void accessibleToggleDoesWhatAClickDoes();
    void tabReachesTheDateOptionInForce();
    void overlayLabelIsNamedByItsOverlay();
    void dateFieldsShowAWholeDate_data();
    void dateFieldsShowAWholeDate();
    void pickerLeavesTheWindowUsable();
    void undoDeletePutsEveryRecordBack();
    void presetsSetTheRange();
    void quickSearchNarrowsTheList();
    void anotherProgramsSavesShowByThemselves();
    void pipelineChartFollowsTheList();

private:
    // The second '|'-separated field names the customer to open on. An empty customer opens with
    // none named.
    std::unique_ptr<Running> startOn(const QString &customer = QStringLiteral("0000000001"))
    {
        return start(m_data->path() + u'|' + customer + QStringLiteral("||"));
    }
    // Selects the given grid rows by Ctrl+clicking their Item cells. Grid row r is model row r -
    // 1.
    void selectRows(Report *report, const QList<int> &gridRows);

    // Kept for the whole run.
    QTemporaryDir m_config;
    // A new data directory is made by init and deleted by cleanup, so every case starts from the
    // same records.
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestListWindow::init()
{
    clearSettings();
    m_data = std::make_unique<QTemporaryDir>();
    writeData(m_data->path());
}

void TestListWindow::cleanup()
{
    // FrmCalendar::instance returns the picker while one is open. Closing it here stops a picker
    // from one case from still being open in the next.
    if (FrmCalendar *open = FrmCalendar::instance())
        open->close();
    m_data.reset();
}

void TestListWindow::selectRows(Report *report, const QList<int> &gridRows)
{
    GridView *view = report->gridView();
    // The selection is cleared first. The Ctrl+clicks then build it up from nothing instead of
    // adding to what was selected.
    view->clearSelection();
    for (int row : gridRows) {
        // visualRect is in viewport coordinates, so the click below goes to the viewport.
        const QRect cell = view->visualRect(report->grid()->index(row - 1, GridModel::Item));
        // Ctrl adds each row without dropping the others. That is how {1, 3, 5} ends up selected
        // together.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    }
}

void TestListWindow::dateOptions_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("thru");
    // Option 0 is Date Range: on 10 March it spans the whole month, from 3/1/2026 to 3/31/2026.
    QTest::newRow("10 March, range") << QDate(2026, 3, 10) << 0 << "3/1/2026" << "3/31/2026";
    QTest::newRow("10 March, future") << QDate(2026, 3, 10) << 1 << "3/1/2026" << "~All~";
    QTest::newRow("10 March, past") << QDate(2026, 3, 10) << 2 << "~All~" << "2/28/2026";
    QTest::newRow("10 March, all") << QDate(2026, 3, 10) << 3 << "~All~" << "~All~";
    QTest::newRow("January, range") << QDate(2026, 1, 20) << 0 << "1/1/2026" << "1/31/2026";
    // Past ends on the last day of the month before today. For January 2026 that is 12/31/2025, in
    // the year before.
    QTest::newRow("January, past") << QDate(2026, 1, 20) << 2 << "~All~" << "12/31/2025";
    QTest::newRow("New Year's Eve, future") << QDate(2026, 12, 31) << 1 << "12/1/2026" << "~All~";
    // On 1 January 2027, Past ends on 12/31/2026.
    QTest::newRow("New Year's Day, past") << QDate(2027, 1, 1) << 2 << "~All~" << "12/31/2026";
    // A range in February 2024 ends on the 29th, because 2024 is a leap year.
    QTest::newRow("leap February, range") << QDate(2024, 2, 10) << 0 << "2/1/2024" << "2/29/2024";
}

void TestListWindow::dateOptions()
{
    QFETCH(QDate, today);
    QFETCH(int, option);
    QFETCH(QString, from);
    QFETCH(QString, thru);
    FilterFrame frame;
    // The frame is given its own today, so the expected dates do not depend on when the test runs.
    frame.setToday([today] { return today; });
    frame.show();
    QSignalSpy changed(&frame, &FilterFrame::dateFilterChanged);
    // The click lands 6 pixels from the left edge, halfway down the button.
    QTest::mouseClick(frame.dateOption(option), Qt::LeftButton, {}, QPoint(6, frame.dateOption(option)->height() / 2));
    QCOMPARE(frame.dateFilterMode(), option);
    QCOMPARE(frame.fromCombo()->currentText(), from);
    QCOMPARE(frame.thruCombo()->currentText(), thru);
    // The From and Thru fields can be edited only under Date Range, option 0.
    QCOMPARE(frame.fromCombo()->isEnabled(), option == 0);
    QCOMPARE(frame.thruCombo()->isEnabled(), option == 0);
    // Setting two texts must still signal the change only once.
    QCOMPARE(changed.size(), 1); // once, not once per text
}

void TestListWindow::unreadDatesAreMarked_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("from"); // typed; empty: as the option left it
    QTest::addColumn<QString>("thru");
    QTest::addColumn<bool>("fromMarked");
    QTest::addColumn<bool>("thruMarked");
    const int range = ListFilter::DateRange;
    // Under en_US, "20.01.2027" cannot be read as a date, so From is marked. Thru keeps the text
    // the option gave it and stays unmarked.
    QTest::newRow("German date under en_US") << "en_US" << range << "20.01.2027" << "" << true << false;
    // "<empty>" deletes Thru's text, leaving the field blank. A blank Thru is marked.
    QTest::newRow("empty Thru") << "en_US" << range << "" << "<empty>" << false << true;
    QTest::newRow("both read") << "en_US" << range << "1/20/2027" << "2/1/2027" << false << false;
    QTest::newRow("German date under de_DE") << "de_DE" << range << "20.01.2027" << "" << false << false;
    // Under de_DE, "20.01." lacks its year, so it is not read as a date and is marked.
    QTest::newRow("half a date") << "de_DE" << range << "20.01." << "" << true << false;
    // "~All~" is not read as a date but means "no bound", so it is not marked.
    QTest::newRow("All asks for no bound") << "en_US" << range << "~All~" << "" << false << false;
    QTest::newRow("Future: Thru not used") << "en_US" << int(ListFilter::Future) << "" << "" << false << false;
    QTest::newRow("All: nothing used") << "en_US" << int(ListFilter::AllDates) << "" << "" << false << false;
}

void TestListWindow::unreadDatesAreMarked()
{
    QFETCH(QString, locale);
    QFETCH(int, option);
    QFETCH(QString, from);
    QFETCH(QString, thru);
    QFETCH(bool, fromMarked);
    QFETCH(bool, thruMarked);
    // The default locale decides how a typed date is read. The scope guard sets en_US back when
    // the case ends, even if a check fails.
    QLocale::setDefault(QLocale(locale));
    auto restore = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
    FilterFrame frame;
    frame.setToday([] { return QDate(2026, 3, 10); });
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // The base colour is taken before anything is typed. A marked field must differ from it, and
    // an unmarked one must equal it.
    const QColor plain = frame.fromCombo()->lineEdit()->palette().color(QPalette::Active, QPalette::Base);
    // The option is chosen before typing, because choosing it may set the field texts itself.
    frame.selectDateOption(option);
    // Typed as a user types, keystroke by keystroke.
    const auto type = [](QComboBox *box, const QString &text) {
        // An empty value in the data means "leave the field as the option left it".
        if (text.isEmpty())
            return;
        box->lineEdit()->selectAll();
        // The whole text is already selected, so a single Delete empties the field.
        if (text == u"<empty>")
            QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
        else
            QTest::keyClicks(box->lineEdit(), text);
    };
    type(frame.fromCombo(), from);
    type(frame.thruCombo(), thru);
    const struct {
        QComboBox *box;
        bool marked;
    } boxes[] = {{frame.fromCombo(), fromMarked}, {frame.thruCombo(), thruMarked}};
    // The same four checks run on both fields, each against its own expected mark.
    for (const auto &[box, marked] : boxes) {
        const QString tip = box->toolTip();
        QVERIFY2(tip.contains(QStringLiteral("read as a date")) == marked, qPrintable(tip));
        QCOMPARE(box->lineEdit()->palette().color(QPalette::Active, QPalette::Base) != plain, marked);
        // The tooltip quotes the text it could not read, so a reader hears what was wrong. A blank
        // field has no text to quote.
        if (marked && !box->currentText().isEmpty())
            QVERIFY2(tip.contains(u'"' + box->currentText() + u'"'), qPrintable(tip));
        // The accessible description equals the tooltip, so a screen reader hears the same thing
        // the tooltip shows.
        QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Description), tip);
    }
    // Typing a date that reads takes the mark away again.
    if (fromMarked || thruMarked) {
        // If both fields are marked, only From is retyped here.
        QComboBox *box = fromMarked ? frame.fromCombo() : frame.thruCombo();
        box->lineEdit()->selectAll();
        // The retyped date is built with DateFormats::shortDate, so it reads under whichever
        // locale is in force.
        QTest::keyClicks(box->lineEdit(), DateFormats::shortDate(QDate(2027, 1, 20)));
        QCOMPARE(box->toolTip(), DateCombo::keyHint()); // only the keys that open the calendar
        QCOMPARE(box->lineEdit()->palette().color(QPalette::Active, QPalette::Base), plain);
    }
}

void TestListWindow::refreshCounts()
{
    // The window is built by hand rather than with start(). This way the spy is connected before
    // startUp runs and could see any refresh that loading caused.
    auto app = std::make_unique<Running>();
    // The session and prompts live in Running, and the Report is built over them.
    app->report = std::make_unique<Report>(app->session, app->prompts);
    app->report->setToday(&today);
    QSignalSpy refreshes(app->report.get(), &Report::listRefreshed);
    // Loading reads the list itself; the filters it sets do not refresh.
    app->report->startUp(SplitCommandLine(m_data->path() + QStringLiteral("|0000000001||")));
    // Zero refreshes during startUp, even though startUp sets the filters.
    QCOMPARE(refreshes.size(), 0);
    app->report->show();
    QVERIFY(QTest::qWaitForWindowExposed(app->report.get()));

    FilterFrame *filters = app->report->filterFrame();
    QRadioButton *range = filters->dateOption(ListFilter::DateRange);
    // The first refresh, once the window is shown: Date Range lists only Boat and Compass.
    QTest::mouseClick(range, Qt::LeftButton, {}, QPoint(6, range->height() / 2));
    QCOMPARE(refreshes.size(), 1);
    QCOMPARE(column(app->report->grid(), GridModel::Item), (QStringList{"Boat", "Compass"}));

    // Every keystroke in From refreshes.
    QLineEdit *from = filters->fromCombo()->lineEdit();
    from->selectAll();
    QTest::keyClicks(from, QStringLiteral("3/5/2026"));
    // "3/5/2026" is eight keystrokes, one refresh each, so 1 + 8 = 9 in all.
    QCOMPARE(refreshes.size(), 1 + 8);
    QCOMPARE(column(app->report->grid(), GridModel::Item), QStringList{"Boat"});

    // A day picked in the date picker: one text, one refresh.
    filters->fromCombo()->showPopup();
    // The picker is a single shared instance. Its target must be the From field that opened it.
    FrmCalendar *picker = FrmCalendar::instance();
    QVERIFY(picker);
    QCOMPARE(picker->target(), filters->fromCombo());
    // The click lands two cells past the month's lead cells. The field then reads 3/2/2026, with
    // exactly one more refresh.
    QTest::mouseClick(picker->dayGrid(), Qt::LeftButton, {}, picker->cellCentre(picker->month().leadCells() + 2));
    QCOMPARE(refreshes.size(), 1 + 8 + 1);
    QCOMPARE(filters->fromCombo()->currentText(), QStringLiteral("3/2/2026"));
}

void TestListWindow::projectAndStatusLists()
{
    {
        OpportunityFile file;
        // The extra record is written to the file before start-up, so the window reads it in its
        // first list.
        QCOMPARE(file.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
        OpportunityRecord other = Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("Alpha"),
                                                        QStringLiteral("Kite"), 50000);
        other.salesStatus = QStringLiteral("Won");
        // " 6" is a new key alongside the records that writeData writes.
        QCOMPARE(file.put(QStringLiteral(" 6"), other), int(Vmx::Ok));
    }
    auto app = startOn();
    Report *report = app->report.get();
    QComboBox *project = report->filterFrame()->projectCombo();
    // Three entries: "~All~" and the two project names that the file now holds.
    QCOMPARE(project->count(), 3); // "~All~", "Alpha", "Misc"
    QSignalSpy refreshes(report, &Report::listRefreshed);

    project->setFocus();
    // M would begin "Misc", but a typed letter chooses nothing and causes no refresh.
    QTest::keyClick(project, Qt::Key_M); // typed characters pick nothing
    QCOMPARE(project->currentText(), QStringLiteral("~All~"));
    QCOMPARE(refreshes.size(), 0);
    QTest::keyClick(project, Qt::Key_Down); // the next entry, picked
    QCOMPARE(app->session.filter.projectFilterText, QStringLiteral("Alpha"));
    QCOMPARE(refreshes.size(), 1);
    QCOMPARE(column(report->grid(), GridModel::Item), QStringList{"Kite"});
    QVERIFY(project->hasFocus()); // an arrow key steps, the box keeps the focus
    // Leaving the list shows the project the list is filtered by.
    project->setCurrentIndex(project->findText(QStringLiteral("Misc")));
    // Misc is set as the current index without activating it. The filter stays on Alpha, and focus
    // moving away must bring Alpha back.
    project->setFocus();
    report->gridView()->setFocus();
    // The box shows the project the filter really uses, not the one that was only highlighted.
    QCOMPARE(project->currentText(), QStringLiteral("Alpha"));

    // A status added since start-up is offered at the next drop-down.
    QVERIFY(ListFile::write(QDir(m_data->path()).filePath(QStringLiteral("status.dat")), {"Lead", "Proposal", "Won"}));
    QComboBox *status = report->filterFrame()->statusCombo();
    // The list still shows what it read earlier: "~All~" and two statuses.
    QCOMPARE(status->count(), 3);
    status->showPopup();
    // Opening the drop-down reads status.dat again, so the third status written above now appears.
    QCOMPARE(status->count(), 4);
    QCOMPARE(status->currentText(), QStringLiteral("~All~"));
    status->hidePopup();
}

void TestListWindow::allClientsIsOneShot()
{
    auto app = startOn();
    Report *report = app->report.get();
    // The box is clicked 6 pixels from its left edge, halfway down.
    QCheckBox *all = report->customerFrame()->allClients();
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(6, all->height() / 2));
    // The customer selector shows "~All~" after the click.
    QCOMPARE(report->customerFrame()->customerCombo()->currentText(), QStringLiteral("~All~"));
    // Every customer's, sorted by customer.
    QCOMPARE(column(report->grid(), GridModel::Item), (QStringList{"Sail", "Boat", "Anchor", "Compass"}));
    // The tick does not stay: the box is unchecked again right after it has applied its filter.
    QVERIFY(!all->isChecked());
    // It greys once the focus the click gave it moves on.
    if (all->hasFocus())
        report->gridView()->setFocus();
    // Focus leaves the box first, if it had it, and only then must the box be disabled.
    QVERIFY(!all->isEnabled());
    QCOMPARE(report->grid()->currentRow(), 1);
    // The next refresh enables it again.
    QRadioButton *future = report->filterFrame()->dateOption(ListFilter::Future);
    // Any refresh, here the Future option, enables All Clients again.
    QTest::mouseClick(future, Qt::LeftButton, {}, QPoint(6, future->height() / 2));
    QVERIFY(all->isEnabled());
}

void TestListWindow::autocompleteSelectsAndLists()
{
    auto app = startOn(QString());
    Report *report = app->report.get();
    QComboBox *customers = report->customerFrame()->customerCombo();
    customers->setFocus();
    // The telephone book is read on the first focus and lists two customers.
    QCOMPARE(customers->count(), 2); // filled on the first focus
    QCOMPARE(customers->itemText(0), QStringLiteral("Jones, Ann"));
    // The item data holds the customer key as a number: 1 for "0000000001".
    QCOMPARE(customers->itemData(1).toLongLong(), 1);

    customers->lineEdit()->clear();
    QSignalSpy refreshes(report, &Report::listRefreshed);
    // S and then M complete to "Smith, John". Each keystroke refreshes, so there are 2 refreshes.
    QTest::keyClick(customers, Qt::Key_S);
    QTest::keyClick(customers, Qt::Key_M);
    QCOMPARE(customers->currentText(), QStringLiteral("Smith, John"));
    // The completed part is selected, so the next keystroke replaces it.
    QCOMPARE(customers->lineEdit()->selectedText(), QStringLiteral("ith, John"));
    // The cursor stands after the two letters typed, at position 2.
    QCOMPARE(customers->lineEdit()->cursorPosition(), 2);
    QCOMPARE(app->session.currentCustomerKey, QStringLiteral("0000000001"));
    // Two refreshes, one for each keystroke that chose the customer.
    QCOMPARE(refreshes.size(), 2);
    QCOMPARE(column(report->grid(), GridModel::Item), (QStringList{"Boat", "Anchor", "Compass"}));

    // No entry begins so: the character goes in as typed, nothing is chosen.
    customers->lineEdit()->clear();
    // No name begins with x. The character stays as typed and nothing refreshes.
    QTest::keyClick(customers, Qt::Key_X);
    QCOMPARE(customers->currentText(), QStringLiteral("x"));
    QCOMPARE(refreshes.size(), 2);
    // Later focuses do not read the telephone book again.
    Fixtures::writePhoneBook(m_data->path(), {{"0000000003", "Adams", "", "", "Zoe"}});
    // The focus leaves and comes back. The count stays 2, so the phone book written above is not
    // read.
    report->gridView()->setFocus();
    customers->setFocus();
    QCOMPARE(customers->count(), 2);
}

void TestListWindow::overlayUnfiled()
{
    auto app = startOn();
    Report *report = app->report.get();
    QComboBox *customers = report->customerFrame()->customerCombo();
    customers->setFocus();
    // The first focus fills the selector with two customers before any overlay is chosen.
    QCOMPARE(customers->count(), 2);
    QSignalSpy refreshes(report, &Report::listRefreshed);

    // A click on the overlay label pops the Overlay menu up under it.
    QMenu *overlays = report->findChild<QMenu *>(QStringLiteral("MOverLay"));
    // A click on the label pops the overlay menu up. QTRY waits for it, since it may show only
    // after queued events.
    QTest::mouseClick(report->customerFrame()->overlayLabel(), Qt::LeftButton);
    QTRY_VERIFY(overlays->isVisible());
    overlays->hide();

    // pOver3 is the "Unfiled" entry. Triggering it checks it and unchecks pOver0.
    QAction *unfiled = report->findChild<QAction *>(QStringLiteral("pOver3"));
    QCOMPARE(unfiled->text(), QStringLiteral("Unfiled"));
    unfiled->trigger();
    QVERIFY(unfiled->isChecked());
    // Only one overlay can be checked at a time.
    QVERIFY(!report->findChild<QAction *>(QStringLiteral("pOver0"))->isChecked());
    QCOMPARE(report->customerFrame()->overlayLabel()->text(), QStringLiteral("Unfiled"));
    // The chosen overlay is written to the settings under SettingsStore::Overlay.
    QCOMPARE(app->session.settings.text(SettingsStore::Overlay, QString()), QStringLiteral("Unfiled"));
    // The selector is emptied at once and filled again on its next focus.
    QCOMPARE(customers->count(), 0);
    QCOMPARE(customers->currentText(), QString());
    // The list is not re-read: the current customer stays listed.
    QCOMPARE(refreshes.size(), 0);
    QCOMPARE(column(report->grid(), GridModel::Item).size(), 3);
    report->gridView()->setFocus();
    customers->setFocus();
    // After the refill, only the current customer is listed, because the Unfiled overlay holds no
    // one else.
    QCOMPARE(customers->count(), 1);
    QCOMPARE(customers->itemText(0), QStringLiteral("Smith, John"));
}

void TestListWindow::hidingAllColumns()
{
    auto app = startOn();
    Report *report = app->report.get();
    // Hides every column that has an mColN action, N from 1 up to ColumnCount - 1.
    for (int c = 1; c < GridModel::ColumnCount; ++c)
        report->findChild<QAction *>(QStringLiteral("mCol%1").arg(c))->trigger();
    // Both the model and the view must report every column, 0 included, as hidden.
    for (int c = 0; c < GridModel::ColumnCount; ++c) {
        QVERIFY(report->grid()->isColumnHidden(c));
        QVERIFY(report->gridView()->isColumnHidden(c));
    }
    // The total label waits for the next sort.
    report->SortMenu(SortAscending);
    // The total row is the last grid row.
    const int total = report->grid()->gridRowCount() - 1;
    // Customer is blank in the total row once every column is hidden.
    QCOMPARE(report->grid()->cellText(total, GridModel::Customer), QString());
    QCOMPARE(report->grid()->cellText(total, GridModel::ItemTotal), QStringLiteral("$35.00"));

    // Shown again with no width: 300 twips.
    report->grid()->setColumnWidth(4, 0);
    QAction *date = report->findChild<QAction *>(QStringLiteral("mCol4"));
    // Triggering mCol4 shows the Date column again. Its width was set to 0, so it gets 300 twips.
    date->trigger();
    QVERIFY(date->isChecked());
    QVERIFY(!report->gridView()->isColumnHidden(4));
    // 300 is the width in twips that a column gets when it is shown again with width 0.
    QCOMPARE(report->grid()->columnWidth(4), 300);
    // The check marks follow the grid when the menu opens.
    report->grid()->setColumnHidden(4, true);
    QMenu *columns = report->findChild<QMenu *>(QStringLiteral("mColumns"));
    // Sending aboutToShow stands in for opening the menu. The handler reads the grid's hidden
    // columns into the check marks.
    Q_EMIT columns->aboutToShow();
    // Column 4 is hidden on the grid directly, so its check mark must clear.
    QVERIFY(!date->isChecked());
}

void TestListWindow::deleteNonAdjacentRows()
{
    auto app = startOn(QString());
    Report *report = app->report.get();
    // Every customer's records of every date: five opportunities in all.
    QRadioButton *all = report->filterFrame()->dateOption(ListFilter::AllDates);
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(6, all->height() / 2));
    QCheckBox *allClients = report->customerFrame()->allClients();
    QTest::mouseClick(allClients, Qt::LeftButton, {}, QPoint(6, allClients->height() / 2));
    // Seven grid rows: the caption row, five opportunities and the total.
    QCOMPARE(report->grid()->gridRowCount(), 7); // captions, five rows, total

    // Item texts in grid order, with index 0 being grid row 1.
    const QStringList before = column(report->grid(), GridModel::Item);
    // Rows 1, 3 and 5, selected by Ctrl+click, are not next to each other.
    selectRows(report, {1, 3, 5});
    report->findChild<QAction *>(QStringLiteral("mDel"))->trigger();
    // The posted meta-calls for the report run here, so the question has been asked before it is
    // checked.
    QCoreApplication::sendPostedEvents(report, QEvent::MetaCall); // the question comes after the item answers
    QCOMPARE(app->prompts.messages.last(),
             QStringLiteral("You are about to permenently delete the selected record(s).  Is this really what you want to do?"));
    QStringList expected = before;
    // Removing the highest index first leaves the lower indices in place. Grid rows 5, 3 and 1 are
    // indices 4, 2 and 0.
    expected.removeAt(4);
    expected.removeAt(2);
    expected.removeAt(0);
    QCOMPARE(column(report->grid(), GridModel::Item), expected);

    // Gone from the file, not only from the grid.
    OpportunityFile file;
    QCOMPARE(file.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
    // Counts every record in the file with scanAll.
    int left = 0;
    file.scanAll([&](const QString &, const OpportunityRecord &) { ++left; });
    // Five records before the delete and three deleted leaves 2.
    QCOMPARE(left, 2);
}

void TestListWindow::deleteAnsweredNoOrOnTheTotal()
{
    auto app = startOn();
    Report *report = app->report.get();
    const QStringList before = column(report->grid(), GridModel::Item);
    selectRows(report, {2});
    // The fixture's prompt answers "No" to the next question.
    app->prompts.answer = false;
    QTest::keyClick(report->gridView(), Qt::Key_Delete); // the key asks the same question
    // The Delete key asks the same question as the menu, once. The list stays as it was.
    QCOMPARE(app->prompts.messages.size(), 1);
    QVERIFY(app->prompts.messages.last().startsWith(QStringLiteral("You are about to permenently delete")));
    QCOMPARE(column(report->grid(), GridModel::Item), before);

    // Nothing selected and the current row on the total, or the total row
    // alone selected: nothing is asked, and the status text says why.
    app->prompts.answer = true;
    QSignalSpy refreshes(report, &Report::listRefreshed);
    // Run once with nothing selected and once with only the total row selected. Both must ask
    // nothing.
    for (const bool totalSelected : {false, true}) {
        report->gridView()->clearSelection();
        // The total row, the last one, is made current.
        report->grid()->setCurrentCell(report->grid()->gridRowCount() - 1, GridModel::ItemTotal);
        // The total row is selected by its grid row, gridRowCount - 1.
        if (totalSelected)
            selectRows(report, {report->grid()->gridRowCount() - 1});
        QTest::keyClick(report->gridView(), Qt::Key_Delete);
        // Still one message, the one from the "No" above. No question was added.
        QCOMPARE(app->prompts.messages.size(), 1);
        QCOMPARE(report->listStatus()->text(), QStringLiteral("No opportunity is selected"));
    }
    // Neither attempt refreshed the list.
    QCOMPARE(refreshes.size(), 0);
    QCOMPARE(column(report->grid(), GridModel::Item), before);
}

void TestListWindow::keyboardMovesCarryTheSelection_data()
{
    // Grid rows: five opportunities in rows 1 to 5, the total in row 6.
    QTest::addColumn<int>("clicked");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("selected");
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    // From row 2, Ctrl+End stops on row 5, the last opportunity, and selects it alone.
    QTest::newRow("Ctrl+End stops on the last opportunity") << 2 << int(Qt::Key_End) << ctrl << 5 << QList<int>{5};
    // From row 5, Ctrl+End moves on to row 6, the total.
    QTest::newRow("Ctrl+End from there reaches the total") << 5 << int(Qt::Key_End) << ctrl << 6 << QList<int>{6};
    // Page Down from row 2 stops on row 5 and does not go on to the total.
    QTest::newRow("Page Down stops on the last opportunity") << 2 << int(Qt::Key_PageDown) << 0 << 5 << QList<int>{5};
    // Down steps from row 5 onto the total row.
    QTest::newRow("Down from the last opportunity reaches the total") << 5 << int(Qt::Key_Down) << 0 << 6 << QList<int>{6};
    // Ctrl moves the selection with the cursor: from row 2, only row 3 stays selected.
    QTest::newRow("Ctrl+Down takes the selection along") << 2 << int(Qt::Key_Down) << ctrl << 3 << QList<int>{3};
    // Ctrl+Home from row 4 goes to row 1 and selects it alone.
    QTest::newRow("Ctrl+Home takes the selection along") << 4 << int(Qt::Key_Home) << ctrl << 1 << QList<int>{1};
    // Shift keeps row 2, where the click was, and adds row 3.
    QTest::newRow("Shift+Down extends") << 2 << int(Qt::Key_Down) << shift << 3 << QList<int>{2, 3};
    // Ctrl+Shift+End from row 2 selects rows 2 to 5 and leaves the total out.
    QTest::newRow("Ctrl+Shift+End extends to the last opportunity")
        << 2 << int(Qt::Key_End) << (ctrl | shift) << 5 << QList<int>{2, 3, 4, 5};
    // Shift+Page Down from row 3 selects rows 3, 4 and 5.
    QTest::newRow("Shift+Page Down extends to the last opportunity")
        << 3 << int(Qt::Key_PageDown) << shift << 5 << QList<int>{3, 4, 5};
}

void TestListWindow::keyboardMovesCarryTheSelection()
{
    QFETCH(int, clicked);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, current);
    QFETCH(QList<int>, selected);
    auto app = startOn(QString());
    Report *report = app->report.get();
    QVERIFY(QTest::qWaitForWindowActive(report));
    // Both clicks widen the list to all five opportunities before any key is sent.
    report->filterFrame()->dateOption(ListFilter::AllDates)->click();
    report->customerFrame()->allClients()->click();
    // Seven grid rows, as the data rows above assume.
    QCOMPARE(report->grid()->gridRowCount(), 7);
    GridView *view = report->gridView();
    // The click on the Item cell of the grid row, model row clicked - 1, makes it current and
    // selected.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(report->grid()->index(clicked - 1, GridModel::Item)).center());
    QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(report->grid()->currentRow(), current);
    QCOMPARE(view->selectedGridRows(), selected);
    // What is selected is in sight.
    QVERIFY(view->viewport()->rect().intersects(view->visualRect(view->currentIndex())));
}

void TestListWindow::deleteTakesTheRowsThatLookSelected()
{
    auto app = startOn(QString());
    Report *report = app->report.get();
    QVERIFY(QTest::qWaitForWindowActive(report));
    report->filterFrame()->dateOption(ListFilter::AllDates)->click();
    report->customerFrame()->allClients()->click();
    GridView *view = report->gridView();
    const QStringList before = column(report->grid(), GridModel::Item);

    // A click, then Ctrl+End: the last opportunity is selected and goes, not the one clicked.
    selectRows(report, {2});
    // From row 2, Ctrl+End moves the selection to row 5, so that row is the one deleted.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Delete);
    // Row 5 is Item index 4.
    QStringList expected = before;
    expected.removeAt(4);
    QCOMPARE(column(report->grid(), GridModel::Item), expected);

    // Ctrl+click takes a row out of the selection: it stays current, and stays.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(report->grid()->index(0, GridModel::Item)).center());
    // Row 1 is clicked alone. Then a Ctrl+click on grid row 3, model row 2, adds it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view->visualRect(report->grid()->index(2, GridModel::Item)).center());
    // A second Ctrl+click on row 3 takes it out of the selection. It stays current.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view->visualRect(report->grid()->index(2, GridModel::Item)).center());
    // Row 3 is current although not selected. The delete must follow the selection, which holds
    // only row 1.
    QCOMPARE(report->grid()->currentRow(), 3);
    QCOMPARE(view->selectedGridRows(), QList<int>{1});
    report->DeleteSelected();
    // Row 1 went, which is Item index 0.
    expected.removeAt(0);
    QCOMPARE(column(report->grid(), GridModel::Item), expected);

    // Nothing selected: the current row is selected before the question, and goes.
    view->clearSelection();
    // The current cell is set directly, with nothing selected.
    report->grid()->setCurrentCell(2, GridModel::Item);
    app->prompts.answer = false;
    // The answer is "No", so nothing is deleted, but row 2 must be selected once the question is
    // asked.
    report->DeleteSelected();
    QCOMPARE(view->selectedGridRows(), QList<int>{2});
    // The answer was "No", so the list is unchanged.
    QCOMPARE(column(report->grid(), GridModel::Item), expected);
}

void TestListWindow::refusedDeleteIsReported()
{
    const QString path = QDir(m_data->path()).filePath(OpportunityFile::fileName());
    // Where the file cannot be made read-only, the case is skipped and not failed.
    if (!Fixtures::makeUnwritable(path, true))
        QSKIP("cannot make a file unwritable here");
    // The file is made writable again when the case ends, so the temporary directory can be
    // deleted.
    auto restore = qScopeGuard([&] { Fixtures::makeUnwritable(path, false); });
    auto app = startOn();
    Report *report = app->report.get();
    // Rows 1 and 2 are selected, and neither can be deleted from the read-only file.
    selectRows(report, {1, 2});
    report->DeleteSelected();
    // The message counts what failed against what was selected: 2 of the 2.
    QVERIFY2(app->prompts.messages.last().startsWith(QStringLiteral("2 of the 2 selected opportunities could not be deleted")),
             qPrintable(app->prompts.messages.last()));
    // The list shows what the file holds: all three still there.
    QCOMPARE(column(report->grid(), GridModel::Item).size(), 3);
}

void TestListWindow::copyTwoRowsWithAHiddenColumn()
{
    auto app = startOn();
    Report *report = app->report.get();
    // mCol6 hides a column, so it must be missing from the copied text.
    report->findChild<QAction *>(QStringLiteral("mCol6"))->trigger(); // hide "Comments"
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    report->gridView()->clearSelection();
    // With nothing selected, copying must still replace "old" with an empty text.
    report->CopyToClipboard();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString()); // nothing selected: empty

    // Rows 1 and 3, not next to each other.
    selectRows(report, {1, 3});
    report->findChild<QAction *>(QStringLiteral("mCopy"))->trigger();
    // One line per selected row, in grid order. The cells are separated by tabs, end with a tab,
    // and each row ends in "\r\n". Row 2 is left out.
    const QString expected =
        QStringLiteral("Smith, John\tMisc\t\t3/15/2026\tBoat\t\t1\t0\t$10.00\t\r\n"
                       "Smith, John\tMisc\t\t3/1/2026\tCompass\t\t1\t0\t$5.00\t\r\n");
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

QTEST_MAIN(TestListWindow)
void TestListWindow::sortShowsTheFirstRows()
{
    {
        OpportunityFile file;
        QCOMPARE(file.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
        // The 300 puts are made inside one batch, which endBatch(true) closes.
        file.beginBatch();
        // Each key is " 9" followed by i padded to three digits: i = 7 gives " 9007". The dates
        // run one per day from 1 June of Year.
        for (int i = 0; i < 300; ++i)
            file.put(QStringLiteral(" 9%1").arg(i, 3, 10, QLatin1Char('0')),
                     Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("Misc"),
                                           QStringLiteral("Item %1").arg(i), DayNumber::fromDate(QDate(Year, 6, 1).addDays(i))));
        file.endBatch(true);
    }
    auto app = startOn();
    Report *report = app->report.get();
    // After each sort, model row 0 must be the top row the view shows.
    pressHeader(report, GridModel::Date);
    // rowAt(0) gives the row at the top of the viewport, so row 0 means the list shows its start.
    QCOMPARE(report->gridView()->rowAt(0), 0);
    pressHeader(report, GridModel::Date); // the other way
    QCOMPARE(report->gridView()->rowAt(0), 0);
    // After the second press, row 1's date text must compare greater than row 2's, or row 1 must
    // be one of the added "Item" records.
    QVERIFY(report->grid()->cellText(1, GridModel::Date) > report->grid()->cellText(2, GridModel::Date)
            || report->grid()->cellText(1, GridModel::Item).startsWith(QStringLiteral("Item")));
}

void TestListWindow::anyButtonOnACaptionSorts_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    // Every mouse button sorts, and none opens a menu.
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void TestListWindow::anyButtonOnACaptionSorts()
{
    QFETCH(Qt::MouseButton, button);
    auto app = startOn();
    Report *report = app->report.get();
    report->filterFrame()->dateOption(ListFilter::AllDates)->click();
    // The first press sorts ascending and records the column in lastClickedColumn.
    pressHeader(report, GridModel::Item, button);
    QCOMPARE(app->session.lastClickedColumn, int(GridModel::Item));
    QCOMPARE(column(report->grid(), GridModel::Item), (QStringList{"Anchor", "Boat", "Compass", "Rope"}));
    // A second press on the same caption reverses the order.
    pressHeader(report, GridModel::Item, button);
    QCOMPARE(column(report->grid(), GridModel::Item), (QStringList{"Rope", "Compass", "Boat", "Anchor"}));
}

void TestListWindow::filterBoxesShowTheFilterInForce()
{
    {
        OpportunityFile file;
        QCOMPARE(file.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
        // A record under project Harbour, with status Lead, is added so both filters have
        // something to match.
        OpportunityRecord r = Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("Harbour"),
                                                    QStringLiteral("Buoy"), DayNumber::fromDate(QDate(Year, 3, 20)));
        r.salesStatus = QStringLiteral("Lead");
        QCOMPARE(file.put(QStringLiteral(" 8"), r), int(Vmx::Ok));
    }
    auto app = startOn();
    Report *report = app->report.get();
    QComboBox *project = report->filterFrame()->projectCombo();
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand, as if the
    // user had chosen the entry.
    project->setCurrentIndex(project->findText(QStringLiteral("Harbour")));
    // Emitting activated by hand stands in for choosing the entry, and the filter is applied on
    // it.
    Q_EMIT project->activated(project->currentIndex());
    QCOMPARE(column(report->grid(), GridModel::Item), (QStringList{"Buoy"}));
    // Another customer has no such project: the list is empty and the box still says why.
    QComboBox *selector = report->customerFrame()->customerCombo();
    selector->setFocus();
    const int jones = selector->findText(QStringLiteral("Jones, Ann"));
    selector->setCurrentIndex(jones);
    // Jones has no Harbour project, so the list empties, yet the project box still shows Harbour.
    Q_EMIT selector->activated(jones);
    QCOMPARE(column(report->grid(), GridModel::Item), QStringList());
    // The box still says why the list is empty.
    QCOMPARE(project->currentText(), QStringLiteral("Harbour"));

    // A status taken off "status.dat" while it filters the list.
    QComboBox *status = report->filterFrame()->statusCombo();
    status->setCurrentIndex(status->findText(QStringLiteral("Lead")));
    Q_EMIT status->activated(status->currentIndex());
    // status.dat now holds only "Won", so "Lead" is no longer in the file.
    QVERIFY(ListFile::write(QDir(m_data->path()).filePath(QStringLiteral("status.dat")), {"Won"}));
    // Reloading the status list must keep "Lead" in the box while the list is still filtered by
    // it.
    report->LoadStatusFilter();
    QCOMPARE(status->currentText(), QStringLiteral("Lead"));
}

void TestListWindow::accessibleToggleDoesWhatAClickDoes()
{
    auto app = startOn();
    Report *report = app->report.get();
    QSignalSpy refreshes(report, &Report::listRefreshed);
    // The widget's toggle action runs through its accessible interface, as a screen reader would
    // trigger it.
    auto toggle = [](QWidget *widget) {
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(button && button->actionInterface());
        QVERIFY(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        // doAction runs the toggle the same way a reader does.
        button->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    // The toggle on All Dates refreshes once, and From shows "~All~".
    toggle(report->filterFrame()->dateOption(ListFilter::AllDates));
    QCOMPARE(refreshes.size(), 1);
    QCOMPARE(report->filterFrame()->dateFilterMode(), int(ListFilter::AllDates));
    QCOMPARE(report->filterFrame()->fromCombo()->currentText(), QStringLiteral("~All~"));
    toggle(report->customerFrame()->allClients());
    // QTRY waits, since the refresh follows only after the box has reported its tick.
    QTRY_COMPARE(refreshes.size(), 2); // once the box has told its tick
    QCOMPARE(column(report->grid(), GridModel::Item).size(), 5);
    // A mouse click still refreshes once.
    QRadioButton *past = report->filterFrame()->dateOption(ListFilter::Past);
    // The mouse click brings the count to 3: exactly one refresh.
    QTest::mouseClick(past, Qt::LeftButton, {}, QPoint(6, past->height() / 2));
    QCOMPARE(refreshes.size(), 3);
}

void TestListWindow::tabReachesTheDateOptionInForce()
{
    auto app = startOn();
    Report *report = app->report.get();
    FilterFrame *filters = report->filterFrame();
    QVERIFY(QTest::qWaitForWindowActive(report));
    // "Future" is in force: Tab stops there only.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(bool(filters->dateOption(i)->focusPolicy() & Qt::TabFocus), i == ListFilter::Future);
    // Only the option in force has TabFocus, so Tab enters the group there.
    filters->dateOption(ListFilter::Future)->setFocus();
    QSignalSpy refreshes(report, &Report::listRefreshed);
    // Right moves from Future to Past, chooses it and moves the focus. That is one refresh.
    QTest::keyClick(filters->dateOption(ListFilter::Future), Qt::Key_Right);
    QCOMPARE(filters->dateFilterMode(), int(ListFilter::Past));
    QVERIFY(filters->dateOption(ListFilter::Past)->hasFocus());
    QCOMPARE(refreshes.size(), 1);
    // After Right, TabFocus has moved to Past and is gone from Future.
    QVERIFY(filters->dateOption(ListFilter::Past)->focusPolicy() & Qt::TabFocus);
    QVERIFY(!(filters->dateOption(ListFilter::Future)->focusPolicy() & Qt::TabFocus));
}

void TestListWindow::overlayLabelIsNamedByItsOverlay()
{
    auto app = startOn();
    Report *report = app->report.get();
    // The label's accessible name carries the overlay in force, so a reader hears more than
    // "Overlay".
    QCOMPARE(report->customerFrame()->overlayLabel()->accessibleName(), QStringLiteral("Overlay: All"));
    report->OverlayChosen(2); // "All", the empty name of unfiled entries, "Sales"
    // After OverlayChosen(2), the accessible name follows the new overlay.
    QCOMPARE(report->customerFrame()->overlayLabel()->accessibleName(), QStringLiteral("Overlay: Sales"));
}

void TestListWindow::dateFieldsShowAWholeDate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("en_US") << "en_US";
    QTest::newRow("de_DE") << "de_DE";
    QTest::newRow("fr_FR") << "fr_FR";
    QTest::newRow("ja_JP") << "ja_JP";
}

void TestListWindow::dateFieldsShowAWholeDate()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    auto restore = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
    FilterFrame frame;
    // 5685 by 1275 twips is turned into pixels for the frame's own screen.
    frame.resize(Twips::toPixelsX(&frame, 5685), Twips::toPixelsY(&frame, 1275));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // 31 December 2030 has a two-digit month and day, so it gives the widest short date in each
    // locale.
    const QString widest = DateFormats::shortDate(QDate(2030, 12, 31));
    for (QComboBox *date : {frame.fromCombo(), frame.thruCombo()}) {
        date->setEditText(widest);
        // The line edit must be at least as wide as the text, so the whole date shows.
        QVERIFY2(date->lineEdit()->width() >= date->fontMetrics().horizontalAdvance(widest),
                 qPrintable(QStringLiteral("%1 in %2 px").arg(widest).arg(date->lineEdit()->width())));
    }
    // The four fields stay inside the frame, in order, without overlapping.
    QWidget *fields[4] = {frame.fromCombo(), frame.thruCombo(), frame.projectCombo(), frame.statusCombo()};
    // Each field must start to the right of where the previous one ends.
    for (int i = 1; i < 4; ++i)
        QVERIFY(fields[i]->x() > fields[i - 1]->geometry().right());
    // The last field must end inside the frame.
    QVERIFY(fields[3]->geometry().right() < frame.width());
}

void TestListWindow::pickerLeavesTheWindowUsable()
{
    auto app = startOn();
    Report *report = app->report.get();
    QVERIFY(QTest::qWaitForWindowActive(report));
    // Date Range enables the date fields, so the picker can be opened on From.
    report->filterFrame()->dateOption(ListFilter::DateRange)->click();
    report->filterFrame()->fromCombo()->showPopup();
    FrmCalendar *picker = FrmCalendar::instance();
    QVERIFY(picker && picker->isVisible());

    // A click on the main window does what it does, and the picker stays.
    QCheckBox *all = report->customerFrame()->allClients();
    // The click on the main window still acts while the picker is open, and the picker stays open.
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(6, all->height() / 2));
    QCOMPARE(report->customerFrame()->customerCombo()->currentText(), QStringLiteral("~All~"));
    QVERIFY(FrmCalendar::instance() && FrmCalendar::instance()->isVisible());
    // The wheel still scrolls the grid.
    report->filterFrame()->dateOption(ListFilter::AllDates)->click();
    {
        OpportunityFile file;
        QCOMPARE(file.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
        // 100 more records make the list long enough to scroll.
        for (int i = 0; i < 100; ++i)
            file.put(QStringLiteral(" 7%1").arg(i), Fixtures::opportunity(QStringLiteral("0000000001")));
    }
    // The records were added after the window read the list, so it is refreshed directly.
    report->RefreshList();
    GridView *view = report->gridView();
    // With more rows than fit, the scroll bar has room to move.
    QVERIFY(view->verticalScrollBar()->maximum() > 0);
    const QPoint centre = view->viewport()->rect().center();
    // An angle delta of -120 is one wheel notch down, sent to the centre of the viewport.
    QWheelEvent wheel(centre, view->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    // The grid scrolled, and the picker stays open.
    QVERIFY(view->verticalScrollBar()->value() > 0);
    QVERIFY(FrmCalendar::instance() && FrmCalendar::instance()->isVisible());
}

void TestListWindow::undoDeletePutsEveryRecordBack()
{
    // Spare texts and every field must come back, under their own keys.
    auto all = [this] {
        // Key and record pairs, in the order scanAll visits them.
        QList<QPair<QString, OpportunityRecord>> records;
        OpportunityFile file;
        file.open(QDir(m_data->path()).filePath(OpportunityFile::fileName()));
        // The file is opened fresh on each call, so it reads what is on disk now.
        file.scanAll([&](const QString &key, const OpportunityRecord &r) { records.append({key, r}); });
        return records;
    };
    {
        OpportunityFile file;
        QCOMPARE(file.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
        OpportunityRecord boat;
        QVERIFY(file.read(QStringLiteral(" 1"), boat));
        // The spare text and the comment must survive the undo along with the other fields.
        boat.spare = QStringLiteral("kept by the host");
        boat.commentText = QStringLiteral("a comment");
        QCOMPARE(file.put(QStringLiteral(" 1"), boat), int(Vmx::Ok));
    }
    // Every key and record as they were before the delete.
    const auto before = all();
    // The phone book's raw bytes, to prove the undo does not touch that file.
    const QByteArray book = Fixtures::readAll(QDir(m_data->path()).filePath(PhoneBook::fileName()));
    auto app = startOn();
    Report *report = app->report.get();
    QAction *undo = report->findChild<QAction *>(QStringLiteral("mUndoDelete"));
    // Nothing has been deleted yet, so Undo is disabled.
    QVERIFY(!undo->isEnabled());
    report->filterFrame()->dateOption(ListFilter::AllDates)->click();
    selectRows(report, {1, 2, 3});
    report->DeleteSelected();
    // Three records gone from the file.
    QCOMPARE(all().size(), before.size() - 3);
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    undo->trigger();
    // The undo restores the same keys with the same records, spare text included.
    QCOMPARE(all(), before);
    QCOMPARE(column(report->grid(), GridModel::Item).size(), 4);
    QVERIFY(!undo->isEnabled());
    // The phone book is byte for byte the same as before.
    QCOMPARE(Fixtures::readAll(QDir(m_data->path()).filePath(PhoneBook::fileName())), book);

    // Another change to the file ends what can be undone.
    selectRows(report, {1});
    // A new delete enables Undo again.
    report->DeleteSelected();
    QVERIFY(undo->isEnabled());
    // Saving a new record is another change to the file, so Undo is disabled again.
    report->OpenEditorNew();
    report->editor()->dateField()->setEditText(QStringLiteral("3/20/2026"));
    report->editor()->itemCode()->setEditText(QStringLiteral("Oar"));
    report->editor()->SaveOpportunity();
    // The save ends what can be undone.
    QVERIFY(!undo->isEnabled());
}

void TestListWindow::presetsSetTheRange()
{
    {
        // An open one in the past, a won one in the past, an open one ahead.
        OpportunityFile file;
        QCOMPARE(file.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
        OpportunityRecord late = Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("Misc"),
                                                       QStringLiteral("Late"), DayNumber::fromDate(QDate(Year, 1, 5)));
        late.salesStatus = QStringLiteral("Lead");
        // The copy shares the date and project, but its item is Done and its status is Won.
        OpportunityRecord won = late;
        won.itemSold = QStringLiteral("Done");
        won.salesStatus = QStringLiteral("Won");
        // " 6" and " 7" are new keys.
        QCOMPARE(file.put(QStringLiteral(" 6"), late), int(Vmx::Ok));
        QCOMPARE(file.put(QStringLiteral(" 7"), won), int(Vmx::Ok));
    }
    auto app = startOn();
    Report *report = app->report.get();
    FilterFrame *filters = report->filterFrame();
    QSignalSpy refreshes(report, &Report::listRefreshed);
    QComboBox *presets = filters->presetCombo();
    QCOMPARE(presets->accessibleName(), QStringLiteral("Presets"));
    // setCurrentIndex alone does not emit activated, so the activation is emitted by hand.
    presets->setCurrentIndex(DatePresets::ThisQuarter);
    // One refresh. The range is set to the quarter and Date Range is chosen.
    Q_EMIT presets->activated(DatePresets::ThisQuarter);
    QCOMPARE(refreshes.size(), 1);
    QCOMPARE(filters->dateFilterMode(), int(ListFilter::DateRange));
    QCOMPARE(filters->fromCombo()->currentText(), QStringLiteral("1/1/2026"));
    QCOMPARE(filters->thruCombo()->currentText(), QStringLiteral("3/31/2026"));
    // Both added records fall in January, inside the quarter.
    QCOMPARE(column(report->grid(), GridModel::Item), (QStringList{"Boat", "Compass", "Rope", "Late", "Done"}));

    // Overdue: before today (10 March), and not closed.
    filters->applyPreset(DatePresets::Overdue);
    // Overdue leaves From empty and ends the range the day before today.
    QCOMPARE(filters->fromCombo()->currentText(), QString());
    QCOMPARE(filters->thruCombo()->currentText(), QStringLiteral("3/9/2026"));
    // Done is left out because it is Won. Boat is left out because its date is not before today.
    QCOMPARE(column(report->grid(), GridModel::Item), (QStringList{"Compass", "Rope", "Late"}));
    // A date option leaves the preset, and its status rule with it.
    filters->dateOption(ListFilter::AllDates)->click();
    // Choosing a date option clears the preset, so the box shows none, index -1.
    QCOMPARE(presets->currentIndex(), -1);
    // With the preset's status rule gone, all six records are listed.
    QCOMPARE(column(report->grid(), GridModel::Item).size(), 6);
}

void TestListWindow::anotherProgramsSavesShowByThemselves()
{
    std::unique_ptr<Running> app = start(m_data->path() + QStringLiteral("|0000000001||"));
    Report *report = app->report.get();
    report->filterFrame()->dateOption(ListFilter::AllDates)->click();
    GridModel *grid = report->grid();
    // Item texts before the other program's changes.
    const QStringList before = column(grid, GridModel::Item);
    QVERIFY(before.size() >= 2);
    // The user stands on the last opportunity, the list scrolled as it is.
    report->gridView()->setCurrentIndex(grid->index(int(before.size()) - 1, GridModel::Item));
    // The grid row the user stands on, the last opportunity.
    const int standingOn = grid->currentRow();
    const QString standingRef = grid->cellText(standingOn, GridModel::RecordRef);
    // Only the first 15 characters are compared. This leaves out the total, whose text may vary.
    QCOMPARE(report->statusBar()->findChild<QLabel *>(QStringLiteral("ListStatus"))->text().left(15),
             QStringLiteral("%1 opportunities").arg(before.size()).left(15));

    // Another program adds one for this customer, one for another customer,
    // and changes the first row's.
    OpportunityFile other;
    QCOMPARE(other.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
    // Keys after every other, as the clock gives them (an earlier key, as
    // this folder's made-up ones have, lists anew; see the list's own test).
    QCOMPARE(other.put(QStringLiteral(" 6"), Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("Misc"),
                                                                   QStringLiteral("Lifebuoy"),
                                                                   DayNumber::fromDate(QDate(2026, 3, 20)), 0, 1230000)),
             int(Vmx::Ok));
    // Customer 0000000002's record must not appear in customer 0000000001's list.
    QCOMPARE(other.put(QStringLiteral(" 7"), Fixtures::opportunity(QStringLiteral("0000000002"), QStringLiteral("Misc"),
                                                                   QStringLiteral("Oar"))),
             int(Vmx::Ok));
    // The first row's record key is the part before '|'.
    const QString firstKey = grid->cellText(1, GridModel::RecordRef).section(u'|', 0, 0);
    OpportunityRecord changed;
    QVERIFY(other.read(firstKey, changed));
    changed.itemSold = QStringLiteral("Renamed");
    // The same key with a new item name.
    QCOMPARE(other.put(firstKey, changed), int(Vmx::Ok));

    // Within a second, by itself: the new one in, the changed one changed,
    // the other customer's not, the user where they were.
    QTRY_VERIFY_WITH_TIMEOUT(column(grid, GridModel::Item).contains(QStringLiteral("Lifebuoy")), 3000);
    // QTRY waits up to 3000 ms for the list to notice the file changed.
    const QStringList after = column(grid, GridModel::Item);
    // One more row, since the other customer's record is left out.
    QVERIFY2(after.size() == before.size() + 1, qPrintable(before.join(u',') + QStringLiteral(" / ") + after.join(u',')));
    QVERIFY(after.contains(QStringLiteral("Renamed")));
    QVERIFY(!after.contains(QStringLiteral("Oar")));
    QCOMPARE(grid->cellText(grid->currentRow(), GridModel::RecordRef), standingRef);
    // The view's row is one less than the grid row.
    QCOMPARE(grid->cellText(report->gridView()->currentIndex().row() + 1, GridModel::RecordRef), standingRef);
    QVERIFY(report->statusBar()->findChild<QLabel *>(QStringLiteral("ListStatus"))->text().startsWith(
        QStringLiteral("%1 opportunities").arg(after.size())));
}

void TestListWindow::quickSearchNarrowsTheList()
{
    {
        OpportunityFile file;
        QCOMPARE(file.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
        OpportunityRecord record = Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("Misc"),
                                                         QStringLiteral("Kayak"), DayNumber::fromDate(QDate(Year, 3, 20)),
                                                         0, 55000);
        record.commentText = QStringLiteral("Appel de Mme Lefèvre");
        QCOMPARE(file.put(QStringLiteral(" 8"), record), int(Vmx::Ok));
    }
    auto app = startOn();
    Report *report = app->report.get();
    QVERIFY(QTest::qWaitForWindowActive(report));
    report->filterFrame()->dateOption(ListFilter::AllDates)->click();
    // Five opportunities, Kayak included.
    QCOMPARE(column(report->grid(), GridModel::Item).size(), 5);
    // Ctrl+F puts the focus in the field.
    QTest::keyClick(report, Qt::Key_F, Qt::ControlModifier);
    // Ctrl+F moves the focus into the search field.
    QLineEdit *search = report->searchField();
    QVERIFY(search->hasFocus());
    QCOMPARE(search->accessibleName(), QStringLiteral("Search"));
    // Accents and letter case aside, any column; the total follows. Keys
    // typed before the list could follow are searched for once.
    QSignalSpy refreshed(report, &Report::listRefreshed);
    // Seven keystrokes give one refresh, because keys typed before the list catches up are
    // searched for together.
    QTest::keyClicks(search, QStringLiteral("LEFEVRE"));
    QTRY_COMPARE(column(report->grid(), GridModel::Item), QStringList{"Kayak"});
    // One refresh for all seven keys.
    QCOMPARE(refreshed.count(), 1);
    // Only Kayak is listed, so the total is $5.50.
    QCOMPARE(report->grid()->cellText(report->grid()->gridRowCount() - 1, GridModel::ItemTotal), QStringLiteral("$5.50"));
    search->setText(QStringLiteral("smith"));
    QTRY_COMPARE(column(report->grid(), GridModel::Item).size(), 5);
    search->setText(QStringLiteral("$10.00"));
    // A money text matches too: "$10.00" finds only Boat.
    QTRY_COMPARE(column(report->grid(), GridModel::Item), QStringList{"Boat"});
    search->setText(QStringLiteral("nothing like it"));
    QTRY_COMPARE(column(report->grid(), GridModel::Item), QStringList());
    QCOMPARE(report->grid()->cellText(report->grid()->gridRowCount() - 1, GridModel::ItemTotal), QStringLiteral("$0.00"));
    // Escape clears it: the whole list again.
    QTest::keyClick(search, Qt::Key_Escape);
    // Escape empties the field, and the full list returns.
    QCOMPARE(search->text(), QString());
    QTRY_COMPARE(column(report->grid(), GridModel::Item).size(), 5);
    // fold lowers the case and drops accents: "Émile ÅSE" becomes "emile ase".
    QCOMPARE(QuickSearch::fold(QString::fromUtf8("Émile ÅSE")), QStringLiteral("emile ase"));
}

void TestListWindow::pipelineChartFollowsTheList()
{
    {
        OpportunityFile file;
        QCOMPARE(file.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
        // Record keys " 1" to " 5" get these statuses in order. The fourth is empty.
        const char *statuses[] = {"Lead", "Won", "Lead", "", "Won"};
        for (int i = 0; i < 5; ++i) {
            // " 1" to " 5", the keys the fixture wrote.
            const QString key = QStringLiteral(" %1").arg(i + 1);
            OpportunityRecord record;
            QVERIFY(file.read(key, record));
            record.salesStatus = QLatin1String(statuses[i]);
            QCOMPARE(file.put(key, record), int(Vmx::Ok));
        }
    }
    // With no customer named and All Dates chosen, all five records are listed.
    auto app = start(m_data->path() + QStringLiteral("|||")); // every customer
    Report *report = app->report.get();
    report->filterFrame()->dateOption(ListFilter::AllDates)->click();
    report->findChild<QAction *>(QStringLiteral("mPipelineChart"))->trigger();
    PipelineChart *chart = report->pipelineChart();
    QVERIFY(chart && chart->isVisible());
    auto check = [&] {
        // The sums add up to the total row, by status and by month.
        const PipelineSums &sums = chart->sums();
        // sums total must equal the total row, and the status and month sums must add up to it.
        const GridModel *grid = report->grid();
        // The chart's total, formatted as money, equals the total row.
        QCOMPARE(Money::formatCurrency(sums.total), grid->cellText(grid->gridRowCount() - 1, GridModel::ItemTotal));
        qint64 byStatus = 0;
        int counted = 0;
        // Adds up the sum and count for each status.
        for (size_t i = 0; i < sums.statusSum.size(); ++i) {
            byStatus += sums.statusSum[i];
            counted += sums.statusCount[i];
        }
        qint64 byMonth = 0;
        // Adds up every month's sums by status.
        for (const auto &month : sums.monthStatusSum)
            byMonth = std::accumulate(month.begin(), month.end(), byMonth);
        QCOMPARE(byStatus, sums.total);
        QCOMPARE(byMonth, sums.total);
        // The count leaves out the caption row and the total row.
        QCOMPARE(counted, grid->gridRowCount() - 2);
    };
    check();
    // Statuses come in order of first appearance: Lead, Won, then the empty one.
    QCOMPARE(chart->sums().statuses, (QStringList{"Lead", "Won", ""}));

    // A click on a status bar filters by it; the chart follows.
    chart->statusBarClicked(1);
    // Clicking bar 1 filters by Won.
    QCOMPARE(report->filterFrame()->statusCombo()->currentText(), QStringLiteral("Won"));
    QCOMPARE(column(report->grid(), GridModel::Status), (QStringList{"Won", "Won"}));
    // The chart then holds only Won.
    QCOMPARE(chart->sums().statuses, QStringList{"Won"});
    check();
    // A click on a month sets Date Range to that month.
    const QString month = chart->sums().months.first();
    // Month 0 is read before the click, because the click changes the sums.
    chart->monthClicked(0);
    QCOMPARE(report->filterFrame()->dateFilterMode(), int(ListFilter::DateRange));
    // The month is an ISO year-month, so adding "-01" gives its first day.
    const QDate first = QDate::fromString(month + QStringLiteral("-01"), Qt::ISODate);
    QCOMPARE(report->filterFrame()->fromCombo()->currentText(), DateFormats::shortDate(first));
    // The last day of the month is the first day plus one month, minus one day.
    QCOMPARE(report->filterFrame()->thruCombo()->currentText(), DateFormats::shortDate(first.addMonths(1).addDays(-1)));
    check();

    // Save Image writes a PNG.
    const QString png = QDir(m_data->path()).filePath(QStringLiteral("pipeline.png"));
    // The fixture answers the save dialog with this path.
    app->prompts.fileAnswer = png;
    QTest::mouseClick(chart->saveButton(), Qt::LeftButton);
    // The written file begins with the PNG file signature.
    QVERIFY(Fixtures::readAll(png).startsWith("\x89PNG"));
}

#include "tst_listwindow.moc"
