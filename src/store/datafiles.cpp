/*
 * Opens and closes the two data files kept in one folder. OpenDataFiles first probes the folder
 * with UnreadableFolderText and stops with that single message if it cannot be read. Otherwise it
 * opens the opportunity file and the phone book, collecting one message per failure. A read-only
 * opportunity file goes into readOnly when one is given, and into the problems otherwise.
 */
#include "datafiles.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>

QString UnreadableFolderText(const QDir &dataDirectory)
{
    // Tried, not worked out from the permission bits: what counts is whether
    // this process may list the folder and reach into it.
    const QByteArray path = QFile::encodeName(dataDirectory.absolutePath());
    struct stat info {};
    // A folder that does not exist yields no text here.
    if (::stat(path.constData(), &info) != 0 && errno == ENOENT)
        return QString();
    int failure = 0;
    if (DIR *listing = ::opendir(path.constData()))
        ::closedir(listing);
    else
        failure = errno;
    // Listing can succeed while entering fails, as when read permission is granted without search
    // permission; stat on "path/." needs search permission.
    if (!failure && ::stat((path + "/.").constData(), &info) != 0)
        failure = errno;
    if (!failure)
        return QString();
    return QStringLiteral("%1: the folder cannot be read (%2)")
        .arg(QDir::toNativeSeparators(dataDirectory.absolutePath()), QString::fromLocal8Bit(std::strerror(failure)));
}

QStringList OpenDataFiles(const QDir &dataDirectory, DataFiles &files, QStringList *readOnly)
{
    // When the folder cannot be read, only that message is returned and neither file is opened.
    if (const QString unreadable = UnreadableFolderText(dataDirectory); !unreadable.isEmpty())
        return {unreadable};
    QStringList problems;
    const QString opportunityPath = dataDirectory.filePath(OpportunityFile::fileName());
    const OpportunityFile::OpenResult opened = files.opportunities.open(opportunityPath);
    if (opened.result != Vmx::Ok)
        problems.append(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(opportunityPath),
                                                     opened.errorText));
    else if (opened.readOnly && readOnly)
        readOnly->append(opened.readOnlyReason.isEmpty()
                             ? QDir::toNativeSeparators(opportunityPath)
                             : QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(opportunityPath),
                                                            opened.readOnlyReason));
    else if (opened.readOnly)
        problems.append(QStringLiteral("%1: opened for reading only, changes cannot be saved (%2)")
                            .arg(QDir::toNativeSeparators(opportunityPath), opened.readOnlyReason));

    const QString phoneBookPath = dataDirectory.filePath(PhoneBook::fileName());
    if (files.phoneBook.open(phoneBookPath) != Vmx::Ok)
        problems.append(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(phoneBookPath),
                                                     files.phoneBook.errorText()));
    return problems;
}

void CloseDataFiles(DataFiles &files)
{
    // Closes the files in the reverse order of opening.
    files.phoneBook.close();
    files.opportunities.close();
}
