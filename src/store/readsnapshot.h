#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

#include <memory>

// What a record file and its write-ahead log look like from outside, to
// tell whether anyone wrote them since: inode, size and change times.
struct FileSignature {
    struct Entry {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        qint64 size = 0;
        qint64 modified = 0; // nanoseconds
        qint64 changed = 0;  // nanoseconds
        bool operator==(const Entry &) const = default;
    };
    Entry file;
    Entry log;
    bool sharedMemory = false;

    static FileSignature of(const QString &path);
    bool operator==(const FileSignature &) const = default;
};

// One committed state of a record file that nobody has open in write-ahead
// mode right now, copied (with a log left over from a crash) into a private
// folder. The copy is made under a shared lock on the file, which keeps a
// writer that starts meanwhile from folding its log into the file, and is
// taken only when the file and its log look the same before and after.
// Nothing is created or changed beside the file.
class ReadSnapshot
{
public:
    enum class Outcome { Taken, InUse, Failed };
    // InUse when a writer has the file open in write-ahead mode (its
    // shared-memory index beside it): read it the shared way instead.
    // Failed, with `error` set, when no quiet moment came or the copy failed.
    // `evenInUse` copies the log beside an index that cannot be read through
    // (what a killed writer left).
    static Outcome take(const QString &path, std::unique_ptr<ReadSnapshot> &snapshot, QString &error,
                        bool evenInUse = false);

    // The copy, to open like any record file.
    QString path() const { return m_dir.filePath(QStringLiteral("store")); }
    // True when the file or its log changed since the copy was taken.
    bool isStale() const { return !(FileSignature::of(m_source) == m_signature); }

private:
    ReadSnapshot() = default;

    QString m_source;
    FileSignature m_signature;
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/quillmark-read-XXXXXX")};
};

// The checks on a write-ahead log's 32-byte header: magic, version, page
// size and checksum. A log that fails them cannot be read by anyone.
bool logHeaderIsReadable(const QString &logPath);
