// The main window as a screen reader reads it through Qt's accessibility
// interfaces: the combo boxes and the list grid.
#include "windowfixture.h"

#include <editor/editorpanel.h>
#include <editor/picklistfield.h>
#include <calendar/datecombo.h>
#include <list/customerframe.h>
#include <list/filterframe.h>
#include <list/gridmodel.h>
#include <list/gridaccessible.h>
#include <list/gridview.h>
#include <list/listfilter.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace WindowFixture;

// Each test function gets a fresh data folder from init() and a fresh window from startOn(); the
// configuration folder is set up once and lives as long as the test object.
class TestAccessibleTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before any test function, so every test's settings go under m_config.
    void initTestCase() { isolate(m_config.path()); }
    void init();
    // Resetting the pointer deletes the temporary folder and the files writeData put in it, so the
    // next init() starts from a newly written copy.
    void cleanup() { m_data.reset(); }

    void combosTellValueItemsAndCaption();
    void gridIsATableOfTheShownColumns_data();
    void gridIsATableOfTheShownColumns();
    void totalRowIsToldApart_data();
    void totalRowIsToldApart();
    void currentCellIsToldOfByItsOwnCell();
    void gridIsNamedForWhatItLists();
    void menuItemsThatShowAStateAreCheckable();

private:
    // Starts the window on the folder init() wrote; the text after the path is handed to start()
    // as it stands.
    std::unique_ptr<Running> startOn() { return start(m_data->path() + QStringLiteral("|0000000001||")); }

    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_data;
};

// Settings are cleared before the data is written, so nothing an earlier test left in them carries
// over to this one.
void TestAccessibleTree::init()
{
    clearSettings();
    m_data = std::make_unique<QTemporaryDir>();
    writeData(m_data->path());
}

namespace {

// Null when the grid view has no accessible interface or that interface offers no table; callers
// QVERIFY the result before using it.
QAccessibleTableInterface *tableOf(Report *report)
{
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(report->gridView());
    return grid ? grid->tableInterface() : nullptr;
}

// The descriptions come in the table's column order, so hidden columns are absent rather than
// blank.
QStringList columnNames(QAccessibleTableInterface *table)
{
    QStringList names;
    for (int c = 0; c < table->columnCount(); ++c)
        names.append(table->columnDescription(c));
    return names;
}

} // namespace

void TestAccessibleTree::combosTellValueItemsAndCaption()
{
    auto app = startOn();
    Report *report = app->report.get();
    EditorPanel *editor = report->editor();
    // From and Thru take the focus when they are in force.
    report->filterFrame()->selectDateOption(ListFilter::DateRange);
    // The main window's boxes, then (while they are locked) the editor's.
    const QList<QPair<QComboBox *, QString>> combos = {
        {report->customerFrame()->customerCombo(), "Customer, Prospect"},
        {report->filterFrame()->fromCombo(), "From"},
        {report->filterFrame()->thruCombo(), "Thru"},
        {report->filterFrame()->projectCombo(), "Project ID"},
        {report->filterFrame()->statusCombo(), "Sales Status"},
        {report->filterFrame()->presetCombo(), "Presets"},
        {editor->projectId(), "Project ID"},
        {editor->status(), "Sales Status"},
        {editor->itemCode(), "Item Being Sold"},
        {editor->rateField(), "Unit Price"},
        {editor->dateField(), "Estimated Sale Date"},
    };
    // Checks each box in turn: role, value and name, the label relation, the item list, the line
    // edit of an editable box, and the focus action.
    for (const auto &[combo, caption] : combos) {
        // The editor's boxes come after the main window's in the list, so the editor is opened on
        // a new record once, just as the loop reaches its first box.
        if (combo == editor->projectId())
            report->OpenEditorNew();
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(combo);
        QVERIFY(box);
        QCOMPARE(box->role(), QAccessible::ComboBox);
        // Named by the text it shows, as a reader on Linux expects; an empty box by its caption.
        const QString shown = combo->isEditable() ? combo->lineEdit()->text() : combo->currentText();
        QCOMPARE(box->text(QAccessible::Value), shown);
        // An empty From box must be named "From", its caption; a box showing "Lead" must be named
        // "Lead".
        QCOMPARE(box->text(QAccessible::Name), shown.isEmpty() ? caption : shown);
        // The caption is the labelled-by relation of its label.
        QStringList labels;
        for (const auto &[label, relation] : box->relations(QAccessible::Label))
            labels.append(label->text(QAccessible::Name));
        // On failure the message gives the caption and every label name found, so it shows what
        // was offered in its place.
        QVERIFY2(labels.contains(caption), qPrintable(caption + QStringLiteral(": ") + labels.join(u',')));
        // The items, as a list.
        QAccessibleInterface *list = box->child(0);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), combo->count());
        // The guard is needed because an empty box has no last item, and count() - 1 would be -1.
        if (combo->count() > 0)
            QCOMPARE(list->child(combo->count() - 1)->text(QAccessible::Name), combo->itemText(combo->count() - 1));
        // An editable box has its line edit as its second accessible child, after the item list.
        if (combo->isEditable())
            QCOMPARE(box->child(1)->object(), combo->lineEdit());
        // The focus, asked for by the reader.
        QAccessibleActionInterface *actions = box->actionInterface();
        QVERIFY(actions);
        QVERIFY2(actions->actionNames().contains(QAccessibleActionInterface::setFocusAction()), qPrintable(caption));
        actions->doAction(QAccessibleActionInterface::setFocusAction());
        QWidget *focus = QApplication::focusWidget();
        // In an editable box the focus may land on its line edit instead of the box; either
        // passes.
        QVERIFY2(focus == combo || (combo->isEditable() && focus == combo->lineEdit()), qPrintable(caption));
    }
}

// Runs once with every column shown and once with Comments and Qty hidden, so the table must drop
// hidden columns rather than leave gaps.
void TestAccessibleTree::gridIsATableOfTheShownColumns_data()
{
    QTest::addColumn<QList<int>>("hidden");
    QTest::newRow("all shown") << QList<int>{};
    QTest::newRow("comments and qty hidden") << QList<int>{GridModel::Comments, GridModel::Qty};
}

void TestAccessibleTree::gridIsATableOfTheShownColumns()
{
    QFETCH(QList<int>, hidden);
    auto app = startOn();
    Report *report = app->report.get();
    GridModel *grid = report->grid();
    for (int c : hidden)
        grid->setColumnHidden(c, true);
    QList<int> shown;
    // Columns up to and including RecordRef are never expected in the table.
    for (int c = GridModel::RecordRef + 1; c < GridModel::ColumnCount; ++c) {
        if (!hidden.contains(c))
            shown.append(c);
    }
    QAccessibleTableInterface *table = tableOf(report);
    QVERIFY(table);
    QStringList captions;
    for (int c : shown)
        captions.append(GridModel::caption(c));
    QCOMPARE(columnNames(table), captions);
    // The table has one row fewer than the grid: table row r reads grid row r + 1, as the cell
    // checks below use.
    QCOMPARE(table->rowCount(), grid->gridRowCount() - 1);
    // Every cell of the first row reads its own text, and shows; none is
    // the record column's, which the reader is never told of.
    QAccessibleInterface *gridIface = QAccessible::queryAccessibleInterface(report->gridView());
    // There is one more row of children than rowCount() gives; with 10 shown columns and 5 table
    // rows that is 10 × 6 = 60 children.
    QCOMPARE(gridIface->childCount(), int(shown.size()) * (table->rowCount() + 1));
    // Shift and Ctrl select several rows.
    QVERIFY(gridIface->state().multiSelectable);
    for (int c = 0; c < shown.size(); ++c) {
        QAccessibleInterface *cell = table->cellAt(0, c);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), grid->cellText(1, shown[c]));
        QVERIFY2(!cell->state().invisible, qPrintable(GridModel::caption(shown[c])));
        // The cell reached through the table must be the very one reached by child number, so
        // indexOfChild() and child() agree.
        QCOMPARE(gridIface->child(gridIface->indexOfChild(cell)), cell);
        QCOMPARE(cell->tableCellInterface()->columnIndex(), c);
        QCOMPARE(cell->tableCellInterface()->rowIndex(), 0);
        QCOMPARE(cell->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name),
                 GridModel::caption(shown[c]));
        // Its text, to be read by character or word.
        QAccessibleTextInterface *text = cell->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), grid->cellText(1, shown[c]));
        // An empty cell has no first character, so its position is checked only when there is
        // text.
        if (text->characterCount() > 0)
            QVERIFY(cell->rect().contains(text->characterRect(0).center()));
    }
    // Goes over every child, not just the first row, so no cell anywhere reads as the record
    // column.
    for (int i = 0; i < gridIface->childCount(); ++i) {
        QAccessibleInterface *cell = gridIface->child(i);
        QVERIFY(cell);
        QVERIFY(!cell->text(QAccessible::Name).startsWith(QStringLiteral("Record")));
    }
}

// Runs with Item Total both shown and hidden, so the total row is still told apart when that
// column is gone.
void TestAccessibleTree::totalRowIsToldApart_data()
{
    QTest::addColumn<bool>("itemTotalShown");
    QTest::newRow("Item Total shown") << true;
    QTest::newRow("Item Total hidden") << false;
}

void TestAccessibleTree::totalRowIsToldApart()
{
    QFETCH(bool, itemTotalShown);
    auto app = startOn();
    Report *report = app->report.get();
    report->grid()->setColumnHidden(GridModel::ItemTotal, !itemTotalShown);
    // The list is refreshed after the column change so the table is built from what the grid now
    // shows.
    report->RefreshList();
    QAccessibleTableInterface *table = tableOf(report);
    // The last table row is the total row.
    const int last = table->rowCount() - 1;
    QCOMPARE(table->rowDescription(last), QStringLiteral("Total row"));
    QCOMPARE(table->cellAt(last, 0)->text(QAccessible::Description), QStringLiteral("Total row"));
    // Every other row must have an empty description, so only the total row is marked.
    for (int row = 0; row < last; ++row) {
        QCOMPARE(table->rowDescription(row), QString());
        QCOMPARE(table->cellAt(row, 0)->text(QAccessible::Description), QString());
    }
}

void TestAccessibleTree::currentCellIsToldOfByItsOwnCell()
{
    // The view tells a reader of its current cell and selection by a child
    // number; with a column hidden that must still be the cell's own.
    auto app = startOn();
    Report *report = app->report.get();
    GridView *view = report->gridView();
    // With Project ID hidden, the columns after it shift one place to the left, so the child
    // number must come from the shown position, not the model column.
    report->grid()->setColumnHidden(GridModel::ProjectId, true);
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(view);
    for (const int column : {int(GridModel::Customer), int(GridModel::Item), int(GridModel::ItemTotal)}) {
        // Row 1 of the view's model is grid row 2, as the text check below shows.
        const QModelIndex index = view->model()->index(1, column);
        QAccessibleInterface *cell = grid->child(GridAccessible::childIndex(view, index));
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), report->grid()->cellText(2, column));
        view->setCurrentIndex(index);
        // Making the index current must make that same cell the focus child and give it the
        // focused state.
        QCOMPARE(grid->focusChild(), cell);
        QVERIFY(cell->state().focused);
    }
    // Neither a hidden column nor the record column has a child, so both give -1.
    QCOMPARE(GridAccessible::childIndex(view, view->model()->index(1, GridModel::ProjectId)), -1);
    QCOMPARE(GridAccessible::childIndex(view, view->model()->index(1, GridModel::RecordRef)), -1);
}

void TestAccessibleTree::gridIsNamedForWhatItLists()
{
    auto app = startOn();
    Report *report = app->report.get();
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(report->gridView());
    const QString customer = report->customerFrame()->customerCombo()->currentText();
    // The check below only means something when a customer is actually shown.
    QVERIFY(!customer.isEmpty());
    QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("Opportunities for ") + customer);
    // After choosing all clients the name no longer holds a single customer.
    report->customerFrame()->allClients()->click();
    QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("Opportunities for all prospects"));
}

void TestAccessibleTree::menuItemsThatShowAStateAreCheckable()
{
    auto app = startOn();
    Report *report = app->report.get();
    // The checked state compared below must follow the hidden state set here.
    report->grid()->setColumnHidden(GridModel::Status, true);
    QStringList names{QStringLiteral("mAscending"), QStringLiteral("mDescending")};
    // Gives one action name for each column from 1 to ColumnCount - 1, e.g. mCol1, mCol2.
    for (int c = 1; c < GridModel::ColumnCount; ++c)
        names << QStringLiteral("mCol%1").arg(c);
    for (const QAction *overlay : report->findChild<QMenu *>(QStringLiteral("MOverLay"))->actions())
        names << overlay->objectName();
    // Makes sure the name lists were filled before the loop relies on them.
    QVERIFY(names.size() > 11);
    for (const QString &name : std::as_const(names)) {
        auto *action = report->findChild<QAction *>(name);
        QVERIFY2(action && action->isCheckable(), qPrintable(name));
        // A reader reads the state from the menu's item.
        QMenu *menu = qobject_cast<QMenu *>(action->associatedObjects().value(0));
        QVERIFY2(menu, qPrintable(name));
        // Runs what the menu does just before it opens, without showing it, so the item states are
        // up to date when read.
        Q_EMIT menu->aboutToShow();
        QAccessibleInterface *menuFace = QAccessible::queryAccessibleInterface(menu);
        // The menu's accessible children follow the order of its actions, so the action's place is
        // also its item's child number.
        QAccessibleInterface *item = menuFace->child(int(menu->actions().indexOf(action)));
        QVERIFY2(item && item->state().checkable, qPrintable(name));
        QCOMPARE(item->state().checked, action->isChecked());
        // Read as a toggle, not a command: one of a choice, or a box of its own.
        QCOMPARE(item->role(), name.startsWith(QStringLiteral("mCol")) ? QAccessible::CheckBox : QAccessible::RadioButton);
        QVERIFY(item->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    }
    // In the starting state mCol3 is unchecked and ascending order is checked.
    QVERIFY(!report->findChild<QAction *>(QStringLiteral("mCol3"))->isChecked());
    QVERIFY(report->findChild<QAction *>(QStringLiteral("mAscending"))->isChecked());
}

QTEST_MAIN(TestAccessibleTree)
#include "tst_accessibletree.moc"
