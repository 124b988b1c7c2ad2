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
// mode right now, read without creating or changing anything beside it.
// A file in write-ahead mode with no log beside it is read in place, as it
// is, under a shared lock on the file held while it is read: a writer
// that starts meanwhile writes into its own log and cannot fold that log
// into the file on closing (see hold()). Otherwise (a log left over from a crash, a file
// of the older rollback mode, whose writers the lock would block) the file
// and its log are copied into a private folder under the same lock, and the
// copy is taken only when the file and its log look the same before and
// after.
class ReadSnapshot
{
public:
    ~ReadSnapshot();
    enum class Outcome { Taken, InUse, Failed, NoRoom };
    // InUse when a writer has the file open in write-ahead mode (its
    // shared-memory index beside it): read it the shared way instead.
    // Failed, with `error` set, when no quiet moment came or the file could
    // not be read; NoRoom when its copy could not be written (a full or
    // small temporary folder, a size limit), `error` saying why and where.
    // `evenInUse` copies the log beside an index that cannot be read through
    // (what a killed writer left).
    static Outcome take(const QString &path, std::unique_ptr<ReadSnapshot> &snapshot, QString &error,
                        bool evenInUse = false);

    // Read in place (open it immutable) rather than from a copy.
    bool inPlace() const { return m_lockFd >= 0; }
    // Around every read in place: the shared lock that keeps a writer from
    // folding its log into the file while it is read. Not held in between,
    // so that a writer closing then folds its log in and leaves nothing
    // beside the file. A snapshot is taken holding it.
    void hold();
    void release();
    bool held() const { return m_held; }
    // The file to open: the record file itself, or the copy.
    QString path() const { return inPlace() ? m_source : m_dir->filePath(QStringLiteral("store")); }
    // True when the file or its log changed since the snapshot was taken.
    bool isStale() const { return !(FileSignature::of(m_source) == m_signature); }
    // True when the record file itself was written since (a writer that
    // started later folded some of its log in): what was read in place
    // meanwhile may mix two states.
    bool fileChanged() const { return !(FileSignature::of(m_source).file == m_signature.file); }

    // Removes the private copies left by readers of this program that have
    // ended (killed, or their machine stopped). Done by every first take.
    static void removeLeftCopies();
    // Removes this process's copies, from a signal handler: for tools whose
    // end by SIGTERM, SIGINT or SIGHUP would otherwise leave them.
    static void removeOwnCopiesOnSignal();

private:
    ReadSnapshot() = default;

    QString m_source;
    FileSignature m_signature;
    int m_lockFd = -1; // the file, while it is read in place
    bool m_held = false;
    int m_slot = -1;   // the copy's place in the list a signal handler reads
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The checks on a write-ahead log's 32-byte header: magic, version, page
// size and checksum. A log that fails them cannot be read by anyone.
bool logHeaderIsReadable(const QString &logPath);
