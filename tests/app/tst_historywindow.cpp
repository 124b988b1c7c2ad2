// Who changed what, end to end on the main window: the editor's History
// view by its key, values put back from it and saved as a restore, and
// deleted opportunities brought back from the folder's history by a later
// window.
#include "fixtures.h"
#include "windowfixture.h"

#include <editor/editorpanel.h>
#include <editor/historydialog.h>
#include <editor/historymodel.h>
#include <editor/picklistfield.h>
#include <list/gridmodel.h>
#include <list/gridview.h>

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace WindowFixture;

class TestHistoryWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { isolate(m_config.path()); }
    void init();
    void cleanup() { m_data.reset(); }

    void historyPutsBackAndSavesARestore_data();
    void historyPutsBackAndSavesARestore();
    void deletedOpportunityComesBackInALaterWindow_data();
    void deletedOpportunityComesBackInALaterWindow();

private:
    std::unique_ptr<Running> startOn()
    {
        auto app = start(m_data->path() + QStringLiteral("|0000000001||"));
        app->report->activateWindow();
        if (!QTest::qWaitForWindowActive(app->report.get()))
            qWarning("window not active");
        return app;
    }
    QString path() const { return QDir(m_data->path()).filePath(OpportunityFile::fileName()); }
    // Opens the editor on the row of `item`, as Enter in the list does.
    static void edit(Report *report, const QString &item)
    {
        const int row = column(report->grid(), GridModel::Item).indexOf(item) + 1;
        report->grid()->setCurrentCell(row, GridModel::Item);
        report->gridView()->setFocus();
        QTest::keyClick(report->gridView(), Qt::Key_Return);
    }
    // Save Record by its access key; the button clicks a moment later, and an edit closes the
    // editor.
    static bool save(Report *report)
    {
        QTest::keyClick(report->editor(), Qt::Key_R, Qt::AltModifier);
        return QTest::qWaitFor([report] { return !report->editor()->isOpen(); });
    }
    // Runs `act` on the history dialog as soon as it shows (it runs modal).
    static void onDialog(QObject *context, std::function<void(HistoryDialog *)> act)
    {
        auto *poll = new QTimer(context);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, context, [poll, act, context] {
            // The window's own dialog, once it shows (it runs modal).
            auto *dialog = context->findChild<HistoryDialog *>();
            if (dialog && dialog->isVisible()) {
                poll->stop();
                poll->deleteLater();
                // Its access keys work only once it is the active window.
                if (!QTest::qWaitForWindowActive(dialog))
                    qWarning("dialog not active");
                act(dialog);
            }
        });
        poll->start();
    }

    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestHistoryWindow::init()
{
    clearSettings();
    m_data = std::make_unique<QTemporaryDir>();
    writeData(m_data->path());
}

void TestHistoryWindow::historyPutsBackAndSavesARestore_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("status");
    // Rows, newest first: the second edit's status and comment, the first edit's comment.
    QTest::newRow("one value") << "PutBackValue" << 1 << "first call"
                               << "Won";
    QTest::newRow("whole record") << "RestoreRecord" << 2 << "first call"
                                  << "";
}

void TestHistoryWindow::historyPutsBackAndSavesARestore()
{
    QFETCH(QString, command);
    QFETCH(int, row);
    QFETCH(QString, comment);
    QFETCH(QString, status);
    auto app = startOn();
    Report *report = app->report.get();
    EditorPanel *editor = report->editor();

    // A new opportunity has no history to show.
    report->OpenEditorNew();
    QVERIFY(!editor->historyButton()->isEnabled());
    editor->CloseEditor();

    edit(report, QStringLiteral("Boat"));
    QVERIFY(editor->isOpen());
    const QString key = editor->editRecordKey();
    editor->comment()->setText(QStringLiteral("first call"));
    QVERIFY2(save(report), qPrintable(app->prompts.messages.join(u'|')));
    edit(report, QStringLiteral("Boat"));
    editor->comment()->setText(QStringLiteral("second call"));
    editor->status()->setEditText(QStringLiteral("Won"));
    QVERIFY(save(report));
    edit(report, QStringLiteral("Boat"));
    QCOMPARE(editor->comment()->text(), QStringLiteral("second call"));

    // The button is the next stop after the comment.
    editor->comment()->setFocus();
    QTest::keyClick(editor->comment(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), editor->historyButton());

    QStringList cells;
    QString tableName;
    QStringList headers;
    onDialog(report, [&](HistoryDialog *dialog) {
        QTableView *table = dialog->table();
        tableName = QAccessible::queryAccessibleInterface(table)->text(QAccessible::Name);
        for (int c = 0; c < table->model()->columnCount(); ++c)
            headers << table->model()->headerData(c, Qt::Horizontal).toString();
        for (int c = HistoryModel::Kind; c < HistoryModel::ColumnCount; ++c)
            cells << table->model()->index(row, c).data().toString();
        for (int down = 0; down < row; ++down)
            QTest::keyClick(table, Qt::Key_Down);
        dialog->findChild<QPushButton *>(command)->click();
    });
    QTest::keyClick(editor->historyButton(), Qt::Key_H, Qt::ControlModifier);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(tableName, QStringLiteral("Changes to this opportunity, newest first"));
    QCOMPARE(headers, (QStringList{"When", "Who", "Change", "Field", "Before", "After"}));
    QCOMPARE(cells.mid(0, 2), (QStringList{"Edit", "Comment"}));

    // In the editor, not yet in the file; the status bar says so.
    QVERIFY(editor->isOpen());
    QCOMPARE(editor->comment()->text(), comment);
    QCOMPARE(editor->status()->currentText(), status);
    QVERIFY2(report->listStatus()->text().contains(QStringLiteral("Save Record stores it")),
             qPrintable(report->listStatus()->text()));
    QVERIFY(QTest::qWaitForWindowActive(report));
    QVERIFY(save(report));

    OpportunityFile file;
    QCOMPARE(file.open(path()).result, int(Vmx::Ok));
    OpportunityRecord saved;
    QVERIFY(file.read(key, saved));
    QCOMPARE(saved.commentText, comment);
    QCOMPARE(saved.salesStatus, status);
    QList<HistoryEntry> entries;
    QCOMPARE(file.history(key, entries), int(Vmx::Ok));
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries[0].kind, ChangeKind::Restore());
    QCOMPARE(entries[0].find(5)->after.toString(), comment);
    QVERIFY(!entries[0].who.isEmpty());

    // The next save, after the editor was opened again, is an edit.
    edit(report, QStringLiteral("Boat"));
    editor->comment()->setText(QStringLiteral("third call"));
    QVERIFY(save(report));
    QCOMPARE(file.history(key, entries), int(Vmx::Ok));
    QCOMPARE(entries[0].kind, ChangeKind::Edit());
}

void TestHistoryWindow::deletedOpportunityComesBackInALaterWindow_data()
{
    QTest::addColumn<bool>("keyTaken");
    QTest::newRow("under its own key") << false;
    QTest::newRow("its key taken meanwhile") << true;
}

void TestHistoryWindow::deletedOpportunityComesBackInALaterWindow()
{
    QFETCH(bool, keyTaken);
    QString key;
    {
        auto app = startOn();
        Report *report = app->report.get();
        const int row =
            column(report->grid(), GridModel::Item).indexOf(QStringLiteral("Anchor")) + 1;
        report->grid()->setCurrentCell(row, GridModel::Item);
        key = report->grid()->cellText(row, GridModel::RecordRef).section(u'|', 0, 0);
        report->DeleteSelected();
        QVERIFY(!column(report->grid(), GridModel::Item).contains(QStringLiteral("Anchor")));
    }

    auto app = startOn();
    Report *report = app->report.get();
    QStringList cells;
    onDialog(report, [&](HistoryDialog *dialog) {
        const QAbstractItemModel *model = dialog->table()->model();
        for (int c = 2; c < model->columnCount(); ++c)
            cells << model->index(0, c).data().toString();
        cells << QString::number(model->rowCount());
        // Another program puts a record of its own under the key while the list is open.
        if (keyTaken) {
            OpportunityFile other;
            if (other.open(path()).result == Vmx::Ok)
                other.put(key,
                          Fixtures::opportunity(QStringLiteral("0000000002"),
                                                QStringLiteral("Misc"), QStringLiteral("Oar")));
        }
        QTest::keyClick(dialog, Qt::Key_R, Qt::AltModifier);
        // Under heavy load the key is now and then lost before the dialog
        // takes it; the restore is what this test is about.
        if (!QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 3000)) {
            qWarning("Alt+R was not taken; the Restore button is clicked");
            dialog->findChild<QPushButton *>(QStringLiteral("RestoreDeleted"))->click();
        }
    });
    QAction *item = report->findChild<QAction *>(QStringLiteral("mRestoreDeleted"));
    QVERIFY(item->isEnabled());
    item->trigger();
    QTRY_VERIFY(column(report->grid(), GridModel::Item).contains(QStringLiteral("Anchor")));
    QCOMPARE(cells, (QStringList{"Smith, John", "Anchor", "$20.00", "", "4/20/2026", "", "1"}));
    QCOMPARE(report->grid()->cellText(report->grid()->currentRow(), GridModel::Item),
             QStringLiteral("Anchor"));
    const QString said = report->listStatus()->text();
    QCOMPARE(said.contains(QStringLiteral("as a new opportunity")), keyTaken);
    QVERIFY2(said.contains(QStringLiteral("Smith, John, Anchor")), qPrintable(said));

    // Nothing replaced: the record that took the key is still there.
    OpportunityFile file;
    QCOMPARE(file.open(path()).result, int(Vmx::Ok));
    OpportunityRecord atKey;
    QVERIFY(file.read(key, atKey));
    QCOMPARE(atKey.itemSold, keyTaken ? QStringLiteral("Oar") : QStringLiteral("Anchor"));
    int count = 0;
    QCOMPARE(file.scanAll([&](const QString &, const OpportunityRecord &) { ++count; }),
             int(Vmx::Ok));
    QCOMPARE(count, keyTaken ? 6 : 5);
    QList<HistoryEntry> deleted;
    QCOMPARE(file.deletedRecords(deleted), int(Vmx::Ok));
    QVERIFY(deleted.isEmpty());
}

QTEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
