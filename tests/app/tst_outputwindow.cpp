// The output commands from the main window: Print (menu and button), the
// Lotus worksheet and the export to a spreadsheet program, with the prompts
// answered by the test.
#include "fixtures.h"
#include "windowfixture.h"

#include <common/daynumber.h>
#include <list/gridmodel.h>
#include <list/gridview.h>
#include <output/csvfile.h>
#include <output/reportpainter.h>
#include <output/sheetbook.h>
#include <output/worksheetfile.h>

#include <app/reportpreview.h>

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QSpinBox>
#include <QToolButton>
#include <QApplication>
#include <QLabel>
#include <QPdfWriter>
#include <QProgressDialog>
#include <QPrinter>
#include <QTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace WindowFixture;

namespace {

// Stands in for the spreadsheet program without starting one. findProgram answers with the flag it
// was built with, every other step succeeds and does nothing, and each poke adds one to a counter
// the test owns. The counter must outlive the link.
struct CountingLink : SpreadsheetLink {
    int *pokes;
    bool program;
    CountingLink(int *count, bool hasProgram) : pokes(count), program(hasProgram) {}
    bool findProgram() override { return program; }
    bool launch() override { return true; }
    void setTopic(const QString &) override {}
    void open() override {}
    void setItem(const QString &) override {}
    void poke(const QString &) override { ++*pokes; }
    void execute(const QString &) override {}
    bool close(QString &) override { return true; }
};

// More opportunities for John Smith, enough for several printed pages.
void addOpportunities(const QString &dataDir, int count)
{
    // Opened straight on the data folder's record file, before any window starts, so the window
    // started afterwards lists these records among the rest.
    OpportunityFile file;
    QCOMPARE(file.open(QDir(dataDir).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
    for (int i = 0; i < count; ++i) {
        // Keys are a space, a 1 and the index padded to five digits, so they stay distinct for up
        // to 100000 records. For example, index 7 gives " 100007" with item "Item 7".
        QCOMPARE(file.put(QStringLiteral(" 1%1").arg(i, 5, 10, QLatin1Char('0')),
                          Fixtures::opportunity(QStringLiteral("0000000001"), QStringLiteral("Misc"),
                                                QStringLiteral("Item %1").arg(i),
                                                DayNumber::fromDate(QDate(Year, 3, 2)), 0, 10000 + i)),
                 int(Vmx::Ok));
    }
}

// Presses Cancel in the progress window once it tells of page `page`.
void cancelAtPage(QWidget *window, int page)
{
    // The zero-delay timer fires only once an event loop runs, which is inside the modal progress
    // loop of the print or preview. Until a progress dialog exists and its value has reached page
    // - 1, it re-arms itself. With page 3, the cancel comes once the value is 2 or more. The timer
    // is tied to window, so it is dropped if the window goes.
    QTimer::singleShot(0, window, [window, page] {
        auto *progress = window->findChild<QProgressDialog *>();
        if (progress && progress->value() >= page - 1)
            progress->cancel();
        else
            cancelAtPage(window, page);
    });
}

// Closes the modal window that opens next, and notes that it did.
void closeWhenShown(QWidget *window, std::shared_ptr<bool> shown)
{
    // The flag is shared so it outlives this call and the test can read it afterwards. Progress
    // dialogs are passed over, so only a dialog that opens besides or after them is closed.
    QTimer::singleShot(0, window, [window, shown] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && !modal->inherits("QProgressDialog")) {
            *shown = true;
            modal->close();
        } else {
            closeWhenShown(window, shown);
        }
    });
}

// Runs `act` on the print preview once it is shown; closes any other
// window shown instead.
void onPreview(QWidget *window, const std::function<void(ReportPreview *)> &act)
{
    // act runs while the preview's own modal loop is running, so it may click inside the preview.
    // It must close the preview for the print command to return. Any other modal dialog is closed
    // so the test cannot hang, and polling goes on until a preview appears.
    QTimer::singleShot(0, window, [window, act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *preview = qobject_cast<ReportPreview *>(modal))
            act(preview);
        else if (modal && !modal->inherits("QProgressDialog"))
            modal->close();
        else
            onPreview(window, act);
    });
}

// A menu item as the user chooses it: its dialog opens once the item has
// answered.
void choose(QWidget *report, const char *item)
{
    // The menu item only posts its dialog (see dialogItemsAnswerAtOnce). Delivering the queued
    // calls posted to the report runs that dialog before choose returns, so the checks that follow
    // see its outcome. Calls posted to other objects stay queued.
    report->findChild<QAction *>(QLatin1String(item))->trigger();
    QCoreApplication::sendPostedEvents(report, QEvent::MetaCall);
}

} // namespace

// Drives the main window's output commands against a fresh data folder per test. Prompts are
// answered through app->prompts, and modal dialogs are handled by the zero-delay polls above,
// which must be armed before the blocking call.
class TestOutputWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Settings go to a temporary configuration folder for the whole run.
    void initTestCase() { isolate(m_config.path()); }
    void init();
    // Deleting the temporary folder removes every file a test wrote, so the next init starts from
    // the written data alone.
    void cleanup() { m_data.reset(); }
    void previewFieldsAreNamed();
    void dialogItemsAnswerAtOnce_data();
    void dialogItemsAnswerAtOnce();

    void printToPdfFromMenuAndButton();
    void cancelledPrintPrintsNothing();
    void cancelWhilePrintingLeavesNothing();
    void printCancelledWhileComposing();
    void worksheetSavedAndRefused();
    void spreadsheetExportAsksAndReports();
    void spreadsheetThatCannotStartOffersToSave();
    void previewHasThePrintedPages();
    void previewDrawsThePagesViewed();
    void previewCancelledWhileComposing();
    void csvFromTheWindow();
    void outputsNeverReplaceTheStore_data();
    void outputsNeverReplaceTheStore();
    void noNamelessStops();

private:
    // Every test opens the window on its own fresh data folder with the same start argument.
    std::unique_ptr<Running> startOn() { return start(m_data->path() + QStringLiteral("|0000000001||")); }
    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestOutputWindow::init()
{
    // Clears what an earlier test left in settings, such as the folder last used for an output, so
    // presets start from their defaults.
    clearSettings();
    m_data = std::make_unique<QTemporaryDir>();
    writeData(m_data->path());
}

// printToFile answers the printer dialog with a file, and each dialog shown adds one to
// printerDialogs. The menu item and the button therefore each count one.
void TestOutputWindow::printToPdfFromMenuAndButton()
{
    auto app = startOn();
    Report *report = app->report.get();
    const QString pdf = QDir(m_data->path()).filePath(QStringLiteral("list.pdf"));
    app->prompts.printToFile = pdf;
    app->prompts.paperSize = QPageSize(QPageSize::Letter);
    pressHeader(report, GridModel::Item); // groups by Item, a subtotal per row
    choose(report, "mPrint");
    QCOMPARE(app->prompts.printerDialogs, 1);
    QVERIFY(QFileInfo(pdf).size() > 0);
    // Painting of the list view is switched off during printing and must be back on afterwards.
    QVERIFY(report->gridView()->updatesEnabled());
    // The report read up to the last cell of the total row.
    QCOMPARE(report->grid()->currentRow(), report->grid()->gridRowCount() - 1);
    QCOMPARE(report->grid()->currentColumn(), int(GridModel::ItemTotal));
    // The text checks run only where the PDF text tool is installed.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("Quillmark; Date Range: 3/1/2026 thru ~All~")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("SubTotal for: Anchor ...")));
        QVERIFY(text.contains(QStringLiteral("Page 1 (Printed on: ")));
        // The paper chosen in the dialog holds: a Letter page.
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(30000));
        // 612 x 792 points is 8.5 x 11 inches at 72 points to the inch, which is the Letter size
        // chosen above.
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("612 x 792")));
    }
    // The file is removed so that its presence afterwards proves the button printed again.
    QFile::remove(pdf);
    QTest::mouseClick(report->findChild<QPushButton *>(QStringLiteral("Command3")), Qt::LeftButton);
    QCOMPARE(app->prompts.printerDialogs, 2);
    QVERIFY(QFile::exists(pdf));
}

void TestOutputWindow::cancelledPrintPrintsNothing()
{
    auto app = startOn();
    Report *report = app->report.get();
    // printToFile is left unset, so the printer dialog is cancelled. One dialog must be counted
    // and no message shown.
    report->PrintReport(); // no file given: the dialog is cancelled
    QCOMPARE(app->prompts.printerDialogs, 1);
    QVERIFY(report->gridView()->updatesEnabled());
    QVERIFY(app->prompts.messages.isEmpty());
}

void TestOutputWindow::cancelWhilePrintingLeavesNothing()
{
    // Adding 300 records gives enough pages for a cancel at page 3 to land partway through the
    // print.
    addOpportunities(m_data->path(), 300);
    auto app = startOn();
    Report *report = app->report.get();
    const QString pdf = QDir(m_data->path()).filePath(QStringLiteral("list.pdf"));
    app->prompts.printToFile = pdf;
    // A PDF writer used only to count the pages the report would lay out. Requiring more than
    // three pages proves that the cancel comes before the end.
    QPdfWriter probe(QDir(m_data->path()).filePath(QStringLiteral("probe.pdf")));
    QVERIFY(report->reportFor(probe)->pageCount() > 3);
    // Armed before PrintReport, because PrintReport does not return until the print is over and
    // the poll fires inside it.
    cancelAtPage(report, 3);
    report->PrintReport();
    // Nothing half printed stays, and nothing claims a failure.
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(app->prompts.messages, QStringList());
    QVERIFY(report->gridView()->updatesEnabled());
    QVERIFY(!report->findChild<QProgressDialog *>());
}

void TestOutputWindow::printCancelledWhileComposing()
{
    // The pages are laid out under the progress window, whose Cancel stops
    // the print before anything reaches the printer.
    addOpportunities(m_data->path(), 300);
    auto app = startOn();
    Report *report = app->report.get();
    const QString pdf = QDir(m_data->path()).filePath(QStringLiteral("list.pdf"));
    app->prompts.printToFile = pdf;
    auto told = std::make_shared<QString>();
    // Fires once, in the first event loop PrintReport runs, which is the progress dialog's loop
    // while pages are composed. If no progress dialog exists by then, told stays empty and the
    // comparison below fails.
    QTimer::singleShot(0, report, [report, told] {
        if (auto *progress = report->findChild<QProgressDialog *>()) {
            *told = progress->labelText();
            progress->cancel();
        }
    });
    report->PrintReport();
    QCOMPARE(*told, QStringLiteral("Composing pages..."));
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(app->prompts.messages, QStringList());
    QVERIFY(report->gridView()->updatesEnabled());
    QVERIFY(!report->findChild<QProgressDialog *>());
}

void TestOutputWindow::worksheetSavedAndRefused()
{
    auto app = startOn();
    Report *report = app->report.get();
    const QString path = QDir(m_data->path()).filePath(QStringLiteral("list.wks"));
    app->prompts.textAnswer = path;
    choose(report, "mSaveWKS");
    // The preset is the file name the save prompt proposes.
    QCOMPARE(app->prompts.presets, QStringList{QStringLiteral("Quorrin.WKS")});
    QCOMPARE(app->prompts.captions.first(), QStringLiteral("Save as Lotus File"));
    QCOMPARE(app->prompts.messages.first(), QStringLiteral("Enter a valid Filename to save as."));
    QCOMPARE(app->prompts.messages.last(), QStringLiteral("Your file has been successfully saved."));
    QString error;
    // The saved file must equal byte for byte what WorksheetBytes builds from the same grid.
    QCOMPARE(Fixtures::readAll(path), WorksheetBytes(*report->grid(), error));

    // Cancelled: nothing written, nothing said.
    app->prompts.messages.clear();
    // No answer stands for a cancelled prompt, so exactly one message is expected: the prompt's
    // own text.
    app->prompts.textAnswer.reset();
    report->SaveLotusFile();
    QCOMPARE(app->prompts.messages.size(), 1); // the prompt only

    // A file that cannot be written says so, and the earlier file stays whole.
    app->prompts.messages.clear();
    // The subfolder does not exist, so the write must fail.
    app->prompts.textAnswer = QDir(m_data->path()).filePath(QStringLiteral("missing/list.wks"));
    report->SaveLotusFile();
    QVERIFY2(app->prompts.messages.last().startsWith(QStringLiteral("The file could not be saved: ")),
             qPrintable(app->prompts.messages.last()));
    QVERIFY(!app->prompts.messages.contains(QStringLiteral("Your file has been successfully saved.")));
}

void TestOutputWindow::spreadsheetExportAsksAndReports()
{
    auto app = startOn();
    Report *report = app->report.get();
    int pokes = 0;
    bool hasProgram = true;
    // A new link is made for each export, and the lambda reads hasProgram when it runs. Changing
    // hasProgram between exports therefore changes how the next export's link behaves.
    report->spreadsheetLink = [&] { return std::make_unique<CountingLink>(&pokes, hasProgram); };

    // Declining the question must send nothing.
    app->prompts.answer = false;
    choose(report, "mDDE");
    QCOMPARE(app->prompts.messages, QStringList{QStringLiteral("Do you wish to start Microsoft Excel ??")});
    QCOMPARE(app->prompts.captions, QStringList{QStringLiteral("Report")});
    QCOMPARE(pokes, 0);

    app->prompts.answer = true;
    report->ExportToExcel();
    // Accepting sends the list cell by cell. The only new message is the repeated question, which
    // makes two messages.
    QVERIFY(pokes > 9);
    QCOMPARE(app->prompts.messages.size(), 2); // the question only

    // A link that finds no program must give the launch-failure message before any poke.
    hasProgram = false;
    pokes = 0;
    report->ExportToExcel();
    QCOMPARE(pokes, 0);
    QCOMPARE(app->prompts.messages.last(),
             QStringLiteral("Excel Launch Failed.  Please check your File Association or try re-installing EXCEL"));
    // No placeholder file in the data directory.
    QCOMPARE(QDir(m_data->path()).entryList(QDir::Files).filter(QStringLiteral("temp.")), QStringList());
}

void TestOutputWindow::spreadsheetThatCannotStartOffersToSave()
{
    // The desktop's program for workbooks is one that cannot run.
    QTemporaryDir desktop;
    // These variables steer the desktop's lookup of a file type's default program. Each is saved,
    // with unset kept apart from empty, and the guard restores them even when a check returns
    // early.
    const QByteArray names[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
                                "XDG_CURRENT_DESKTOP"};
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved;
    for (const QByteArray &name : names)
        saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    auto restore = qScopeGuard([&] {
        for (const auto &[name, value] : saved)
            value ? qputenv(name, *value) : qunsetenv(name);
    });
    QVERIFY(QDir(desktop.path()).mkpath(QStringLiteral("data/applications")));
    QVERIFY(QDir(desktop.path()).mkpath(QStringLiteral("config")));
    QFile entry(desktop.filePath(QStringLiteral("data/applications/broken-calc.desktop")));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    // A desktop entry for workbooks whose program path does not exist, so any launch of it fails.
    entry.write("[Desktop Entry]\nType=Application\nName=Broken Calc\nExec=/nonexistent/calc %U\n"
                "MimeType=application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;\n");
    entry.close();
    QFile apps(desktop.filePath(QStringLiteral("config/mimeapps.list")));
    QVERIFY(apps.open(QIODevice::WriteOnly));
    apps.write("[Default Applications]\n"
               "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet=broken-calc.desktop\n");
    apps.close();
    qputenv("XDG_DATA_HOME", desktop.filePath(QStringLiteral("data")).toUtf8());
    // The system-wide folders point at a path that does not exist, so only the entry and default
    // list written here are found.
    qputenv("XDG_DATA_DIRS", desktop.filePath(QStringLiteral("none")).toUtf8());
    qputenv("XDG_CONFIG_HOME", desktop.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", desktop.filePath(QStringLiteral("none")).toUtf8());
    // Unset so that no desktop-specific default list is looked up ahead of the one written here.
    qunsetenv("XDG_CURRENT_DESKTOP");

    // Started only after the environment is set, so the window sees the broken default program.
    auto app = startOn();
    Report *report = app->report.get();
    const QString book = QDir(m_data->path()).filePath(QStringLiteral("list.xlsx"));
    app->prompts.fileAnswer = book;
    choose(report, "mDDE");
    // Expected in order: the question, the launch failure, then the save confirmation for the file
    // chosen in the save dialog offered instead.
    QCOMPARE(app->prompts.messages,
             (QStringList{QStringLiteral("Do you wish to start Microsoft Excel ??"), SpreadsheetLaunchFailedText(),
                          QStringLiteral("Your file has been successfully saved.")}));
    // After the message, the workbook where the user chose.
    QCOMPARE(app->prompts.captions.at(1), QCoreApplication::applicationName());
    QVERIFY(app->prompts.captions.contains(QStringLiteral("Save as Excel Workbook")));
    // Workbook files are zip archives, which begin with these two bytes.
    QCOMPARE(Fixtures::readAll(book).left(2), QByteArray("PK"));

    // Declined: nothing written.
    QFile::remove(book);
    app->prompts.messages.clear();
    // No file answer stands for a declined save dialog. The failure is still told, and no workbook
    // is written.
    app->prompts.fileAnswer.reset();
    report->ExportToExcel();
    QCOMPARE(app->prompts.messages.last(), SpreadsheetLaunchFailedText());
    QVERIFY(!QFile::exists(book));
}

void TestOutputWindow::previewHasThePrintedPages()
{
    auto app = startOn();
    Report *report = app->report.get();
    // The preview's printer and a PDF of the same paper get the same pages.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // 12.7 mm is half an inch on every side, identical for both devices.
    printer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
    QPdfWriter pdf(QDir(m_data->path()).filePath(QStringLiteral("same.pdf")));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
    // Giving the PDF the printer's resolution makes both layouts measure in the same device units,
    // so page counts and column widths can be compared exactly.
    pdf.setResolution(printer.resolution());
    const std::unique_ptr<ReportPainter> forPreview = report->reportFor(printer);
    const std::unique_ptr<ReportPainter> forPdf = report->reportFor(pdf);
    QCOMPARE(forPreview->pageCount(), forPdf->pageCount());
    QCOMPARE(forPreview->columnWidths(), forPdf->columnWidths());
    // The dialog itself paints through the same engine.
    int pages = 0;
    // Armed before the menu item, because the preview's modal loop holds choose until the preview
    // closes.
    onPreview(report, [&](ReportPreview *preview) {
        pages = preview->pageCount();
        preview->close();
    });
    choose(report, "mPrintPreview");
    QCOMPARE(pages, forPreview->pageCount());
}

void TestOutputWindow::previewDrawsThePagesViewed()
{
    addOpportunities(m_data->path(), 300);
    auto app = startOn();
    Report *report = app->report.get();
    int pages = 0;
    int drawn = 0;
    // The preview shows page 0 first. The next and last buttons move to pages 1 and pages - 1, and
    // the last page disables Next. The zoom change shows the last page again, yet drawn must be 3,
    // so a page drawn twice counts once.
    onPreview(report, [&](ReportPreview *preview) {
        pages = preview->pageCount();
        QCOMPARE(preview->findChild<QSpinBox *>(QStringLiteral("PageNumber"))->value(), 1);
        QTest::mouseClick(preview->findChild<QToolButton *>(QStringLiteral("NextPage")), Qt::LeftButton);
        QCOMPARE(preview->currentPage(), 1);
        QTest::mouseClick(preview->findChild<QToolButton *>(QStringLiteral("LastPage")), Qt::LeftButton);
        QCOMPARE(preview->currentPage(), pages - 1);
        QVERIFY(!preview->findChild<QToolButton *>(QStringLiteral("NextPage"))->isEnabled());
        preview->findChild<QComboBox *>(QStringLiteral("Zoom"))->setCurrentIndex(3); // the same page, larger
        drawn = preview->pagesDrawn();
        preview->close();
    });
    report->PrintPreview();
    // Only the three pages viewed were drawn, not the whole list.
    QVERIFY(pages > 4);
    QCOMPARE(drawn, 3);
}

void TestOutputWindow::previewCancelledWhileComposing()
{
    addOpportunities(m_data->path(), 300);
    auto app = startOn();
    Report *report = app->report.get();
    auto previewShown = std::make_shared<bool>(false);
    // With page 1 the cancel comes at the first progress value seen. closeWhenShown would close a
    // preview and set the flag, which must stay false.
    cancelAtPage(report, 1);
    closeWhenShown(report, previewShown);
    report->PrintPreview();
    QVERIFY(!*previewShown);
    QVERIFY(!report->findChild<QProgressDialog *>());
}

void TestOutputWindow::csvFromTheWindow()
{
    auto app = startOn();
    Report *report = app->report.get();
    const QString path = QDir(m_data->path()).filePath(QStringLiteral("list.csv"));
    app->prompts.fileAnswer = path;
    choose(report, "mSaveCSV");
    // The file must equal what CsvBytes builds from the same grid.
    QCOMPARE(Fixtures::readAll(path), CsvBytes(*report->grid()));
    // A cancelled save dialog; removing the earlier file first lets its absence prove nothing was
    // written.
    app->prompts.fileAnswer.reset(); // cancelled: nothing written
    QFile::remove(path);
    report->ExportCsv();
    QVERIFY(!QFile::exists(path));
}

void TestOutputWindow::outputsNeverReplaceTheStore_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("target"); // in the data folder
    // Each row names a menu command and a file the program itself keeps in the data folder, which
    // the output must refuse to overwrite.
    QTest::newRow("csv over the records") << "mSaveCSV" << "Quorrins";
    QTest::newRow("csv over the telephone book") << "mSaveCSV" << "~phone.isd";
    QTest::newRow("csv over a pick list") << "mSaveCSV" << "status.dat";
    QTest::newRow("print to file over the records") << "mPrint" << "Quorrins";
}

void TestOutputWindow::outputsNeverReplaceTheStore()
{
    QFETCH(QString, command);
    QFETCH(QString, target);
    auto app = startOn();
    Report *report = app->report.get();
    const QString path = QDir(m_data->path()).filePath(target);
    const QByteArray before = Fixtures::readAll(path);
    // Both answers are set, so whichever dialog the command opens picks the program's own file.
    app->prompts.fileAnswer = path;
    app->prompts.printToFile = path;
    choose(report, command.toLatin1().constData());
    // The program's file is left unchanged, and only the refusal is said.
    QCOMPARE(Fixtures::readAll(path), before);
    QCOMPARE(app->prompts.messages.size(), 1);
    QVERIFY2(app->prompts.messages.first().contains(QStringLiteral("is the program's own file")),
             qPrintable(app->prompts.messages.first()));
    // The list still reads its records.
    report->RefreshList();
    // A refresh after the refusal still lists records, so the store was not damaged.
    QVERIFY(report->grid()->gridRowCount() > 2);
    // A save dialog starts outside the data folder (in the user's documents),
    // then in the folder used last for that kind of output.
    for (const QString &preset : std::as_const(app->prompts.presets))
        QVERIFY2(!preset.startsWith(m_data->path()), qPrintable(preset));
    if (command == u"mSaveCSV") {
        QTemporaryDir elsewhere;
        app->prompts.fileAnswer = elsewhere.filePath(QStringLiteral("mine.csv"));
        choose(report, "mSaveCSV");
        QVERIFY(QFile::exists(elsewhere.filePath(QStringLiteral("mine.csv"))));
        choose(report, "mSaveCSV");
        // The next preset is the folder of the last save together with the default file name, not
        // the name chosen last time.
        QCOMPARE(app->prompts.presets.last(), elsewhere.filePath(QStringLiteral("Quorrin.csv")));
    }
}

void TestOutputWindow::previewFieldsAreNamed()
{
    auto app = startOn();
    Report *report = app->report.get();
    QString page;
    QString zoom;
    onPreview(report, [&](ReportPreview *preview) {
        page = QAccessible::queryAccessibleInterface(preview->findChild<QSpinBox *>(QStringLiteral("PageNumber")))
                   ->text(QAccessible::Name);
        // A combo box is named by its value; its caption labels it.
        const auto labels = QAccessible::queryAccessibleInterface(preview->findChild<QComboBox *>(QStringLiteral("Zoom")))
                                ->relations(QAccessible::Label);
        // The name kept is that of the last label relation reported.
        for (const auto &[label, relation] : labels)
            zoom = label->text(QAccessible::Name);
        preview->close();
    });
    choose(report, "mPrintPreview");
    QCOMPARE(page, QStringLiteral("Page number"));
    // The ampersand marks the caption's keyboard shortcut and is stripped before comparing.
    QCOMPARE(zoom.remove(u'&'), QStringLiteral("Zoom"));
}

void TestOutputWindow::dialogItemsAnswerAtOnce_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("Print Preview") << "mPrintPreview";
    QTest::newRow("Preferences") << "mPref";
}

void TestOutputWindow::dialogItemsAnswerAtOnce()
{
    QFETCH(QString, item);
    auto app = startOn();
    Report *report = app->report.get();
    QString opened;
    // Closes the dialog as soon as it shows.
    std::function<void()> closeDialog = [&] {
        // Records the class of the first modal dialog other than a progress dialog and closes it.
        // Otherwise it re-arms itself through a zero-delay timer. It refers to itself by
        // reference, which holds because the wait below runs before the function returns.
        if (QWidget *modal = QApplication::activeModalWidget(); modal && !modal->inherits("QProgressDialog")) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        } else {
            QTimer::singleShot(0, report, closeDialog);
        }
    };
    // A screen reader's press triggers the item: it returns before the dialog opens.
    report->findChild<QAction *>(item)->trigger();
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(opened.isEmpty());
    // The wait in QTRY_VERIFY runs the event loop. That delivers the queued opening, the poll
    // closes the dialog, and opened gets its class name.
    QTimer::singleShot(0, report, closeDialog);
    QTRY_VERIFY(!opened.isEmpty());
}

// Every stop of Print Preview's tab order is named for a reader, and the
// main window's status texts are read, not stopped at.
void TestOutputWindow::noNamelessStops()
{
    auto app = startOn();
    Report *report = app->report.get();
    // The status label must not take keyboard focus.
    QCOMPARE(report->listStatus()->focusPolicy(), Qt::NoFocus);
    // The overlay's arrow is named for what it opens, not read as "▾".
    QCOMPARE(report->findChild<QLabel *>(QStringLiteral("Label1"))->accessibleName(), QStringLiteral("Overlay menu"));
    QStringList nameless;
    onPreview(report, [&](ReportPreview *preview) {
        const QList<QWidget *> widgets = preview->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            // Only widgets reachable by Tab and shown in the preview are stops. A widget with a
            // focus proxy hands its stop to the proxy, so it is passed over.
            if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(preview) || widget->focusProxy())
                continue;
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
            // A stop with no accessible interface or an empty name is listed by its class, so a
            // failure names the offending widgets.
            if (!face || face->text(QAccessible::Name).isEmpty())
                nameless << QLatin1String(widget->metaObject()->className());
        }
        preview->close();
    });
    choose(report, "mPrintPreview");
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(u' ')));
}

QTEST_MAIN(TestOutputWindow)
#include "tst_outputwindow.moc"
