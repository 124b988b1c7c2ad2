#include "readsnapshot.h"

#include <QFile>
#include <QThread>

#include <cerrno>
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

bool copyFrom(int fd, const QString &to, QString &error)
{
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = out.errorString();
        return false;
    }
    // Copied by the kernel where it can (no trip through this program's
    // memory), else through a buffer.
    off_t offset = 0;
    for (;;) {
        off_t from = offset;
        const ssize_t moved = ::copy_file_range(fd, &from, out.handle(), nullptr, size_t(1) << 30, 0);
        if (moved <= 0)
            break;
        offset = from;
    }
    if (offset > 0 && !out.seek(offset)) {
        error = out.errorString();
        return false;
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::pread(fd, buffer.data(), size_t(buffer.size()), offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (got == 0)
            break;
        if (out.write(buffer.constData(), got) != got) {
            error = out.errorString();
            return false;
        }
        offset += got;
    }
    if (!out.flush()) {
        error = out.errorString();
        return false;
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

ReadSnapshot::Outcome ReadSnapshot::take(const QString &path, std::unique_ptr<ReadSnapshot> &snapshot,
                                         QString &error, bool evenInUse)
{
    std::unique_ptr<ReadSnapshot> made(new ReadSnapshot);
    made->m_source = path;
    if (!made->m_dir.isValid()) {
        error = QStringLiteral("no private folder for reading: %1").arg(made->m_dir.errorString());
        return Outcome::Failed;
    }
    const QString copy = made->path();
    const QString copyLog = copy + QStringLiteral("-wal");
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
        bool copied = copyFrom(fd, copy, error);
        QFile::remove(copyLog);
        if (copied && before.log.exists) {
            const int logFd = ::open(QFile::encodeName(path + QStringLiteral("-wal")).constData(),
                                     O_RDONLY | O_CLOEXEC);
            // A log that went away meanwhile shows in the signature below.
            if (logFd >= 0) {
                copied = copyFrom(logFd, copyLog, error);
                ::close(logFd);
            }
        }
        ::close(fd);
        if (!copied)
            return Outcome::Failed;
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
