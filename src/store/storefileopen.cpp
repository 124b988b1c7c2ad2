// Opening and creating record files: the checks made before a file is
// ever opened for writing, and the making of a new one.
#include "storefile.h"

#include "storesql.h"
#include "vmx.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using StoreSql::exec;

namespace {

const char FormatName[] = "Quillmark record store";
const char FormatVersion[] = "1";

// How long a call waits for another program's write to finish before it fails.
constexpr int BusyTimeoutMs = 5000;

QString sqliteError(sqlite3 *db)
{
    return StoreSql::errorText(db);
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
    if (declaredPages != 0 && changeCounter == validFor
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
    const QString schema =
        QStringLiteral("PRAGMA synchronous=FULL;"
                       "BEGIN;"
                       "CREATE TABLE store_info(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
                       "INSERT INTO store_info VALUES('format', '%1'), ('version', '%2'),"
                       " ('layout', '%3');"
                       "CREATE TABLE records(rkey TEXT NOT NULL PRIMARY KEY%4) WITHOUT ROWID;"
                       "%5"
                       "COMMIT;")
            .arg(QLatin1String(FormatName), QLatin1String(FormatVersion), escapedTemplate,
                 columns, indexes);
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

QString walPath(const QString &path)
{
    return path + QStringLiteral("-wal");
}

// Opens `path` for reading only. Without a "-wal" file beside it the whole
// file is in the database itself: it is opened immutable, which creates no
// "-wal" or "-shm" beside it (the folder may not even be writable).
int openForReading(const QString &path, bool immutable, sqlite3 *&db)
{
    QByteArray name = QFile::encodeName(path);
    int flags = SQLITE_OPEN_READONLY;
    if (immutable) {
        name = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    // A reader never folds a write-ahead log into the file, whoever's it is,
    // and waits for another program's write like every call does.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    return rc;
}

struct StoreInfo {
    QString format;
    QString version;
    QString layout;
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
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// Checks, without writing a byte, that `path` is a record file of ours with
// the expected layout (any, when `expected` is empty).
int checkStore(const QString &path, const QString &expected, std::optional<Layout> &layout,
               QString &error)
{
    sqlite3 *db = nullptr;
    int rc = openForReading(path, !QFileInfo::exists(walPath(path)), db);
    StoreInfo info;
    if (rc == SQLITE_OK)
        rc = readStoreInfo(db, info);
    if (rc != SQLITE_DONE) {
        error = sqliteError(db);
        const int code = sqlite3_errcode(db);
        sqlite3_close(db);
        const bool damaged = code == SQLITE_ERROR || code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
        return damaged ? Vmx::NotAStore : Vmx::ReadError;
    }
    sqlite3_close(db);
    layout = Layout::parse(info.layout);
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

} // namespace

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
    removeLeftovers(path);
    const bool readWrite = mode == Vmx::ModeReadWrite;
    const bool folderWritable = QFileInfo(info.absolutePath()).isWritable();
    if (readWrite && !info.isWritable()) {
        error = QStringLiteral("%1 cannot be written").arg(path);
        return Vmx::NotPossible;
    }
    // Writing needs the write-ahead log and its index beside the file.
    if (readWrite && !folderWritable) {
        error = QStringLiteral("the folder %1 cannot be written").arg(info.absolutePath());
        return Vmx::NotPossible;
    }
    if (const int header = checkHeader(path, error); header != Vmx::Ok)
        return header;
    // A file that is not ours, or of another layout, is never opened for writing.
    std::optional<Layout> layout;
    if (const int checked = checkStore(path, expectedLayout, layout, error); checked != Vmx::Ok)
        return checked;

    sqlite3 *db = nullptr;
    int rc = SQLITE_OK;
    if (readWrite) {
        rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    } else {
        // Readers follow what the host and other instances write, except in a
        // folder where no log can appear beside the file, or for a snapshot.
        // Without a log beside the file nobody is writing it: the file alone is
        // read, and nothing is created beside it.
        const bool noLog = !QFileInfo::exists(walPath(path));
        rc = openForReading(path, noLog && (!folderWritable || mode == Vmx::ModeSnapshot), db);
    }
    if (rc != SQLITE_OK) {
        error = sqliteError(db);
        sqlite3_close(db);
        return readWrite ? Vmx::NotPossible : Vmx::ReadError;
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    // The list re-reads the whole file on every filter change: keep it in
    // memory maps and a larger page cache rather than copying pages in.
    sqlite3_exec(db, "PRAGMA mmap_size=268435456; PRAGMA cache_size=-32768", nullptr, nullptr,
                 nullptr);

    // Read the table again on this connection: the first read proves it can.
    StoreInfo again;
    if (const int read = readStoreInfo(db, again); read != SQLITE_DONE) {
        error = sqliteError(db);
        sqlite3_close(db);
        return readWrite ? Vmx::NotPossible : Vmx::ReadError;
    }
    if (readWrite && sqlite3_db_readonly(db, "main") == 1) {
        error = QStringLiteral("%1 cannot be written").arg(path);
        sqlite3_close(db);
        return Vmx::NotPossible;
    }
    // Every put is durable when it returns, also across a power loss.
    if (readWrite && !exec(db, QStringLiteral("PRAGMA synchronous=FULL"), error)) {
        sqlite3_close(db);
        return Vmx::NotPossible;
    }
    file.reset(new StoreFile(db, *layout, !readWrite));
    return Vmx::Ok;
}
