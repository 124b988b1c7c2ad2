// The main window's output commands: the printed report, the Lotus
// worksheet and the export to a spreadsheet program.
#include "report.h"
#include "reportpreview.h"

#include <chart/pipelinechart.h>
#include <common/userprompts.h>
#include <editor/editorpanel.h>
#include <editor/listfile.h>
#include <list/filterframe.h>
#include <list/gridmodel.h>
#include <list/gridview.h>
#include <output/atomicfile.h>
#include <output/csvfile.h>
#include <output/reportpainter.h>
#include <output/sheetbook.h>
#include <output/worksheetfile.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QProgressDialog>
#include <QStandardPaths>

#include <climits>

namespace {

// Where a save dialog for one kind of output starts: the folder that kind
// was saved to last, else the user's documents. Never the data folder by
// default, where a name typed in haste could meet the live store.
QString outputStart(SettingsStore &settings, const char *kind, const QString &fileName)
{
    QString folder = settings.text(kind, QString());
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(fileName);
}

void rememberOutputFolder(SettingsStore &settings, const char *kind, const QString &path)
{
    settings.setText(kind, QFileInfo(path).absolutePath());
}

constexpr char LastCsvFolder[] = "Last CSV Folder";
constexpr char LastWorkbookFolder[] = "Last Workbook Folder";
constexpr char LastImageFolder[] = "Last Image Folder";

} // namespace

void Report::PrintReport()
{
    // The grid does not repaint while the report reads it.
    m_gridView->setUpdatesEnabled(false);
    auto resume = qScopeGuard([this] { m_gridView->setUpdatesEnabled(true); });

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Quillmark"));
    printer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
    if (!m_prompts.choosePrinter(printer))
        return;
    // The paper chosen in the dialog holds.
    if (!printer.outputFileName().isEmpty()) {
        // Printed to a file: the same checks as every other output.
        QString error;
        const QString file = OutputFileFor(printer.outputFileName(), error);
        if (file.isEmpty()) {
            m_prompts.information(m_session.programTitle, tr("The report could not be printed: %1").arg(error));
            return;
        }
        printer.setOutputFileName(file);
    }

    // Laid out and printed under one progress window, either stopped by Cancel.
    QProgressDialog progress(tr("Composing pages..."), tr("Cancel"), 0, 1, this);
    progress.setWindowTitle(tr("Printing..."));
    progress.setMinimumDuration(300);
    // Taken as it happens: the dialog forgets a Cancel once it is reset.
    bool cancelled = false;
    std::unique_ptr<ReportPainter> report = reportFor(printer, [&](qint64 done, qint64 total) {
        progress.setMaximum(int(std::min<qint64>(total, INT_MAX)));
        progress.setValue(int(std::min<qint64>(done, INT_MAX)));
        QCoreApplication::processEvents(); // the window stays responsive
        cancelled = progress.wasCanceled();
        return !cancelled;
    });
    // The report reads every cell up to the last one of the total row.
    auto readToTheEnd = qScopeGuard(
        [this] { m_grid->setCurrentCell(m_grid->gridRowCount() - 1, GridModel::ItemTotal); });
    if (cancelled || report->wasStopped())
        return; // nothing was begun on the printer
    ReportPainter &painter = *report;
    progress.setRange(0, painter.pageCount());
    const QString where = printer.outputFileName().isEmpty() ? printer.printerName()
                                                              : QDir::toNativeSeparators(printer.outputFileName());
    const bool printed = painter.paint(
        [&](int page, int pages) {
            progress.setLabelText(
                tr("Now printing Page %1 of %2\non the %3").arg(page).arg(pages).arg(where));
            progress.setValue(page - 1);
            QCoreApplication::processEvents(); // the window stays responsive
            cancelled = progress.wasCanceled();
            return !cancelled;
        },
        [&] { printer.abort(); });
    progress.reset();
    if (cancelled) {
        if (!printer.outputFileName().isEmpty())
            QFile::remove(printer.outputFileName()); // no half document left
    } else if (!printed) {
        m_prompts.information(m_session.programTitle, tr("The report could not be printed."));
    }
}

std::unique_ptr<ReportPainter> Report::reportFor(QPagedPaintDevice &device,
                                                 const std::function<bool(qint64, qint64)> &progress)
{
    ReportOptions options;
    options.printableWidth = ReportPainter::printableWidth(device);
    options.lastClickedColumn = m_session.lastClickedColumn;
    options.printSubTotals = m_session.options.printSubTotals;
    ReportPainter::Job job;
    job.pageHeader = PageHeaderText(m_typeLabel->text(), m_filters->fromCombo()->currentText(),
                                    m_filters->thruCombo()->currentText());
    job.pageFooter = PageFooterText(QDateTime::currentDateTime()); // the time is taken once
    job.table = BuildReportTable(*m_grid, options);
    return std::make_unique<ReportPainter>(std::move(job), device, progress);
}

void Report::PrintPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Quillmark"));
    printer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
    // A long list takes a while to lay out: the user sees it, and may stop it.
    QProgressDialog progress(tr("Composing pages..."), tr("Cancel"), 0, 1, this);
    progress.setWindowTitle(tr("Print Preview"));
    progress.setMinimumDuration(300);
    bool cancelled = false;
    std::unique_ptr<ReportPainter> report = reportFor(printer, [&](qint64 done, qint64 total) {
        progress.setMaximum(int(std::min<qint64>(total, INT_MAX)));
        progress.setValue(int(std::min<qint64>(done, INT_MAX)));
        QCoreApplication::processEvents();
        cancelled = progress.wasCanceled();
        return !cancelled;
    });
    progress.reset();
    if (cancelled || report->wasStopped())
        return;
    // The same pages as the print, from the same engine, drawn as they are viewed.
    ReportPreview preview(std::move(report), printer, this);
    bool print = false;
    connect(&preview, &ReportPreview::printRequested, this, [&print] { print = true; });
    preview.exec();
    if (print)
        PrintReport();
}

void Report::ExportCsv()
{
    const std::optional<QString> path = m_prompts.saveFileName(
        tr("Export CSV File"), outputStart(m_session.settings, LastCsvFolder, QStringLiteral("Quorrin.csv")),
        tr("CSV files (*.csv);;All files (*)"));
    if (!path)
        return;
    QString error;
    if (!WriteCsvFile(*path, *m_grid, error))
        m_prompts.information(QCoreApplication::applicationName(),
                              tr("The file could not be saved: %1").arg(error));
    else
        rememberOutputFolder(m_session.settings, LastCsvFolder, *path);
}

void Report::SaveLotusFile()
{
    const std::optional<QString> answer =
        m_prompts.askText(tr("Save as Lotus File"), tr("Enter a valid Filename to save as."),
                          QStringLiteral("Quorrin.WKS"));
    if (!answer || answer->isEmpty())
        return;
    QString error;
    const bool saved = WriteWorksheetFile(*answer, *m_grid, error);
    m_grid->setCurrentCell(m_grid->gridRowCount() - 1, GridModel::ItemTotal);
    if (!saved) {
        m_prompts.information(QCoreApplication::applicationName(),
                              tr("The file could not be saved: %1").arg(error));
        return;
    }
    m_prompts.message(QCoreApplication::applicationName(),
                      tr("Your file has been successfully saved."));
}

void Report::ExportToExcel()
{
    if (!m_prompts.ask(tr("Report"), tr("Do you wish to start Microsoft Excel ??")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    std::unique_ptr<SpreadsheetLink> link = spreadsheetLink ? spreadsheetLink() : std::make_unique<SheetBookLink>();
    QString error;
    const SpreadsheetResult result =
        SendToSpreadsheet(*m_grid, *link, error, [] { QCoreApplication::processEvents(); });
    if (result == SpreadsheetResult::NotLaunched) {
        m_prompts.information(QCoreApplication::applicationName(), SpreadsheetLaunchFailedText());
        restore.dismiss();
        QApplication::restoreOverrideCursor();
        SaveWorkbookInstead();
    } else if (result == SpreadsheetResult::NotHandedOver) {
        m_prompts.information(
            QCoreApplication::applicationName(),
            tr("The worksheet could not be handed to the spreadsheet program: %1").arg(error));
    }
}

void Report::SaveWorkbookInstead()
{
    // No program could take the list: it is not thrown away.
    const std::optional<QString> path =
        m_prompts.saveFileName(tr("Save as Excel Workbook"),
                               outputStart(m_session.settings, LastWorkbookFolder, QStringLiteral("Book1.xlsx")),
                               tr("Excel workbooks (*.xlsx);;All files (*)"));
    if (!path)
        return;
    SheetBookLink book;
    book.hasProgram = [] { return true; };
    book.savePath = *path;
    QString error;
    if (SendToSpreadsheet(*m_grid, book, error) != SpreadsheetResult::Sent)
        m_prompts.information(QCoreApplication::applicationName(),
                              tr("The file could not be saved: %1").arg(error));
    else {
        rememberOutputFolder(m_session.settings, LastWorkbookFolder, *path);
        m_prompts.message(QCoreApplication::applicationName(),
                          tr("Your file has been successfully saved."));
    }
}

PipelineSums Report::pipelineSums() const
{
    // Along the pipeline: the status pick list's order, the closing statuses last.
    StatusOrder order;
    order.pickList = ListFile::read(m_session.dataDirectory().filePath(QStringLiteral("status.dat")));
    order.closing = m_session.options.closedStatuses.split(u'|', Qt::SkipEmptyParts);
    return SumPipeline(*m_grid, order);
}

void Report::saveImage(const QImage &image, const QString &fileName)
{
    const std::optional<QString> path = m_prompts.saveFileName(
        tr("Save Image"), outputStart(m_session.settings, LastImageFolder, fileName), tr("PNG images (*.png)"));
    if (!path)
        return;
    const QString error = WriteThenRename(*path, [&](const QString &temporary) {
        return image.save(temporary, "PNG") ? QString() : tr("%1 could not be written").arg(*path);
    });
    if (!error.isEmpty())
        m_prompts.information(m_session.programTitle, tr("The image could not be saved: %1").arg(error));
    else
        rememberOutputFolder(m_session.settings, LastImageFolder, *path);
}

void Report::ShowPipelineChart()
{
    if (!m_chart) {
        m_chart = new PipelineChart(this);
        m_chart->setWindowIcon(windowIcon());
        // It follows every refresh of the list while it shows; closed, it
        // is quiet, and catches up when it is shown again.
        connect(this, &Report::listRefreshed, m_chart, [this] {
            if (m_chart->isVisible())
                m_chart->showSums(pipelineSums());
        });
        connect(m_chart, &PipelineChart::statusChosen, this, [this](const QString &status) {
            m_session.filter.statusFilterText = status;
            LoadStatusFilter();
            RefreshList();
        });
        connect(m_chart, &PipelineChart::monthChosen, this,
                [this](QDate first, QDate last) { m_filters->selectRange(first, last); });
        connect(m_chart, &PipelineChart::saveImageRequested, this,
                [this] { saveImage(m_chart->image(), QStringLiteral("pipeline.png")); });
        m_chart->setLocked(m_editor && m_editor->isVisible());
        m_chart->showSums(pipelineSums());
        m_chart->placeBeside(this);
    } else {
        m_chart->showSums(pipelineSums());
    }
    m_chart->show();
    m_chart->raise();
    m_chart->activateWindow();
}
