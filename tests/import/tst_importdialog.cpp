/*
 * Drives ImportDialog against a real data folder. It writes a one-customer phone book and a
 * tab-separated deals file, then opens the file in the dialog. It checks what the dialog detects
 * and counts, remaps the Code column, runs the import and reads the written opportunities back. A
 * second dialog on the same folder and file shows that the mapping chosen for these column
 * captions comes back. That relies on the QSettings store named in initTestCase.
 */
#include <fixtures.h>

#include <import/importdialog.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// The dialog over the import core: what it finds and shows, the mapping it
// remembers for the same columns, and the import it runs.
class TestImportDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        // A fixed US English locale keeps the dates and numbers the dialog parses and shows the
        // same on every machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The organization name must be set before QSettings() is built, so that the clear below
        // empties this test's own store. The first dialog then starts from the default mapping,
        // not from one remembered by an earlier run.
        QCoreApplication::setOrganizationName(QStringLiteral("QuillmarkTest"));
        QSettings().clear();
    }

    void previewMappingAndImport()
    {
        const QString data = m_dir.filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        // The only customer has the company Acme, so the CSV row for Acme can be matched and the
        // row for Nobody cannot. That gives one new record and one error.
        Fixtures::writePhoneBook(data,
                                 {{QStringLiteral("0000000001"), QStringLiteral("Smith"),
                                   QStringLiteral("Acme"), QString(), QStringLiteral("John")}});
        const QString csv = m_dir.filePath(QStringLiteral("deals.csv"));
        Fixtures::writeAll(
            csv, "Company\tDeal Title\tClose "
                 "Date\tCode\nAcme\tGear\t2030-04-03\tA1\nNobody\tBolt\t2030-04-04\tB2\n");

        {
            ImportDialog dialog(data);
            dialog.openFile(csv);
            // Both the encoding and the tab delimiter come from the file's content, with nothing
            // chosen by hand.
            QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("ImportFound"))->text(),
                     QStringLiteral("UTF-8, tab"));
            QCOMPARE(
                dialog.findChild<QComboBox *>(QStringLiteral("ImportDelimiter"))->currentText(),
                QStringLiteral("Tab"));
            // Only the start of the label is compared, so the label may carry more text after the
            // four counts.
            QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("ImportCounts"))
                        ->text()
                        .startsWith(u"New: 1   Updated: 0   Unchanged: 0   Errors: 1"));
            QCOMPARE(dialog.findChild<QListWidget *>(QStringLiteral("ImportErrors"))->count(), 1);
            // With one row new and one in error, the preview shows a single row.
            QCOMPARE(dialog.findChild<QTableWidget *>(QStringLiteral("ImportPreview"))->rowCount(),
                     1);
            auto *mapping = dialog.findChild<QTableWidget *>(QStringLiteral("ImportMapping"));
            // Row 3 of the mapping table stands for the fourth CSV column, Code, and column 1 of
            // that row holds its field combo box.
            auto *code = static_cast<QComboBox *>(mapping->cellWidget(3, 1));
            QCOMPARE(code->currentIndex(), int(ImportField::Skip));
            QCOMPARE(code->accessibleName(), QStringLiteral("Field for the column Code"));
            // Code maps to Comment so that the valid row's "A1" lands in the record's comment.
            // With "valid only" checked, the row in error is left out and the import still runs.
            code->setCurrentIndex(int(ImportField::Comment));
            dialog.findChild<QCheckBox *>(QStringLiteral("ImportValidOnly"))->setChecked(true);
            dialog.runImport();
            // The outcome repeats the preview's counts: one new and one error.
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.outcome().counts, (ImportCounts{1, 0, 0, 1}));
        }
        // The dialog's scope has ended, so a separate handle reads back what the import wrote.
        OpportunityFile file;
        QCOMPARE(file.openForReading(QDir(data).filePath(OpportunityFile::fileName())),
                 int(Vmx::Ok));
        QStringList comments;
        file.scanAll([&comments](const QString &, const OpportunityRecord &r) {
            comments << r.commentText;
        });
        // Only the Acme row was written, and its Code value became the comment.
        QCOMPARE(comments, QStringList{QStringLiteral("A1")});

        // The same columns next time: the mapping chosen then.
        ImportDialog again(data);
        // The same file gives the same column captions, which is what the remembered mapping is
        // looked up by.
        again.openFile(csv);
        auto *mapping = again.findChild<QTableWidget *>(QStringLiteral("ImportMapping"));
        QCOMPARE(static_cast<QComboBox *>(mapping->cellWidget(3, 1))->currentIndex(),
                 int(ImportField::Comment));
    }
};

QTEST_MAIN(TestImportDialog)
#include "tst_importdialog.moc"
