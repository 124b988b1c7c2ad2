// The output formats without a window: the report's table texts, the
// printed pages read back from a PDF, the Lotus worksheet bytes, CSV, the
// spreadsheet conversation and the workbook it leaves.
#include <list/gridmodel.h>
#include <list/sorting.h>
#include <output/csvfile.h>
#include <output/desktoplaunch.h>
#include <output/reportpainter.h>
#include <output/reporttable.h>
#include <output/sheetbook.h>
#include <output/worksheetfile.h>

#include <common/daynumber.h>
#include <common/money.h>

#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Rows of (customer, status, item total); the total row is added.
void fill(GridModel &grid, const QList<QStringList> &rows)
{
    // Each row gets the same fixed texts in every column except customer, status, item total and
    // comments; r.value returns an empty string for a missing entry, so rows given only three
    // texts get an empty comment. AddTotalRow then appends the total row, which the tests below
    // read at gridRowCount() - 1.
    std::vector<GridModel::Row> data;
    for (const QStringList &r : rows) {
        GridModel::Row row;
        row[GridModel::RecordRef] = QStringLiteral(" 1|0000000001");
        row[GridModel::Customer] = r.value(0);
        row[GridModel::ProjectId] = QStringLiteral("Misc");
        row[GridModel::Status] = r.value(1);
        row[GridModel::Date] = QStringLiteral("3/15/2026");
        row[GridModel::Item] = QStringLiteral("Boat");
        row[GridModel::Comments] = r.value(3);
        row[GridModel::Qty] = QStringLiteral("2");
        row[GridModel::UnitPrice] = QStringLiteral("500");
        // The total is taken as written, so a test can feed texts that are not amounts, or
        // negative amounts in parentheses, and see how the subtotals and the total treat them.
        row[GridModel::ItemTotal] = r.value(2);
        data.push_back(row);
    }
    grid.setRows(std::move(data));
    AddTotalRow(grid);
}

// Turns a hex listing written in spaced byte groups, such as "01 00 00 00", into the raw bytes it
// lists, so expected worksheet bytes can be written the way they are read.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Runs pdftotext with -layout, which keeps each printed line's columns on one text line, and "-"
// to send the text to standard output. A program that fails to start or runs past 30 s gives an
// empty string, so the contains checks then fail instead of the test hanging.
QString pdfText(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000))
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Logs every call the spreadsheet conversation makes, as one string each and in call order, so a
// test can compare the whole exchange at once. program sets the answer of findProgram; launch and
// close always report success.
struct Recorded : SpreadsheetLink {
    QStringList calls;
    bool program = true;
    bool findProgram() override { calls << QStringLiteral("find"); return program; }
    bool launch() override { calls << QStringLiteral("launch"); return true; }
    void setTopic(const QString &topic) override { calls << QStringLiteral("topic ") + topic; }
    void open() override { calls << QStringLiteral("open"); }
    void setItem(const QString &item) override { calls << QStringLiteral("item ") + item; }
    void poke(const QString &value) override { calls << QStringLiteral("poke ") + value; }
    void execute(const QString &command) override { calls << QStringLiteral("execute ") + command; }
    bool close(QString &) override { calls << QStringLiteral("close"); return true; }
};

} // namespace

// QTest runs these private slots in the order they are declared; each slot ending in _data fills
// the table of rows that the slot of the same name is run once for.
class TestOutputCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected texts assume US forms such as "3/15/2026" and "$1,250.50", so the default
    // locale is fixed before any test runs. The one test that switches locale puts this one back.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void formatOfTheWorkedExample();
    void tableOfATwoRowList();
    void subtotalsOnStatusWithAnEmptyLastStatus();
    void noGroupingWithoutAColumnOrTheSetting_data();
    void noGroupingWithoutAColumnOrTheSetting();
    void hiddenColumnsAndComments();
    void pageHeaderAndFooter();
    void printedPagesReadBack();
    void printedTotalNeverCut();

    void worksheetOfAnEmptyList();
    void worksheetWorkedExamplesAndLongLabels();
    void worksheetRowsPastTheSignedRange();
    void worksheetAmountsInEuroLocales_data();
    void worksheetAmountsInEuroLocales();
    void worksheetReadBackInLibreOffice_data();
    void worksheetReadBackInLibreOffice();
    void csvQuotesAndLineEnds();

    void conversationOfATwoRowList();
    void noProgramSendsNothing();
    void typedCells_data();
    void typedCells();
    void workbookReadBack();
    void desktopEntryCommand_data();
    void desktopEntryCommand();
    void programThatCannotStartIsReported();
};

void TestOutputCore::formatOfTheWorkedExample()
{
    // Each width becomes "+ width"; the last three columns also get ">", cells are joined by "|"
    // and the line ends with "§". A negative width follows the "+" with no space, so -300 gives
    // "+-300".
    QCOMPARE(ReportFormat({1800, 900, 900, 1000, 1500, 2000, 600, 900, 1200}),
             QString::fromUtf8("+ 1800|+ 900|+ 900|+ 1000|+ 1500|+ 2000|+> 600|+> 900|+> 1200§"));
    QCOMPARE(ReportFormat({0, 900, 900, 1000, 1500, -300, 600, 900, 1200}),
             QString::fromUtf8("+ 0|+ 900|+ 900|+ 1000|+ 1500|+-300|+> 600|+> 900|+> 1200§"));
}

void TestOutputCore::tableOfATwoRowList()
{
    GridModel grid;
    fill(grid, {{"Smith, John", "Lead", "$1,000.00"}, {"Jones, Ann", "Won", "$250.50"}});
    // The options are the page width, the grouping column (0 for none) and the grouping setting.
    const ReportTable table = BuildReportTable(grid, {10000, 0, QStringLiteral("Yes")});
    QCOMPARE(table.header, QString::fromUtf8("Customer/Prospect|Project Id|Status|Date|Item|Comments|Qty|Unit Price|Item Total§"));
    // The two body rows plus the total row that fill appended.
    QCOMPARE(table.rows.size(), size_t(3));
    // The empty comment leaves two bars with nothing between them after "Boat".
    QCOMPARE(table.rows[0].text, QString::fromUtf8("Smith, John|Misc|Lead|3/15/2026|Boat||2|500|$1,000.00§"));
    QCOMPARE(table.rows[1].text, QString::fromUtf8("Jones, Ann|Misc|Won|3/15/2026|Boat||2|500|$250.50§"));
    QCOMPARE(table.rows[2].text, QString::fromUtf8("Total ...||||||||$1,250.50§"));
    // Comments takes the page less the other eight columns.
    const int others = 1600 + 850 + 850 + 1000 + 1300 + 450 + 850 + 1200;
    // The other eight columns take 8100, so on a page of 10000 Comments gets 1900.
    QCOMPARE(table.widths[5], 10000 - others);
}

void TestOutputCore::subtotalsOnStatusWithAnEmptyLastStatus()
{
    GridModel grid;
    fill(grid, {{"A", "Lead", "$100.00"}, {"B", "Lead", "$50.25"}, {"C", "Won", "not an amount"},
                {"D", "Won", "($10.00)"}, {"E", "", "$7.00"}});
    // Grouping on Status: each run of equal statuses is followed by a SubTotal row and an Empty
    // row. "not an amount" adds nothing to its group, so Won sums to ($10.00). The grand total is
    // 100 + 50.25 - 10 + 7 = 147.25.
    const ReportTable table = BuildReportTable(grid, {10000, GridModel::Status, QStringLiteral("Yes")});
    QStringList texts;
    for (const ReportTable::Row &row : table.rows)
        texts << row.text;
    QCOMPARE(texts, (QStringList{
                        QString::fromUtf8("A|Misc|Lead|3/15/2026|Boat||2|500|$100.00§"),
                        QString::fromUtf8("B|Misc|Lead|3/15/2026|Boat||2|500|$50.25§"),
                        QString::fromUtf8("SubTotal for: Lead ...||||||||$150.25§"),
                        QString::fromUtf8("|||||||||§"),
                        QString::fromUtf8("C|Misc|Won|3/15/2026|Boat||2|500|not an amount§"),
                        QString::fromUtf8("D|Misc|Won|3/15/2026|Boat||2|500|($10.00)§"),
                        QString::fromUtf8("SubTotal for: Won ...||||||||($10.00)§"),
                        QString::fromUtf8("|||||||||§"),
                        // The empty last status and the total row form one group, never subtotalled.
                        QString::fromUtf8("E|Misc||3/15/2026|Boat||2|500|$7.00§"),
                        QString::fromUtf8("Total ...||||||||$147.25§"),
                    }));
    // Rows carry a kind as well as a text, so a painter can style subtotal and spacer rows without
    // parsing the text.
    QCOMPARE(table.rows[2].kind, ReportTable::Row::SubTotal);
    QCOMPARE(table.rows[3].kind, ReportTable::Row::Empty);
}

void TestOutputCore::noGroupingWithoutAColumnOrTheSetting_data()
{
    // Three ways grouping stays off: column 0, the setting "No", and "yes" in lower case, which
    // this data shows is not taken as "Yes".
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("setting");
    QTest::newRow("no press on the grid yet") << 0 << "Yes";
    QTest::newRow("setting No") << int(GridModel::Status) << "No";
    QTest::newRow("setting in other case") << int(GridModel::Status) << "yes";
}

void TestOutputCore::noGroupingWithoutAColumnOrTheSetting()
{
    QFETCH(int, column);
    QFETCH(QString, setting);
    GridModel grid;
    fill(grid, {{"A", "Lead", "$1.00"}, {"B", "Won", "$2.00"}});
    const ReportTable table = BuildReportTable(grid, {10000, column, setting});
    // No subtotal or spacer rows are added, so only the two rows and the total remain.
    QCOMPARE(table.rows.size(), size_t(3));
    // Every row is Body when nothing is grouped, the total row included.
    for (const ReportTable::Row &row : table.rows)
        QCOMPARE(row.kind, ReportTable::Row::Body);
}

void TestOutputCore::hiddenColumnsAndComments()
{
    GridModel grid;
    fill(grid, {{"A", "Lead", "$1.00"}});
    grid.setColumnHidden(GridModel::Customer, true);
    grid.setColumnHidden(GridModel::Status, true);
    grid.setColumnHidden(GridModel::Comments, true);
    // Customer, Status and Comments are hidden on a page 6000 wide.
    const ReportTable table = BuildReportTable(grid, {6000, 0, QStringLiteral("Yes")});
    // Hidden columns keep their places at width 0, their texts still in every
    // row; the header keeps every caption (column 1 hidden or not).
    QCOMPARE(table.widths[0], 0);
    QCOMPARE(table.widths[2], 0);
    // The six shown fixed columns take 850 + 1000 + 1300 + 450 + 850 + 1200 = 5650, so Comments,
    // although hidden, still gets the remaining 350, as the format string below shows.
    QCOMPARE(table.widths[5], 6000 - (850 + 1000 + 1300 + 450 + 850 + 1200));
    QCOMPARE(table.format, QString::fromUtf8("+ 0|+ 850|+ 0|+ 1000|+ 1300|+ 350|+> 450|+> 850|+> 1200§"));
    QVERIFY(table.header.startsWith(QStringLiteral("Customer/Prospect|Project Id|Status|")));
    // Hidden columns are emptied only by width: "A" and "Lead" are still in the row text.
    QCOMPARE(table.rows[0].text, QString::fromUtf8("A|Misc|Lead|3/15/2026|Boat||2|500|$1.00§"));
    // Too narrow a page: Comments comes out negative.
    QCOMPARE(BuildReportTable(grid, {4000, 0, QStringLiteral("Yes")}).widths[5], 4000 - 5650);
    QVERIFY(BuildReportTable(grid, {4000, 0, QStringLiteral("Yes")}).format.contains(QStringLiteral("|+-1650|")));
}

void TestOutputCore::pageHeaderAndFooter()
{
    // The header joins the name and both ends of the date range; "~All~" is passed through as
    // given.
    QCOMPARE(PageHeaderText(QStringLiteral("Quillmark"), QStringLiteral("~All~"), QStringLiteral("~All~")),
             QStringLiteral("Quillmark; Date Range: ~All~ thru ~All~"));
    const QString footer = PageFooterText(QDateTime(QDate(2026, 3, 10), QTime(9, 15, 7)));
    // The footer keeps a literal "%d" for the page number, to be filled in at print time, and
    // gives the time with seconds in the US form.
    QVERIFY2(footer.startsWith(QStringLiteral("Page %d (Printed on: 3/10/2026 9:15:07")), qPrintable(footer));
    QVERIFY(footer.endsWith(u')'));
}

void TestOutputCore::printedPagesReadBack()
{
    // The printed pages are checked only through extracted text, so the test is skipped where
    // pdftotext is missing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    GridModel grid;
    QList<QStringList> rows;
    // 150 rows: the first 75 are Lead and the rest Won, so grouping on Status adds one subtotal in
    // the middle. Row 3 carries a comment long enough to wrap, which makes its printed row taller.
    for (int i = 0; i < 150; ++i)
        rows << QStringList{QStringLiteral("Customer %1").arg(i), i < 75 ? QStringLiteral("Lead") : QStringLiteral("Won"),
                            QStringLiteral("$66,666.66"),
                            i == 3 ? QStringLiteral("A comment long enough to wrap onto a second line of the "
                                                    "report, so that its row grows and nothing is lost")
                                   : QString()};
    fill(grid, rows);
    // An amount wider than its column: it widens, never cut.
    grid.setCellText(5, GridModel::ItemTotal, QStringLiteral("$9,999,999.99"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
    // A4 with 12.7 mm margins at 600 dpi; printableWidth below is read from this writer, so these
    // settings come first.
    writer.setResolution(600);
    ReportPainter::Job job;
    job.pageHeader = PageHeaderText(QStringLiteral("Quillmark"), QStringLiteral("3/1/2026"), QStringLiteral("~All~"));
    job.pageFooter = PageFooterText(QDateTime(QDate(2026, 3, 10), QTime(9, 15, 7)));
    // The table is laid out for the writer's printable width and grouped on Status.
    job.table = BuildReportTable(grid, {ReportPainter::printableWidth(writer), GridModel::Status, QStringLiteral("Yes")});
    ReportPainter painter(std::move(job), writer);
    // 150 rows plus subtotals cannot fit on one page, so the layout must break them.
    QVERIFY(painter.pageCount() >= 2);
    QList<int> pagesTold;
    // paint calls the callback once for each page with its number; returning true lets it go on,
    // and paint reports whether every page was painted.
    QVERIFY(painter.paint([&](int page, int) { pagesTold << page; return true; }));
    QCOMPARE(pagesTold.size(), painter.pageCount());

    const QString text = pdfText(path);
    QVERIFY2(text.contains(QStringLiteral("Quillmark; Date Range: 3/1/2026 thru ~All~")), qPrintable(text.left(400)));
    QVERIFY(text.contains(QStringLiteral("Page 1 (Printed on: 3/10/2026")));
    QVERIFY(text.contains(QStringLiteral("Page 2 (Printed on: ")));
    // The caption is checked in two pieces, since the layout text can split "Customer/Prospect"
    // across lines in its column.
    QVERIFY(text.contains(QStringLiteral("Customer/")) && text.contains(QStringLiteral("Prospect")));
    QVERIFY(text.contains(QStringLiteral("Customer 149")));
    QVERIFY(text.contains(QStringLiteral("SubTotal for: Lead ...")));
    QVERIFY(text.contains(QStringLiteral("$9,999,999.99")));
    QVERIFY(text.contains(QStringLiteral("Total ...")));
    QVERIFY(text.contains(QStringLiteral("nothing is lost")));
    // "SubTotal for: Lead ..." does not contain "Total ...", so this finds the grand total row.
    const qsizetype total = text.indexOf(QStringLiteral("Total ..."));
    const QString sum = grid.cellText(grid.gridRowCount() - 1, GridModel::ItemTotal);
    // The total stays 150 × $66,666.66 = $9,999,999.00, because it was summed in fill before one
    // cell was changed.
    QCOMPARE(sum, QStringLiteral("$9,999,999.00"));
    // The sum has to appear after the "Total ..." label, that is on the total row.
    QVERIFY(text.indexOf(sum, total) > total); // on the total row

    // A print stopped at its second page leaves no third.
    QPdfWriter again(dir.filePath(QStringLiteral("stopped.pdf")));
    // The job is built in place as header, footer and table: a 10000-wide table with no grouping.
    ReportPainter stopped({QStringLiteral("h"), QStringLiteral("Page %d"), BuildReportTable(grid, {10000, 0, {}})}, again);
    // The callback returns false at page 2, so paint stops there and returns false.
    QVERIFY(!stopped.paint([](int page, int) { return page < 2; }));
}

void TestOutputCore::printedTotalNeverCut()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // The total, printed bold, is wider than any amount above it.
    GridModel grid;
    QList<QStringList> rows;
    for (int i = 0; i < 12; ++i)
        rows << QStringList{QStringLiteral("C"), QStringLiteral("Won"), QStringLiteral("$88,888,888.88")};
    fill(grid, rows);
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath(QStringLiteral("total.pdf")));
    ReportPainter painter({QStringLiteral("h"), QStringLiteral("Page %d"), BuildReportTable(grid, {10000, 0, {}})}, pdf);
    // paint can be called without a page callback.
    QVERIFY(painter.paint());
    const QString sum = grid.cellText(grid.gridRowCount() - 1, GridModel::ItemTotal);
    QCOMPARE(sum, QStringLiteral("$1,066,666,666.56"));
    // The extracted text is read once for the check and once more for the failure message.
    QVERIFY2(pdfText(dir.filePath(QStringLiteral("total.pdf"))).contains(sum), qPrintable(pdfText(dir.filePath(QStringLiteral("total.pdf")))));
}

void TestOutputCore::worksheetOfAnEmptyList()
{
    GridModel grid;
    fill(grid, {});
    QString error;
    // Even an empty list writes its captions and a total row.
    const QByteArray bytes = WorksheetBytes(grid, error);
    // The opening bytes come first, then the nine captions on row 0 and the total row on row 1.
    // Its empty cells in columns 2 to 8 still get label records, and "$0.00" is the sum of no
    // rows. Four closing bytes end the file.
    QByteArray expected = hex("00 00 02 00 04 04");
    for (int c = 1; c <= 9; ++c)
        WriteLabelRecord(expected, GridModel::caption(c), c, 0);
    WriteLabelRecord(expected, QStringLiteral("Total ..."), 1, 1);
    for (int c = 2; c <= 8; ++c)
        WriteLabelRecord(expected, QString(), c, 1);
    WriteLabelRecord(expected, QStringLiteral("$0.00"), 9, 1);
    expected += hex("01 00 00 00");
    QCOMPARE(bytes, expected);
}

void TestOutputCore::worksheetWorkedExamplesAndLongLabels()
{
    QByteArray out;
    WriteLabelRecord(out, QStringLiteral("Qty"), 7, 0);
    // The record size is the text length plus 11, so "Qty" takes 14 bytes and the empty text 11.
    QCOMPARE(out, hex("0F 00 0A 00 F5 07 00 00 00 27 51 74 79 00"));
    out.clear();
    WriteLabelRecord(out, QString(), 3, 12);
    QCOMPARE(out, hex("0F 00 07 00 F5 03 00 0C 00 27 00"));
    // A text past 248 characters keeps every character: the whole 16-bit length.
    out.clear();
    WriteLabelRecord(out, QString(300, u'x'), 6, 300);
    QCOMPARE(out.size(), 11 + 300);
    // The length field is the whole record less its first four bytes: 311 - 4 = 307.
    QCOMPARE(out.mid(2, 2), hex("33 01")); // 307
    QCOMPARE(out.mid(7, 2), hex("2C 01")); // row 300
    // Code page 850, "?" where it has no character; the euro by its code.
    QCOMPARE(Worksheet::encodeLabel(QString::fromUtf8("Müller Øster €5 😀 ₩")),
             QByteArray("M\x81ller \x9dster EUR5 ? ?"));
}

void TestOutputCore::worksheetRowsPastTheSignedRange()
{
    GridModel grid;
    // 40000 empty rows plus the total row give a row range past the signed 16-bit limit, which
    // must still be written as an unsigned number.
    std::vector<GridModel::Row> rows(40000);
    grid.setRows(rows);
    AddTotalRow(grid);
    QString error;
    QByteArray bytes = WorksheetBytes(grid, error);
    // The RANGE record follows the BOF: columns 0 to 9, rows 0 to the total row.
    QCOMPARE(bytes.mid(6, 12), hex("06 00 08 00 00 00 00 00 09 00 41 9C"));
    // 65534 rows plus the total row is the largest list accepted; one more row makes
    // WorksheetBytes return no bytes and name the limit in the error.
    rows.resize(65534);
    grid.setRows(rows);
    AddTotalRow(grid);
    QVERIFY(!WorksheetBytes(grid, error).isEmpty());
    rows.resize(65535);
    grid.setRows(rows);
    AddTotalRow(grid);
    QVERIFY(WorksheetBytes(grid, error).isEmpty());
    QVERIFY2(error.contains(QStringLiteral("65534")), qPrintable(error));
    // Nothing written, and an earlier file left as it was.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.wks"));
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    // The write fails before the file is opened for writing, so the earlier content survives.
    QVERIFY(!WriteWorksheetFile(path, grid, error));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
}

void TestOutputCore::worksheetAmountsInEuroLocales_data()
{
    QTest::addColumn<QString>("locale");
    // Each locale's currency form of the same amount is encoded. No-break and narrow no-break
    // spaces both become the byte 0xFF, and currency signs code page 850 lacks are written as
    // their codes. The dollar stays as it is, and the pound sign stays a single code page byte.
    QTest::addColumn<QString>("text"); // "%1": the locale's currency form of 4,655.00
    QTest::addColumn<QByteArray>("label");
    QTest::newRow("de_DE amount") << "de_DE" << "%1" << QByteArray("4.655,00\xFF" "EUR");
    QTest::newRow("fr_FR amount") << "fr_FR" << "%1" << QByteArray("4\xFF" "655,00\xFF" "EUR");
    // Text with no "%1" is encoded as it stands, to check the two kinds of space on their own.
    QTest::newRow("fr_FR narrow no-break space") << "fr_FR" << "a\u202Fb\u00A0c" << QByteArray("a\xFF" "b\xFF" "c");
    QTest::newRow("de_CH francs") << "de_CH" << "%1" << QByteArray("4'655.00\xFF" "CHF");
    QTest::newRow("en_US dollars") << "en_US" << "%1" << QByteArray("$4,655.00");
    QTest::newRow("en_GB pounds stay") << "en_GB" << "%1" << QByteArray("\x9C" "4,655.00");
    QTest::newRow("pl_PL zloty by its code") << "pl_PL" << "%1" << QByteArray("4\xFF" "655,00\xFF" "PLN");
}

void TestOutputCore::worksheetAmountsInEuroLocales()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QByteArray, label);
    const QLocale chosen(locale);
    // The amount is formatted in the row's locale and put in place of "%1"; any other text is used
    // unchanged.
    const QString shown = text.contains(QStringLiteral("%1")) ? text.arg(Money::formatCurrency(46550000, chosen)) : text;
    // encodeLabel takes the locale, which settles how its currency sign is written.
    QCOMPARE(Worksheet::encodeLabel(shown, chosen), label);
}

void TestOutputCore::worksheetReadBackInLibreOffice_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("de_DE") << "de_DE";
    QTest::newRow("fr_FR") << "fr_FR";
}

void TestOutputCore::worksheetReadBackInLibreOffice()
{
    // The worksheet is checked by converting it with LibreOffice, so the test is skipped where
    // soffice is not found.
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        QSKIP("LibreOffice is not installed");
    QFETCH(QString, locale);
    // The grid's amounts are formatted in the default locale, so it is switched to the row's
    // locale. The scope guard restores US English even when a check below returns early.
    QLocale::setDefault(QLocale(locale));
    auto restore = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
    GridModel grid;
    fill(grid, {{QStringLiteral("Müller"), QStringLiteral("Lead"), Money::formatCurrency(46550000)},
                {QStringLiteral("Søren"), QStringLiteral("Won"), Money::formatCurrency(12345678900)}});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.wks"));
    QString error;
    QVERIFY2(WriteWorksheetFile(path, grid, error), qPrintable(error));
    QProcess convert;
    // A profile inside the temporary directory keeps the headless run apart from any other
    // LibreOffice profile. The filter options ask for tab-separated cells in double quotes and
    // UTF-8, which is how the lines are split and read below.
    convert.start(office, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                           QStringLiteral("csv:Text - txt - csv (StarCalc):9,34,76"), QStringLiteral("--outdir"),
                           dir.path(), path});
    // A first run has to build the new profile, hence the three-minute wait.
    QVERIFY(convert.waitForFinished(180000));
    QFile csv(dir.filePath(QStringLiteral("list.csv")));
    // The conversion's error output is shown if no CSV was written.
    QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(QString::fromUtf8(convert.readAllStandardError())));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // There is one CSV line per grid row, the caption row included.
    QCOMPARE(lines.size(), grid.gridRowCount());
    // Every amount, the total's included, reads back whole: only the sign
    // the code page lacks is its code, and the spaces are no-break ones.
    const QString symbol = QLocale().currencySymbol();
    // Row 0 holds the captions; the last row checked is the total.
    for (int row = 1; row < grid.gridRowCount(); ++row) {
        const QStringList cells = lines[row].split(u'\t');
        QString expected = grid.cellText(row, GridModel::ItemTotal);
        // The expected text is the grid text with the locale's currency sign replaced by "EUR" and
        // narrow no-break spaces by no-break ones, since that is what the worksheet can hold.
        expected.replace(symbol, QStringLiteral("EUR")).replace(u'\u202F', u'\u00A0');
        QVERIFY(expected.contains(QStringLiteral("EUR")));
        QCOMPARE(cells.value(GridModel::ItemTotal).remove(u'"'), expected);
    }
    // "ø" has a code page 850 character, so the name must come back unchanged.
    QCOMPARE(lines[2].split(u'\t').value(GridModel::Customer).remove(u'"'), QStringLiteral("Søren"));
}

void TestOutputCore::csvQuotesAndLineEnds()
{
    GridModel grid;
    fill(grid, {{"Smith, John", "Lead \"hot\"", "$1,000.00", "two\nlines"}});
    // Fields holding a comma, a quote or a line break are quoted, and inner quotes are doubled.
    // Lines end in CR LF, while a line break inside a field stays a bare LF, and empty fields are
    // left unquoted.
    QCOMPARE(CsvBytes(grid),
             QByteArray("Customer/Prospect,Project Id,Status,Date,Item,Comments,Qty,Unit Price,Item Total\r\n"
                        "\"Smith, John\",Misc,\"Lead \"\"hot\"\"\",3/15/2026,Boat,\"two\nlines\",2,500,\"$1,000.00\"\r\n"
                        "Total ...,,,,,,,,\"$1,000.00\"\r\n"));
}

void TestOutputCore::conversationOfATwoRowList()
{
    GridModel grid;
    fill(grid, {{"A", "Lead", "$1.00"}, {"B", "Won", "$2.00"}});
    // Hiding a column changes nothing in what is sent.
    grid.setColumnHidden(GridModel::Item, true); // sent like a shown one
    Recorded link;
    QString error;
    // The conversation runs in a fixed order: find and launch the program, set the topic, open,
    // then one item and one poke per non-empty cell, then a format command, then close.
    QCOMPARE(SendToSpreadsheet(grid, link, error), SpreadsheetResult::Sent);
    QStringList expected{QStringLiteral("find"), QStringLiteral("launch"), QStringLiteral("topic EXCEL|BOOK1"),
                         QStringLiteral("open")};
    // Cells are addressed as R{row}C{column}, counting from 1; the captions fill row 1.
    for (int c = 1; c <= 9; ++c)
        expected << QStringLiteral("item R1C%1").arg(c) << QStringLiteral("poke ") + GridModel::caption(c);
    for (int row = 1; row <= 2; ++row) {
        for (int c = 1; c <= 9; ++c) {
            // Empty cells are skipped, so the exchange never pokes an empty text.
            if (c == GridModel::Comments)
                continue; // empty: no poke
            // Grid row 1 is sent as R2, since the captions take R1.
            expected << QStringLiteral("item R%1C%2").arg(row + 1).arg(c)
                     << QStringLiteral("poke ") + grid.cellText(row, c);
        }
    }
    // The total row, R4, has text only in its first and last columns, so only those two cells are
    // sent; the total of $1.00 + $2.00 is $3.00.
    expected << QStringLiteral("item R4C1") << QStringLiteral("poke Total ...") << QStringLiteral("item R4C9")
             << QStringLiteral("poke $3.00") << QStringLiteral("execute [FORMAT.AUTO(11,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE)]")
             << QStringLiteral("close");
    QCOMPARE(link.calls, expected);
}

void TestOutputCore::noProgramSendsNothing()
{
    GridModel grid;
    fill(grid, {{"A", "Lead", "$1.00"}});
    Recorded link;
    link.program = false;
    QString error;
    // When no program is found, the conversation stops after find and nothing is launched or sent.
    QCOMPARE(SendToSpreadsheet(grid, link, error), SpreadsheetResult::NotLaunched);
    QCOMPARE(link.calls, QStringList{QStringLiteral("find")});
}

void TestOutputCore::typedCells_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("number");
    // Each row gives the text, the locale that reads it, the kind expected and its number.
    // Parentheses mean a negative amount, and dates become day numbers. Text keeps 0, and a comma
    // in a name does not make it a number.
    QTest::newRow("currency") << "en_US" << "$1,234.50" << int(SheetBook::Typed::Currency) << 1234.5;
    QTest::newRow("negative currency") << "en_US" << "($10.00)" << int(SheetBook::Typed::Currency) << -10.0;
    QTest::newRow("plain number") << "en_US" << "2499.99" << int(SheetBook::Typed::Number) << 2499.99;
    QTest::newRow("quantity") << "en_US" << "4" << int(SheetBook::Typed::Number) << 4.0;
    QTest::newRow("date") << "en_US" << "12/28/2026" << int(SheetBook::Typed::Date)
                          << double(DayNumber::fromDate(QDate(2026, 12, 28)));
    QTest::newRow("total label") << "en_US" << "Total ..." << int(SheetBook::Typed::Text) << 0.0;
    QTest::newRow("name with a comma") << "en_US" << "Smith, John" << int(SheetBook::Typed::Text) << 0.0;
    QTest::newRow("de_DE currency") << "de_DE" << "1.234,50 €" << int(SheetBook::Typed::Currency) << 1234.5;
    QTest::newRow("de_DE date") << "de_DE" << "28.12.2026" << int(SheetBook::Typed::Date)
                                << double(DayNumber::fromDate(QDate(2026, 12, 28)));
    QTest::newRow("de_DE plain") << "de_DE" << "2499,99" << int(SheetBook::Typed::Number) << 2499.99;
}

void TestOutputCore::typedCells()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(double, number);
    // The text is typed in the locale passed here, not the default one, so "2499,99" is a number
    // in de_DE.
    const SheetBook::Typed typed = SheetBook::type(text, QLocale(locale));
    QCOMPARE(int(typed.kind), kind);
    // QCOMPARE on doubles compares with a relative tolerance, so a parsed 2499.99 need not match
    // bit for bit.
    QCOMPARE(typed.number, number);
}

void TestOutputCore::workbookReadBack()
{
    // The workbook is read back by unzipping one part of it, so the test is skipped where unzip is
    // missing.
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip is not installed");
    GridModel grid;
    fill(grid, {{"Smith, John", "Lead", "$1,250.50"}});
    SheetBookLink link;
    // The link asks hasProgram first and then calls openFile with the written file; here both
    // succeed, and the URL opened is kept.
    link.hasProgram = [] { return true; };
    QUrl opened;
    link.openFile = [&](const QUrl &url, QString &) { opened = url; return true; };
    QString error;
    QCOMPARE(SendToSpreadsheet(grid, link, error), SpreadsheetResult::Sent);
    QCOMPARE(opened, QUrl::fromLocalFile(link.writtenFile()));
    QVERIFY(link.writtenFile().endsWith(QStringLiteral("/Book1.xlsx")));
    QProcess unzip;
    // With -p, unzip prints the sheet part to standard output without writing any file.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), link.writtenFile(), QStringLiteral("xl/worksheets/sheet1.xml")});
    QVERIFY(unzip.waitForFinished(30000));
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    // The sheet text is already in memory, so the directory holding the workbook is removed before
    // the checks.
    QDir(QFileInfo(link.writtenFile()).absolutePath()).removeRecursively();
    auto cell = [&](const QString &ref) {
        // Captures a cell's attributes and, if present, its value; the closing quote after the
        // reference keeps "A1" from matching "A10".
        const QRegularExpression pattern(QStringLiteral("<c r=\"%1\"([^>]*)>(?:<v>([^<]*)</v>)?").arg(ref));
        return pattern.match(sheet);
    };
    // Text cells are shared strings; numbers, amounts and dates are numbers with a format.
    QVERIFY2(cell(QStringLiteral("A2")).captured(1).contains(QStringLiteral("t=\"s\"")), qPrintable(sheet.left(600)));
    // A date is stored as its day number with no t= attribute, so it is read as a number.
    QCOMPARE(cell(QStringLiteral("D2")).captured(2), QString::number(DayNumber::fromDate(QDate(2026, 3, 15))));
    QVERIFY(!cell(QStringLiteral("D2")).captured(1).contains(QStringLiteral("t=")));
    QCOMPARE(cell(QStringLiteral("G2")).captured(2), QStringLiteral("2"));
    // Row 1 holds the captions, row 2 the data and row 3 the total, which equals the single
    // amount.
    QCOMPARE(cell(QStringLiteral("I2")).captured(2), QStringLiteral("1250.5"));
    QCOMPARE(cell(QStringLiteral("I3")).captured(2), QStringLiteral("1250.5"));
    QVERIFY(cell(QStringLiteral("A1")).captured(1).contains(QStringLiteral("s=")));   // bold header
    QVERIFY(sheet.contains(QStringLiteral("<cols>")));                                 // fitted widths
    // An empty comment writes no cell element at all.
    QVERIFY(!cell(QStringLiteral("F2")).hasMatch());                                  // the empty comment
}

void TestOutputCore::desktopEntryCommand_data()
{
    QTest::addColumn<QString>("exec");
    // %U gives the file's URL and %f or %F its path. A quoted program keeps its space, and no
    // field code at all appends the path. %i, %c and %k are dropped, %% gives one %, and a field
    // code inside an argument is filled in place. An entry with no Exec gives no command.
    QTest::addColumn<QStringList>("command"); // "FILE" and "URL" stand for the file
    QTest::newRow("url") << "libreoffice --calc %U" << QStringList{"libreoffice", "--calc", "URL"};
    QTest::newRow("quoted program") << "\"/opt/My Calc/calc\" %f" << QStringList{"/opt/My Calc/calc", "FILE"};
    QTest::newRow("no field code") << "calc" << QStringList{"calc", "FILE"};
    QTest::newRow("icon, name, entry") << "calc %i %c %k %F" << QStringList{"calc", "FILE"};
    QTest::newRow("percent and escapes") << "sh -c \"echo \\\\\"100%%\\\\\"\" %f"
                                         << QStringList{"sh", "-c", "echo \"100%\"", "FILE"};
    QTest::newRow("inside an argument") << "calc --file=%f" << QStringList{"calc", "--file=/tmp/a b/Book1.xlsx"};
    QTest::newRow("no exec") << "" << QStringList{};
}

void TestOutputCore::desktopEntryCommand()
{
    QFETCH(QString, exec);
    QFETCH(QStringList, command);
    QTemporaryDir dir;
    const QString entry = dir.filePath(QStringLiteral("calc.desktop"));
    QFile file(entry);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Calc\n");
    if (!exec.isEmpty())
        file.write("Exec=" + exec.toUtf8() + "\n");
    // The Exec line of a Desktop Action group comes after the main one and must not be the one
    // used.
    file.write("[Desktop Action New]\nExec=other %f\n");
    file.close();
    const QString book = QStringLiteral("/tmp/a b/Book1.xlsx");
    // Only whole arguments equal to FILE or URL are replaced, so "--file=..." keeps the path
    // already written in it.
    command.replaceInStrings(QRegularExpression(QStringLiteral("^FILE$")), book);
    command.replaceInStrings(QRegularExpression(QStringLiteral("^URL$")), QUrl::fromLocalFile(book).toString());
    QCOMPARE(DesktopLaunch::command(entry, book), command);
}

void TestOutputCore::programThatCannotStartIsReported()
{
    QTemporaryDir dir;
    auto entryWith = [&](const QString &name, const QByteArray &lines) {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("[Desktop Entry]\nType=Application\nName=Calc\n" + lines);
        return path;
    };
    const QString book = dir.filePath(QStringLiteral("Book1.xlsx"));
    QString error;
    // A program that does not exist fails, and the error names its path.
    QVERIFY(!DesktopLaunch::open(entryWith(QStringLiteral("missing.desktop"), "Exec=/nonexistent/calc %f\n"), book, error));
    QVERIFY2(error.contains(QStringLiteral("/nonexistent/calc")), qPrintable(error));
    error.clear();
    // A TryExec that does not exist fails even though the Exec program, true, would start.
    QVERIFY(!DesktopLaunch::open(entryWith(QStringLiteral("tryexec.desktop"), "TryExec=/nonexistent/calc\nExec=true %f\n"),
                                 book, error));
    QVERIFY(!error.isEmpty());
    // An entry file that does not exist fails.
    QVERIFY(!DesktopLaunch::open(dir.filePath(QStringLiteral("gone.desktop")), book, error));
    // A program that can start is started.
    QVERIFY2(DesktopLaunch::open(entryWith(QStringLiteral("true.desktop"), "Exec=true %f\n"), book, error), qPrintable(error));

    // The workbook link says that the program failed, and leaves no file behind.
    GridModel grid;
    fill(grid, {{"A", "Lead", "$1.00"}});
    SheetBookLink link;
    link.hasProgram = [] { return true; };
    QString written;
    // openFile reports failure with a reason, and keeps the path it was given so the test can
    // check what became of it.
    link.openFile = [&](const QUrl &url, QString &reason) {
        written = url.toLocalFile();
        reason = QStringLiteral("calc could not be started");
        return false;
    };
    // A failed opening gives NotLaunched.
    QCOMPARE(SendToSpreadsheet(grid, link, error), SpreadsheetResult::NotLaunched);
    QVERIFY(!written.isEmpty());
    // The folder holding the written workbook is removed after the failure.
    QVERIFY(!QFileInfo::exists(QFileInfo(written).absolutePath()));
}

// QTEST_MAIN makes the application object and runs the slots. The class is declared in this file
// with Q_OBJECT, so its moc output is included here.
QTEST_MAIN(TestOutputCore)
#include "tst_outputcore.moc"
