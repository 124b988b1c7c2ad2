/*
 * Writes output files so that a reader sees either the old file or the complete new one.
 * OutputFileFor follows the target's symbolic links by hand with lstat and readlink, refuses
 * anything that is not a regular file or a name yet to be created, and puts the result through
 * GuardedFileError. WriteThenRename then has the caller write into a QTemporaryFile in the same
 * folder, copies the replaced file's mode (or the umask's default), resolves the target again and
 * renames over it. OutputFile is the unbuffered QIODevice those writers use: it keeps the first
 * errno it meets for failureText, and finish must be called to fsync and close.
 */
#include "atomicfile.h"
#include "outputguard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the system itself follows before it gives up.
constexpr int MaxLinks = 40;

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// ENOSPC and EDQUOT get translated wording of their own; any other number falls back to strerror,
// decoded from the local 8-bit encoding.
QString FileErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return QCoreApplication::translate("AtomicFile", "no space left on the device");
    case EDQUOT:
        return QCoreApplication::translate("AtomicFile", "the disk quota is used up");
    default:
        return systemText(error);
    }
}

QString OutputFileFor(const QString &target, QString &error)
{
    // path starts as the absolute form of target and becomes each link's destination in turn, so
    // named() tells whether any link was followed by comparing the two.
    QString path = QFileInfo(target).absoluteFilePath();
    // The name the user gave, and where its links led, for the messages.
    auto named = [&] {
        return path == QFileInfo(target).absoluteFilePath()
                   ? target
                   : QCoreApplication::translate("AtomicFile", "%1 (the link leads to %2)")
                         .arg(target, path);
    };
    // Each pass looks at path without following it: a missing path ends the walk as a new file, a
    // link replaces path and goes round again, and anything else is judged by its type. links
    // counts the links followed, so the 41st link (links == MaxLinks) is refused.
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
            // A missing path, a dangling link's destination included, is a file still to be
            // created; any other lstat failure, such as a permission error, is reported under the
            // user's name.
            if (errno == ENOENT)
                break; // a new file
            error = QStringLiteral("%1: %2").arg(named(), FileErrorText(errno));
            return QString();
        }
        if (S_ISLNK(info.st_mode)) {
            if (links == MaxLinks) {
                error = QCoreApplication::translate(
                            "AtomicFile",
                            "%1: the symbolic links lead round in a loop; nothing was written")
                            .arg(target);
                return QString();
            }
            // The link's text, taken relative to the link's own folder.
            QByteArray link(PATH_MAX, Qt::Uninitialized);
            // readlink does not terminate its text, and a result that fills the whole buffer may
            // have been cut short, so that is refused along with a failure or an empty link.
            const ssize_t size = ::readlink(QFile::encodeName(path).constData(), link.data(), size_t(link.size()));
            if (size <= 0 || size >= link.size()) {
                error = QCoreApplication::translate("AtomicFile",
                                                    "%1: the symbolic link cannot be read")
                            .arg(named());
                return QString();
            }
            link.truncate(size);
            // Relative to the folder the link is in, as that folder really is.
            const QString folder = QDir(QFileInfo(path).absolutePath()).canonicalPath();
            path = QDir::cleanPath(QDir(folder).absoluteFilePath(QFile::decodeName(link)));
            continue;
        }
        // Only a regular file leaves what null; every other type gets a noun for the message and
        // stops the write.
        const char *what = S_ISREG(info.st_mode)                            ? nullptr
                           : S_ISDIR(info.st_mode)                          ? "a folder"
                           : S_ISFIFO(info.st_mode)                         ? "a FIFO (a named pipe)"
                           : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device"
                           : S_ISSOCK(info.st_mode)                         ? "a socket"
                                                                            : "a special file";
        if (what) {
            error = QCoreApplication::translate("AtomicFile",
                                                "%1 is %2, not a file; nothing was written")
                        .arg(named(), QLatin1String(what));
            return QString();
        }
        break;
    }
    // The resolved path, not target, goes to GuardedFileError, with the user's name for its
    // message; any text from it stops the write too.
    if (error = GuardedFileError(path, named()); !error.isEmpty())
        return QString();
    return path;
}

QString WriteThenRename(const QString &target, const std::function<QString(const QString &path)> &write)
{
    QString error;
    const QString file = OutputFileFor(target, error);
    if (file.isEmpty())
        return error;
    // Beside the file itself, so that the rename stays on its file system.
    QTemporaryFile temp(file + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return QStringLiteral("%1: %2").arg(target, temp.errorString());
    // QTemporaryFile creates its file readable by the owner only, so the mode is set by hand: a
    // replaced file passes on its bits (07777 keeps setuid, setgid and sticky), a new one gets
    // 0666 less the umask, which can only be read by setting it and setting it back.
    struct stat replaced {};
    if (::stat(QFile::encodeName(file).constData(), &replaced) == 0) {
        ::fchmod(temp.handle(), replaced.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(temp.handle(), 0666 & ~mask);
    }
    // Closed before write runs, since the callers reopen it by name; temp still owns the name and
    // removes it on every early return below.
    temp.close();
    // The caller's message would name the random temporary file; target takes its place.
    if (QString failure = write(temp.fileName()); !failure.isEmpty())
        return failure.replace(temp.fileName(), target);
    // A long write gives time to put something else there: looked at again.
    if (OutputFileFor(target, error) != file)
        return error.isEmpty()
                   ? QCoreApplication::translate(
                         "AtomicFile", "%1 changed while it was written; nothing was written")
                         .arg(target)
                   : error;
    // rename swaps the new file in as one step on the same file system; after it the temporary
    // name is gone, so auto-removal is switched off for temp's destructor.
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(file).constData()) != 0)
        return QStringLiteral("%1: %2").arg(target, FileErrorText(errno));
    temp.setAutoRemove(false);
    return QString();
}

QString WriteBytesThenRename(const QString &target, const QByteArray &bytes)
{
    return WriteThenRename(target, [&](const QString &path) {
        OutputFile file;
        if (!file.open(path) || file.write(bytes) != bytes.size() || !file.finish())
            return file.failureText(target);
        return QString();
    });
}

OutputFile::~OutputFile()
{
    release();
}

// Any earlier descriptor is released and the failure reset, so one object can be opened again;
// O_CLOEXEC keeps the descriptor out of started programs, and Unbuffered sends every write
// straight to writeData.
bool OutputFile::open(const QString &path)
{
    release();
    m_failure = 0;
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        m_failure = errno;
        return false;
    }
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

// Only the first errno is kept, so a failed fsync is not hidden by a later close failure; the
// descriptor is closed even when fsync failed.
bool OutputFile::finish()
{
    if (m_fd >= 0 && ::fsync(m_fd) != 0 && m_failure == 0)
        m_failure = errno;
    if (m_fd >= 0 && ::close(m_fd) != 0 && m_failure == 0)
        m_failure = errno;
    m_fd = -1;
    QIODevice::close();
    return m_failure == 0;
}

QString OutputFile::failureText(const QString &name) const
{
    return m_failure
               ? QStringLiteral("%1: %2").arg(name, FileErrorText(m_failure))
               : QCoreApplication::translate("AtomicFile", "%1 could not be written").arg(name);
}

qint64 OutputFile::readData(char *, qint64)
{
    return -1;
}

// Loops until all size bytes are written, since write may take only part of them, and retries on
// EINTR. A zero return counts as a full disk (ENOSPC). After the first failure every later write
// is refused, so failure() still names the first cause.
qint64 OutputFile::writeData(const char *data, qint64 size)
{
    if (m_fd < 0 || m_failure)
        return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_failure = n < 0 ? errno : ENOSPC;
            return -1;
        }
        done += n;
    }
    return done;
}

// Closes without fsync and records no error, for reopening and for the destructor.
void OutputFile::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (isOpen())
        QIODevice::close();
}
