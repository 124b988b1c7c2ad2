// The editor panel end to end on the main window: new, edit, cancel, the
// checks with their messages and focus, the pick lists learning, and the
// failures that must not lose what was typed.
#include "fixtures.h"
#include "windowfixture.h"

#include <calendar/datecombo.h>
#include <editor/editorpanel.h>
#include <editor/listfile.h>
#include <editor/picklistfield.h>
#include <list/customerframe.h>
#include <list/gridmodel.h>
#include <list/gridview.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <common/dateformats.h>
#include <common/daynumber.h>
#include <common/money.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSettings>

using namespace WindowFixture;

// End-to-end tests of the editor panel. init gives every test function and data row a fresh data
// folder filled by writeData, and cleanup drops it, so records written by one test never reach the
// next. m_config is handed to isolate once. The helpers start the window, read back every stored
// opportunity, click grid rows and press the editor's Command4 button.
class TestEditorWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { isolate(m_config.path()); }
    void init();
    // Resetting the pointer destroys the QTemporaryDir, which removes the folder by default.
    void cleanup() { m_data.reset(); }

    void newWithCustomerDateAndItemOnly();
    void refusalsInOrder();
    void pipeAndLettersAreRefused();
    void amountFollowsQuantityAndPrice();
    void editKeepsKeyAndSpare();
    void remainOpenForThreeNewOnes();
    void escapeCancelsAndEnterDoesNotSave();
    void doubleClicks();
    void pickListsLearn();
    void failedSaveKeepsEverything();
    void vanishedRecordDoesNotOpen();
    void editChangedOrDeletedMeanwhile_data();
    void endedWithUnsavedTypingKeepsADraft_data();
    void endedWithUnsavedTypingKeepsADraft();
    void editChangedOrDeletedMeanwhile();
    void customerMissingFromTheBook();
    void newTransAutoOpensTheEditor();
    void keysStayInThePanel();
    void typedCustomerThatNamesNoEntry();
    void pricesTypedInTheLocale_data();
    void pricesTypedInTheLocale();
    void fieldsFitAndKeepTheirPlace();
    void deleteInAPickListField_data();
    void deleteInAPickListField();
    void droppedTypingCanBeReopened_data();
    void droppedTypingCanBeReopened();
    void newForAllProspectsChoosesTheCustomer();
    void undoDeleteIsLockedWithItsMenu();
    void accessKeysAndTrueHints();

private:
    // Starts the program on "folder|customer||" and passes `answer` on to start;
    // endedWithUnsavedTypingKeepsADraft uses it to accept or decline the draft offered at start.
    // The window is activated so that key clicks and focus checks act on it.
    std::unique_ptr<Running> startOn(const QString &customer = QStringLiteral("0000000001"), bool answer = true)
    {
        auto app = start(m_data->path() + u'|' + customer + QStringLiteral("||"), answer);
        app->report->activateWindow();
        return app;
    }
    // Reads every stored opportunity as a key and record pair, in scanAll's order. If the file
    // cannot be opened the list is empty, so a count check then fails instead of the test
    // crashing.
    QList<QPair<QString, OpportunityRecord>> records()
    {
        OpportunityFile file;
        QList<QPair<QString, OpportunityRecord>> all;
        if (file.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result == Vmx::Ok)
            file.scanAll([&](const QString &key, const OpportunityRecord &r) { all.append({key, r}); });
        return all;
    }
    // gridRow is the grid's own row number, the one cellText takes, and the model index is one
    // less: clickRow(report, 1) clicks model row 0 in the Item column. With `twice` a double-click
    // follows the click.
    void clickRow(Report *report, int gridRow, bool twice = false)
    {
        const QRect cell = report->gridView()->visualRect(report->grid()->index(gridRow - 1, GridModel::Item));
        QTest::mouseClick(report->gridView()->viewport(), Qt::LeftButton, {}, cell.center());
        if (twice)
            QTest::mouseDClick(report->gridView()->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Clicks the editor's Command4 button, which the tests treat as Save, so the button's own
    // handler runs rather than a direct call.
    void save(Report *report) { QTest::mouseClick(report->editor()->findChild<QPushButton *>(QStringLiteral("Command4")), Qt::LeftButton); }

    QTemporaryDir m_config;
    // Held through a unique_ptr so that init can make a new folder and cleanup can destroy it on
    // every run.
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestEditorWindow::init()
{
    clearSettings();
    m_data = std::make_unique<QTemporaryDir>();
    writeData(m_data->path());
}

// New Opportunity, reached through Command1, needs only the customer, date and item. The panel
// covers the grid, File and the customer frame are disabled while it is open, Columns is not, and
// every other value is stored empty or zero.
void TestEditorWindow::newWithCustomerDateAndItemOnly()
{
    auto app = startOn();
    Report *report = app->report.get();
    EditorPanel *editor = report->editor();
    QTest::mouseClick(report->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    QVERIFY(editor->isVisible());
    QVERIFY(editor->editorIsNew());
    QCOMPARE(report->windowTitle(), QStringLiteral("Sales Opportunity - New"));
    QCOMPARE(editor->geometry(), report->gridView()->geometry());
    QCOMPARE(editor->phoneList()->text(), QStringLiteral("Smith, John"));
    QCOMPARE(editor->dollarField()->text(), QStringLiteral("0.00"));
    QVERIFY(editor->projectId()->hasFocus());
    // The project list of a new entry holds only "Misc": "~All~" belongs to the selector and is
    // never offered here.
    QCOMPARE(editor->projectId()->count(), 1); // "Misc", without "~All~"
    QVERIFY(!report->findChild<QMenu *>(QStringLiteral("mFile"))->menuAction()->isEnabled());
    QVERIFY(!report->customerFrame()->isEnabled());
    QVERIFY(report->findChild<QMenu *>(QStringLiteral("mColumns"))->menuAction()->isEnabled());

    editor->dateField()->setEditText(QStringLiteral("3/20/2026"));
    editor->itemCode()->setEditText(QStringLiteral("Kite"));
    // An emptied amount is saved as 0, as the compare of itemAmount below shows.
    editor->dollarField()->clear();
    save(report);
    QVERIFY(!editor->isVisible());
    QCOMPARE(report->windowTitle(), app->session.programTitle);
    QVERIFY(report->customerFrame()->isEnabled());
    const auto all = records();
    // writeData leaves 5 records, so the one saved here makes 6.
    QCOMPARE(all.size(), 6);
    OpportunityRecord saved;
    for (const auto &entry : all) {
        if (entry.second.itemSold == u"Kite")
            saved = entry.second;
    }
    QCOMPARE(saved.customerKey, QStringLiteral("0000000001"));
    QCOMPARE(saved.projectId, QStringLiteral("Misc"));
    QCOMPARE(saved.salesStatus, QString());
    QCOMPARE(saved.itemSold, QStringLiteral("Kite"));
    QCOMPARE(saved.quantity, QString());
    QCOMPARE(saved.unitPrice, qint64(0));
    QCOMPARE(saved.itemAmount, qint64(0));
    // The date is stored as the text of its DayNumber, not in the shown format.
    QCOMPARE(saved.saleDate, QString::number(DayNumber::fromDate(QDate(2026, 3, 20))));
    QVERIFY(column(report->grid(), GridModel::Item).contains(QStringLiteral("Kite")));
}

// Save refuses one fault at a time in a fixed order: date missing, date invalid, item missing,
// price invalid, amount invalid. Each refusal shows its message under the program title and leaves
// focus in the field at fault. Each step fixes the previous fault and adds the next one.
void TestEditorWindow::refusalsInOrder()
{
    auto app = startOn();
    Report *report = app->report.get();
    EditorPanel *editor = report->editor();
    report->OpenEditorNew();
    // The project is emptied first, to show it is filled with "Misc" before the first refusal.
    editor->projectId()->setEditText(QString());
    struct Step {
        std::function<void()> fill;
        QString message;
        QWidget *focus;
    };
    const QList<Step> steps = {
        {[] {}, QStringLiteral("Transaction Date must be supplied."), editor->dateField()},
        {[&] { editor->dateField()->setEditText(QStringLiteral("2/30/2026")); }, QStringLiteral("Not a valid date."),
         editor->dateField()},
        {[&] { editor->dateField()->setEditText(QStringLiteral("3/20/2026")); },
         QStringLiteral("Item being sold must be supplied."), editor->itemCode()},
        {[&] {
             editor->itemCode()->setEditText(QStringLiteral("Kite"));
             // Two periods make the price invalid; the typing filter keeps digits and periods
             // alike.
             editor->rateField()->setEditText(QStringLiteral("1.2.3"));
         },
         QStringLiteral("Not a valid Unit Price."), editor->rateField()},
        {[&] {
             editor->rateField()->setEditText(QStringLiteral("2"));
             editor->dollarField()->setText(QStringLiteral("plenty"));
         },
         QStringLiteral("Not a valid Item Amount."), editor->dollarField()},
    };
    for (const Step &step : steps) {
        step.fill();
        report->editor()->SaveOpportunity();
        QCOMPARE(app->prompts.messages.last(), step.message);
        QCOMPARE(app->prompts.captions.last(), app->session.programTitle);
        QVERIFY2(step.focus->hasFocus(), qPrintable(step.message));
        // "Misc" went in before the first refusal and stays.
        QCOMPARE(editor->projectId()->currentText(), QStringLiteral("Misc"));
    }
    // Nothing was stored: still the 5 records that writeData left.
    QCOMPARE(records().size(), 5);
    QVERIFY(editor->isVisible());

    // With "~All~" in the selector no customer is chosen yet: refused before
    // anything else, in the field where one is chosen.
    editor->CloseEditor();
    // Setting the selector's text to "~All~" is enough for OpenEditorNew to show the customer
    // choice.
    report->customerFrame()->customerCombo()->setEditText(QStringLiteral("~All~"));
    report->OpenEditorNew();
    QVERIFY(editor->customerChoice()->isVisible());
    // The choice starts empty, so no customer is picked for the user.
    QCOMPARE(editor->customerChoice()->currentText(), QString());
    editor->SaveOpportunity();
    QCOMPARE(app->prompts.messages.last(), QStringLiteral("Customer, Prospect must be supplied."));
    QVERIFY(editor->customerChoice()->hasFocus());
}

// The pipe character is dropped from Project with one message; letters typed or pasted into Unit
// Price are dropped silently; the customer name cannot be typed over.
void TestEditorWindow::pipeAndLettersAreRefused()
{
    auto app = startOn();
    EditorPanel *editor = app->report->editor();
    app->report->OpenEditorNew();
    QTest::keyClicks(editor->projectId(), QStringLiteral("A|B"));
    QCOMPARE(editor->projectId()->currentText(), QStringLiteral("AB"));
    QCOMPARE(app->prompts.messages, QStringList{"The 'Pipe' ( | ) character is a reserved character."});
    QTest::keyClicks(editor->rateField(), QStringLiteral("1a2.x5"));
    // Typed "1a2.x5" loses its letters and becomes "12.5".
    QCOMPARE(editor->rateField()->currentText(), QStringLiteral("12.5"));
    // A paste is filtered like typing.
    QGuiApplication::clipboard()->setText(QStringLiteral("price: 3.75 USD"));
    QTest::keyClick(editor->rateField(), Qt::Key_V, Qt::ControlModifier);
    // The paste "price: 3.75 USD" keeps only "3.75", which is appended to the "12.5" already
    // there, giving "12.53.75": the filter removes characters and leaves the checking of the
    // number to save.
    QCOMPARE(editor->rateField()->currentText(), QStringLiteral("12.53.75"));
    QTest::keyClicks(editor->phoneList(), QStringLiteral("zz"));
    QCOMPARE(editor->phoneList()->text(), QStringLiteral("Smith, John"));
}

// The amount is quantity times price. A price of 12.5 with quantity 2 gives $25.00, and quantity 3
// gives $37.50; an empty quantity keeps the last amount.
void TestEditorWindow::amountFollowsQuantityAndPrice()
{
    auto app = startOn();
    EditorPanel *editor = app->report->editor();
    app->report->OpenEditorNew();
    editor->rateField()->setEditText(QStringLiteral("12.5"));
    QTest::keyClicks(editor->qty(), QStringLiteral("2"));
    QCOMPARE(editor->dollarField()->text(), QStringLiteral("$25.00"));
    editor->qty()->clear(); // an empty quantity leaves the amount
    QCOMPARE(editor->dollarField()->text(), QStringLiteral("$25.00"));
    // Typing the price does not recalculate; leaving the field does.
    editor->qty()->setText(QStringLiteral("3"));
    editor->rateField()->setFocus();
    editor->rateField()->setEditText(QStringLiteral("2"));
    // While the price field has focus, the typed 2 has not been used: the amount is still 12.5 ×
    // 3.
    QCOMPARE(editor->dollarField()->text(), QStringLiteral("$37.50"));
    editor->comment()->setFocus();
    // Leaving the field recalculates: 2 × 3 = $6.00.
    QCOMPARE(editor->dollarField()->text(), QStringLiteral("$6.00"));
}

// Editing an existing record keeps its key and its spare field, and a stored price of 125000 shows
// as $12.50, so the stored unit is a ten-thousandth of a dollar. The record is written before
// start so that the grid lists it.
void TestEditorWindow::editKeepsKeyAndSpare()
{
    {
        OpportunityFile file;
        QCOMPARE(file.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
        OpportunityRecord r = Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("Misc"),
                                                    QStringLiteral("Mast"), DayNumber::fromDate(QDate(2030, 12, 31)),
                                                    125000, 250000);
        r.spare = QStringLiteral("someone else's");
        // The key " 9" is written directly, so the check after the save shows the editor wrote
        // back to this same key.
        QCOMPARE(file.put(QStringLiteral(" 9"), r), int(Vmx::Ok));
    }
    auto app = startOn();
    Report *report = app->report.get();
    EditorPanel *editor = report->editor();
    // On the total row Edit does nothing.
    report->grid()->setCurrentCell(report->grid()->gridRowCount() - 1, GridModel::ItemTotal);
    QTest::mouseClick(report->findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
    QVERIFY(!editor->isVisible());

    // indexOf counts from 0 in the column list, and clickRow counts grid rows from 1, so 1 is
    // added.
    const int row = column(report->grid(), GridModel::Item).indexOf(QStringLiteral("Mast")) + 1;
    clickRow(report, row);
    QTest::mouseClick(report->findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
    QVERIFY(editor->isVisible());
    QCOMPARE(report->windowTitle(), QStringLiteral("Sales Opportunity - Edit"));
    QCOMPARE(editor->editRecordKey(), QStringLiteral(" 9"));
    QCOMPARE(editor->rateField()->currentText(), QStringLiteral("$12.50"));
    QCOMPARE(editor->dollarField()->text(), QStringLiteral("$25.00"));
    QCOMPARE(editor->dateField()->currentText(), QStringLiteral("12/31/2030"));
    // Leaving the price recalculates without error.
    editor->rateField()->setFocus();
    editor->comment()->setFocus();
    // The recalculated amount differs from the stored $25.00, which shows that leaving the price
    // did recalculate.
    QCOMPARE(editor->dollarField()->text(), QStringLiteral("$12.50"));
    save(report);
    QVERIFY(!editor->isVisible());
    const auto all = records();
    // Still 6 records: the save overwrote " 9" instead of adding a record.
    QCOMPARE(all.size(), 6);
    OpportunityRecord saved;
    for (const auto &[key, r] : all) {
        if (key == u" 9")
            saved = r;
    }
    QCOMPARE(saved.unitPrice, qint64(125000));
    QCOMPARE(saved.spare, QStringLiteral("someone else's"));
    QCOMPARE(saved.saleDate, QString::number(DayNumber::fromDate(QDate(2030, 12, 31))));
}

// With remainTrans set to "Yes", each save stores a new record and leaves the panel open with its
// values. Three saves make three records under distinct keys, 5 + 3 = 8, and the list is not
// refreshed in between.
void TestEditorWindow::remainOpenForThreeNewOnes()
{
    auto app = startOn();
    app->session.options.remainTrans = QStringLiteral("Yes");
    Report *report = app->report.get();
    EditorPanel *editor = report->editor();
    report->OpenEditorNew();
    editor->dateField()->setEditText(QStringLiteral("3/20/2026"));
    editor->itemCode()->setEditText(QStringLiteral("Kite"));
    QSignalSpy refreshes(report, &Report::listRefreshed);
    for (int i = 0; i < 3; ++i)
        editor->SaveOpportunity();
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->itemCode()->currentText(), QStringLiteral("Kite"));
    QCOMPARE(refreshes.size(), 0);
    const auto all = records();
    QCOMPARE(all.size(), 8);
    QSet<QString> keys;
    for (const auto &entry : all)
        keys.insert(entry.first);
    QCOMPARE(keys.size(), 8);
}

// Return in the comment field does not save. Escape closes without saving, restores the title, and
// re-enables the Sort menu.
void TestEditorWindow::escapeCancelsAndEnterDoesNotSave()
{
    auto app = startOn();
    Report *report = app->report.get();
    EditorPanel *editor = report->editor();
    report->OpenEditorNew();
    editor->dateField()->setEditText(QStringLiteral("3/20/2026"));
    editor->itemCode()->setEditText(QStringLiteral("Kite"));
    QTest::keyClick(editor->comment(), Qt::Key_Return);
    QVERIFY(editor->isVisible());
    QTest::keyClick(editor->comment(), Qt::Key_Escape);
    QVERIFY(!editor->isVisible());
    QCOMPARE(report->windowTitle(), app->session.programTitle);
    QCOMPARE(records().size(), 5);
    QVERIFY(report->findChild<QMenu *>(QStringLiteral("MSort"))->menuAction()->isEnabled());
}

void TestEditorWindow::doubleClicks()
{
    auto app = startOn();
    Report *report = app->report.get();
    QHeaderView *header = report->gridView()->horizontalHeader();
    // The click lands 5 pixels into header section 5 and 5 pixels down, inside the header's
    // viewport, so it hits the header and not a row.
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(5) + 5, 5));
    QVERIFY(!report->editor()->isVisible());
    // A double-click on grid row 1 opens that record for editing, not a new one.
    clickRow(report, 1, true);
    QVERIFY(report->editor()->isVisible());
    QVERIFY(!report->editor()->editorIsNew());
}

// The pick lists are stored in their files as they change: Delete on an entry that is shown whole
// and selected forgets it, leaving the field learns what it shows, and Enter learns too. Each list
// stays sorted, while focus lost to another program and Cancel learn nothing.
void TestEditorWindow::pickListsLearn()
{
    auto app = startOn();
    Report *report = app->report.get();
    EditorPanel *editor = report->editor();
    const QString statusFile = QDir(m_data->path()).filePath(QStringLiteral("status.dat"));
    report->OpenEditorNew();
    // The status list begins with two entries, Lead and Won, as the reads below show.
    QCOMPARE(editor->status()->count(), 2);

    // Delete forgets the entry shown whole and selected; leaving the field
    // with it shown learns it back.
    editor->status()->setFocus();
    editor->status()->setEditText(QStringLiteral("Lead"));
    editor->status()->lineEdit()->selectAll();
    QTest::keyClick(editor->status(), Qt::Key_Delete);
    QCOMPARE(ListFile::read(statusFile), QStringList{"Won"});
    editor->comment()->setFocus();
    // Leaving the field with "Lead" still shown writes it back in its sorted place.
    QCOMPARE(ListFile::read(statusFile), (QStringList{"Lead", "Won"}));

    // Enter learns, in its sorted place.
    editor->itemCode()->setFocus();
    editor->itemCode()->setEditText(QStringLiteral("kite"));
    QTest::keyClick(editor->itemCode(), Qt::Key_Return);
    // The item list held nothing before, so after Enter the file holds only "kite".
    QCOMPARE(ListFile::read(QDir(m_data->path()).filePath(QStringLiteral("activit.dat"))), QStringList{"kite"});

    // Switching to another program with a half-typed entry learns nothing;
    // moving on to another field of ours does.
    editor->status()->setFocus();
    editor->status()->setEditText(QStringLiteral("Neg"));
    // A focus-out event with ActiveWindowFocusReason is what another window taking focus sends; it
    // is sent directly so no second window is needed.
    QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(editor->status(), &deactivated);
    QCOMPARE(ListFile::read(statusFile), (QStringList{"Lead", "Won"}));
    editor->status()->setEditText(QStringLiteral("Negotiation"));
    QFocusEvent tabbedAway(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(editor->status(), &tabbedAway);
    // With TabFocusReason the value is learned and sorted in between Lead and Won.
    QCOMPARE(ListFile::read(statusFile), (QStringList{"Lead", "Negotiation", "Won"}));

    // A value typed before a click on Cancel is thrown away with the rest.
    editor->status()->setFocus();
    editor->status()->setEditText(QStringLiteral("Proposal"));
    // Command5 is the button that closes the panel without saving, and the value typed just before
    // it is not learned.
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("Command5")), Qt::LeftButton);
    QVERIFY(!editor->isVisible());
    QCOMPARE(ListFile::read(statusFile), (QStringList{"Lead", "Negotiation", "Won"}));
}

// A save that fails leaves the panel open with everything typed and shows the reason. The test is
// skipped where the file cannot be made unwritable.
void TestEditorWindow::failedSaveKeepsEverything()
{
    const QString path = QDir(m_data->path()).filePath(OpportunityFile::fileName());
    if (!Fixtures::makeUnwritable(path, true))
        QSKIP("cannot make a file unwritable here");
    // The guard makes the file writable again on every way out of the test, including the early
    // return of a failed QCOMPARE.
    auto restore = qScopeGuard([&] { Fixtures::makeUnwritable(path, false); });
    auto app = startOn();
    EditorPanel *editor = app->report->editor();
    app->report->OpenEditorNew();
    editor->dateField()->setEditText(QStringLiteral("3/20/2026"));
    editor->itemCode()->setEditText(QStringLiteral("Kite"));
    editor->comment()->setText(QStringLiteral("typed with care"));
    editor->SaveOpportunity();
    QVERIFY2(app->prompts.messages.last().startsWith(QStringLiteral("The opportunity could not be saved: ")),
             qPrintable(app->prompts.messages.last()));
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->comment()->text(), QStringLiteral("typed with care"));
    QCOMPARE(editor->itemCode()->currentText(), QStringLiteral("Kite"));
}

void TestEditorWindow::vanishedRecordDoesNotOpen()
{
    auto app = startOn();
    Report *report = app->report.get();
    clickRow(report, 1);
    // The record key is the part of the RecordRef cell before the first pipe.
    const QString key = report->grid()->cellText(1, GridModel::RecordRef).section(u'|', 0, 0);
    {
        OpportunityFile other; // another program deletes it meanwhile
        QCOMPARE(other.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
        QCOMPARE(other.remove(key), int(Vmx::Ok));
    }
    // The record was removed after it was listed, so Edit opens nothing, says so in one message,
    // and lists again.
    report->OpenEditorEdit();
    QVERIFY(!report->editor()->isVisible());
    QCOMPARE(app->prompts.messages.size(), 1);
    QCOMPARE(column(report->grid(), GridModel::Item).size(), 2); // the list shows what is left
}

void TestEditorWindow::editChangedOrDeletedMeanwhile_data()
{
    // An `answer` of -2 is none of the buttons: it is used only in the row where no question is
    // expected.
    QTest::addColumn<QString>("theirs");  // what the other window did: "status", "item" or "delete"
    QTest::addColumn<int>("answer");      // to the question asked: a button, or for a field 1 mine, 0 theirs, -1 back
    QTest::addColumn<QString>("stored");  // item and status in the file afterwards, empty when gone
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<QString>("shown");   // the item in the editor when it stays open
    QTest::addColumn<int>("count");
    // The other window changed the status and this one changed the item, so the two are merged
    // without a question.
    QTest::newRow("other field: merged") << "status" << -2 << "Mine|Won" << false << "" << 5;
    QTest::newRow("same field, keep mine") << "item" << 1 << "Mine|" << false << "" << 5;
    QTest::newRow("same field, keep theirs") << "item" << 0 << "Theirs|" << false << "" << 5;
    // Going back leaves the editor open on "Mine" and stores nothing, so the file keeps the other
    // window's "Theirs".
    QTest::newRow("same field, go back") << "item" << -1 << "Theirs|" << true << "Mine" << 5;
    // After a delete, button 0 saves what was typed under a new key: 4 left plus 1 new makes 5.
    QTest::newRow("deleted, save as new") << "delete" << 0 << "" << false << "" << 5;
    // Going back after a delete saves nothing, so only the 4 records left remain.
    QTest::newRow("deleted, go back") << "delete" << 1 << "" << true << "Mine" << 4;
}

// Another window saves or deletes the opportunity while this one edits it:
// changes to different fields both stay; only a field both changed is asked.
void TestEditorWindow::editChangedOrDeletedMeanwhile()
{
    QFETCH(QString, theirs);
    QFETCH(int, answer);
    QFETCH(QString, stored);
    QFETCH(bool, stillOpen);
    QFETCH(QString, shown);
    QFETCH(int, count);
    auto app = startOn();
    Report *report = app->report.get();
    EditorPanel *editor = report->editor();
    clickRow(report, 1);
    // The key comes from the RecordRef cell, so the other window below changes the very record
    // being edited.
    const QString key = report->grid()->cellText(1, GridModel::RecordRef).section(u'|', 0, 0);
    report->OpenEditorEdit();
    QVERIFY(editor->isVisible());
    // Kept so that the rows with no stored status can check that the status was left as read.
    const QString statusBefore = editor->status()->currentText();
    editor->itemCode()->setEditText(QStringLiteral("Mine"));
    editor->comment()->setText(QStringLiteral("typed here"));
    {
        // A second OpportunityFile opened on the same file acts as the other window, reading and
        // writing between the open and the save.
        OpportunityFile other;
        QCOMPARE(other.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
        if (theirs == u"delete") {
            QCOMPARE(other.remove(key), int(Vmx::Ok));
        } else {
            OpportunityRecord record;
            QVERIFY(other.read(key, record));
            if (theirs == u"item")
                record.itemSold = QStringLiteral("Theirs");
            else
                record.salesStatus = QStringLiteral("Won");
            QCOMPARE(other.put(key, record), int(Vmx::Ok));
        }
    }
    // `choice` answers a button question; fieldAnswer is set only for answers 0 and 1, as a single
    // true for "mine" or false for "theirs".
    app->prompts.choice = answer;
    if (answer >= 0)
        app->prompts.fieldAnswer = QList<bool>{answer == 1};
    save(report);
    if (theirs == u"delete") {
        QCOMPARE(app->prompts.choices.size(), 1);
        QVERIFY(app->prompts.messages.last().contains(u"deleted"));
    } else if (theirs == u"item") {
        // One field asked about, with the three values.
        QCOMPARE(app->prompts.fieldQuestions.size(), 1);
        const QList<FieldConflict> asked = app->prompts.fieldQuestions.first();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].field, QStringLiteral("Item Being Sold"));
        QCOMPARE(asked[0].theirs, QStringLiteral("Theirs"));
        QCOMPARE(asked[0].mine, QStringLiteral("Mine"));
        // `was` is the value as first read: neither empty nor the "Mine" typed here.
        QVERIFY(!asked[0].was.isEmpty() && asked[0].was != u"Mine");
        QVERIFY2(!asked[0].theirsBy.isEmpty(), "who changed it and when");
    } else {
        QVERIFY(app->prompts.fieldQuestions.isEmpty());
        QVERIFY(app->prompts.choices.isEmpty());
    }
    QCOMPARE(editor->isVisible(), stillOpen);
    if (stillOpen) {
        QCOMPARE(editor->itemCode()->currentText(), shown);
        QCOMPARE(editor->comment()->text(), QStringLiteral("typed here"));
    }
    if (answer == 0 && theirs == u"item") // what was typed and not kept is at hand
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("Item Being Sold: Mine")));
    const auto all = records();
    QCOMPARE(all.size(), count);
    QStringList items;
    OpportunityRecord after;
    for (const auto &[k, r] : all) {
        items << r.itemSold;
        if (k == key)
            after = r;
    }
    // When the record is gone, nothing in the scan matches the key, so `after` stays default-built
    // and its item is empty.
    if (stored.isEmpty()) {
        QVERIFY(after.itemSold.isEmpty());
    } else {
        QCOMPARE(after.itemSold, stored.section(u'|', 0, 0));
        const QString status = stored.section(u'|', 1);
        // An empty status part in `stored` means the status must be the one read before editing.
        QCOMPARE(after.salesStatus, status.isEmpty() ? statusBefore : status);
        // What was typed in a field nobody else changed is saved too.
        if (!stillOpen)
            QCOMPARE(after.commentText, QStringLiteral("typed here"));
    }
    // Saved as new: under a key of its own, with what was typed.
    if (theirs == u"delete" && answer == 0)
        QVERIFY(items.contains(QStringLiteral("Mine")));
    // A merged save is recorded as one.
    if (!stillOpen && theirs != u"delete") {
        OpportunityFile file;
        QCOMPARE(file.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
        QList<HistoryEntry> history;
        QCOMPARE(file.history(key, history), int(Vmx::Ok));
        // The newest history entry comes first; value(0) gives a default entry if the history is
        // empty, and that would fail the compare.
        QCOMPARE(history.value(0).kind, ChangeKind::Merge());
    }
}

void TestEditorWindow::endedWithUnsavedTypingKeepsADraft_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<bool>("reopen");
    QTest::newRow("new, reopened") << true << true;
    QTest::newRow("new, declined") << true << false;
    QTest::newRow("edit, reopened") << false << true;
    QTest::newRow("edit, declined") << false << false;
}

// A logout while the editor holds typing: the next start offers it back,
// and nothing reaches the file until the user saves.
void TestEditorWindow::endedWithUnsavedTypingKeepsADraft()
{
    QFETCH(bool, isNew);
    QFETCH(bool, reopen);
    {
        // What the draft keeps of the record as read must come back exactly.
        OpportunityFile file;
        QCOMPARE(file.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
        // Every record is rewritten with commas, quotes and an equals sign in its comment, so
        // whichever record is edited carries text the draft must store and give back exactly.
        for (const auto &[key, record] : records()) {
            OpportunityRecord r = record;
            r.commentText = QStringLiteral("first, second = \"third\"");
            QCOMPARE(file.put(key, r), int(Vmx::Ok));
        }
    }
    // The snapshot taken after this rewrite is what ending the session must leave unchanged.
    const auto before = records();
    QString key;
    {
        auto app = startOn();
        Report *report = app->report.get();
        if (isNew) {
            report->OpenEditorNew();
        } else {
            clickRow(report, 1);
            key = report->grid()->cellText(1, GridModel::RecordRef).section(u'|', 0, 0);
            report->OpenEditorEdit();
        }
        EditorPanel *editor = report->editor();
        QVERIFY(editor->isVisible());
        editor->dateField()->setEditText(QStringLiteral("3/20/2026"));
        editor->itemCode()->setEditText(QStringLiteral("Half typed"));
        editor->comment()->setText(QStringLiteral("not saved yet, with commas, \"quotes\" and = signs"));
        // Ending the session while the editor holds unsaved typing closes the window without
        // storing anything.
        report->endSession();
        QVERIFY(!report->isVisible());
    }
    QCOMPARE(records(), before);

    // `reopen` is passed as the answer to the question asked at start, accepting or declining the
    // draft.
    auto app = startOn(QStringLiteral("0000000001"), reopen);
    QCOMPARE(app->prompts.messages.size(), 1);
    QVERIFY(app->prompts.messages.first().contains(QStringLiteral("not saved")));
    EditorPanel *editor = app->report->editor();
    QCOMPARE(editor->isVisible(), reopen);
    if (reopen) {
        QCOMPARE(editor->editorIsNew(), isNew);
        // For a new entry `key` was never set, so an empty editRecordKey is expected.
        QCOMPARE(editor->editRecordKey(), key);
        QCOMPARE(editor->itemCode()->currentText(), QStringLiteral("Half typed"));
        QCOMPARE(editor->comment()->text(), QStringLiteral("not saved yet, with commas, \"quotes\" and = signs"));
        QCOMPARE(editor->dateField()->currentText(), QStringLiteral("3/20/2026"));
        save(app->report.get());
        QVERIFY(app->prompts.choices.isEmpty()); // checked against the record as read then
        QVERIFY(!editor->isVisible());
        QCOMPARE(records().size(), before.size() + (isNew ? 1 : 0));
        // The save changed the file: a new record for a new entry, or new values under the old key
        // for an edit.
        QVERIFY(records() != before);
    }
    app.reset();
    // Counted after the second run has ended, so nothing more was written on close; only an
    // accepted new entry added a record.
    QCOMPARE(records().size(), before.size() + (isNew && reopen ? 1 : 0));
    // Offered once.
    auto again = startOn();
    QVERIFY(again->prompts.messages.isEmpty());
}

// An opportunity whose customer key has no phone book entry opens with a blank customer rather
// than the name left from the last record, and save refuses it.
void TestEditorWindow::customerMissingFromTheBook()
{
    {
        OpportunityFile file;
        QCOMPARE(file.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
        // The record is put under key " 7" with customer 0000000077 before start, so the list can
        // show it.
        QCOMPARE(file.put(QStringLiteral(" 7"), Fixtures::opportunity(QStringLiteral("0000000077"), QStringLiteral("Misc"),
                                                                      QStringLiteral("Orphan"), DayNumber::fromDate(QDate(2026, 6, 1)))),
                 int(Vmx::Ok));
    }
    auto app = start(m_data->path() + QStringLiteral("|0000000001||"));
    Report *report = app->report.get();
    EditorPanel *editor = report->editor();
    // First an opportunity of a known customer, so that the panel held a name.
    clickRow(report, 1);
    report->OpenEditorEdit();
    QCOMPARE(editor->phoneList()->text(), QStringLiteral("Smith, John"));
    editor->CloseEditor();
    report->customerFrame()->customerCombo()->setEditText(QStringLiteral("~All~"));
    // The selector is set to "~All~" and the list rebuilt, so the record of the customer missing
    // from the book is listed.
    report->RefreshList();
    const int row = column(report->grid(), GridModel::Item).indexOf(QStringLiteral("Orphan")) + 1;
    clickRow(report, row);
    report->OpenEditorEdit();
    QVERIFY(editor->isVisible());
    // Blank, not "Smith, John": the name from the record opened before is not carried over.
    QCOMPARE(editor->phoneList()->text(), QString());
    editor->SaveOpportunity();
    QCOMPARE(app->prompts.messages.last(), QStringLiteral("Customer, Prospect must be supplied."));
}

void TestEditorWindow::newTransAutoOpensTheEditor()
{
    // The option is written before start, so the editor opens on a new entry as the window comes
    // up, and startingUp is false afterwards.
    QSettings(QStringLiteral("KALVEN"), QStringLiteral("Quorrin32"))
        .setValue(QStringLiteral("Main/New Trans Auto"), QStringLiteral("Yes"));
    auto app = startOn();
    QVERIFY(app->report->editor()->isVisible());
    QVERIFY(app->report->editor()->editorIsNew());
    QCOMPARE(app->report->editor()->phoneList()->text(), QStringLiteral("Smith, John"));
    QVERIFY(!app->session.startingUp);
}

void TestEditorWindow::deleteInAPickListField_data()
{
    // `field` is the object name of the PickListField, `file` is the list it keeps, and `entry` is
    // a value that is made sure to be in that list.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("entry");
    QTest::newRow("Item Being Sold") << "ItemCode" << "activit.dat" << "Training day";
    QTest::newRow("Sales Status") << "Status" << "status.dat" << "Lead";
    QTest::newRow("Unit Price") << "RateField" << "rates.dat" << "125.00";
}

// Delete erases a character where the caret is; only the entry shown whole
// and selected is forgotten, said so, and brought back by Ctrl+Z. Escape
// learns nothing.
void TestEditorWindow::deleteInAPickListField()
{
    QFETCH(QString, field);
    QFETCH(QString, file);
    QFETCH(QString, entry);
    const QString path = QDir(m_data->path()).filePath(file);
    // The entry is added if it is missing, sorted, and written before start, so the field loads a
    // list that holds it.
    QStringList before = ListFile::read(path);
    if (!before.contains(entry))
        before << entry;
    ListFile::sort(before);
    ListFile::write(path, before);
    auto app = startOn();
    Report *report = app->report.get();
    // Key clicks reach the field only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(report));
    EditorPanel *editor = report->editor();
    report->OpenEditorNew();
    auto *pick = editor->findChild<PickListField *>(field);
    QVERIFY(pick);

    // The caret at the start: one character goes, the list stays.
    pick->setFocus();
    pick->setEditText(entry);
    // Home puts the caret before the first character, so Delete removes one character: "Lead"
    // becomes "ead".
    QTest::keyClick(pick, Qt::Key_Home);
    QTest::keyClick(pick, Qt::Key_Delete);
    QCOMPARE(pick->currentText(), entry.mid(1));
    QCOMPARE(ListFile::read(path), before);
    // Escape throws the half-edited text away; the list learns nothing.
    QTest::keyClick(pick, Qt::Key_Escape);
    QVERIFY(!editor->isVisible());
    QCOMPARE(ListFile::read(path), before);

    // Chosen from the list (shown whole and selected, as Tab shows it):
    // Delete forgets it, and says so.
    report->OpenEditorNew();
    pick->setFocus();
    pick->setEditText(QString());
    QTest::keyClick(pick, Qt::Key_Down);
    QCOMPARE(pick->currentText(), entry);
    // The whole entry is selected, which is the condition under which Delete forgets it instead of
    // erasing a character.
    QCOMPARE(pick->lineEdit()->selectedText(), entry);
    QTest::keyClick(pick, Qt::Key_Delete);
    QStringList without = before;
    without.removeOne(entry);
    QCOMPARE(ListFile::read(path), without);
    // The field still shows the forgotten entry, and the status line names it.
    QCOMPARE(pick->currentText(), entry);
    QVERIFY2(report->listStatus()->text().contains(entry), qPrintable(report->listStatus()->text()));
    QVERIFY(report->listStatus()->text().contains(QStringLiteral("removed")));
    // Ctrl+Z in the field puts it back (and not the last deleted
    // opportunity), even after the list was read again as it dropped down.
    pick->showPopup();
    pick->hidePopup();
    QCOMPARE(pick->currentText(), entry);
    QTest::keyClick(pick, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ListFile::read(path), before);
    // The field's own entries are restored as well, not only the file.
    QCOMPARE(pick->entries(), before);
    QVERIFY(report->listStatus()->text().contains(QStringLiteral("back")));
    // Still 5 records: Ctrl+Z in the field undid no opportunity change.
    QCOMPARE(records().size(), 5);
}

void TestEditorWindow::droppedTypingCanBeReopened_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::addColumn<bool>("isNew");
    QTest::newRow("Escape, new") << true << true;
    QTest::newRow("Cancel, edit") << false << false;
}

// Escape and Cancel close without saving, but what was typed can be opened
// again from the Edit menu, in this run and the next, without a question at
// the start.
void TestEditorWindow::droppedTypingCanBeReopened()
{
    QFETCH(bool, byEscape);
    QFETCH(bool, isNew);
    const auto before = records();
    QString key;
    {
        auto app = startOn();
        Report *report = app->report.get();
        EditorPanel *editor = report->editor();
        // The action is looked up by object name. Both the Edit menu's aboutToShow and the action
        // are needed below.
        auto *reopen = report->findChild<QAction *>(QStringLiteral("mReopenEntry"));
        QVERIFY(reopen);
        auto *edit = report->findChild<QMenu *>(QStringLiteral("MEdit"));
        // aboutToShow is emitted by hand so that the menu updates its actions without being
        // opened; the action is disabled while nothing has been dropped.
        Q_EMIT edit->aboutToShow();
        QVERIFY(!reopen->isEnabled());
        if (isNew) {
            report->OpenEditorNew();
        } else {
            clickRow(report, 1);
            key = report->grid()->cellText(1, GridModel::RecordRef).section(u'|', 0, 0);
            report->OpenEditorEdit();
        }
        // Closing what was not changed keeps nothing.
        editor->CloseEditor();
        Q_EMIT edit->aboutToShow();
        QVERIFY(!reopen->isEnabled());
        // The panel is reopened the same way as before, new or on the same record.
        isNew ? report->OpenEditorNew() : report->OpenEditorEdit();
        editor->dateField()->setEditText(QStringLiteral("3/20/2026"));
        editor->itemCode()->setEditText(QStringLiteral("Kite"));
        editor->comment()->setFocus();
        editor->comment()->setText(QStringLiteral("typed, then dropped"));
        if (byEscape)
            QTest::keyClick(editor->comment(), Qt::Key_Escape);
        else
            QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("Command5")), Qt::LeftButton);
        QVERIFY(!editor->isVisible());
        QCOMPARE(records(), before);
        // The status line points to the Edit menu item that gives the typing back.
        QVERIFY(report->listStatus()->text().contains(QStringLiteral("Reopen Unsaved Entry")));
        Q_EMIT edit->aboutToShow();
        QVERIFY(reopen->isEnabled());
        reopen->trigger();
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->comment()->text(), QStringLiteral("typed, then dropped"));
        QCOMPARE(editor->editorIsNew(), isNew);
        QCOMPARE(editor->editRecordKey(), key);
        // Dropped a second time, so the draft is still held when the next start begins.
        QTest::keyClick(editor->comment(), Qt::Key_Escape);
        QVERIFY(!editor->isVisible());
    }
    // The next start asks nothing; the Edit menu still has it.
    auto app = startOn();
    QVERIFY(app->prompts.messages.isEmpty());
    Report *report = app->report.get();
    QVERIFY(!report->editor()->isVisible());
    report->findChild<QAction *>(QStringLiteral("mReopenEntry"))->trigger();
    EditorPanel *editor = report->editor();
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->comment()->text(), QStringLiteral("typed, then dropped"));
    save(report);
    QVERIFY(!editor->isVisible());
    // Saving the reopened typing adds a record only for a new entry; an edit overwrites its own
    // key.
    QCOMPARE(records().size(), before.size() + (isNew ? 1 : 0));
    bool saved = false;
    for (const auto &[k, record] : records())
        saved = saved || record.commentText == u"typed, then dropped";
    QVERIFY(saved);
    // Saved, it is offered no more.
    auto *edit = report->findChild<QMenu *>(QStringLiteral("MEdit"));
    Q_EMIT edit->aboutToShow();
    // Once the typing is saved, the action is disabled again.
    QVERIFY(!report->findChild<QAction *>(QStringLiteral("mReopenEntry"))->isEnabled());
}

// Listing all prospects, New Opportunity chooses its customer in the editor,
// by keyboard, from the telephone book.
void TestEditorWindow::newForAllProspectsChoosesTheCustomer()
{
    auto app = startOn();
    Report *report = app->report.get();
    QVERIFY(QTest::qWaitForWindowActive(report));
    // Clicking All sets the selector to "~All~", and the customer is then chosen in the panel.
    report->customerFrame()->allClients()->click();
    QCOMPARE(report->customerFrame()->customerCombo()->currentText(), QStringLiteral("~All~"));
    report->OpenEditorNew();
    EditorPanel *editor = report->editor();
    QComboBox *choice = editor->customerChoice();
    QVERIFY(choice->isVisible());
    QVERIFY(!editor->phoneList()->isVisible());
    QVERIFY(choice->hasFocus());
    QCOMPARE(choice->accessibleName(), QStringLiteral("Customer, Prospect"));
    // Two choices: the two customers in the book that writeData makes, Smith and Jones.
    QCOMPARE(choice->count(), 2);
    editor->dateField()->setEditText(QStringLiteral("3/20/2026"));
    editor->itemCode()->setEditText(QStringLiteral("Kite"));

    // None chosen: refused, and the focus is where it can be chosen.
    save(report);
    QCOMPARE(app->prompts.messages.size(), 1);
    QCOMPARE(app->prompts.messages.last(), QStringLiteral("Customer, Prospect must be supplied."));
    // After the refusal, focus is back in the choice, where the customer can be picked.
    QVERIFY(choice->hasFocus());
    QCOMPARE(records().size(), 5);

    // A name typed in part completes to the entry.
    QTest::keyClicks(choice, QStringLiteral("Jo"));
    // Typing "Jo" completes to "Jones, Ann", whose key 0000000002 is the one stored.
    QCOMPARE(choice->currentText(), QStringLiteral("Jones, Ann"));
    save(report);
    QVERIFY(!editor->isVisible());
    bool found = false;
    for (const auto &[key, record] : records()) {
        if (record.itemSold == u"Kite") {
            found = true;
            QCOMPARE(record.customerKey, QStringLiteral("0000000002"));
        }
    }
    QVERIFY(found);
    // The selector stays on "~All~" after the save, and the list, still showing all prospects,
    // includes the new record.
    QCOMPARE(report->customerFrame()->customerCombo()->currentText(), QStringLiteral("~All~"));
    QVERIFY(column(report->grid(), GridModel::Item).contains(QStringLiteral("Kite")));

    // With a customer chosen in the selector, the field is fixed as before.
    QComboBox *selector = report->customerFrame()->customerCombo();
    selector->setFocus();
    // Focus is set first because the selector fills itself on focus, as
    // typedCustomerThatNamesNoEntry also relies on.
    selector->setCurrentIndex(selector->findText(QStringLiteral("Smith, John")));
    report->OpenEditorNew();
    QVERIFY(!choice->isVisible());
    QCOMPARE(editor->phoneList()->text(), QStringLiteral("Smith, John"));
}

// The Edit menu is locked while the editor is open, and so is its Ctrl+Z:
// it reaches the field instead of undoing a delete under the panel.
void TestEditorWindow::undoDeleteIsLockedWithItsMenu()
{
    auto app = startOn();
    Report *report = app->report.get();
    QVERIFY(QTest::qWaitForWindowActive(report));
    clickRow(report, 1);
    // DeleteSelected removes the clicked record, leaving 4, and enables Undo Delete.
    report->DeleteSelected();
    QCOMPARE(records().size(), 4);
    auto *undo = report->findChild<QAction *>(QStringLiteral("mUndoDelete"));
    QVERIFY(undo->isEnabled());

    report->OpenEditorNew();
    EditorPanel *editor = report->editor();
    QVERIFY(!undo->isEnabled());
    auto *saveButton = editor->findChild<QPushButton *>(QStringLiteral("Command4"));
    saveButton->setFocus();
    // Ctrl+Z on the Save button and in the comment field must not reach the disabled Undo Delete;
    // the count of 4 shows it did not.
    QTest::keyClick(saveButton, Qt::Key_Z, Qt::ControlModifier);
    editor->comment()->setFocus();
    QTest::keyClicks(editor->comment(), QStringLiteral("ab"));
    // Here Ctrl+Z acts on the "ab" just typed in the field.
    QTest::keyClick(editor->comment(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(records().size(), 4);
    QVERIFY(editor->isVisible());

    // The comment is emptied before closing, so the panel closes holding no typing.
    editor->comment()->clear();
    editor->CloseEditor();
    QVERIFY(undo->isEnabled());
    report->gridView()->setFocus();
    // With the panel closed, Ctrl+Z in the grid undoes the delete, bringing the count back to 5,
    // and Undo Delete is disabled again.
    QTest::keyClick(report->gridView(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(records().size(), 5);
    QVERIFY(!undo->isEnabled());
}

// The buttons have access keys of their own, apart from the menus'; the
// hints say only what is true.
void TestEditorWindow::accessKeysAndTrueHints()
{
    auto app = startOn();
    Report *report = app->report.get();
    EditorPanel *editor = report->editor();
    // The access key is the character after the first '&', upper-cased: "&New" gives 'N'. A text
    // with no '&', or with '&' as its last character, gives a null QChar, which the checks below
    // refuse.
    auto mnemonic = [](const QString &text) {
        const qsizetype at = text.indexOf(u'&');
        return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toUpper() : QChar();
    };
    // The menus' keys are collected first, so that no button may reuse one of them and no two
    // buttons may share one.
    QSet<QChar> taken;
    const QList<QAction *> menus = report->menuBar()->actions();
    for (const QAction *menu : menus)
        taken.insert(mnemonic(menu->text()));
    // Command1 to Command3 are looked up in the bottom frame, Command4, Command5 and HistoryButton
    // in the editor; each must have a key that is not already taken.
    for (const char *name : {"Command1", "Command2", "Command3"}) {
        auto *button = report->bottomFrame()->findChild<QPushButton *>(QLatin1String(name));
        const QChar key = mnemonic(button->text());
        QVERIFY2(!key.isNull() && !taken.contains(key), name);
        taken.insert(key);
    }
    for (const char *name : {"Command4", "Command5", "HistoryButton"}) {
        auto *button = editor->findChild<QPushButton *>(QLatin1String(name));
        const QChar key = mnemonic(button->text());
        QVERIFY2(!key.isNull() && !taken.contains(key), name);
        taken.insert(key);
    }
    // Alt+N opens the editor, Alt+L closes it.
    QVERIFY(QTest::qWaitForWindowActive(report));
    report->gridView()->setFocus();
    QTest::keyClick(report, Qt::Key_N, Qt::AltModifier);
    // QTRY_VERIFY retries until the condition holds or its timeout passes, so the shortcut has
    // time to be handled.
    QTRY_VERIFY(editor->isVisible());
    QTest::keyClick(editor, Qt::Key_L, Qt::AltModifier);
    QTRY_VERIFY(!editor->isVisible());

    QVERIFY(editor->projectId()->toolTip().isEmpty());
    // The three pick-list fields must mention Delete in their hints and must not mention SAVE.
    for (QWidget *field : std::initializer_list<QWidget *>{editor->status(), editor->itemCode(), editor->rateField()}) {
        QVERIFY2(!field->toolTip().contains(QStringLiteral("SAVE")), qPrintable(field->toolTip()));
        QVERIFY2(field->toolTip().contains(QStringLiteral("Delete")), qPrintable(field->toolTip()));
    }
}

QTEST_MAIN(TestEditorWindow)
void TestEditorWindow::keysStayInThePanel()
{
    // Keys pressed inside the open editor stay there: Delete on a button deletes no record, arrow
    // keys in Quantity do not move the grid's current row, and Tab and Shift+Tab walk the fields
    // in a fixed order within the panel.
    auto app = startOn();
    Report *report = app->report.get();
    QVERIFY(QTest::qWaitForWindowActive(report));
    EditorPanel *editor = report->editor();
    clickRow(report, 2);
    report->OpenEditorEdit();
    QVERIFY(editor->isVisible());
    // The grid's current row is kept, so a key that reached the grid would show up as a change in
    // it.
    const int currentRow = report->grid()->currentRow();

    // Delete on a button and arrows in a field never reach the grid below.
    auto *saveButton = editor->findChild<QPushButton *>(QStringLiteral("Command4"));
    auto *cancelButton = editor->findChild<QPushButton *>(QStringLiteral("Command5"));
    saveButton->setFocus();
    QTest::keyClick(saveButton, Qt::Key_Delete);
    QTest::keyClick(cancelButton, Qt::Key_Delete);
    // No message and still 5 records: Delete reached no record behind the panel.
    QVERIFY(app->prompts.messages.isEmpty());
    QCOMPARE(records().size(), 5);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown})
        QTest::keyClick(editor->qty(), key);
    QCOMPARE(report->grid()->currentRow(), currentRow);

    // Tab and Shift+Tab go through the fields in their order and stay in the panel.
    const QList<QWidget *> order{editor->projectId(), editor->status(), editor->itemCode(), editor->qty(),
                                 editor->rateField(), editor->dollarField(), editor->dateField(),
                                 editor->comment(), editor->historyButton(), saveButton, cancelButton,
                                 editor->phoneList()};
    editor->projectId()->setFocus();
    // Each Tab is sent to whichever widget has focus at that moment, so a field that consumed the
    // Tab would leave focus where it was and fail the check.
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(order[i]->hasFocus(), qPrintable(order[i]->objectName()));
    }
    // The forward pass ended on the last field, so the backward pass starts from the one before it
    // and ends on Project.
    for (int i = order.size() - 2; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY2(order[i]->hasFocus(), qPrintable(order[i]->objectName()));
    }
    // Typing after the last Shift+Tab lands in Project, proving focus ended there.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("P7"));
    QCOMPARE(editor->projectId()->currentText(), QStringLiteral("P7"));
}

// Text in the selector that names no customer is not used: opening New shows the customer the save
// will use, the selector is set back to that name, and the record is stored under its key.
void TestEditorWindow::typedCustomerThatNamesNoEntry()
{
    auto app = startOn();
    Report *report = app->report.get();
    QComboBox *selector = report->customerFrame()->customerCombo();
    // Setting focus fills the selector, so it holds entries before its text is overwritten.
    selector->setFocus(); // fills the selector
    selector->setEditText(QStringLiteral("Nobody Like This"));
    report->OpenEditorNew();
    EditorPanel *editor = report->editor();
    // The field shows the customer the save will use, and so does the selector.
    QCOMPARE(editor->phoneList()->text(), QStringLiteral("Smith, John"));
    QCOMPARE(selector->currentText(), QStringLiteral("Smith, John"));
    editor->dateField()->setEditText(QStringLiteral("3/1/2026"));
    editor->itemCode()->setEditText(QStringLiteral("Rope"));
    save(report);
    bool found = false;
    for (const auto &[key, record] : records()) {
        if (record.itemSold == u"Rope") {
            found = true;
            QCOMPARE(record.customerKey, QStringLiteral("0000000001"));
        }
    }
    QVERIFY(found);
}

void TestEditorWindow::pricesTypedInTheLocale_data()
{
    // Unit Price is read in the default locale. `shown` is the field's text after typing, with
    // letters dropped, and `units` is the stored price in ten-thousandths of a dollar, so 12.50 is
    // 125000, or -1 when save refuses the price.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // in Unit Price after typing
    QTest::addColumn<qint64>("units");  // stored; -1: refused as no price
    const qint64 refused = -1;
    QTest::newRow("en_US") << "en_US" << "12.50" << "12.50" << qint64(125000);
    QTest::newRow("en_US grouped") << "en_US" << "1,234.50" << "1,234.50" << qint64(12345000);
    // In en_US the comma only groups digits, so "12,50" is refused.
    QTest::newRow("en_US comma as decimal point") << "en_US" << "12,50" << "12,50" << refused;
    QTest::newRow("de_DE grouped") << "de_DE" << "1.234,50" << "1.234,50" << qint64(12345000);
    QTest::newRow("de_DE plain") << "de_DE" << "1234,50" << "1234,50" << qint64(12345000);
    QTest::newRow("de_DE comma") << "de_DE" << "12,50" << "12,50" << qint64(125000);
    // In de_DE a period followed by two digits is read as the decimal point: 12.50 gives 125000.
    QTest::newRow("de_DE lone period") << "de_DE" << "12.50" << "12.50" << qint64(125000);
    // With three digits after it, the period groups: "1.234" is 1234, or 12340000.
    QTest::newRow("de_DE period groups three digits") << "de_DE" << "1.234" << "1.234" << qint64(12340000);
    // The letters are dropped as they are typed, leaving "1.234,50", which is 12345000.
    QTest::newRow("de_DE letters refused") << "de_DE" << "1x.2a34,5b0" << "1.234,50" << qint64(12345000);
    QTest::newRow("fr_FR") << "fr_FR" << "12,50" << "12,50" << qint64(125000);
    QTest::newRow("fr_FR grouped with a blank") << "fr_FR" << "1 234,50" << "1 234,50" << qint64(12345000);
    QTest::newRow("fr_FR lone period") << "fr_FR" << "12.50" << "12.50" << qint64(125000);
    QTest::newRow("fr_FR letters refused") << "fr_FR" << "1x2,5a0" << "12,50" << qint64(125000);
    QTest::newRow("de_CH") << "de_CH" << "12.50" << "12.50" << qint64(125000);
    QTest::newRow("de_CH grouped with an apostrophe") << "de_CH" << "1'234.50" << "1'234.50" << qint64(12345000);
    // In de_CH the decimal point is the period, so a comma is refused just as in en_US.
    QTest::newRow("de_CH comma") << "de_CH" << "12,50" << "12,50" << refused;
}

void TestEditorWindow::pricesTypedInTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(qint64, units);
    // The default locale is changed for this row only; the guard restores en_US on any way out,
    // including a failed QCOMPARE.
    QLocale::setDefault(QLocale(locale));
    auto restore = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
    auto app = startOn();
    Report *report = app->report.get();
    EditorPanel *editor = report->editor();
    report->OpenEditorNew();
    // The date is written in the short format of the current locale, so it is valid whatever the
    // row's locale is.
    editor->dateField()->setEditText(DateFormats::shortDate(QDate(2026, 3, 1)));
    editor->itemCode()->setEditText(QStringLiteral("Paint"));
    QTest::keyClicks(editor->qty(), QStringLiteral("30"));
    editor->rateField()->setFocus();
    QTest::keyClicks(editor->rateField(), typed);
    QCOMPARE(editor->rateField()->currentText(), shown);
    editor->comment()->setFocus(); // leaving the price recalculates the amount
    save(report);
    if (units == -1) {
        // A refused price gives this one message and no record for "Paint".
        QCOMPARE(app->prompts.messages, QStringList{QStringLiteral("Not a valid Unit Price.")});
        for (const auto &[key, record] : records())
            QVERIFY(record.itemSold != u"Paint");
        return;
    }
    // The panel is either closed or, if it stayed open, it is open on a new entry; on failure the
    // messages are printed.
    QVERIFY2(!editor->isVisible() || editor->editorIsNew(), qPrintable(app->prompts.messages.join(u'\n')));
    bool found = false;
    for (const auto &[key, record] : records()) {
        if (record.itemSold == u"Paint") {
            found = true;
            QCOMPARE(record.unitPrice, units);
            // The amount is the price times the quantity of 30 typed above, e.g. 125000 × 30 =
            // 3750000.
            QCOMPARE(record.itemAmount, units * 30);
        }
    }
    QVERIFY(found);
}

// Large values neither move nor cut off the middle fields. A price of 24999900 shows as $2,499.99,
// and the geometry of each middle field in an edit must equal its geometry on a new entry. The
// money and date fields must be wider than "$9,999,999.99" and "10/28/2026".
void TestEditorWindow::fieldsFitAndKeepTheirPlace()
{
    {
        OpportunityFile file;
        QCOMPARE(file.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
        OpportunityRecord r = Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("Expansion"),
                                                    QStringLiteral("Hardware bundle"), DayNumber::fromDate(QDate(Year, 10, 28)),
                                                    24999900, 99999900);
        r.salesStatus = QStringLiteral("Negotiation");
        // The record is put under key " 1", and the test expects the grid's first row to show it
        // when opened below.
        QCOMPARE(file.put(QStringLiteral(" 1"), r), int(Vmx::Ok));
    }
    auto app = startOn();
    Report *report = app->report.get();
    EditorPanel *editor = report->editor();
    report->OpenEditorNew();
    // Pending events are processed so that the layout has settled before the geometry is read.
    QCoreApplication::processEvents();
    const QList<QWidget *> middle{editor->status(), editor->itemCode(), editor->qty(), editor->rateField(),
                                  editor->dollarField()};
    QList<QRect> places;
    for (QWidget *field : middle)
        places << field->geometry();
    editor->CloseEditor();
    clickRow(report, 1);
    report->OpenEditorEdit();
    QCoreApplication::processEvents();
    QCOMPARE(editor->rateField()->currentText(), QStringLiteral("$2,499.99"));
    for (int i = 0; i < middle.size(); ++i)
        QCOMPARE(middle[i]->geometry(), places[i]);
    const QFontMetrics metrics(editor->font());
    // The width of the line edit is measured, not of the whole combo, because that is where the
    // text has to fit.
    QVERIFY(editor->rateField()->lineEdit()->width() > metrics.horizontalAdvance(QStringLiteral("$9,999,999.99")));
    QVERIFY(editor->dollarField()->width() > metrics.horizontalAdvance(QStringLiteral("$9,999,999.99")));
    QVERIFY(editor->dateField()->lineEdit()->width() > metrics.horizontalAdvance(QStringLiteral("10/28/2026")));
}

#include "tst_editorwindow.moc"
