// quillmark-phonebook: stands in for the host program, which owns the
// telephone book. Creates or extends "~phone.isd" and lists its entries.
#include "phonebookimport.h"

#include <common/showntext.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Printed to stdout for --help, and to stderr with status 2 when the arguments match neither form.
const char Usage[] =
    "Usage:\n"
    "  quillmark-phonebook import DATA_DIR FILE\n"
    "  quillmark-phonebook list DATA_DIR\n"
    "\n"
    "Creates or extends the telephone book \"~phone.isd\" in DATA_DIR from FILE, a UTF-8\n"
    "CSV or vCard (3.0 or 4.0) file, and lists the entries of a telephone book.\n"
    "\n"
    "CSV: the first row names the columns, in any order and letter case, with or\n"
    "without spaces: the last name (LastName, Last Name, Family Name or Surname),\n"
    "the first name (FirstName, First Name or Given Name), the company (Company or\n"
    "Organization), and optionally Overlay and Key; other columns are ignored.\n"
    "Without an Overlay column the entries have no overlay. Fields holding commas,\n"
    "quotes or line breaks are quoted, quotes doubled.\n"
    "vCard: N gives last and first name, ORG the company, the first of CATEGORIES\n"
    "the overlay; FN stands in for the last name of a card without N and ORG. A\n"
    "card with no name and no company is refused.\n"
    "\n"
    "Keys are ten digits. A key that the file gives twice, or that the book holds\n"
    "already, is refused. Entries without one get the next free key after the\n"
    "greatest in the book or given on an earlier line, or the lowest free key once\n"
    "9999999999 is taken. Imports into one book at the same time take turns, each\n"
    "with keys of its own.\n"
    "\n"
    "The file is read piece by piece and written as it is read, in the same small\n"
    "memory whatever its size. An import goes in whole or not at all: on any error\n"
    "nothing is written and the exit status is 1. FILE may be a pipe (/dev/stdin).\n"
    "More than 64 MiB, far more than a telephone book holds, a line or field longer\n"
    "than 1 MiB, and a NUL character are refused. Control characters of a file name or field are\n"
    "shown as \\xHH in messages.\n"
    "\n"
    "list prints one entry a line: key, last name, first name, company, overlay,\n"
    "separated by tabs.\n";

// Turns every control character, tabs and line breaks included, into a space, so each entry stays
// on one tab-separated line.
QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    return text;
}

int list(const QString &dataDirectory)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The book is the file named by PhoneBook::fileName inside the given folder.
    const QString path = QDir(dataDirectory).filePath(PhoneBook::fileName());
    PhoneBook book;
    if (book.open(path) != Vmx::Ok) {
        err << shownText(path) << ": " << book.errorText() << Qt::endl;
        return 1;
    }
    // entries reports its status through `read`; whatever it returned before a failure is still
    // printed.
    int read = Vmx::Ok;
    const QList<PhoneBookRecord> entries = book.entries(&read);
    for (const PhoneBookRecord &entry : entries) {
        out << entry.key << '\t' << oneLine(entry.lastName) << '\t' << oneLine(entry.firstName)
            << '\t' << oneLine(entry.company) << '\t' << oneLine(entry.overlay) << '\n';
    }
    // stdout is flushed before the error goes to stderr, so the partial listing comes before the
    // message, and the status is still 1.
    out.flush();
    if (read != Vmx::Ok) {
        // What was listed is only part of the book.
        err << shownText(path) << ": " << book.errorText() << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The program name is dropped, so args[0] is the subcommand.
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Help anywhere among the arguments wins and exits with status 0.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << Usage;
        return 0;
    }
    // The argument count must match exactly; any other shape, even one extra argument, falls
    // through to usage with status 2, which differs from status 1 for a failed import or listing.
    if (args.size() == 3 && args[0] == u"import") {
        int imported = 0;
        // An empty text means success, and `imported` then holds the number of entries written.
        const QString failure = PhoneBookImport::importFile(args[1], args[2], &imported);
        if (!failure.isEmpty()) {
            err << "quillmark-phonebook: " << shownText(failure) << Qt::endl;
            return 1;
        }
        out << imported << " entries imported" << Qt::endl;
        return 0;
    }
    if (args.size() == 2 && args[0] == u"list")
        return list(args[1]);
    err << Usage;
    return 2;
}
