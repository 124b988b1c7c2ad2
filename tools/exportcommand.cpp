/*
 * Turns the export tool's arguments into Options and carries out the export. parse checks each
 * option and the ways they combine. run then opens the opportunity file and the telephone book,
 * from the store, a snapshot or this user's local mirror. It fills a GridModel with the window's
 * list query, sorts it and hands it to one writer: csv, wks, xlsx, PDF or the history CSV. run
 * returns an empty string on success and the message otherwise, and it relies on parse having set
 * a data directory, a format and an output.
 */
#include "exportcommand.h"

#include "historyexport.h"

#include <common/dateformats.h>
#include <list/gridmodel.h>
#include <list/listquery.h>
#include <list/sorting.h>
#include <output/atomicfile.h>
#include <output/csvfile.h>
#include <output/outputguard.h>
#include <output/reportpainter.h>
#include <output/sheetbook.h>
#include <output/worksheetfile.h>
#include <store/mirror/mirrorstore.h>
#include <store/server/serverconfig.h>

#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QScopeGuard>

#include <cstdio>

namespace ExportCommand {

// Printed by main for --help and after every parse error, so it should stay in step with the
// checks in parse.
const char Usage[] =
    "Usage:\n"
    "  quillmark-export DATA_DIR (--customer KEY | --all) [--from DATE] [--thru DATE]\n"
    "                   [--project ID] [--status S] [--sort COLUMN] [--descending]\n"
    "                   [--subtotals] [--owner] [--mirror] --format pdf|wks|xlsx|csv\n"
    "                   --output FILE\n"
    "  quillmark-export DATA_DIR (--customer KEY | --all) [--from DATE] [--thru DATE]\n"
    "                   [--project ID] [--status S] [--sort COLUMN] [--descending]\n"
    "                   --history [--format csv] --output FILE\n"
    "\n"
    "Writes the opportunity list of DATA_DIR as the program's window lists it: the\n"
    "opportunities of one customer (its ten-digit telephone-book key) or of all,\n"
    "filtered, sorted and closed by the total row.\n"
    "\n"
    "  --from, --thru  dates in ISO form (2030-12-31): --from alone keeps dates on or\n"
    "                  after it, --thru alone dates on or before it, both a range\n"
    "  --project, --status  only that Project ID or Sales Status\n"
    "  --sort COLUMN   a column's caption (\"Date\", \"Item Total\", \"Owner\"); default\n"
    "                  \"Customer/Prospect\"; --descending turns the order round\n"
    "  --subtotals     (pdf) a subtotal at every change of the --sort column\n"
    "  --owner         the Owner column after Item Total, as the window's Columns\n"
    "                  menu shows it: the login role that owns each opportunity\n"
    "                  (a team's server folder whose opportunities have owners)\n"
    "  --mirror        (a server folder) read this user's local copy of it, the one\n"
    "                  the window keeps, instead of the server: what the server\n"
    "                  held when the copy last caught up, with the changes still\n"
    "                  waiting to be sent; works without a link to the server\n"
    "  --format        pdf: the printed report on A4; wks: a Lotus 1-2-3 worksheet;\n"
    "                  xlsx: a workbook with typed cells; csv: RFC 4180, UTF-8\n"
    "  --history       instead of the list, the history of every opportunity it\n"
    "                  lists, in the list's order, as CSV with the columns key,\n"
    "                  when, who, kind, field, old, new: one line per changed field,\n"
    "                  newest change first; fields by their column's caption,\n"
    "                  values as the list shows them (customers by name, or by key\n"
    "                  when the telephone book does not know them); a hand-over\n"
    "                  from one owner to another as the field Owner\n"
    "  --output FILE   a new file or a regular one, replaced whole once written;\n"
    "                  through a symbolic link, the file it leads to; a folder,\n"
    "                  a FIFO, a device or a file of DATA_DIR's own (its record\n"
    "                  files, their logs, its pick lists) is refused\n"
    "\n"
    "Needs no display. Reads DATA_DIR only, each file as of one moment. On any\n"
    "error it says what is wrong, leaves no output file behind and ends with exit\n"
    "status 1.\n";

namespace {

// Matches a --sort caption to its column without regard to case, so "item total" finds "Item
// Total". Column 0 is never matched, and the first matching column wins.
std::optional<int> columnByCaption(const QString &caption)
{
    for (int c = 1; c < GridModel::MaxColumns; ++c) {
        if (GridModel::caption(c).compare(caption, Qt::CaseInsensitive) == 0)
            return c;
    }
    return std::nullopt;
}

// Only text of exactly ten characters passes. This lets parse compare from and thru as strings,
// which orders YYYY-MM-DD dates correctly.
bool isIsoDate(const QString &text)
{
    return QDate::fromString(text, Qt::ISODate).isValid() && text.size() == 10;
}

} // namespace

// Walks the arguments once: a flag sets its field, a valued option takes the next argument, and a
// word not starting with "--" is positional. The first bad item sets error and returns nullopt. A
// repeated valued option keeps its last value.
std::optional<Options> parse(const QStringList &arguments, QString &error)
{
    Options options;
    bool all = false;
    QStringList positional;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // value() moves i past the value it takes, so the loop does not read that value again as
        // an argument. At the end of the list it sets the error instead.
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size()) {
                error = QStringLiteral("%1 needs a value").arg(argument);
                return std::nullopt;
            }
            return arguments[++i];
        };
        std::optional<QString> v;
        if (argument == u"--all") {
            all = true;
        } else if (argument == u"--descending") {
            options.descending = true;
        } else if (argument == u"--subtotals") {
            options.subtotals = true;
        } else if (argument == u"--history") {
            options.history = true;
        } else if (argument == u"--owner") {
            options.owner = true;
        } else if (argument == u"--mirror") {
            options.mirror = true;
        } else if (argument == u"--customer" || argument == u"--from" || argument == u"--thru"
                   || argument == u"--project" || argument == u"--status" || argument == u"--sort"
                   || argument == u"--format" || argument == u"--output") {
            // The next argument is taken as is, even when it starts with "--": "--output --all"
            // names a file called "--all".
            if (!(v = value()))
                return std::nullopt;
            if (argument == u"--customer") {
                if (!isCustomerKey(*v)) {
                    error = QStringLiteral("--customer \"%1\": a customer key is ten digits").arg(*v);
                    return std::nullopt;
                }
                options.customer = *v;
            } else if (argument == u"--from" || argument == u"--thru") {
                if (!isIsoDate(*v)) {
                    error = QStringLiteral("%1 \"%2\": not a date in ISO form (2030-12-31)").arg(argument, *v);
                    return std::nullopt;
                }
                (argument == u"--from" ? options.from : options.thru) = *v;
            } else if (argument == u"--project") {
                options.project = *v;
            } else if (argument == u"--status") {
                options.status = *v;
            } else if (argument == u"--sort") {
                const std::optional<int> column = columnByCaption(*v);
                if (!column) {
                    error = QStringLiteral("--sort \"%1\": no such column").arg(*v);
                    return std::nullopt;
                }
                options.sortColumn = *column;
            } else if (argument == u"--format") {
                // Format names are matched with case, so "PDF" is refused.
                if (!QStringList{"pdf", "wks", "xlsx", "csv"}.contains(*v)) {
                    error = QStringLiteral("--format \"%1\": one of pdf, wks, xlsx, csv").arg(*v);
                    return std::nullopt;
                }
                options.format = *v;
            } else {
                options.output = *v;
            }
        } else if (argument.startsWith(QStringLiteral("--"))) {
            error = QStringLiteral("unknown option \"%1\"").arg(argument);
            return std::nullopt;
        } else {
            // A single-dash word such as "-x" is not an option here and counts as positional,
            // which then fails the count check below.
            positional << argument;
        }
    }
    // Exactly one positional argument, the data directory, is allowed. Extra ones are named in the
    // error: "a b c" gives "\"b c\": one data directory only".
    if (positional.size() != 1) {
        error = positional.isEmpty() ? QStringLiteral("no data directory given")
                                     : QStringLiteral("\"%1\": one data directory only").arg(positional.mid(1).join(u' '));
        return std::nullopt;
    }
    options.dataDirectory = positional.first();
    // True when both --all and --customer are given, or neither is.
    if (all == options.customer.has_value()) {
        error = QStringLiteral("give exactly one of --customer KEY and --all");
        return std::nullopt;
    }
    // Both dates passed isIsoDate, so string order is date order: "2030-01-05" > "2029-12-31" is
    // caught as an error.
    if (!options.from.isEmpty() && !options.thru.isEmpty() && options.from > options.thru) {
        error = QStringLiteral("--from %1 is after --thru %2").arg(options.from, options.thru);
        return std::nullopt;
    }
    // History is only written as CSV. The format defaults to csv, and any other --format,
    // --subtotals or --owner is refused.
    if (options.history) {
        if (!options.format.isEmpty() && options.format != u"csv") {
            error = QStringLiteral("--history is written as csv only, not as %1").arg(options.format);
            return std::nullopt;
        }
        if (options.subtotals) {
            error = QStringLiteral("--subtotals is for the printed list, not --history");
            return std::nullopt;
        }
        if (options.owner) {
            error = QStringLiteral("--owner is for the list, not --history (which names every owner change)");
            return std::nullopt;
        }
        options.format = QStringLiteral("csv");
    }
    // Checked after the history branch, so with --history only --output has to be given.
    if (options.format.isEmpty() || options.output.isEmpty()) {
        error = QStringLiteral("--format and --output are needed");
        return std::nullopt;
    }
    return options;
}

// Every check before the writers returns its message early. The GuardDataFolder object lives until
// run returns, so it covers the writers too.
QString run(const Options &options)
{
    const QDir data(options.dataDirectory);
    if (!data.exists())
        return QStringLiteral("%1: no such folder").arg(options.dataDirectory);
    // The output may not be written over the folder's own files.
    GuardDataFolder(data.absolutePath());
    // Both record files sit directly in the data folder under their fixed names.
    const QString storePath = data.filePath(OpportunityFile::fileName());
    const QString bookPath = data.filePath(PhoneBook::fileName());
    // --mirror needs a server folder whose local copy already exists; only then is
    // VmxUseMirrors(true) called, before anything is opened.
    if (options.mirror) {
        if (!ServerConfig::forRecordFile(storePath))
            return QStringLiteral("%1: --mirror is for a server folder").arg(options.dataDirectory);
        if (!MirrorStore::hasCopy(storePath))
            return QStringLiteral("%1: there is no local copy of this server folder for this user yet; open it "
                                  "once in the window, or export without --mirror")
                .arg(options.dataDirectory);
        VmxUseMirrors(true);
    }
    // NoSuchFile gets its own message; every other code other than Ok is reported with the store's
    // errorText.
    OpportunityFile opportunities;
    // Asked of the store, not the folder: a server folder holds no files.
    if (const int opened = opportunities.openForReading(storePath, options.mirror); opened == Vmx::NoSuchFile)
        return QStringLiteral("%1: there is no opportunity file here").arg(storePath);
    else if (opened != Vmx::Ok)
        return QStringLiteral("%1: %2").arg(storePath, opportunities.errorText());
    PhoneBook book;
    // With --mirror, the book is opened through its local copy when there is one; otherwise a
    // snapshot of the book file is read. A missing book (NoSuchFile) is let through rather than
    // failing the export.
    const int bookOpened = options.mirror && MirrorStore::hasCopy(bookPath) ? book.open(bookPath)
                                                                            : book.openSnapshot(bookPath);
    if (const int opened = bookOpened; opened != Vmx::Ok && opened != Vmx::NoSuchFile)
        return QStringLiteral("%1: %2").arg(bookPath, book.errorText());
    // A damaged log beside a file is read around, and said.
    for (const QString &notice : Vmx::takeNotices())
        std::fprintf(stderr, "quillmark-export: %s\n", qPrintable(notice));
    // Both --owner and sorting by the Owner column need a store whose opportunities carry owners.
    if ((options.owner || options.sortColumn == GridModel::Owner) && !opportunities.hasOwners())
        return QStringLiteral("%1: its opportunities have no owners (only those of a team's server folder have)")
            .arg(storePath);
    // The key is looked up only so that an unknown customer gets a clear message before any list
    // is built.
    if (options.customer) {
        PhoneBookRecord entry;
        if (!book.read(*options.customer, entry))
            return QStringLiteral("--customer %1: no such customer in the telephone book").arg(*options.customer);
    }

    // The window's list query, sort and total row.
    ListFilter filter;
    // Which dates are given picks the mode: both give DateRange, only --from gives Future, only
    // --thru gives Past, and neither gives AllDates. Any bound or filter not given becomes
    // ListFilter::AllText.
    filter.dateMode = !options.from.isEmpty() && !options.thru.isEmpty() ? ListFilter::DateRange
                      : !options.from.isEmpty()                        ? ListFilter::Future
                      : !options.thru.isEmpty()                        ? ListFilter::Past
                                                                       : ListFilter::AllDates;
    filter.fromText = options.from.isEmpty() ? QLatin1String(ListFilter::AllText) : options.from;
    filter.thruText = options.thru.isEmpty() ? QLatin1String(ListFilter::AllText) : options.thru;
    filter.projectFilterText = options.project.isEmpty() ? QLatin1String(ListFilter::AllText) : options.project;
    filter.statusFilterText = options.status.isEmpty() ? QLatin1String(ListFilter::AllText) : options.status;
    // Tested before beginBatch, so no batch is begun for a store without history.
    if (options.history && !opportunities.hasHistory())
        return QStringLiteral("%1 keeps no history yet: the program gives it one when it opens it for writing")
            .arg(storePath);
    // The list and the history of what it lists as of one moment: one read
    // transaction (on a server it takes in the telephone book too).
    if (options.history && opportunities.beginBatch() != Vmx::Ok)
        return QStringLiteral("%1: %2").arg(storePath, opportunities.errorText());
    // Runs on every return from here on, the writers' errors included, and ends the read batch
    // with false. It does so only for --history, the only case where a batch was begun.
    const auto readDone = qScopeGuard([&] {
        if (options.history)
            opportunities.endBatch(false);
    });
    // The same names object serves the list fill and, later, WriteHistoryCsv.
    CustomerNameCache names;
    ListSources sources{opportunities, book, QStringLiteral("LF"), names};
    GridModel grid;
    // The Owner column exists only when the store has owners, and is shown only with --owner.
    grid.setOwnerColumn(opportunities.hasOwners());
    grid.setColumnHidden(GridModel::Owner, !options.owner);
    // Without --customer, the list is filled for ListFilter::AllCustomers.
    FillOpportunityList(grid, sources, options.customer.value_or(QLatin1String(ListFilter::AllCustomers)),
                        filter.projectFilterText, filter);
    // The fill reports read errors through sources rather than through a return value, so they are
    // checked here before sorting.
    if (sources.opportunityResult == Vmx::ReadError)
        return QStringLiteral("%1 is damaged: %2").arg(storePath, opportunities.errorText());
    if (sources.phoneBookResult == Vmx::ReadError)
        return QStringLiteral("%1 is damaged: %2").arg(bookPath, book.errorText());
    // The chosen --sort column is made the current cell in row 1 before SortThem runs.
    grid.setCurrentCell(1, options.sortColumn);
    SortThem(grid, options.descending ? SortDescending : SortAscending);
    // The history follows the list's sorted order and returns the history writer's message as is.
    if (options.history)
        return WriteHistoryCsv(options.output, grid, opportunities, book, names);

    // Every writer names options.output in its messages; none replaces
    // anything but a regular file.
    QString error;
    // Each writer returns false and fills error, which then becomes run's result.
    if (options.format == u"csv")
        return WriteCsvFile(options.output, grid, error) ? QString() : error;
    if (options.format == u"wks")
        return WriteWorksheetFile(options.output, grid, error) ? QString() : error;
    if (options.format == u"xlsx") {
        SheetBookLink link;
        // hasProgram is made to answer true, and savePath sets options.output as the place the
        // workbook is saved.
        link.hasProgram = [] { return true; };
        link.savePath = options.output;
        return SendToSpreadsheet(grid, link, error) == SpreadsheetResult::Sent ? QString() : error;
    }
    // WriteThenRename hands the lambda a path to write. The lambda returns an empty string on
    // success or the failure text naming options.output.
    return WriteThenRename(options.output, [&](const QString &path) {
        // A device of our own: the PDF writer does not tell why it failed.
        OutputFile file;
        if (!file.open(path))
            return file.failureText(options.output);
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // Margins of 12.7 mm (half an inch) on every side.
        writer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
        writer.setResolution(600);
        writer.setTitle(QStringLiteral("Quillmark"));
        // A bound that was not given shows as AllText; a given one shows in the program's short
        // date form.
        auto dateText = [](const QString &iso) {
            return iso.isEmpty() ? QLatin1String(ListFilter::AllText)
                                 : DateFormats::shortDate(QDate::fromString(iso, Qt::ISODate));
        };
        ReportPainter::Job job;
        job.pageHeader = PageHeaderText(QStringLiteral("Quillmark"), dateText(options.from), dateText(options.thru));
        job.pageFooter = PageFooterText(QDateTime::currentDateTime());
        // A subtotal column of 0 means no subtotals; with --subtotals, the breaks fall at each
        // change of the sort column.
        job.table = BuildReportTable(grid, {ReportPainter::printableWidth(writer),
                                            options.subtotals ? options.sortColumn : 0, QStringLiteral("Yes")});
        ReportPainter painter(std::move(job), writer);
        const bool painted = painter.paint();
        // finish() is evaluated first, so the file is finished even when painting failed. Either
        // failure gives the same failure text naming options.output.
        return file.finish() && painted ? QString() : file.failureText(options.output);
    });
}

} // namespace ExportCommand
