// Output benchmarks: the printed report to a PDF (10,000 rows, subtotals on),
// the largest Lotus worksheet (65,534 rows), the workbook of 10,000, CSV of 100,000.
#include "benchutil.h"
#include <demo/demodata.h>

#include <list/gridmodel.h>
#include <list/listquery.h>
#include <list/sorting.h>
#include <output/csvfile.h>
#include <output/reportpainter.h>
#include <output/sheetbook.h>
#include <output/worksheetfile.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

// The list of a generated data directory, as the window fills and sorts it.
void fillGrid(const QString &root, int opportunities, GridModel &grid)
{
    // Each size gets its own subdirectory named by its count, so the 10,000 and 100,000 data sets
    // under one root do not overwrite each other.
    const QString dir = QDir(root).filePath(QStringLiteral("out%1").arg(opportunities));
    QDir().mkpath(dir);
    DemoDataOptions options;
    options.opportunities = opportunities;
    options.customers = 1000;
    // A fixed seed and a fixed today make the generated data identical on every run, so timings
    // from different runs compare.
    options.seed = 11;
    options.today = QDate(2026, 6, 15);
    writeDemoData(dir, options);
    OpportunityFile file;
    file.open(QDir(dir).filePath(OpportunityFile::fileName()));
    PhoneBook book;
    book.open(QDir(dir).filePath(PhoneBook::fileName()));
    CustomerNameCache names;
    ListSources sources{file, book, QStringLiteral("LF"), names};
    ListFilter filter;
    filter.dateMode = ListFilter::AllDates;
    // All customers, all text and all dates are selected, so every generated opportunity reaches
    // the grid.
    FillOpportunityList(grid, sources, QLatin1String(ListFilter::AllCustomers), QLatin1String(ListFilter::AllText), filter);
    grid.setCurrentCell(1, GridModel::Status);
    SortThem(grid, SortAscending);
}

} // namespace

int main(int argc, char *argv[])
{
    // QPdfWriter paints, so it needs a QGuiApplication rather than a core one. The locale is fixed
    // so the number and date text written into every output, and with it each file's size, is the
    // same on any machine.
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // QTemporaryDir removes everything under it, both data sets and all outputs, when main
    // returns.
    QTemporaryDir root;

    GridModel tenThousand;
    fillGrid(root.path(), 10000, tenThousand);
    GridModel hundredThousand;
    fillGrid(root.path(), 100000, hundredThousand);
    const QString out = root.filePath(QStringLiteral("out"));

    // The grid must hold at least two rows more than the records, for example 10,002 for 10,000,
    // so a list cut short fails here before anything is timed.
    expectAtLeast("rows of 10,000 listed", tenThousand.gridRowCount(), 10002);
    expectAtLeast("rows of 100,000 listed", hundredThousand.gridRowCount(), 100002);
    int pages = 0;
    // Each of the five timed runs rewrites the same PDF path, and pages keeps the count from the
    // last run for the checks below.
    print("output.print_pdf_10k", medianMs(5, [&] {
              QPdfWriter writer(out + QStringLiteral(".pdf"));
              writer.setPageSize(QPageSize(QPageSize::A4));
              writer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
              writer.setResolution(600);
              ReportPainter::Job job;
              job.pageHeader = PageHeaderText(QStringLiteral("Quillmark"), QStringLiteral("~All~"), QStringLiteral("~All~"));
              job.pageFooter = PageFooterText(QDateTime::currentDateTime());
              // The table is laid out to the writer's printable width, so it has to be built after
              // page size, margins and resolution are set on the writer.
              job.table = BuildReportTable(tenThousand, {ReportPainter::printableWidth(writer), GridModel::Status,
                                                         QStringLiteral("Yes")});
              ReportPainter painter(std::move(job), writer);
              painter.paint();
              pages = painter.pageCount();
          }),
          "ms");
    // 10,000 rows and their subtotals fill some 200 pages of a megabyte.
    expectAtLeast("output.print_pdf_10k pages", pages, 150);
    expectAtLeast("output.print_pdf_10k bytes", QFileInfo(out + QStringLiteral(".pdf")).size(), 500000);
    print("output.print_pdf_10k.pages", pages, "pages");
    QString error;
    // A worksheet holds at most 65,534 opportunities (16-bit rows): the
    // largest one stands in for the 100,000 it would refuse.
    GridModel largestWorksheet;
    // Rows are copied starting from row 1 of the 100,000 grid (cellText(r + 1, c)), so grid row 0
    // is not copied; every column of 65,534 records is taken.
    std::vector<GridModel::Row> rows(65534);
    for (int r = 0; r < 65534; ++r) {
        for (int c = 0; c < GridModel::ColumnCount; ++c)
            rows[size_t(r)][size_t(c)] = hundredThousand.cellText(r + 1, c);
    }
    largestWorksheet.setRows(std::move(rows));
    // The total row is added after setRows, so it sums the copied rows.
    AddTotalRow(largestWorksheet);
    print("output.wks_65534", medianMs(5, [&] {
              if (!WriteWorksheetFile(out + QStringLiteral(".wks"), largestWorksheet, error))
                  std::fprintf(stderr, "%s\n", qPrintable(error));
          }),
          "ms");
    // Each worksheet row must average at least 40 bytes: 65,534 × 40 gives a floor of 2,621,360
    // bytes.
    expectAtLeast("output.wks_65534 bytes", QFileInfo(out + QStringLiteral(".wks")).size(), 65534LL * 40);
    print("output.xlsx_10k", medianMs(5, [&] {
              SheetBookLink link;
              // hasProgram is made to answer true and savePath is set, so the workbook is written
              // to the file whose size is checked after timing.
              link.hasProgram = [] { return true; };
              link.savePath = out + QStringLiteral(".xlsx");
              SendToSpreadsheet(tenThousand, link, error);
          }),
          "ms");
    expectAtLeast("output.xlsx_10k bytes", QFileInfo(out + QStringLiteral(".xlsx")).size(), 200000);
    print("output.csv_100k", medianMs(5, [&] { WriteCsvFile(out + QStringLiteral(".csv"), hundredThousand, error); }),
          "ms");
    // The CSV must average at least 60 bytes per record: 100,000 × 60 gives a floor of 6,000,000
    // bytes.
    expectAtLeast("output.csv_100k bytes", QFileInfo(out + QStringLiteral(".csv")).size(), 100000LL * 60);
    return 0;
}
