/*
 * Keeps one process-wide list of files that no output may overwrite, and checks a target path
 * against it. GuardDataFolder rebuilds the list for a data folder. GuardedFiles returns a copy of
 * it, and both take the same mutex. GuardedFileError matches a target in two ways: by its path
 * with the folder's links resolved, and, when both files exist, by device and inode. That second
 * check also catches a file reached under another name, such as a hard link.
 */
#include "outputguard.h"

#include <common/settingsstore.h>
#include <editor/listfile.h>
#include <store/opportunityfile.h>
#include <store/phonebook.h>
#include <store/server/serverconfig.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <sys/stat.h>

namespace {

// The guarded list is read and replaced only while this lock is held.
QMutex guardLock;
QStringList guarded;

// The path with its folder's links resolved, so that two spellings of one
// folder compare equal even while the file itself does not exist.
QString folderResolved(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QDir(info.absolutePath()).canonicalPath();
    // canonicalPath is empty when the folder does not exist, and then the cleaned absolute path is
    // used instead; with a link "data" pointing to "real", "/home/u/data/x.db" becomes
    // "/home/u/real/x.db".
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : QDir(folder).filePath(info.fileName());
}

} // namespace

void GuardDataFolder(const QString &dataFolder)
{
    QStringList files;
    // With an empty folder only the settings file is guarded.
    if (!dataFolder.isEmpty()) {
        const QDir folder(dataFolder);
        for (const QString &store : {OpportunityFile::fileName(), PhoneBook::fileName()}) {
            // SQLite's companions: the log, its index, a rollback journal.
            for (const char *suffix : {"", "-wal", "-shm", "-journal"})
                files << folder.absoluteFilePath(store + QLatin1String(suffix));
        }
        for (const QString &list : ListFile::folderFileNames())
            files << folder.absoluteFilePath(list);
        files << folder.absoluteFilePath(ServerConfig::fileName());
    }
    files << SettingsStore::fileName();
    // The list is built outside the lock and swapped in at once, so a reader sees either the old
    // list or the new one whole.
    QMutexLocker lock(&guardLock);
    guarded = files;
}

QStringList GuardedFiles()
{
    QMutexLocker lock(&guardLock);
    return guarded;
}

QString GuardedFileError(const QString &file, const QString &target)
{
    const QString resolved = folderResolved(file);
    struct stat written {};
    // When the target does not exist yet, only the path comparison can match.
    const bool exists = ::stat(QFile::encodeName(file).constData(), &written) == 0;
    for (const QString &guard : GuardedFiles()) {
        bool same = folderResolved(guard) == resolved;
        struct stat kept {};
        // The inode check runs only when the paths differ and both files exist.
        if (!same && exists && ::stat(QFile::encodeName(guard).constData(), &kept) == 0)
            same = kept.st_dev == written.st_dev && kept.st_ino == written.st_ino;
        // The first guarded file that matches decides, and the message names that file in the
        // platform's separators.
        if (same)
            return QCoreApplication::translate(
                       "AtomicFile",
                       "%1 is the program's own file %2: writing there would destroy your records; "
                       "nothing was written. Choose another name or folder.")
                .arg(target, QDir::toNativeSeparators(guard));
    }
    return QString();
}
