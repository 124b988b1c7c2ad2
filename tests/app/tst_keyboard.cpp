// The main window by keyboard and for a screen reader: the grid's keys, the
// filter lists' keys, the editor's way in and out, and the status line that
// tells what a refresh found.
#include "windowfixture.h"

#include <editor/editorpanel.h>
#include <list/customerframe.h>
#include <list/filterframe.h>
#include <list/gridmodel.h>
#include <list/gridview.h>
#include <list/listfilter.h>

#include <QAbstractItemView>
#include <QAction>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace WindowFixture;

// Each slot below is one QTest case, and QTest runs it between init and cleanup. A slot with a
// _data twin runs once for each row its twin adds, and reads that row through QFETCH.
class TestKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void tabLeavesTheGrid_data();
    void tabLeavesTheGrid();
    void arrowsMoveBetweenCells();
    void enterOpensTheRow_data();
    void enterOpensTheRow();
    void deleteTakesWhatAReaderIsToldIsSelected_data();
    void deleteTakesWhatAReaderIsToldIsSelected();
    void refreshIsToldInTheStatusBar();
    void filterArrowsKeepTheFocus_data();
    void filterArrowsKeepTheFocus();
    void filterChoiceGoesOnToTheList_data();
    void filterChoiceGoesOnToTheList();
    void editorIsANamedDialog();
    void editorClosesBackToTheRow_data();
    void editorClosesBackToTheRow();
    void editorClosesBackToItsButton();
    void listStartsOnTheFirstOpportunity();
    void sortKeepsTheOpportunity_data();
    void sortKeepsTheOpportunity();
    void deleteGoesOnFromTheNeighbour_data();
    void deleteGoesOnFromTheNeighbour();
    void ctrlCCopiesTheSelectedRows();

private:
    // The window on every customer's opportunities of every date: grid rows
    // 1 to 5, the total in row 6; its grid has the focus.
    std::unique_ptr<Running> startOnAll();
    // Clicks the centre of one cell. gridRow counts the caption row as 0, so the model index is
    // one less: grid row 2 is model row 1.
    static void clickCell(GridView *view, int gridRow, int column = GridModel::Item);

    // Kept as a plain member, so it lives for the whole run. It is handed to isolate once, before
    // the first case.
    QTemporaryDir m_config;
    // Held by pointer so that init can make a fresh directory for every case and cleanup can
    // delete it with its files. Each case then starts from the same records that writeData lays
    // down.
    std::unique_ptr<QTemporaryDir> m_data;
};

// The accessibility events themselves reach a screen reader only through a
// platform's bridge, which the headless platform has not: what the reader is
// sent is tried under Xvfb with the accessibility bus. These tests hold what
// the reader then reads: names, roles, relations, selection and the focus.
void TestKeyboard::initTestCase()
{
    // Runs once, before any case, with the configuration directory that outlives every case.
    isolate(m_config.path());
}

void TestKeyboard::init()
{
    clearSettings();
    // The previous case's directory is already gone by now. Each case reads and changes only its
    // own copy of the data.
    m_data = std::make_unique<QTemporaryDir>();
    writeData(m_data->path());
}

void TestKeyboard::cleanup()
{
    // Deleting the QTemporaryDir removes its files too. Any records a case deleted or added are
    // therefore not seen by the next case.
    m_data.reset();
}

std::unique_ptr<Running> TestKeyboard::startOnAll()
{
    // The argument is the data path followed by '|'-separated fields. With all three fields empty,
    // no customer is named at start-up.
    auto app = start(m_data->path() + QStringLiteral("|||"));
    Report *report = app->report.get();
    // Key events and focus checks depend on the window being active. If it does not become active,
    // the case goes on with only a warning, and its own checks decide the outcome.
    if (!QTest::qWaitForWindowActive(report))
        qWarning("window not active");
    // All Dates, then All Clients, so that every customer's opportunities of every date are
    // listed. Clicking a button does not move the focus, so the grid is given it explicitly
    // afterwards.
    report->filterFrame()->dateOption(ListFilter::AllDates)->click();
    report->customerFrame()->allClients()->click();
    report->gridView()->setFocus();
    return app;
}

void TestKeyboard::clickCell(GridView *view, int gridRow, int column)
{
    // visualRect of the model index gives the cell's rectangle in viewport coordinates, so the
    // click goes to the viewport and not to the view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(gridRow - 1, column)).center());
}

void TestKeyboard::tabLeavesTheGrid_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("reached");
    // The modifiers travel as plain ints in the data table and are turned back into
    // Qt::KeyboardModifiers when the key is sent.
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << QStringLiteral("Command1");
    // Qt reports Shift+Tab as Key_Backtab, so the backward rows send Key_Backtab with Shift held.
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << shift << QStringLiteral("DatePresets");
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << QStringLiteral("Command1");
    QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << (ctrl | shift) << QStringLiteral("DatePresets");
}

void TestKeyboard::tabLeavesTheGrid()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, reached);
    auto app = startOnAll();
    GridView *view = app->report->gridView();
    // Clicking grid row 2 makes it current. The test later checks that the same row is current
    // when the focus comes back.
    clickCell(view, 2);
    QVERIFY(view->hasFocus());
    // The key goes straight to the view. Whatever widget holds the focus afterwards shows where
    // the tab order led out of the grid.
    QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), reached);
    // The grid keeps its place: the way back in finds the same cell.
    QCOMPARE(app->report->grid()->currentRow(), 2);
    // The way back is the opposite key. After a Tab it is Shift+Tab; after a Shift+Tab it is a
    // plain Tab. Ctrl does not matter here.
    const bool forward = key == Qt::Key_Tab;
    QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Backtab : Qt::Key_Tab,
                    forward ? Qt::ShiftModifier : Qt::NoModifier);
    QVERIFY(view->hasFocus());
    QCOMPARE(app->report->grid()->currentRow(), 2);
}

void TestKeyboard::arrowsMoveBetweenCells()
{
    auto app = startOnAll();
    GridView *view = app->report->gridView();
    GridModel *grid = app->report->grid();
    // The walk starts on the Status column. Right then lands on Date, and two Lefts from Date land
    // on ProjectId, so the test depends on these column positions.
    clickCell(view, 2, GridModel::Status);
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(grid->currentColumn(), int(GridModel::Date));
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(grid->currentRow(), 3);
    // The two Lefts start from Date, where Right left the cursor, not from Status.
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Left);
    QCOMPARE(grid->currentColumn(), int(GridModel::ProjectId));
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(grid->currentRow(), 2);
    QVERIFY(view->hasFocus());
}

void TestKeyboard::enterOpensTheRow_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("F2") << int(Qt::Key_F2);
}

void TestKeyboard::enterOpensTheRow()
{
    QFETCH(int, key);
    auto app = startOnAll();
    Report *report = app->report.get();
    GridView *view = report->gridView();
    // Row 1 is clicked and Down then makes row 2 current, so the editor is opened on a row that
    // was reached by keyboard.
    clickCell(view, 1);
    QTest::keyClick(view, Qt::Key_Down);
    // RecordRef holds text separated by '|'. The part before the first '|' is compared with the
    // key the editor opened.
    const QString reference = report->grid()->cellText(2, GridModel::RecordRef);
    QTest::keyClick(view, Qt::Key(key));
    QVERIFY(report->editor()->isOpen());
    QVERIFY(!report->editor()->editorIsNew());
    QCOMPARE(report->editor()->editRecordKey(), reference.section(u'|', 0, 0));
    // Closes the editor before the next part of the test. With the editor still open, the
    // total-row check below would pass no matter what the key did.
    report->editor()->CloseEditor();

    // The total row opens nothing.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    // Two presses are needed. As the list window's own data rows show, the first Ctrl+End stops on
    // the last opportunity and the second reaches the total row.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    // The total row is the last grid row. With five opportunities, gridRowCount is 7 and the total
    // is row 6.
    QCOMPARE(report->grid()->currentRow(), report->grid()->gridRowCount() - 1);
    QTest::keyClick(view, Qt::Key(key));
    QVERIFY(!report->editor()->isOpen());
}

void TestKeyboard::deleteTakesWhatAReaderIsToldIsSelected_data()
{
    // Grid rows: five opportunities in rows 1 to 5, the total in row 6.
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QStringList>("keys");
    // The click on row 2 and then Shift+Down should leave rows 2 and 3 selected.
    QTest::newRow("Shift+Down") << 2 << QStringList{"Shift+Down"};
    // From row 2, each Ctrl+Down moves the selection along with the cursor. Only the row the
    // cursor ends on should stay selected.
    QTest::newRow("Ctrl+Down carries it") << 2 << QStringList{"Ctrl+Down", "Ctrl+Down"};
    // Row 1 is clicked, then Ctrl+End and two Shift+Up. The rows the accessible table reports
    // decide what is expected to go.
    QTest::newRow("Ctrl+End, then Shift+Up") << 1 << QStringList{"Ctrl+End", "Shift+Up", "Shift+Up"};
    // Ctrl+Space changes the current row's selection without moving the cursor. A plain Down
    // follows it.
    QTest::newRow("Ctrl+Space adds a row") << 1 << QStringList{"Ctrl+Down", "Ctrl+Down", "Ctrl+Space", "Down"};
    // Starting from row 4, three Shift+Down reach grid row 6, the total. The test body drops that
    // row from the expected deletions.
    QTest::newRow("over the total") << 4 << QStringList{"Shift+Down", "Shift+Down", "Shift+Down"};
}

void TestKeyboard::deleteTakesWhatAReaderIsToldIsSelected()
{
    QFETCH(int, clicked);
    QFETCH(QStringList, keys);
    auto app = startOnAll();
    Report *report = app->report.get();
    GridView *view = report->gridView();
    GridModel *grid = report->grid();
    // Each key string is parsed by QKeySequence and sent with keySequence. Names such as
    // "Ctrl+End" therefore need no key codes here.
    clickCell(view, clicked);
    for (const QString &key : std::as_const(keys))
        QTest::keySequence(view, QKeySequence(key));

    // What the table tells a screen reader is selected, by row.
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(view);
    // Without a table interface there is nothing to ask what is selected, so the case stops here.
    QVERIFY(table && table->tableInterface());
    QStringList toldSelected;
    // selectedRows counts in model rows from 0. Adding 1 turns each into a grid row.
    const QList<int> rows = table->tableInterface()->selectedRows();
    for (int row : rows) {
        // Example: with gridRowCount 7, model row 5 is grid row 6. 6 is not below 6, so the total
        // row is left out.
        if (row + 1 < grid->gridRowCount() - 1) // the total row is never deleted
            toldSelected << grid->cellText(row + 1, GridModel::Item);
    }
    // An empty list here would make the delete below prove nothing, so at least one opportunity
    // must be reported as selected.
    QVERIFY(!toldSelected.isEmpty());
    // Start from every item and take out one copy for each item the reader was told is selected.
    // What remains is what should be left after the delete.
    QStringList expected = column(grid, GridModel::Item);
    for (const QString &item : std::as_const(toldSelected))
        expected.removeOne(item);

    // The Delete key goes straight to the view. The fixture's prompt answers whatever question the
    // delete asks.
    QTest::keyClick(view, Qt::Key_Delete);
    QStringList left = column(grid, GridModel::Item);
    // Both lists are sorted before they are compared. The order of the grid after the delete is
    // therefore not part of this check.
    std::sort(expected.begin(), expected.end());
    std::sort(left.begin(), left.end());
    QCOMPARE(left, expected);
}

void TestKeyboard::refreshIsToldInTheStatusBar()
{
    // The second field names customer 0000000001, so only that customer's opportunities are read.
    // The date filter is the one start-up sets.
    auto app = start(m_data->path() + QStringLiteral("|0000000001||"));
    Report *report = app->report.get();
    QLabel *status = report->listStatus();
    QVERIFY(status);
    // The label must be shown in the window, since a reader only reaches visible widgets.
    QVERIFY(status->isVisible());
    // Smith's opportunities from this month on: Boat, Anchor, Compass.
    QCOMPARE(status->text(), QStringLiteral("3 opportunities, total $35.00"));
    QAccessibleInterface *label = QAccessible::queryAccessibleInterface(status);
    // The accessible name has to equal the shown text, because the name is what a screen reader
    // reads out.
    QCOMPARE(label->text(QAccessible::Name), status->text());

    // Each change pairs a name for failure messages, the action to run and the status text it
    // should produce.
    struct Change {
        const char *what;
        std::function<void()> run;
        QString text;
    };
    FilterFrame *filters = report->filterFrame();
    // The steps run in order, and each one builds on the filter the previous one left. "All again"
    // checks that choosing the option already in force still refreshes and tells the same count.
    const Change changes[] = {
        {"Past", [&] { filters->dateOption(ListFilter::Past)->click(); },
         QStringLiteral("1 opportunity, total $7.00")},
        {"All", [&] { filters->dateOption(ListFilter::AllDates)->click(); },
         QStringLiteral("4 opportunities, total $42.00")},
        {"All again", [&] { filters->dateOption(ListFilter::AllDates)->click(); },
         QStringLiteral("4 opportunities, total $42.00")},
        {"a status with none", [&] { QTest::keyClick(filters->statusCombo(), Qt::Key_Down); },
         QStringLiteral("0 opportunities, total $0.00")},
    };
    // The focus is placed on the status list first. Each step then records where the focus is and
    // checks that it stays there.
    filters->statusCombo()->setFocus();
    for (const Change &change : changes) {
        // Radio buttons pressed with click() do not take the focus, and the key goes to the combo
        // box that already has it. Both kinds of step must leave the focus where it was.
        QWidget *focused = QApplication::focusWidget();
        // Runs the step synchronously. The status text is checked right after, with no waiting.
        change.run();
        QVERIFY2(status->text() == change.text, change.what);
        QCOMPARE(label->text(QAccessible::Name), change.text);
        // The focus stays where the user works.
        QVERIFY2(QApplication::focusWidget() == focused, change.what);
    }
}

void TestKeyboard::filterArrowsKeepTheFocus_data()
{
    QTest::addColumn<bool>("status");
    QTest::newRow("Project ID") << false;
    QTest::newRow("Sales Status") << true;
}

void TestKeyboard::filterArrowsKeepTheFocus()
{
    QFETCH(bool, status);
    auto app = startOnAll();
    Report *report = app->report.get();
    // One case per list. filterText reads back what the session's filter holds for the list under
    // test.
    QComboBox *box = status ? report->filterFrame()->statusCombo() : report->filterFrame()->projectCombo();
    // This is a lambda and not a copy, so each call reads the filter's value as it is at that
    // moment.
    auto filterText = [&] {
        return status ? app->session.filter.statusFilterText : app->session.filter.projectFilterText;
    };
    // Counts the list refreshes from here on. None should follow from typed letters, and exactly
    // one should follow from each arrow.
    QSignalSpy refreshes(report, &Report::listRefreshed);
    box->setFocus();
    // The status list must offer at least three entries; the project list may offer fewer.
    QVERIFY(box->count() >= 3 || !status);
    // Typed letters pick nothing.
    QTest::keyClick(box, Qt::Key_L);
    QTest::keyClick(box, Qt::Key_W);
    QCOMPARE(filterText(), QStringLiteral("~All~"));
    QCOMPARE(refreshes.size(), 0);
    // Each arrow key is a choice the list follows, and the box keeps the focus.
    for (int step = 1; step < box->count(); ++step) {
        // At step n the box shows entry n. After the first Down that is entry 1, the first after
        // "~All~". The spy should then have counted n refreshes.
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(filterText(), box->itemText(step));
        // One refresh per arrow key: after three Downs the count is 3, and never more.
        QCOMPARE(refreshes.size(), step);
        QVERIFY(box->hasFocus());
    }
    // Home goes back to entry 0, "~All~".
    QTest::keyClick(box, Qt::Key_Home);
    QCOMPARE(filterText(), QStringLiteral("~All~"));
    QVERIFY(box->hasFocus());
}

void TestKeyboard::filterChoiceGoesOnToTheList_data()
{
    QTest::addColumn<bool>("status");
    QTest::addColumn<bool>("mouse");
    QTest::newRow("Project ID, Enter") << false << false;
    QTest::newRow("Sales Status, Enter") << true << false;
    QTest::newRow("Project ID, a click in the list") << false << true;
    QTest::newRow("Sales Status, a click in the list") << true << true;
}

void TestKeyboard::filterChoiceGoesOnToTheList()
{
    QFETCH(bool, status);
    QFETCH(bool, mouse);
    auto app = startOnAll();
    Report *report = app->report.get();
    QComboBox *box = status ? report->filterFrame()->statusCombo() : report->filterFrame()->projectCombo();
    QSignalSpy refreshes(report, &Report::listRefreshed);
    box->setFocus();
    // "~All~" then the first project or status.
    const QString chosen = box->itemText(1);
    if (mouse) {
        // Opens the drop-down. Its view is a separate window, which must be exposed before a click
        // on it is delivered.
        box->showPopup();
        QAbstractItemView *list = box->view();
        // The drop-down view is a separate window, so its window must be exposed before the click
        // is sent.
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        // Row 1 of the drop-down is the same entry that is read into chosen above.
        const QRect item = list->visualRect(list->model()->index(1, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    } else {
        // Down picks the next entry and keeps the focus. Return then commits the choice and hands
        // the focus on.
        QTest::keyClick(box, Qt::Key_Down);
        QVERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Both ways must land on the same entry.
    QCOMPARE(box->currentText(), chosen);
    // At least one refresh is required. The keyboard path may already refresh on the arrow, before
    // Return.
    QVERIFY(refreshes.size() >= 1);
    // Retried until true, since the focus may reach the grid only after queued events have run.
    QTRY_VERIFY(report->gridView()->hasFocus());
    // The list is entered at its first opportunity, never at the total.
    if (report->grid()->gridRowCount() > 2)
        QCOMPARE(report->grid()->currentRow(), 1);
}

void TestKeyboard::editorIsANamedDialog()
{
    auto app = startOnAll();
    Report *report = app->report.get();
    clickCell(report->gridView(), 2);
    QTest::keyClick(report->gridView(), Qt::Key_Return);
    EditorPanel *editor = report->editor();
    QVERIFY(editor->isOpen());
    QAccessibleInterface *panel = QAccessible::queryAccessibleInterface(editor);
    // The editor's accessible interface must report the dialog role, so a reader announces it as a
    // dialog.
    QCOMPARE(panel->role(), QAccessible::Dialog);
    QCOMPARE(panel->text(QAccessible::Name), QStringLiteral("Edit Sales Opportunity"));
    auto *heading = editor->findChild<QLabel *>(QStringLiteral("EntryCaption"));
    QAccessibleInterface *headingFace = QAccessible::queryAccessibleInterface(heading);
    // Both directions are checked. The panel must list the caption as its label, and the caption
    // must list the panel as what it labels.
    const auto labelledBy = panel->relations(QAccessible::Label);
    QVERIFY(std::any_of(labelledBy.cbegin(), labelledBy.cend(),
                        [&](const auto &relation) { return relation.first == headingFace; }));
    // Labelled is the reverse relation, so the caption names the panel.
    const auto labels = headingFace->relations(QAccessible::Labelled);
    QVERIFY(std::any_of(labels.cbegin(), labels.cend(),
                        [&](const auto &relation) { return relation.first == panel; }));
    // The focus inside it: a reader enters the dialog.
    QVERIFY(editor->isAncestorOf(QApplication::focusWidget()));

    // The interface is kept across closing and reopening. The next check shows that its name
    // follows the mode the editor opens in.
    report->editor()->CloseEditor();
    report->OpenEditorNew();
    // The same panel opened for a new record gives a different name.
    QCOMPARE(panel->text(QAccessible::Name), QStringLiteral("New Sales Opportunity"));
}

void TestKeyboard::editorClosesBackToTheRow_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << QStringLiteral("Escape");
    QTest::newRow("Cancel") << QStringLiteral("Command5");
    QTest::newRow("Save Record") << QStringLiteral("Command4");
}

void TestKeyboard::editorClosesBackToTheRow()
{
    QFETCH(QString, how);
    auto app = startOnAll();
    Report *report = app->report.get();
    GridView *view = report->gridView();
    GridModel *grid = report->grid();
    clickCell(view, 3, GridModel::Status);
    // RecordRef is captured before opening, because the row number alone could point at another
    // record after a save.
    const QString reference = grid->cellText(3, GridModel::RecordRef);
    // F2 opens the editor, as Enter and Return do.
    QTest::keyClick(view, Qt::Key_F2);
    EditorPanel *editor = report->editor();
    QVERIFY(editor->isOpen());
    // Escape is sent to whichever widget inside the editor holds the focus. The buttons are looked
    // up by object name, Command5 or Command4.
    if (how == u"Escape") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
        // setFocus with TabFocusReason and then Space stands in for tabbing to the button and
        // pressing it.
        auto *button = editor->findChild<QPushButton *>(how);
        // By keyboard: Tab to the button, Space.
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
    }
    // Every way of closing must end with the editor shut before the focus is checked.
    QVERIFY(!editor->isOpen());
    QWidget *focused = QApplication::focusWidget();
    QCOMPARE(focused, view);
    QVERIFY(focused->isVisible());
    // Compared by RecordRef and not by row number, so the check still holds if saving moved the
    // record.
    QCOMPARE(grid->cellText(grid->currentRow(), GridModel::RecordRef), reference);
    QCOMPARE(grid->currentColumn(), int(GridModel::Status));
    // Only the current row stays selected after the editor closes.
    QCOMPARE(view->selectedGridRows(), QList<int>{grid->currentRow()});
}

void TestKeyboard::editorClosesBackToItsButton()
{
    auto app = startOnAll();
    Report *report = app->report.get();
    auto *newButton = report->findChild<QPushButton *>(QStringLiteral("Command1"));
    newButton->setFocus(Qt::TabFocusReason);
    // Space on a focused push button clicks it. Here that opens the editor on a new record.
    QTest::keyClick(newButton, Qt::Key_Space);
    QVERIFY(report->editor()->isOpen());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!report->editor()->isOpen());
    // When the editor was opened from the button, the focus goes back to that button and not to
    // the grid.
    QCOMPARE(QApplication::focusWidget(), newButton);
}

void TestKeyboard::listStartsOnTheFirstOpportunity()
{
    // At start-up, on "Item Total", where a Sort menu command sorts next.
    auto app = start(m_data->path() + QStringLiteral("|0000000001||"));
    Report *report = app->report.get();
    GridModel *grid = report->grid();
    // More than two grid rows means at least one opportunity besides the caption row and the
    // total.
    QVERIFY(grid->gridRowCount() > 2);
    QCOMPARE(grid->currentRow(), 1);
    QCOMPARE(grid->currentColumn(), int(GridModel::ItemTotal));
    // The view's current index is in model rows, so grid row 1 is model row 0.
    QCOMPARE(report->gridView()->currentIndex(), grid->index(0, GridModel::ItemTotal));
    // After a refresh too; with Item Total hidden, the cursor stands beside it.
    grid->setColumnHidden(GridModel::ItemTotal, true);
    // This click refreshes the list, and the cursor has to be placed again on row 1.
    report->filterFrame()->dateOption(ListFilter::AllDates)->click();
    QCOMPARE(grid->currentRow(), 1);
    // With Item Total hidden, the cursor goes to Unit Price.
    QCOMPARE(report->gridView()->currentIndex(), grid->index(0, GridModel::UnitPrice));
    // An empty list has only its total row.
    QTest::keyClick(report->filterFrame()->statusCombo(), Qt::Key_Down); // a status none has
    // Two grid rows mean the caption row and the total row. The current row 1 is then the total
    // row itself.
    QCOMPARE(grid->gridRowCount(), 2);
    QCOMPARE(grid->currentRow(), 1);
}

void TestKeyboard::sortKeepsTheOpportunity_data()
{
    QTest::addColumn<bool>("menu");
    QTest::addColumn<int>("column");
    // The Sort menu sorts on the user's column and leaves them in it; a
    // caption press leaves the cursor on "Item Total".
    QTest::newRow("Sort menu") << true << int(GridModel::Item);
    // After a caption press the current column must be Item Total, even though the Item cell was
    // clicked first.
    QTest::newRow("caption press") << false << int(GridModel::ItemTotal);
}

void TestKeyboard::sortKeepsTheOpportunity()
{
    QFETCH(bool, menu);
    QFETCH(int, column);
    auto app = startOnAll();
    Report *report = app->report.get();
    GridModel *grid = report->grid();
    clickCell(report->gridView(), 2, GridModel::Item);
    // RecordRef of the clicked row is kept, because sorting moves the row and its number changes.
    const QString reference = grid->cellText(2, GridModel::RecordRef);
    const QStringList before = WindowFixture::column(grid, GridModel::Item);
    // mDescending is the Sort menu's action. It sorts on the column the cursor is in, which is
    // Item here.
    if (menu)
        report->findChild<QAction *>(QStringLiteral("mDescending"))->trigger();
    else
        pressHeader(report, GridModel::Item);
    // The Item column must actually change order. Otherwise the checks on the cursor below would
    // prove nothing.
    QVERIFY(WindowFixture::column(grid, GridModel::Item) != before);
    QCOMPARE(grid->cellText(grid->currentRow(), GridModel::RecordRef), reference);
    QCOMPARE(grid->currentColumn(), column);
    // The view's current index must agree with the model's current cell, one row lower because the
    // view does not count the caption row.
    QCOMPARE(report->gridView()->currentIndex(), grid->index(grid->currentRow() - 1, column));
}

void TestKeyboard::deleteGoesOnFromTheNeighbour_data()
{
    // Grid rows: five opportunities in rows 1 to 5, the total in row 6.
    QTest::addColumn<QList<int>>("deleted");
    QTest::addColumn<int>("neighbour"); // grid row before the delete; 0: the total row
    // Deleting grid row 2 moves the cursor to the record that was in row 3. After the delete that
    // record sits in row 2.
    QTest::newRow("a middle row: the one below") << QList<int>{2} << 3;
    // Deleting rows 2 and 3 makes the cursor go to the record that was in row 4.
    QTest::newRow("two rows: the one below both") << QList<int>{2, 3} << 4;
    // Nothing lies below row 5 except the total, so the cursor goes to row 4, above it.
    QTest::newRow("the last: the one above") << QList<int>{5} << 4;
    // With every opportunity deleted, only the total row is left for the cursor.
    QTest::newRow("all: the total row") << QList<int>{1, 2, 3, 4, 5} << 0;
}

void TestKeyboard::deleteGoesOnFromTheNeighbour()
{
    QFETCH(QList<int>, deleted);
    QFETCH(int, neighbour);
    auto app = startOnAll();
    Report *report = app->report.get();
    GridView *view = report->gridView();
    GridModel *grid = report->grid();
    // The first deleted row is clicked in the Status column, and each Shift+Down adds the next
    // row. {2, 3} is therefore a click on row 2 and one Shift+Down.
    clickCell(view, deleted.first(), GridModel::Status);
    // Every row list here is a consecutive run, so Shift+Down alone can select it.
    for (qsizetype more = 1; more < deleted.size(); ++more)
        QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(view->selectedGridRows(), deleted);
    // RecordRef is read before the delete, because every row below a deleted one moves up. For the
    // total row an empty string is expected.
    const QString expected = neighbour > 0 ? grid->cellText(neighbour, GridModel::RecordRef) : QString();
    QTest::keyClick(view, Qt::Key_Delete);
    // 7 means the caption row, five opportunities and the total. Deleting two rows leaves 5.
    QCOMPARE(grid->gridRowCount(), 7 - int(deleted.size()));
    QCOMPARE(grid->cellText(grid->currentRow(), GridModel::RecordRef), expected);
    // When every opportunity is gone, the current row must be the total row. That is the last grid
    // row, 1 when gridRowCount is 2.
    if (neighbour == 0)
        QCOMPARE(grid->currentRow(), grid->gridRowCount() - 1);
    // In the column the user was in, selected, where the view shows it.
    QCOMPARE(grid->currentColumn(), int(GridModel::Status));
    QCOMPARE(view->currentIndex(), grid->index(grid->currentRow() - 1, GridModel::Status));
    QCOMPARE(view->selectedGridRows(), QList<int>{grid->currentRow()});
    QVERIFY(view->hasFocus());
}

void TestKeyboard::ctrlCCopiesTheSelectedRows()
{
    auto app = startOnAll();
    Report *report = app->report.get();
    GridView *view = report->gridView();
    // The clipboard is set to "old" first, so text that is already there cannot pass the checks
    // below.
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    clickCell(view, 2);
    // Two Shift+Downs from row 2 select rows 2, 3 and 4. That gives three lines, each ending in
    // "\r\n".
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    // The count of line ends equals the number of rows copied: 3.
    QCOMPARE(QGuiApplication::clipboard()->text().count(QStringLiteral("\r\n")), 3);
    QCOMPARE(report->listStatus()->text(), QStringLiteral("3 opportunities copied"));
    // The menu action must carry the platform's standard Copy shortcut.
    QCOMPARE(report->findChild<QAction *>(QStringLiteral("mCopy"))->shortcut(), QKeySequence(QKeySequence::Copy));
    // In a text field Ctrl+C copies its text, not the rows.
    QLineEdit *search = report->searchField();
    // The focus moves into the search field. Ctrl+C must then act on the field's own selection.
    search->setFocus();
    search->setText(QStringLiteral("Boat"));
    search->selectAll();
    QTest::keyClick(search, Qt::Key_C, Qt::ControlModifier);
    // The clipboard holds the field's selected text and not rows of the grid.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Boat"));
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
