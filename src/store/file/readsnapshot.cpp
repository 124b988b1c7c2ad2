#include "readsnapshot.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QMutex>
#include <QThread>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <mutex>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// SQLite's shared-lock bytes on a database file: a writer in write-ahead
// mode folds its log into the file on closing only when it can lock them
// all exclusively, and a writer in rollback mode writes only then.
constexpr off_t SharedFirst = 0x40000000 + 2;
constexpr off_t SharedSize = 510;

constexpr int Attempts = 200;
constexpr int PauseMs = 10;

const char CopyPrefix[] = "quillmark-read-";

// This process's copy folders, by fixed slots a signal handler can read
// without taking a lock or allocating.
constexpr int CopySlots = 32;
std::array<std::array<char, PATH_MAX>, CopySlots> copyFolders{};
std::array<std::atomic<bool>, CopySlots> copySlotUsed{};
QMutex copySlotLock;

int registerCopy(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    if (name.size() >= PATH_MAX)
        return -1;
    QMutexLocker lock(&copySlotLock);
    for (int slot = 0; slot < CopySlots; ++slot) {
        if (!copySlotUsed[size_t(slot)].load()) {
            std::memcpy(copyFolders[size_t(slot)].data(), name.constData(), size_t(name.size()) + 1);
            copySlotUsed[size_t(slot)].store(true);
            return slot;
        }
    }
    return -1;
}

void unregisterCopy(int slot)
{
    if (slot >= 0)
        copySlotUsed[size_t(slot)].store(false);
}

// What a copy folder can hold: the copy, its log, and what SQLite makes
// beside a copy it reads.
const char *const CopyFiles[] = {"/store", "/store-wal", "/store-shm", "/store-journal"};

void removeCopiesNow()
{
    for (int slot = 0; slot < CopySlots; ++slot) {
        if (!copySlotUsed[size_t(slot)].load())
            continue;
        const char *folder = copyFolders[size_t(slot)].data();
        char path[PATH_MAX + 32];
        for (const char *file : CopyFiles) {
            const size_t length = std::strlen(folder);
            std::memcpy(path, folder, length);
            std::strcpy(path + length, file);
            ::unlink(path);
        }
        ::rmdir(folder);
    }
}

void removeCopiesAndEnd(int signal)
{
    removeCopiesNow();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Whether the process that made a copy folder is gone: the folder is named
// "quillmark-read-PID-XXXXXX"; folders of an earlier release carry no
// number and count as gone once a day old.
bool makerHasEnded(const QFileInfo &folder)
{
    const QString rest = folder.fileName().mid(int(std::strlen(CopyPrefix)));
    const qsizetype dash = rest.indexOf(u'-');
    bool isNumber = false;
    const qint64 pid = dash > 0 ? rest.left(dash).toLongLong(&isNumber) : 0;
    if (!isNumber)
        return folder.lastModified().secsTo(QDateTime::currentDateTime()) > 24 * 3600;
    return pid > 0 && pid <= INT_MAX && pid != ::getpid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

bool isWriteAheadFile(int fd)
{
    // Bytes 18 and 19 of the header: 2 and 2 in write-ahead mode.
    unsigned char versions[2] = {};
    return ::pread(fd, versions, 2, 18) == 2 && versions[0] == 2 && versions[1] == 2;
}

// Why a private copy could not be written, naming the folder it needed.
QString copyFailureText(const QString &folder, int error)
{
    QString why;
    switch (error) {
    case ENOSPC: why = QStringLiteral("no space left on the device"); break;
    case EDQUOT: why = QStringLiteral("the disk quota is used up"); break;
    case EFBIG:
        why = QStringLiteral("the file is larger than this process may write (its file size limit, "
                             "ulimit -f)");
        break;
    default: why = QString::fromLocal8Bit(std::strerror(error)); break;
    }
    return QStringLiteral("a private copy to read it from could not be written in %1: %2")
        .arg(QDir::toNativeSeparators(folder), why);
}

FileSignature::Entry entryOf(const QString &path)
{
    FileSignature::Entry entry;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return entry;
    entry.exists = true;
    entry.device = st.st_dev;
    entry.inode = st.st_ino;
    entry.size = st.st_size;
    entry.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    entry.changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return entry;
}

// An open file description's own lock: closing another descriptor of the
// same file elsewhere in the process (SQLite's) never drops it, nor it theirs.
bool lockShared(int fd)
{
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = SharedFirst;
    lock.l_len = SharedSize;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// `roomLacking` tells a failure to write the copy from one to read the file.
bool copyFrom(int fd, const QString &to, QString &error, bool &roomLacking)
{
    roomLacking = true;
    // A size limit is a reason to give, not a signal that ends the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const QString folder = QFileInfo(to).absolutePath();
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = copyFailureText(folder, errno);
        return false;
    }
    // Copied by the kernel where it can (no trip through this program's
    // memory), else through a buffer.
    off_t offset = 0;
    for (;;) {
        off_t from = offset;
        const ssize_t moved = ::copy_file_range(fd, &from, out.handle(), nullptr, size_t(1) << 30, 0);
        if (moved < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
            error = copyFailureText(folder, errno);
            return false;
        }
        if (moved <= 0)
            break;
        offset = from;
    }
    if (offset > 0 && !out.seek(offset)) {
        error = copyFailureText(folder, errno);
        return false;
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::pread(fd, buffer.data(), size_t(buffer.size()), offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = QString::fromLocal8Bit(std::strerror(errno));
            roomLacking = false;
            return false;
        }
        if (got == 0)
            break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out.handle(), buffer.constData() + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                error = copyFailureText(folder, put < 0 ? errno : ENOSPC);
                return false;
            }
            done += put;
        }
        offset += got;
    }
    return true;
}

quint32 bigEndian32(const uchar *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

quint32 littleEndian32(const uchar *p)
{
    return (quint32(p[3]) << 24) | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | quint32(p[0]);
}

} // namespace

FileSignature FileSignature::of(const QString &path)
{
    FileSignature signature;
    signature.file = entryOf(path);
    signature.log = entryOf(path + QStringLiteral("-wal"));
    signature.sharedMemory = QFile::exists(path + QStringLiteral("-shm"));
    return signature;
}

void ReadSnapshot::hold()
{
    if (m_lockFd < 0 || m_held)
        return;
    // A writer folding its log in holds the file alone for a moment; past
    // that the read goes on, and the signature tells what changed.
    for (int attempt = 0; attempt < Attempts && !m_held; ++attempt) {
        if (attempt > 0)
            QThread::msleep(PauseMs / 2);
        m_held = lockShared(m_lockFd);
    }
}

void ReadSnapshot::release()
{
    if (m_lockFd < 0 || !m_held)
        return;
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = SharedFirst;
    lock.l_len = SharedSize;
    ::fcntl(m_lockFd, F_OFD_SETLK, &lock);
    m_held = false;
}

ReadSnapshot::~ReadSnapshot()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    if (m_dir) {
        m_dir.reset();
        unregisterCopy(m_slot);
    }
}

void ReadSnapshot::removeLeftCopies()
{
    QDirIterator folders(QDir::tempPath(), {QLatin1String(CopyPrefix) + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot);
    while (folders.hasNext()) {
        const QFileInfo folder(folders.next());
        if (folder.ownerId() == ::getuid() && makerHasEnded(folder))
            QDir(folder.absoluteFilePath()).removeRecursively();
    }
}

void ReadSnapshot::removeOwnCopiesOnSignal()
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, removeCopiesAndEnd);
}

ReadSnapshot::Outcome ReadSnapshot::take(const QString &path, std::unique_ptr<ReadSnapshot> &snapshot,
                                         QString &error, bool evenInUse)
{
    static std::once_flag cleaned;
    std::call_once(cleaned, &ReadSnapshot::removeLeftCopies);
    std::unique_ptr<ReadSnapshot> made(new ReadSnapshot);
    made->m_source = path;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (attempt > 0)
            QThread::msleep(PauseMs);
        const FileSignature before = FileSignature::of(path);
        if (before.log.exists && before.sharedMemory && !evenInUse)
            return Outcome::InUse;
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return Outcome::Failed;
        }
        if (!lockShared(fd)) {
            ::close(fd); // a writer is committing: try again in a moment
            continue;
        }
        if (!before.log.exists && !evenInUse && isWriteAheadFile(fd)) {
            // Nothing beside the file to read along: read it where it is.
            if (FileSignature::of(path) == before) {
                made->m_signature = before;
                made->m_lockFd = fd;
                made->m_held = true;
                snapshot = std::move(made);
                return Outcome::Taken;
            }
            ::close(fd);
            continue;
        }
        if (!made->m_dir) {
            const QString pattern = QDir::tempPath() + u'/' + QLatin1String(CopyPrefix)
                                    + QString::number(::getpid()) + QStringLiteral("-XXXXXX");
            made->m_dir = std::make_unique<QTemporaryDir>(pattern);
            if (!made->m_dir->isValid()) {
                error = QStringLiteral("a private folder to read it from could not be made in %1: %2")
                            .arg(QDir::toNativeSeparators(QDir::tempPath()), made->m_dir->errorString());
                ::close(fd);
                return Outcome::NoRoom;
            }
            made->m_slot = registerCopy(made->m_dir->path());
        }
        const QString copy = made->path();
        const QString copyLog = copy + QStringLiteral("-wal");
        bool roomLacking = false;
        bool copied = copyFrom(fd, copy, error, roomLacking);
        QFile::remove(copyLog);
        if (copied && before.log.exists) {
            const int logFd = ::open(QFile::encodeName(path + QStringLiteral("-wal")).constData(),
                                     O_RDONLY | O_CLOEXEC);
            // A log that went away meanwhile shows in the signature below.
            if (logFd >= 0) {
                copied = copyFrom(logFd, copyLog, error, roomLacking);
                ::close(logFd);
            }
        }
        ::close(fd);
        if (!copied)
            return roomLacking ? Outcome::NoRoom : Outcome::Failed;
        const FileSignature after = FileSignature::of(path);
        if (after == before) {
            made->m_signature = after;
            snapshot = std::move(made);
            return Outcome::Taken;
        }
    }
    error = QStringLiteral("the file kept changing while it was read");
    return Outcome::Failed;
}

bool logHeaderIsReadable(const QString &logPath)
{
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return true; // nothing to judge
    if (log.size() == 0)
        return true; // an empty log is a log with nothing in it
    const QByteArray header = log.read(32);
    if (header.size() < 32)
        return false;
    const auto *p = reinterpret_cast<const uchar *>(header.constData());
    const quint32 magic = bigEndian32(p);
    if (magic != 0x377f0682 && magic != 0x377f0683)
        return false;
    if (bigEndian32(p + 4) != 3007000)
        return false;
    const quint32 pageSize = bigEndian32(p + 8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return false;
    // The header's checksum over its first 24 bytes, in the byte order the
    // magic number names.
    const bool big = magic & 1;
    quint32 s0 = 0;
    quint32 s1 = 0;
    for (int i = 0; i < 24; i += 8) {
        s0 += (big ? bigEndian32(p + i) : littleEndian32(p + i)) + s1;
        s1 += (big ? bigEndian32(p + i + 4) : littleEndian32(p + i + 4)) + s0;
    }
    return s0 == bigEndian32(p + 24) && s1 == bigEndian32(p + 28);
}
