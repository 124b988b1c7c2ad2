// Reading record files: the one committed state a reader sees, read in
// place or through the log's index, and taken again when the file changes.
#include "storefile.h"

#include "filesystemkind.h"
#include "readsnapshot.h"
#include "storesql.h"
#include <store/vmx.h>

#include <QFileInfo>
#include <QThread>
#include <QUrl>

namespace {

QByteArray uriOf(const QString &path, const char *query)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() + query;
}

void configureReader(sqlite3 *db)
{
    // A reader never folds a write-ahead log into the file, whoever's it is,
    // and waits for another program's write like every call does.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, StoreSql::BusyTimeoutMs);
}

} // namespace

// Opens `path` for reading one committed state at a time, creating and
// changing nothing beside it:
// - a file with its log and shared-memory index beside it (a writer has it
//   open, or left them) is read through them, the index never written;
// - a file in a folder nobody can write is read as it is (immutable);
// - any other file is read in place under its shared lock, or from a private
//   copy where a log left by a crash lies beside it (ReadSnapshot); it is
//   taken again when the file changes.
// A `quickLook` (the checks before a file is opened for writing) reads a
// file without a log as it is.
int StoreFile::openReader(const QString &path, bool quickLook, sqlite3 *&db,
                          std::unique_ptr<ReadSnapshot> &snapshot, QString &error)
{
    const bool folderWritable = QFileInfo(QFileInfo(path).absolutePath()).isWritable();
    int rc = SQLITE_CANTOPEN;
    // Where shared memory and locks cannot be trusted, the log's index is
    // never read through: a copy is read instead.
    bool copyAnyway = !UntrustedFileSystemOf(QFileInfo(path).absolutePath()).isEmpty();
    for (int attempt = 0; attempt < 100; ++attempt) {
        db = nullptr;
        snapshot.reset();
        const FileSignature signature = FileSignature::of(path);
        QByteArray name;
        if (signature.log.exists && signature.sharedMemory && !copyAnyway) {
            name = uriOf(path, "?readonly_shm=1");
        } else if (!signature.log.exists && (!folderWritable || quickLook)) {
            name = uriOf(path, "?immutable=1");
        } else {
            const ReadSnapshot::Outcome taken = ReadSnapshot::take(path, snapshot, error, copyAnyway);
            if (taken == ReadSnapshot::Outcome::Failed)
                return SQLITE_CANTOPEN;
            if (taken == ReadSnapshot::Outcome::NoRoom)
                return SQLITE_FULL;
            name = taken == ReadSnapshot::Outcome::InUse ? uriOf(path, "?readonly_shm=1")
                   : snapshot->inPlace()                 ? uriOf(path, "?immutable=1")
                                                         : uriOf(snapshot->path(), "");
        }
        if (attempt == 0 && !quickLook && signature.log.exists && !logHeaderIsReadable(path + QStringLiteral("-wal")))
            noteUnreadableLog(path, std::nullopt);
        // Each connection is used by one thread only: no locking per call.
        rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             nullptr);
        configureReader(db);
        // A private copy changes under nobody's hands: read it mapped, not
        // copied page by page into the cache.
        if (snapshot && !snapshot->inPlace() && rc == SQLITE_OK)
            sqlite3_exec(db, "PRAGMA mmap_size=4294967296", nullptr, nullptr, nullptr);
        // Opening is lazy: the first read meets the log. A writer that closed
        // just now took its log and index along; look again.
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return rc;
        error = StoreSql::errorText(db);
        if (snapshot)
            return rc;
        // An index nobody keeps up (its writer was killed) cannot be read
        // through without writing it: read a copy of the file and its log.
        if ((rc & 0xff) != SQLITE_CANTOPEN)
            copyAnyway = true;
        sqlite3_close(db);
        db = nullptr;
        QThread::msleep(10);
    }
    return rc;
}

void StoreFile::releaseReader()
{
    // A stream goes on reading: it keeps what it holds until it stops.
    if (m_snapshot && !m_inBatch && !m_stream)
        m_snapshot->release();
}

int StoreFile::refreshReader()
{
    if (m_snapshot && !m_inBatch && !m_snapshot->held()) {
        m_snapshot->hold();
        // While it was not held a writer may have folded its log into the
        // file, perhaps in the same clock tick as the last look at it: pages
        // kept from before are read again, never mixed with the new ones.
        if (m_snapshot->inPlace())
            sqlite3_db_release_memory(m_db);
    }
    if (!m_snapshot || m_inBatch || m_stream || !m_snapshot->isStale())
        return Vmx::Ok;
    return reopenReader();
}

int StoreFile::reopenReader()
{
    sqlite3 *db = nullptr;
    std::unique_ptr<ReadSnapshot> snapshot;
    QString error;
    if (const int rc = openReader(m_path, false, db, snapshot, error); rc != SQLITE_OK) {
        const bool noRoom = rc == SQLITE_FULL && !db;
        sqlite3_close(db);
        m_error = error;
        return noRoom ? Vmx::NoRoomToRead : Vmx::ReadError;
    }
    sqlite3_exec(db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
    for (sqlite3_stmt *stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    m_statements.clear();
    sqlite3_close(m_db);
    m_db = db;
    m_snapshot = std::move(snapshot);
    ++m_generation;
    return Vmx::Ok;
}
