// Opening and creating record files: the checks made before a file is
// ever opened for writing, and the making of a new one.
#include "storefile.h"

#include "filesystemkind.h"
#include "readsnapshot.h"
#include "storesql.h"
#include <store/vmx.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using StoreSql::exec;

namespace {

const char FormatName[] = "Quillmark record store";
const char FormatVersion[] = "1";

// Delete markers kept when a file is opened for writing.
constexpr qint64 KeptMarkers = 10000;

QString sqliteError(sqlite3 *db)
{
    return StoreSql::errorText(db);
}

// Why a file could not be opened for writing: a full disk by name, which
// SQLite reports as an input/output error.
QString writeFailureText(sqlite3 *db, const QString &folder)
{
    const int system = db ? sqlite3_system_errno(db) : 0;
    if (system == ENOSPC)
        return QStringLiteral("no space left on the device that holds %1").arg(QDir::toNativeSeparators(folder));
    if (system == EDQUOT)
        return QStringLiteral("the disk quota is used up on the device that holds %1")
            .arg(QDir::toNativeSeparators(folder));
    return sqliteError(db);
}

QString walPath(const QString &path)
{
    return path + QStringLiteral("-wal");
}

quint32 bigEndian(const QByteArray &bytes, int at, int width)
{
    quint32 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// Cheap checks on the file header before SQLite sees the file: that it is a
// database at all, and not cut short (a truncated copy).
int checkHeader(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return Vmx::ReadError;
    }
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3", 16))) {
        error = QStringLiteral("not a record file");
        return Vmx::NotAStore;
    }
    quint64 pageSize = bigEndian(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 changeCounter = bigEndian(header, 24, 4);
    const quint32 declaredPages = bigEndian(header, 28, 4);
    const quint32 validFor = bigEndian(header, 92, 4);
    // A writer folding its log into the file writes page 1 first, the pages
    // past the old end after it, so while a log with frames lies beside the
    // file (a writer at work, or killed on the way) the file may look short:
    // the log holds the rest and the database engine reads it from there.
    constexpr qint64 LogHeaderBytes = 32;
    const bool logHoldsPages = QFileInfo(walPath(path)).size() > LogHeaderBytes;
    if (declaredPages != 0 && changeCounter == validFor && !logHoldsPages
        && quint64(declaredPages) * pageSize > quint64(file.size())) {
        error = QStringLiteral("the file is cut short");
        return Vmx::NotAStore;
    }
    return Vmx::Ok;
}


bool switchToWal(sqlite3 *db, QString &error)
{
    sqlite3_stmt *stmt = nullptr;
    bool switched = false;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW) {
        switched = qstricmp(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)), "wal") == 0;
    }
    if (!switched)
        error = sqliteError(db);
    sqlite3_finalize(stmt);
    return switched;
}

QString columnType(const FieldSpec &spec)
{
    if (spec.arrayCount > 0)
        return QStringLiteral("BLOB");
    return spec.type == FieldSpec::Text ? QStringLiteral("TEXT") : QStringLiteral("INTEGER");
}

void syncDirectory(const QString &dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A create is built under ".NAME.XXXXXX" and linked into place. One that was
// killed on the way leaves that file behind, often as a second link to the
// live database, with its logs. A fresh one may be another process's create
// under way, so only linked or stale ones go.
void removeLeftovers(const QString &path)
{
    const QFileInfo target(path);
    const QString prefix = QStringLiteral(".") + target.fileName() + QStringLiteral(".");
    const QDir dir = target.absoluteDir();
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    const QDateTime stale = QDateTime::currentDateTimeUtc().addSecs(-60);
    for (const QString &name : names) {
        if (!name.startsWith(prefix))
            continue;
        QString rest = name.mid(prefix.size());
        bool log = false;
        for (const char *suffix : {"-wal", "-shm", "-journal"}) {
            if (rest.endsWith(QLatin1String(suffix))) {
                rest.chop(qsizetype(std::strlen(suffix)));
                log = true;
            }
        }
        if (rest.size() != 6)
            continue;
        const QByteArray file = QFile::encodeName(dir.filePath(name));
        struct stat st {};
        if (::lstat(file.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const bool linked = !log && st.st_nlink > 1;
        if (linked || QDateTime::fromSecsSinceEpoch(st.st_mtime, Qt::UTC) < stale)
            ::unlink(file.constData());
    }
}


} // namespace

int StoreFile::create(const QString &path, const QString &layoutTemplate, QString &error)
{
    const std::optional<Layout> layout = Layout::parse(layoutTemplate);
    if (!layout) {
        error = QStringLiteral("bad layout template \"%1\"").arg(layoutTemplate);
        return Vmx::BadArgument;
    }
    const QFileInfo target(path);
    if (const QString untrusted = UntrustedFileSystemOf(target.absolutePath()); !untrusted.isEmpty()) {
        error = UntrustedFileSystemText(target.absolutePath(), untrusted);
        return Vmx::CannotCreate;
    }
    removeLeftovers(path);
    if (target.exists() || target.isSymLink()) {
        error = QStringLiteral("%1 exists already").arg(path);
        return Vmx::CannotCreate;
    }
    if (!target.absoluteDir().exists()) {
        error = QStringLiteral("the folder %1 does not exist").arg(target.absolutePath());
        return Vmx::CannotCreate;
    }

    // Build the file under a temporary name and link it into place, so that a
    // crash never leaves a half-made file and an existing file is never replaced.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open()) {
        error = temp.errorString();
        return Vmx::CannotCreate;
    }
    // QTemporaryFile makes the file private; give it the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(temp.handle(), 0666 & ~mask);
    const QByteArray tempPath = QFile::encodeName(temp.fileName());
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(tempPath.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    QString columns;
    QString indexes;
    for (int i = 1; i <= layout->fieldCount(); ++i)
        columns += QStringLiteral(", f%1 %2").arg(i).arg(columnType(layout->fields()[i - 1]));
    for (int index : layout->indexes()) {
        columns += QStringLiteral(", x%1 TEXT NOT NULL").arg(index);
        indexes += QStringLiteral("CREATE INDEX records_x%1 ON records(x%1, rkey);").arg(index);
    }
    QString escapedTemplate = layoutTemplate;
    escapedTemplate.replace(u'\'', QStringLiteral("''"));
    // Wide records (the telephone book's, with their arrays) get larger
    // pages: a bulk load writes and syncs a quarter as many of them.
    const bool wide = std::any_of(layout->fields().begin(), layout->fields().end(),
                                  [](const FieldSpec &spec) { return spec.arrayCount > 0; });
    const QString schema =
        QLatin1String(wide ? "PRAGMA page_size=16384;" : "")
        + QStringLiteral("PRAGMA synchronous=FULL;"
                       "BEGIN;"
                       "CREATE TABLE store_info(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
                       "INSERT INTO store_info VALUES('format', '%1'), ('version', '%2'),"
                       " ('layout', '%3');"
                       "CREATE TABLE records(rkey TEXT NOT NULL PRIMARY KEY%4) WITHOUT ROWID;"
                       "%5%6"
                       "COMMIT;")
            .arg(QLatin1String(FormatName), QLatin1String(FormatVersion), escapedTemplate,
                 columns, indexes, feedSchema(*layout));
    // The schema goes into the file itself (a rollback journal), and only
    // then does the file switch to a write-ahead log: when this returns, the
    // file alone holds everything, whatever its closing does.
    const bool built = rc == SQLITE_OK && exec(db, schema, error) && switchToWal(db, error);
    if (rc != SQLITE_OK)
        error = sqliteError(db);
    sqlite3_close(db);
    if (!built)
        return Vmx::CannotCreate;

    if (::link(tempPath.constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0) {
        error = QString::fromLocal8Bit(strerror(errno));
        return Vmx::CannotCreate;
    }
    syncDirectory(target.absolutePath());
    return Vmx::Ok;
}


namespace {

struct StoreInfo {
    QString format;
    QString version;
    QString layout;
    bool feed = false;
    bool history = false;
};

// Reads our own table; fails on any file that does not have it.
int readStoreInfo(sqlite3 *db, StoreInfo &info)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name, value FROM store_info", -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        const QString value = QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
        if (name == u"format")
            info.format = value;
        else if (name == u"version")
            info.version = value;
        else if (name == u"layout")
            info.layout = value;
        else if (name == u"change feed")
            info.feed = true;
        else if (name == u"history")
            info.history = true;
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// Checks on an open connection that it reads a record file of ours with
// the expected layout (any, when `expected` is empty).
int checkStore(sqlite3 *db, const QString &expected, std::optional<Layout> &layout, QString &error,
               bool *hasFeed = nullptr, bool *hasHistory = nullptr)
{
    StoreInfo info;
    const int rc = readStoreInfo(db, info);
    if (hasFeed)
        *hasFeed = info.feed;
    if (hasHistory)
        *hasHistory = info.history;
    if (rc != SQLITE_DONE) {
        error = sqliteError(db);
        const int code = sqlite3_errcode(db);
        const bool damaged = code == SQLITE_ERROR || code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
        return damaged ? Vmx::NotAStore : Vmx::ReadError;
    }
    layout = Layout::parse(info.layout);
    bool isNumber = false;
    if (info.format == QLatin1String(FormatName) && info.version.toInt(&isNumber) > QByteArray(FormatVersion).toInt()
        && isNumber) {
        error = QStringLiteral("written by a newer version of Quillmark (store version %1); "
                               "open it with that version")
                    .arg(info.version);
        return Vmx::NotAStore;
    }
    if (info.format != QLatin1String(FormatName) || info.version != QLatin1String(FormatVersion)
        || !layout) {
        error = QStringLiteral("not a record file of this program");
        return Vmx::NotAStore;
    }
    if (!expected.isEmpty()) {
        const std::optional<Layout> wanted = Layout::parse(expected);
        if (!wanted || !layout->sameFieldsAs(*wanted)) {
            error = QStringLiteral("a record file of another kind (layout \"%1\")").arg(info.layout);
            return Vmx::NotAStore;
        }
    }
    return Vmx::Ok;
}

// A log whose header cannot be read holds nothing SQLite would ever read
// back, and the next write would overwrite it. Moved aside under a name
// that says so, while nobody has the file open, it stays for whoever can
// recover it. Returns the new name, or nothing when it stayed.
std::optional<QString> keepUnreadableLog(const QString &path)
{
    const QString log = walPath(path);
    if (!QFileInfo::exists(log) || logHeaderIsReadable(log))
        return std::nullopt;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC); // a write lock needs it
    if (fd < 0)
        return std::nullopt;
    // Only while no connection holds the file (each holds a shared lock on
    // it in write-ahead mode): nobody is reading through that log.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x40000000 + 2;
    lock.l_len = 510;
    std::optional<QString> kept;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0 && !logHeaderIsReadable(log)) {
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString name = log + QStringLiteral(".unreadable-") + stamp;
        for (int n = 2; QFileInfo::exists(name); ++n)
            name = log + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(n);
        if (::rename(QFile::encodeName(log).constData(), QFile::encodeName(name).constData()) == 0) {
            syncDirectory(QFileInfo(path).absolutePath());
            kept = name;
        }
    }
    ::close(fd);
    return kept;
}

} // namespace

void StoreFile::noteUnreadableLog(const QString &path, const std::optional<QString> &keptAs)
{
    const QString file = QFileInfo(path).fileName();
    if (keptAs) {
        Vmx::addNotice(QStringLiteral("The write-ahead log of %1 could not be read. It was kept as %2; "
                                      "what it held is not in the file.")
                           .arg(file, QDir::toNativeSeparators(*keptAs)));
    } else {
        Vmx::addNotice(QStringLiteral("The write-ahead log of %1 could not be read; what it held "
                                      "is not read.")
                           .arg(file));
    }
}

int StoreFile::open(const QString &path, int mode, const QString &expectedLayout,
                    std::unique_ptr<StoreFile> &file, QString &error)
{
    if (mode != Vmx::ModeReadOnly && mode != Vmx::ModeShared && mode != Vmx::ModeReadWrite && mode != Vmx::ModeSnapshot) {
        error = QStringLiteral("unknown open mode %1").arg(mode);
        return Vmx::BadArgument;
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        if (info.isSymLink()) {
            error = QStringLiteral("%1 is a broken link").arg(path);
            return Vmx::NotAStore;
        }
        return Vmx::NoSuchFile;
    }
    if (!info.isFile()) {
        error = QStringLiteral("%1 is not a file").arg(path);
        return Vmx::NotAStore;
    }
    const bool readWrite = mode == Vmx::ModeReadWrite;
    const bool folderWritable = QFileInfo(info.absolutePath()).isWritable();
    if (const QString untrusted = readWrite ? UntrustedFileSystemOf(info.absolutePath()) : QString();
        !untrusted.isEmpty()) {
        error = UntrustedFileSystemText(info.absolutePath(), untrusted);
        return Vmx::NotPossible;
    }
    if (readWrite)
        removeLeftovers(path);
    if (readWrite && !info.isWritable()) {
        error = QStringLiteral("%1 cannot be written").arg(path);
        return Vmx::NotPossible;
    }
    // Writing needs the write-ahead log and its index beside the file.
    if (readWrite && !folderWritable) {
        error = QStringLiteral("the folder %1 cannot be written").arg(info.absolutePath());
        return Vmx::NotPossible;
    }
    const int header = checkHeader(path, error);
    if (header != Vmx::Ok)
        return header;

    // Every open first reads the file the way a reader does, creating and
    // changing nothing: a file that is not ours, or of another layout, is
    // never opened for writing.
    sqlite3 *reader = nullptr;
    std::unique_ptr<ReadSnapshot> snapshot;
    int rc = openReader(path, readWrite, reader, snapshot, error);
    std::optional<Layout> layout;
    int checked = Vmx::Ok;
    bool hasFeed = false;
    bool hasHistory = false;
    if (rc == SQLITE_OK) {
        checked = checkStore(reader, expectedLayout, layout, error, &hasFeed, &hasHistory);
    } else {
        const int code = rc & 0xff;
        const bool damaged = code == SQLITE_ERROR || code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
        checked = damaged ? Vmx::NotAStore : code == SQLITE_FULL && !reader ? Vmx::NoRoomToRead : Vmx::ReadError;
    }
    if (checked != Vmx::Ok || !readWrite) {
        if (checked != Vmx::Ok) {
            sqlite3_close(reader);
            return checked;
        }
        // The reader is the handle.
        sqlite3_exec(reader, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
        file.reset(new StoreFile(reader, *layout, true));
        file->m_hasFeed = hasFeed;
        file->m_hasHistory = hasHistory;
        file->m_path = path;
        file->m_snapshot = std::move(snapshot);
        file->releaseReader();
        return Vmx::Ok;
    }
    sqlite3_close(reader);
    snapshot.reset();

    if (const std::optional<QString> kept = keepUnreadableLog(path))
        noteUnreadableLog(path, kept);
    sqlite3 *db = nullptr;
    rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                         nullptr);
    if (rc != SQLITE_OK) {
        error = writeFailureText(db, info.absolutePath());
        sqlite3_close(db);
        return Vmx::NotPossible;
    }
    sqlite3_busy_timeout(db, StoreSql::BusyTimeoutMs);
    // The list reads the whole file once and then only what changed: a page
    // cache of its own serves, where a memory map would keep the whole file
    // in the program's memory.
    sqlite3_exec(db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);

    // Read the table again on this connection: the first read proves it can.
    StoreInfo again;
    if (const int read = readStoreInfo(db, again); read != SQLITE_DONE) {
        error = writeFailureText(db, info.absolutePath());
        sqlite3_close(db);
        return Vmx::NotPossible;
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
        error = QStringLiteral("%1 cannot be written").arg(path);
        sqlite3_close(db);
        return Vmx::NotPossible;
    }
    // A statement inside a batch keeps what it would undo (its statement
    // journal, some pages) in memory rather than in a file in /var/tmp: a
    // long import no longer writes every insert's pages there once more.
    // The log, not this journal, is what survives a crash.
    sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    // Every put is durable when it returns, also across a power loss.
    if (!exec(db, QStringLiteral("PRAGMA synchronous=FULL"), error)) {
        sqlite3_close(db);
        return Vmx::NotPossible;
    }
    // A file of the last release gets its change feed now. Where that
    // cannot be written (a full disk) the file still opens: readers of it
    // read it whole, as before.
    file.reset(new StoreFile(db, *layout, false));
    QString notAdded;
    file->m_hasFeed = hasFeed || addFeed(db, *layout, notAdded) == Vmx::Ok;
    file->m_hasHistory = hasHistory;
    // Markers of old deletes are only for readers that fell far behind,
    // and those read the whole file anyway.
    if (file->m_hasFeed)
        file->pruneMarkers(KeptMarkers);
    return Vmx::Ok;
}
