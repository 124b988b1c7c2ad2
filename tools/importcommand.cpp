/*
 * Implements the quillmark-import command line. run parses the arguments into ImportOptions, a
 * TableChoice and caption mappings, then lists the import log, undoes one import, or imports one
 * file. For an import it opens the table file, reads its first row as captions, builds the field
 * mapping from them and applies the --map overrides, then calls Importer::run or, with --dry-run,
 * Importer::preview. Refused rows, the date note and warnings go to err and the counts go to out.
 * Usage errors and failures return 1, and every shown text passes through shownText.
 */
#include "importcommand.h"

#include <common/showntext.h>
#include <import/importer.h>
#include <import/importundo.h>
#include <import/tablefile.h>

#include <QDir>
#include <QFileInfo>

namespace ImportCommand
{

// Printed for --help by main, and after every usage error by run.
const char Usage[] =
    "Usage:\n"
    "  quillmark-import DATA_DIR FILE [--sheet NAME] [--delimiter comma|semicolon|tab]\n"
    "                   [--encoding utf-8|utf-16le|utf-16be|windows-1252]\n"
    "                   [--mode add|update|update-only] [--match key|customer-item-date]\n"
    "                   [--map CAPTION=FIELD]... [--add-customers] [--skip-errors]\n"
    "                   [--dry-run] [--rejected OUT.csv]\n"
    "  quillmark-import DATA_DIR --list\n"
    "  quillmark-import DATA_DIR --undo ID\n"
    "\n"
    "Reads opportunities from FILE, a CSV file (comma, semicolon or tab; UTF-8,\n"
    "UTF-16 with its byte order mark, or Windows-1252) or a workbook (.xlsx, .ods;\n"
    "its first sheet or --sheet), into DATA_DIR, a folder of files or a server\n"
    "folder. The first row names the columns: this program's captions and the\n"
    "usual ones of spreadsheets and other programs are known in any letter case\n"
    "(\"Deal Title\" is the Item, \"Amount\" the Item Total, \"Stage\" the Sales\n"
    "Status, \"Company\" the customer...); --map names a column's field where they\n"
    "are not: key, customer, customer-key, project, status, date, item, comment,\n"
    "qty, price, total, or skip.\n"
    "\n"
    "  --mode add          every row a new opportunity (the default)\n"
    "  --mode update       rows that match an opportunity update it, the rest are\n"
    "                      added; --mode update-only refuses the rest\n"
    "  --match             what a row matches on: key, the record key (a Record Key\n"
    "                      column), or customer-item-date\n"
    "  --add-customers     a customer the telephone book does not know is added to it\n"
    "  --skip-errors       imports the valid rows when some are refused; without it\n"
    "                      a refused row means nothing is written\n"
    "  --dry-run           says what the import would do and writes nothing\n"
    "  --rejected OUT.csv  the refused rows, as read, with their row and reason\n"
    "  --list              the imports made into DATA_DIR: id, when, who, mode,\n"
    "                      file and counts\n"
    "  --undo ID           removes what import ID added and puts back what it\n"
    "                      replaced, where nobody changed it since\n"
    "\n"
    "Every refused row is named on standard error with its row number and reason.\n"
    "Dates may be ISO, the locale's, day or month first (decided for the column from\n"
    "all its values), or spreadsheet serial numbers; amounts may carry currency\n"
    "signs and the locale's separators. All rows go in in one transaction, or none.\n"
    "On a server folder, a row that changes another member's opportunity is\n"
    "refused like any other. Exit status 1 when nothing was imported.\n";

namespace
{

// Matching is exact and case-sensitive, so "Key" gives nullopt and a usage error.
std::optional<ImportField> fieldByName(const QString &name)
{
    static const std::pair<const char *, ImportField> names[] = {
        {"skip", ImportField::Skip},         {"key", ImportField::RecordKey},
        {"customer", ImportField::Customer}, {"customer-key", ImportField::CustomerKey},
        {"project", ImportField::ProjectId}, {"status", ImportField::Status},
        {"date", ImportField::SaleDate},     {"item", ImportField::Item},
        {"comment", ImportField::Comment},   {"qty", ImportField::Qty},
        {"price", ImportField::UnitPrice},   {"total", ImportField::ItemTotal}};
    for (const auto &[text, field] : names)
        if (name == QLatin1String(text))
            return field;
    return std::nullopt;
}

// A directory with no import log yet lists nothing and succeeds; any other failure to open or read
// prints the log's error and returns 1.
int list(const QString &directory, QTextStream &out, QTextStream &err)
{
    ImportLog log;
    QList<ImportRecord> imports;
    const int opened = log.open(directory, false);
    if (opened == Vmx::NoSuchFile)
        return 0;
    if (opened != Vmx::Ok || log.imports(imports) != Vmx::Ok) {
        err << "quillmark-import: " << shownText(log.errorText()) << Qt::endl;
        return 1;
    }
    // Writes one tab-separated line per import: id, ISO time, who, mode, file name and the four
    // counts, plus the undone text when the import was undone.
    for (const ImportRecord &r : std::as_const(imports)) {
        out << r.id << '\t' << r.at.toString(Qt::ISODate) << '\t' << shownText(r.who) << '\t'
            << r.mode << '\t' << shownText(r.fileName) << "\tadded " << r.counts.added
            << ", updated " << r.counts.updated << ", unchanged " << r.counts.unchanged
            << ", errors " << r.counts.errors;
        if (!r.undone.isEmpty())
            out << "\tundone " << shownText(r.undone);
        out << '\n';
    }
    return 0;
}

// Kept lines are reported on err even when the undo fails, before its error; on success out gets
// the removed, restored and kept counts.
int undo(const QString &directory, const QString &id, QTextStream &out, QTextStream &err)
{
    const ImportUndoOutcome undone = UndoImport(directory, id);
    for (const QString &kept : undone.kept)
        err << "kept: " << shownText(kept) << '\n';
    if (!undone.ok) {
        err << "quillmark-import: " << shownText(undone.error) << Qt::endl;
        return 1;
    }
    out << "removed " << undone.removed << ", restored " << undone.restored << ", kept "
        << undone.kept.size() << Qt::endl;
    return 0;
}

} // namespace

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // Every argument error prints the reason, a blank line and the full usage, and gives exit
    // status 1.
    auto usage = [&](const QString &why) {
        err << "quillmark-import: " << shownText(why) << "\n\n" << Usage;
        return 1;
    };
    QStringList positional;
    ImportOptions options;
    TableChoice choice;
    QList<std::pair<QString, ImportField>> maps;
    bool dryRun = false;
    QString rejectedPath;
    std::optional<QString> undoId;
    bool listing = false;
    // Options may come anywhere among the operands, and anything not starting with "--" counts as
    // positional.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // Advances i past the value, so the loop never treats the value as an argument; past the
        // last argument it gives nullopt.
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments.at(++i);
        };
        std::optional<QString> v;
        if (a == u"--list") {
            listing = true;
        } else if (a == u"--dry-run") {
            dryRun = true;
        } else if (a == u"--add-customers") {
            options.addMissingCustomers = true;
        } else if (a == u"--skip-errors") {
            options.skipErrorRows = true;
        } else if (!a.startsWith(u"--")) {
            positional.append(a);
        } else if (!(v = value())) {
            return usage(QStringLiteral("%1 needs a value").arg(a));
        } else if (a == u"--undo") {
            undoId = *v;
        } else if (a == u"--sheet") {
            choice.sheet = *v;
        } else if (a == u"--rejected") {
            rejectedPath = *v;
        } else if (a == u"--delimiter") {
            // Any other name leaves a null QChar, which the next check catches.
            choice.delimiter = *v == u"comma"       ? QChar(u',')
                               : *v == u"semicolon" ? QChar(u';')
                               : *v == u"tab"       ? QChar(u'\t')
                                                    : QChar();
            if (choice.delimiter.isNull())
                return usage(QStringLiteral("unknown delimiter %1").arg(*v));
        } else if (a == u"--encoding") {
            // Encoding names are compared lower-cased, so "UTF-8" is accepted, while delimiter and
            // match names must be written exactly.
            const QString e = v->toLower();
            if (e == u"utf-8")
                choice.encoding = CsvReader::Encoding::Utf8;
            else if (e == u"utf-16le")
                choice.encoding = CsvReader::Encoding::Utf16LE;
            else if (e == u"utf-16be")
                choice.encoding = CsvReader::Encoding::Utf16BE;
            else if (e == u"windows-1252")
                choice.encoding = CsvReader::Encoding::Windows1252;
            else
                return usage(QStringLiteral("unknown encoding %1").arg(*v));
        } else if (a == u"--mode") {
            const std::optional<ImportOptions::Mode> mode = ImportOptions::modeFromName(*v);
            if (!mode)
                return usage(QStringLiteral("unknown mode %1").arg(*v));
            options.mode = *mode;
        } else if (a == u"--match") {
            if (*v == u"key")
                options.match = ImportOptions::Match::RecordKey;
            else if (*v == u"customer-item-date")
                options.match = ImportOptions::Match::CustomerItemDate;
            else
                return usage(QStringLiteral("unknown match %1").arg(*v));
        } else if (a == u"--map") {
            // The split is at the last '=', so a caption may contain '=': "Net=Gross=total" maps
            // the caption "Net=Gross" to total.
            const qsizetype eq = v->lastIndexOf(u'=');
            const std::optional<ImportField> field =
                eq < 0 ? std::nullopt : fieldByName(v->mid(eq + 1));
            if (!field)
                return usage(QStringLiteral("--map needs CAPTION=FIELD, not %1").arg(*v));
            // Mappings are applied in the order given, so a later --map for the same caption wins.
            maps.append({v->left(eq), *field});
        } else {
            return usage(QStringLiteral("unknown option %1").arg(a));
        }
    }
    // The first positional argument is the data directory, and it must be a folder even for --list
    // and --undo.
    if (positional.isEmpty())
        return usage(QStringLiteral("no data directory"));
    const QString directory = positional.first();
    if (!QFileInfo(directory).isDir())
        return usage(QStringLiteral("%1 is not a folder").arg(directory));
    // --list takes precedence over --undo, and both ignore any file operand and the import
    // options.
    if (listing)
        return list(directory, out, err);
    if (undoId)
        return undo(directory, *undoId, out, err);
    if (positional.size() != 2)
        return usage(QStringLiteral("one file to import is needed"));

    const QString path = positional.at(1);
    QString error;
    // The sheet, delimiter and encoding choices go to OpenTableFile; on failure `error` holds the
    // reason.
    std::optional<TableFile> file = OpenTableFile(path, choice, error);
    if (!file) {
        err << "quillmark-import: " << shownText(error) << Qt::endl;
        return 1;
    }
    // The captions, for the mapping the options change.
    QStringList captions;
    // This consumes the first row, so the table reaches the importer already past the captions.
    if (!file->table->next(captions)) {
        // When the reader reports no error, a failed first read means the file has no rows.
        err << "quillmark-import: "
            << shownText(file->table->error().isEmpty() ? QStringLiteral("the file is empty")
                                                        : file->table->error())
            << Qt::endl;
        return 1;
    }
    options.mapping = ImportMapping::fromCaptions(captions);
    for (const auto &[caption, field] : std::as_const(maps)) {
        // Captions are looked up exactly and case-sensitively, and the first column with that
        // caption is used.
        const qsizetype column = captions.indexOf(caption);
        if (column < 0)
            return usage(QStringLiteral("the file has no column %1").arg(caption));
        options.mapping[column] = field;
    }
    // Only the file's name is recorded, not its folder.
    options.fileName = QFileInfo(path).fileName();

    RejectedRows rejected;
    Importer importer(directory);
    const ImportOutcome outcome = dryRun ? importer.preview(*file->table, options, &rejected)
                                         : importer.run(*file->table, options, &rejected);
    // Refused rows are printed even when the import then fails, so the rows behind an
    // all-or-nothing refusal are still named.
    for (const RejectedRows::Row &row : rejected.rows())
        err << "row " << row.row << ": " << shownText(row.reason) << '\n';
    if (!outcome.dateNote.isEmpty())
        err << shownText(outcome.dateNote) << '\n';
    // The rejected-rows file is written only when some row was refused; a failure to save it is
    // reported but does not change the exit status.
    if (!rejectedPath.isEmpty() && rejected.count() > 0 && !rejected.save(rejectedPath, error))
        err << "quillmark-import: " << shownText(error) << '\n';
    if (!outcome.ok) {
        err << "quillmark-import: " << shownText(outcome.error) << Qt::endl;
        return 1;
    }
    if (!outcome.warning.isEmpty())
        err << "quillmark-import: " << shownText(outcome.warning) << Qt::endl;
    // A dry run says "would add"; the other counts are worded the same either way.
    out << (dryRun ? "would add " : "added ") << outcome.counts.added << ", updated "
        << outcome.counts.updated << ", unchanged " << outcome.counts.unchanged << ", errors "
        << outcome.counts.errors;
    if (outcome.customersAdded > 0)
        out << ", customers added " << outcome.customersAdded;
    // The import line is printed only when the importer returned an id.
    if (!outcome.importId.isEmpty())
        out << "\nimport " << outcome.importId;
    out << Qt::endl;
    return 0;
}

} // namespace ImportCommand
