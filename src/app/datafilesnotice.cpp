/*
 * Turns the outcome of opening the data files into the text the user is shown. An unreadable
 * folder is reported alone; otherwise there are paragraphs for files that failed and files opened
 * read-only, joined by blank lines.
 */
#include "datafilesnotice.h"

#include <store/server/serverconfig.h>

#include <QCoreApplication>
#include <QFileInfo>

QString OpenDataFilesNotice(const QDir &dataDirectory, DataFiles &files)
{
    QStringList readOnly;
    // OpenDataFiles opens into files, returns the failures as lines and lists read-only files
    // through readOnly.
    const QStringList problems = OpenDataFiles(dataDirectory, files, &readOnly);
    const QString unreadable = UnreadableFolderText(dataDirectory);
    // An unreadable folder returns at once and drops every other paragraph.
    if (!unreadable.isEmpty()) {
        // Not a first start: whatever the folder holds is out of reach.
        return QCoreApplication::translate(
                   "DataFilesNotice", "The data folder cannot be read:\n\n%1\n\n"
                                      "Nothing in it is listed, and nothing was written to it.")
            .arg(unreadable);
    }
    QStringList paragraphs;
    if (!problems.isEmpty()) {
        paragraphs << QCoreApplication::translate(
                          "DataFilesNotice",
                          "Some data files could not be opened:\n\n%1\n\n"
                          "What they hold is not listed, and nothing was written to them.")
                          .arg(problems.join(u'\n'));
        // The server hint and the first-start hint exclude each other, and either one follows only
        // failed files. A server folder never gets the telephone-book advice.
        if (ServerConfig::isServerFolder(dataDirectory.path())) {
            paragraphs << QCoreApplication::translate(
                "DataFilesNotice", "The folder keeps its data on a server; the window tries again by itself "
                                   "and lists what the server holds as soon as it answers.");
        } else if (!QFileInfo::exists(dataDirectory.filePath(PhoneBook::fileName()))) {
            // A first start: say how a telephone book comes about.
            paragraphs
                << QCoreApplication::translate(
                       "DataFilesNotice",
                       "There is no telephone book in this folder yet, so there are no customers "
                       "to choose. The organiser program writes it; without it, import your "
                       "contacts from a CSV or vCard file with the phone-book tool, then start "
                       "again:\n\n    quillmark-phonebook import \"%1\" contacts.csv")
                       .arg(QDir::toNativeSeparators(dataDirectory.absolutePath()));
        }
    }
    if (!readOnly.isEmpty()) {
        paragraphs << QCoreApplication::translate(
                          "DataFilesNotice",
                          "These data files were opened for reading only:\n\n%1\n\n"
                          "What they hold is listed, but changes cannot be saved.")
                          .arg(readOnly.join(u'\n'));
    }
    // Empty when nothing failed and nothing was opened read-only.
    return paragraphs.join(QStringLiteral("\n\n"));
}
