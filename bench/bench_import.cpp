// Imports of 100,000 opportunities with a known mapping, all new, into an
// empty folder of files, committed: from CSV, and from a workbook.
#include "benchutil.h"
#include "serverfolder.h"

#include <import/importer.h>
#include <import/tablefile.h>
#include <store/opportunityfile.h>
#include <store/phonebook.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <xlsxwriter.h>

namespace
{

// Writes a phone book of Customers companies into each target folder, builds the same 100,000 rows
// as CSV text and as a workbook, and times Importer::run on each through timeImport, which then
// counts what the folder's opportunity file holds. QUILLMARK_BENCH_IMPORT picks one import; unset,
// all run. A server folder is added when QUILLMARK_BENCH_SERVER is set, and with no choice set a
// million-row CSV also goes through the separate import tool, whose peak memory is read from
// getrusage.
constexpr int Rows = 100000;
constexpr int Customers = 500;

// Creates the phone book, then loads keys 1 to 500 named Company 1 to Company 500, the names the
// rows' first column uses, in one batch ended by endBatch(true).
void writePhoneBook(const QString &dir)
{
    const QString path = QDir(dir).filePath(PhoneBook::fileName());
    PhoneBook::create(path);
    PhoneBook book;
    book.openForWriting(path);
    book.beginLoad();
    for (int c = 1; c <= Customers; ++c)
        book.put({customerKeyText(c), QStringLiteral("Last%1").arg(c),
                  QStringLiteral("Company %1").arg(c), QString(), QStringLiteral("First")});
    book.endBatch(true);
}

QByteArray csvRows()
{
    // Row r: customer r % 500 + 1, project r % 40, month r % 12 + 1 and day r % 28 + 1, so every
    // date exists; Comments are quoted because they hold a comma. For r = 13: Company
    // 14,P-13,Open,2/14/2030,Item 13,"note, 13",5,13.25,"$65.00".
    QByteArray csv(
        "Customer/Prospect,Project Id,Status,Date,Item,Comments,Qty,Unit Price,Item Total\r\n");
    // About 90 bytes per row are reserved up front so the buffer doesn't regrow while the rows are
    // appended.
    csv.reserve(Rows * 90);
    for (int r = 0; r < Rows; ++r) {
        const int c = r % Customers + 1;
        csv += "Company " + QByteArray::number(c) + ",P-" + QByteArray::number(r % 40) + ",Open," +
               QByteArray::number(r % 12 + 1) + '/' + QByteArray::number(r % 28 + 1) +
               "/2030,Item " + QByteArray::number(r % 997) + ",\"note, " + QByteArray::number(r) +
               "\"," + QByteArray::number(r % 9 + 1) + ',' + QByteArray::number(r % 500) +
               ".25,\"$" + QByteArray::number((r % 9 + 1) * (r % 500)) + ".00\"\r\n";
    }
    return csv;
}

// The same rows as a workbook with typed cells: dates and amounts numbers
// with their formats, as a spreadsheet saves them.
void writeWorkbook(const QString &path)
{
    // constant_memory makes libxlsxwriter write each row out as it goes, which needs rows in
    // ascending order, as the loop writes them.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Deals");
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "m/d/yyyy");
    lxw_format *money = workbook_add_format(book);
    format_set_num_format(money, "$#,##0.00");
    const char *captions[] = {"Customer/Prospect", "Project Id", "Status",     "Date",      "Item",
                              "Comments",          "Qty",        "Unit Price", "Item Total"};
    for (int c = 0; c < 9; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), captions[c], nullptr);
    for (int r = 0; r < Rows; ++r) {
        const lxw_row_t row = lxw_row_t(r + 1);
        worksheet_write_string(sheet, row, 0,
                               ("Company " + QByteArray::number(r % Customers + 1)).constData(),
                               nullptr);
        worksheet_write_string(sheet, row, 1, ("P-" + QByteArray::number(r % 40)).constData(),
                               nullptr);
        worksheet_write_string(sheet, row, 2, "Open", nullptr);
        // Dates are serial numbers with a date format and amounts numbers with a money format, so
        // the importer meets typed cells rather than text.
        worksheet_write_number(sheet, row, 3, 47484 + r % 300, date);
        worksheet_write_string(sheet, row, 4, ("Item " + QByteArray::number(r % 997)).constData(),
                               nullptr);
        worksheet_write_string(sheet, row, 5, ("note, " + QByteArray::number(r)).constData(),
                               nullptr);
        worksheet_write_number(sheet, row, 6, r % 9 + 1, nullptr);
        worksheet_write_number(sheet, row, 7, r % 500 + 0.25, money);
        worksheet_write_number(sheet, row, 8, (r % 9 + 1) * (r % 500), money);
    }
    workbook_close(book);
}

// Imports the file into a new empty folder; the opportunities stored.
double timeImport(const QString &file, const QString &folder, long long &stored)
{
    // The folder gets its phone book before the import; a failure to open the table or to import
    // ends the benchmark with code 1.
    QDir().mkpath(folder);
    writePhoneBook(folder);
    QString error;
    std::optional<TableFile> table = OpenTableFile(file, {}, error);
    if (!table) {
        std::fprintf(stderr, "bench_import: %s\n", qPrintable(error));
        std::exit(1);
    }
    ImportOutcome outcome;
    // A single timed run.
    const double ms = medianMs(1, [&] { outcome = Importer(folder).run(*table->table, {}); });
    if (!outcome.ok) {
        std::fprintf(stderr, "bench_import: %s\n", qPrintable(outcome.error));
        std::exit(1);
    }
    // stored counts every record in the folder's file, so a skipped row shows in the caller's
    // at-least check.
    OpportunityFile opportunities;
    opportunities.openForReading(QDir(folder).filePath(OpportunityFile::fileName()));
    stored = 0;
    opportunities.scanAll([&stored](const QString &, const OpportunityRecord &) { ++stored; });
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // One default locale, English and United States, is set before any import, so every machine
    // reads the month-first dates and dollar amounts under the same locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("deals.csv"));
    {
        QFile out(csv);
        out.open(QIODevice::WriteOnly);
        out.write(csvRows());
    }
    long long stored = 0;
    // QUILLMARK_BENCH_IMPORT=csv, xlsx or server measures that import alone (to profile it).
    const QByteArray only = qgetenv("QUILLMARK_BENCH_IMPORT");
    const bool serverOnly = only == "server";
    if (only.isEmpty() || only == "csv") {
        // medianMs gives milliseconds; dividing by 1000 reports seconds.
        const double csvMs = timeImport(csv, dir.filePath(QStringLiteral("csv")), stored);
        expectAtLeast("import.csv_100k opportunities stored", stored, Rows);
        print("import.csv_100k", csvMs / 1000.0, "s");
    }
    if (only.isEmpty() || only == "xlsx") {
        const QString xlsx = dir.filePath(QStringLiteral("deals.xlsx"));
        writeWorkbook(xlsx);
        const double xlsxMs = timeImport(xlsx, dir.filePath(QStringLiteral("xlsx")), stored);
        expectAtLeast("import.xlsx_100k opportunities stored", stored, Rows);
        print("import.xlsx_100k", xlsxMs / 1000.0, "s");
    }

    // Into a server folder over its Unix socket.
    if (!qEnvironmentVariableIsEmpty("QUILLMARK_BENCH_SERVER") && (only.isEmpty() || serverOnly)) {
        // The schema name carries this process id, so concurrent runs use separate schemas.
        const QString folder = makeServerFolder(dir.path(), QStringLiteral("server"),
                                                QStringLiteral("bench_import_%1").arg(::getpid()));
        const double serverMs = timeImport(csv, folder, stored);
        expectAtLeast("import.csv_100k.server opportunities stored", stored, Rows);
        print("import.csv_100k.server", serverMs / 1000.0, "s");
    }

    // A million rows through the command-line tool: its memory stays bounded.
    if (only.isEmpty()) {
        const QString million = dir.filePath(QStringLiteral("million.csv"));
        QFile out(million);
        out.open(QIODevice::WriteOnly);
        out.write("Customer/Prospect,Item,Date,Item Total\r\n");
        // Four columns with ISO dates whose day is r % 18 + 10, from 10 to 27; each row is written
        // at once rather than built up in memory.
        for (int r = 0; r < 1000000; ++r)
            out.write("Company " + QByteArray::number(r % Customers + 1) + ",Item " +
                      QByteArray::number(r % 997) + ",2030-04-" + QByteArray::number(r % 18 + 10) +
                      "," + QByteArray::number(r % 5000) + ".50\r\n");
        out.close();
        const QString folder = dir.filePath(QStringLiteral("million"));
        QDir().mkpath(folder);
        writePhoneBook(folder);
        QProcess tool;
        // The tool runs with no time limit; its standard output must start with "added 1000000,"
        // or the last 2000 bytes of its error output are printed and the check fails.
        tool.start(QStringLiteral(IMPORT_TOOL), {folder, million});
        tool.waitForFinished(-1);
        const QByteArray said = tool.readAllStandardOutput();
        if (!said.startsWith("added 1000000,"))
            std::fprintf(stderr, "%s", tool.readAllStandardError().right(2000).constData());
        expectAtLeast("import.peak_rss_1m opportunities stored",
                      said.startsWith("added 1000000,") ? 1000000 : 0, 1000000);
        rusage children{};
        // RUSAGE_CHILDREN reports the largest peak among waited-for children, here only the tool;
        // ru_maxrss is in kB on Linux, so dividing by 1024 gives MB.
        getrusage(RUSAGE_CHILDREN, &children);
        print("import.peak_rss_1m", double(children.ru_maxrss) / 1024.0, "MB");
    }
    return 0;
}
