// The main window as a screen reader reads it through Qt's accessibility
// interfaces.
#include "windowfixture.h"

#include <editor/editorpanel.h>
#include <editor/picklistfield.h>
#include <calendar/datecombo.h>
#include <list/customerframe.h>
#include <list/filterframe.h>
#include <list/listfilter.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace WindowFixture;

class TestAccessibleTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { isolate(m_config.path()); }
    void init();
    void cleanup() { m_data.reset(); }

    void combosTellValueItemsAndCaption();

private:
    std::unique_ptr<Running> startOn() { return start(m_data->path() + QStringLiteral("|0000000001||")); }

    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestAccessibleTree::init()
{
    clearSettings();
    m_data = std::make_unique<QTemporaryDir>();
    writeData(m_data->path());
}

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
    for (const auto &[combo, caption] : combos) {
        if (combo == editor->projectId())
            report->OpenEditorNew();
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(combo);
        QVERIFY(box);
        QCOMPARE(box->role(), QAccessible::ComboBox);
        // Named by the text it shows, as a reader on Linux expects; an empty box by its caption.
        const QString shown = combo->isEditable() ? combo->lineEdit()->text() : combo->currentText();
        QCOMPARE(box->text(QAccessible::Value), shown);
        QCOMPARE(box->text(QAccessible::Name), shown.isEmpty() ? caption : shown);
        // The caption is the labelled-by relation of its label.
        QStringList labels;
        for (const auto &[label, relation] : box->relations(QAccessible::Label))
            labels.append(label->text(QAccessible::Name));
        QVERIFY2(labels.contains(caption), qPrintable(caption + QStringLiteral(": ") + labels.join(u',')));
        // The items, as a list.
        QAccessibleInterface *list = box->child(0);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), combo->count());
        if (combo->count() > 0)
            QCOMPARE(list->child(combo->count() - 1)->text(QAccessible::Name), combo->itemText(combo->count() - 1));
        if (combo->isEditable())
            QCOMPARE(box->child(1)->object(), combo->lineEdit());
        // The focus, asked for by the reader.
        QAccessibleActionInterface *actions = box->actionInterface();
        QVERIFY(actions);
        QVERIFY2(actions->actionNames().contains(QAccessibleActionInterface::setFocusAction()), qPrintable(caption));
        actions->doAction(QAccessibleActionInterface::setFocusAction());
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus == combo || (combo->isEditable() && focus == combo->lineEdit()), qPrintable(caption));
    }
}

QTEST_MAIN(TestAccessibleTree)
#include "tst_accessibletree.moc"
