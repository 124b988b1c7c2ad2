/*
 * Keeps records in an SQLite database file with one table keyed by record key, one column per
 * layout field and one extra text column per index, each with an index ordered by that column and
 * then the record key. create builds the file under a hidden temporary name and hard-links it into
 * place, while open checks the header and the store_info table on a separate read-only connection
 * before it opens the connection it keeps. A StoreFile then holds a cursor made of the index in
 * use, a position state and the keys of that position, plus a cache of prepared statements keyed
 * by query, index and key-only flag. get, next and bof move that cursor, put and remove write
 * rows, and beginBatch/endBatch wrap calls in one transaction. Every call that runs another
 * statement first calls stopStream, so at most one scan statement is in progress at a time.
 */
#include "storefile.h"

#include "vmx.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryFile>
#include <QUrl>

#include <sqlite3.h>

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// create writes these two values into store_info, and checkStore compares them, so a file carrying
// other values is refused as not a record file of this program.
const char FormatName[] = "Quillmark record store";
const char FormatVersion[] = "1";

// How long a call waits for another program's write to finish before it fails.
constexpr int BusyTimeoutMs = 5000;

QString sqliteError(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Index 0 is the record key itself, and every other index n has its own column, so keyColumn(0) is
// "rkey" and keyColumn(2) is "x2".
QString keyColumn(int index)
{
    return index == 0 ? QStringLiteral("rkey") : QStringLiteral("x%1").arg(index);
}

// Decides whether put may store an array field as NULL. A string counts as empty when it has no
// characters, and a list counts when every item is empty by the same rule, so [] and ["", 0] both
// qualify. Any other value counts when it converts to 0.
bool isEmptyValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isEmpty();
    case QMetaType::QVariantList: {
        const QVariantList items = value.toList();
        return std::all_of(items.begin(), items.end(), isEmptyValue);
    }
    default:
        return value.toLongLong() == 0;
    }
}

// The stream version is pinned, and decodeArray pins the same one, so bytes written here are read
// back with the same encoding.
QByteArray encodeArray(const QVariant &value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << value.toList();
    return bytes;
}

// A NULL or zero-length column, which is what put writes for an empty array, returns the layout's
// empty value for the field. Otherwise the bytes are read in place through fromRawData, which is
// valid only while the column data stays unchanged.
QVariant decodeArray(const void *data, int size, const QVariant &empty)
{
    if (!data || size <= 0)
        return empty; // shared, not built anew
    QDataStream in(QByteArray::fromRawData(static_cast<const char *>(data), size));
    in.setVersion(QDataStream::Qt_6_4);
    QVariantList items;
    in >> items;
    return items;
}

// Reads `width` bytes starting at `at` as one big-endian number, so bytes 0x01 0x00 give 256. The
// caller must supply enough bytes; checkHeader reads all of them from its 100-byte header.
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
    // The SQLite header keeps the page size in two bytes at offset 16, and the value 1 stands for
    // 65536, which those two bytes cannot hold.
    quint64 pageSize = bigEndian(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    // The page count at offset 28 is only valid when the version-valid-for number at offset 92
    // equals the change counter at offset 24. In that case, a file smaller than pages times page
    // size is truncated. For example, 10 pages of 4096 bytes need 40960 bytes, so a 32768-byte
    // file is refused.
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

// Runs one or more statements. On failure it prefers the message SQLite handed back and falls back
// to the connection's error text, then frees that message.
bool exec(sqlite3 *db, const QString &sql, QString &error)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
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

// Array fields become BLOB columns whatever their element type, text fields become TEXT, and every
// other field type becomes INTEGER.
QString columnType(const FieldSpec &spec)
{
    if (spec.arrayCount > 0)
        return QStringLiteral("BLOB");
    return spec.type == FieldSpec::Text ? QStringLiteral("TEXT") : QStringLiteral("INTEGER");
}

// Syncing the folder makes the new directory entry made by link() durable, and not only the file's
// contents. An unopenable folder or a failing fsync is ignored.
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
        // Strips a log suffix, so ".NAME.abc123-wal" is judged by the same six-character tail as
        // its database ".NAME.abc123".
        QString rest = name.mid(prefix.size());
        bool log = false;
        for (const char *suffix : {"-wal", "-shm", "-journal"}) {
            if (rest.endsWith(QLatin1String(suffix))) {
                rest.chop(qsizetype(std::strlen(suffix)));
                log = true;
            }
        }
        // Six characters is the length of the random part that replaces "XXXXXX" in create's
        // template. Other files sharing the prefix are left alone.
        if (rest.size() != 6)
            continue;
        const QByteArray file = QFile::encodeName(dir.filePath(name));
        struct stat st {};
        // lstat does not follow symbolic links, so only regular files themselves are ever removed.
        if (::lstat(file.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // A database file with more than one link was already linked into place as a live file, so
        // removing the temporary name leaves the data reachable. Log files are judged by age
        // alone.
        const bool linked = !log && st.st_nlink > 1;
        // Anything else is removed only once its modification time is more than 60 seconds old.
        if (linked || QDateTime::fromSecsSinceEpoch(st.st_mtime, Qt::UTC) < stale)
            ::unlink(file.constData());
    }
}

} // namespace

// Takes ownership of `db`. Layout fields are numbered from 1, but the empty values are stored from
// index 0, so m_emptyArea[i] belongs to field i+1, as step and put use it.
StoreFile::StoreFile(sqlite3 *db, Layout layout, bool readOnly)
    : m_db(db), m_layout(std::move(layout)), m_readOnly(readOnly)
{
    for (int i = 1; i <= m_layout.fieldCount(); ++i)
        m_emptyArea.append(m_layout.emptyValue(i));
}

// Cached statements are finalized first because SQLite will not fully close a connection that
// still has prepared statements. A batch left open is rolled back, not committed.
StoreFile::~StoreFile()
{
    for (sqlite3_stmt *stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    if (m_inBatch)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
}

// Parses the layout first, so a bad template fails before anything touches the disk.
int StoreFile::create(const QString &path, const QString &layoutTemplate, QString &error)
{
    const std::optional<Layout> layout = Layout::parse(layoutTemplate);
    if (!layout) {
        error = QStringLiteral("bad layout template \"%1\"").arg(layoutTemplate);
        return Vmx::BadArgument;
    }
    const QFileInfo target(path);
    // Clears temporary files from earlier killed creates before the existence checks.
    removeLeftovers(path);
    // exists() is false for a dangling symbolic link, so isSymLink refuses that case too, rather
    // than creating a file through the link.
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
    // The temporary file already exists and is empty, so SQLITE_OPEN_CREATE is not needed. SQLite
    // treats a zero-length file as an empty database.
    int rc = sqlite3_open_v2(tempPath.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    QString columns;
    QString indexes;
    // Field columns are named f1 to fN in layout order. Each index n adds a column xn and an index
    // on (xn, rkey), matching the ORDER BY that statement() builds. For example, a text field and
    // an integer field with index 2 give ", f1 TEXT, f2 INTEGER, x2 TEXT NOT NULL".
    for (int i = 1; i <= layout->fieldCount(); ++i)
        columns += QStringLiteral(", f%1 %2").arg(i).arg(columnType(layout->fields()[i - 1]));
    for (int index : layout->indexes()) {
        columns += QStringLiteral(", x%1 TEXT NOT NULL").arg(index);
        indexes += QStringLiteral("CREATE INDEX records_x%1 ON records(x%1, rkey);").arg(index);
    }
    // The template is placed inside a quoted SQL literal, so each single quote is doubled.
    QString escapedTemplate = layoutTemplate;
    escapedTemplate.replace(u'\'', QStringLiteral("''"));
    // WITHOUT ROWID keeps the table itself ordered by rkey, which is the order index 0 reads in.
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
    // When the open failed, exec never ran, so the error text comes from the handle here.
    if (rc != SQLITE_OK)
        error = sqliteError(db);
    sqlite3_close(db);
    if (!built)
        return Vmx::CannotCreate;

    // link() fails when the target has appeared since the existence check, so an existing file is
    // never replaced. On success, `temp` removes its own name when it goes out of scope, leaving
    // the target as the only name.
    if (::link(tempPath.constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0) {
        // Reports errno from link(), for example when the target appeared in the meantime or the
        // folder cannot be written.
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
    // An immutable open goes through a file: URI with immutable=1. SQLite then takes no locks and
    // creates no files beside the database.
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

// Holds the three rows create writes to store_info. A row that is missing leaves its member empty.
struct StoreInfo {
    QString format;
    QString version;
    QString layout;
};

// Reads our own table; fails on any file that does not have it.
int readStoreInfo(sqlite3 *db, StoreInfo &info)
{
    sqlite3_stmt *stmt = nullptr;
    // Unknown names are ignored. On success the loop ends with SQLITE_DONE, which is the value
    // callers test for.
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
        // Resets the code after each row so the loop condition keeps stepping.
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
    // Opens immutable only when no "-wal" file lies beside the database, so a log being written by
    // another program is not skipped.
    int rc = openForReading(path, !QFileInfo::exists(walPath(path)), db);
    StoreInfo info;
    if (rc == SQLITE_OK)
        rc = readStoreInfo(db, info);
    // SQLITE_ERROR covers a database without a store_info table, so such a file counts as not
    // ours, as do not-a-database and corrupt files. Other codes, such as busy or I/O errors, are
    // read errors.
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
    // The expected layout is compared with Layout::sameFieldsAs, not as text. A template that does
    // not parse is refused like a mismatch.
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
    // The mode is validated before the file system is touched, so an unknown mode returns
    // BadArgument even for a missing file.
    if (mode != Vmx::ModeReadOnly && mode != Vmx::ModeShared && mode != Vmx::ModeReadWrite && mode != Vmx::ModeSnapshot) {
        error = QStringLiteral("unknown open mode %1").arg(mode);
        return Vmx::BadArgument;
    }
    const QFileInfo info(path);
    // exists() follows links, so a dangling link is reported as not a store rather than as a
    // missing file.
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
    // Read-write mode needs both the file and its folder to be writable. For read modes, a
    // read-only folder decides below whether the file is opened immutable.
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
    // The cheap header check runs before SQLite reads the file. Its error text and code are passed
    // straight through.
    if (const int header = checkHeader(path, error); header != Vmx::Ok)
        return header;
    // A file that is not ours, or of another layout, is never opened for writing.
    std::optional<Layout> layout;
    if (const int checked = checkStore(path, expectedLayout, layout, error); checked != Vmx::Ok)
        return checked;

    sqlite3 *db = nullptr;
    int rc = SQLITE_OK;
    // Opening without SQLITE_OPEN_CREATE means a file removed after the checks is not recreated
    // empty.
    if (readWrite) {
        rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    } else {
        // Readers follow what the host and other instances write, except in a
        // folder where no log can appear beside the file, or for a snapshot.
        // Without a log beside the file nobody is writing it: the file alone is
        // read, and nothing is created beside it.
        const bool noLog = !QFileInfo::exists(walPath(path));
        // A file is opened immutable only when no log exists and either the folder is read-only or
        // the mode is Snapshot. A Shared or ReadOnly open in a writable folder is a normal reader,
        // so it follows later writes by others.
        rc = openForReading(path, noLog && (!folderWritable || mode == Vmx::ModeSnapshot), db);
    }
    if (rc != SQLITE_OK) {
        error = sqliteError(db);
        sqlite3_close(db);
        return readWrite ? Vmx::NotPossible : Vmx::ReadError;
    }
    // Sets the timeout for the read-write connection too. The mmap size is 256 MiB, and the
    // negative cache size means 32768 KiB.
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
    // SQLite can open a file read-only even when read-write was asked for, for example when the
    // file cannot be written. That case is refused here rather than at the first put.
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
    // The StoreFile owns `db` from here on. Every mode except ReadWrite gives a read-only handle.
    file.reset(new StoreFile(db, *layout, !readWrite));
    return Vmx::Ok;
}

sqlite3_stmt *StoreFile::statement(Query query, int index, bool keyOnly)
{
    // Packs query, index and key-only flag into one cache key. For example, query value 2, index 3
    // and key-only give (2·1000+3)·2+1 = 4007. The keys stay distinct while index stays below
    // 1000.
    const int id = (int(query) * 1000 + index) * 2 + (keyOnly ? 1 : 0);
    if (sqlite3_stmt *cached = m_statements.value(id))
        return cached;

    const QString key = keyColumn(index);
    // Every statement returns the record key as column 0 and the index key as column 1, which for
    // index 0 is rkey again. The fields, when read, start at column 2, and step and RawRecord rely
    // on this layout.
    QString columns = QStringLiteral("rkey, ") + key;
    if (!keyOnly) {
        for (int i = 1; i <= m_layout.fieldCount(); ++i)
            columns += QStringLiteral(", f%1").arg(i);
    }
    // Index keys may repeat, so entries are ordered by the index key and then the record key. Each
    // position is therefore a unique (key, rkey) pair.
    const QString order = index == 0 ? QStringLiteral("rkey") : key + QStringLiteral(", rkey");
    const QString descending = index == 0 ? QStringLiteral("rkey DESC")
                                          : key + QStringLiteral(" DESC, rkey DESC");
    // ?1 is the index key, ?2 the record key of the position.
    const QString position = index == 0 ? QStringLiteral("rkey %1 ?2")
                                        : QStringLiteral("(%1, rkey) %2 (?1, ?2)").arg(key);
    QString sql;
    switch (query) {
    case Query::Find:
        // Returns the first entry, in index order, whose index key equals ?1.
        sql = QStringLiteral("SELECT %1 FROM records WHERE %2 = ?1 ORDER BY %3 LIMIT 1")
                  .arg(columns, key, order);
        break;
    case Query::FromStart:
        sql = QStringLiteral("SELECT %1 FROM records ORDER BY %2").arg(columns, order);
        break;
    case Query::After:
    case Query::FromGap:
    case Query::Before: {
        // After (>) continues past the entry the cursor stands on. FromGap (>=) starts at the gap
        // a failed find left. Before takes the nearest smaller entry, by sorting descending with
        // LIMIT 1.
        const QString op = query == Query::After ? QStringLiteral(">")
                           : query == Query::FromGap ? QStringLiteral(">=")
                                                     : QStringLiteral("<");
        sql = QStringLiteral("SELECT %1 FROM records WHERE %2 ORDER BY %3")
                  .arg(columns, position.arg(op),
                       query == Query::Before ? descending + QStringLiteral(" LIMIT 1") : order);
        break;
    }
    case Query::Put:
    case Query::Insert: {
        // Parameters are numbered ?1 for the key, ?2 to ?N+1 for the fields, then one per index.
        // With 3 fields and index 2, these are ?1, ?2 to ?4, and ?5 for x2. put binds in the same
        // order.
        QString names = QStringLiteral("rkey");
        QString values = QStringLiteral("?1");
        int parameter = 1;
        for (int i = 1; i <= m_layout.fieldCount(); ++i) {
            names += QStringLiteral(", f%1").arg(i);
            values += QStringLiteral(", ?%1").arg(++parameter);
        }
        for (int i : m_layout.indexes()) {
            names += QStringLiteral(", x%1").arg(i);
            values += QStringLiteral(", ?%1").arg(++parameter);
        }
        // Put replaces a row with the same key, while Insert fails on one, which put reports as
        // KeyExists.
        sql = QStringLiteral("%1 INTO records(%2) VALUES(%3)")
                  .arg(query == Query::Put ? QStringLiteral("INSERT OR REPLACE") : QStringLiteral("INSERT"),
                       names, values);
        break;
    }
    case Query::Delete:
        sql = QStringLiteral("DELETE FROM records WHERE rkey = ?1");
        break;
    }
    sqlite3_stmt *stmt = nullptr;
    // Statements stay cached for the handle's whole life, so they are prepared as persistent. A
    // failure is not cached, so the next call tries again.
    if (sqlite3_prepare_v3(m_db, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr)
        != SQLITE_OK) {
        m_error = sqliteError(m_db);
        return nullptr;
    }
    m_statements.insert(id, stmt);
    return stmt;
}

// Resetting ends the statement's read, so an autocommit connection lets go of its read snapshot.
// The cursor position fields stay as they were.
void StoreFile::stopStream()
{
    if (m_stream) {
        sqlite3_reset(m_stream);
        m_stream = nullptr;
    }
}

// Index 0 statements have no ?1, so only the record key is bound for them. The values are copied
// because m_positionKey and m_positionRecordKey change as a scan moves.
void StoreFile::bindPosition(sqlite3_stmt *stmt, int index)
{
    if (index != 0)
        sqlite3_bind_text(stmt, 1, m_positionKey.constData(), int(m_positionKey.size()),
                          SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, m_positionRecordKey.constData(), int(m_positionRecordKey.size()),
                      SQLITE_TRANSIENT);
}

// A NULL column gives a null pointer with 0 bytes, which becomes an empty string.
static QString columnText(sqlite3_stmt *stmt, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
}

// Copies a column into `bytes`, reusing its buffer: the position moves on
// every row of a scan.
static void copyColumn(sqlite3_stmt *stmt, int column, QByteArray &bytes)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    // A zero-length or NULL column leaves `bytes` empty, and memcpy is skipped.
    bytes.resize(size);
    if (size > 0)
        std::memcpy(bytes.data(), text, size_t(size));
}

// Steps `stmt` once. On a row, fills the outputs and stands on that entry.
// With `expectedKey`, a row whose index key differs counts as none.
int StoreFile::step(sqlite3_stmt *stmt, int index, bool keyOnly, QString &indexKeyValue,
                    QString &recordKey, RecordArea *area, const QByteArray *expectedKey)
{
    // End of rows is NotFound. Any other non-row code is a read error, with its text kept in
    // m_error.
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE)
        return Vmx::NotFound;
    if (rc != SQLITE_ROW) {
        m_error = sqliteError(m_db);
        return Vmx::ReadError;
    }
    // An entry under another key is not taken: position and area stay.
    if (expectedKey) {
        // Column 1 holds the index key, which for index 0 is the record key. Comparing raw bytes
        // avoids building strings for each row.
        const int size = sqlite3_column_bytes(stmt, 1);
        const void *text = sqlite3_column_text(stmt, 1);
        if (size != expectedKey->size() || (size > 0 && std::memcmp(text, expectedKey->constData(), size_t(size)) != 0))
            return Vmx::NotFound;
    }
    // Only a row that is taken moves the cursor.
    m_index = index;
    m_position = Position::On;
    copyColumn(stmt, 0, m_positionRecordKey);
    copyColumn(stmt, index == 0 ? 0 : 1, m_positionKey);
    recordKey = QString::fromUtf8(m_positionRecordKey);
    indexKeyValue = index == 0 ? recordKey : QString::fromUtf8(m_positionKey);
    if (keyOnly || !area)
        return Vmx::Ok;

    // Fields are read from column 2 on. A key-only statement has no such columns, so it returns
    // above.
    const int count = m_layout.fieldCount();
    area->resize(count);
    for (int i = 0; i < count; ++i) {
        const FieldSpec &spec = m_layout.fields()[i];
        const int column = i + 2;
        QVariant &value = (*area)[i];
        if (spec.arrayCount > 0) {
            value = decodeArray(sqlite3_column_blob(stmt, column), sqlite3_column_bytes(stmt, column),
                                m_emptyArea[i]);
        } else if (spec.type == FieldSpec::Text) {
            // Scans read the same area over and over: write into the string
            // already there rather than build a new QVariant for every field.
            if (value.typeId() == QMetaType::QString)
                *static_cast<QString *>(value.data()) = columnText(stmt, column);
            else
                value = columnText(stmt, column);
        }
        else if (spec.type == FieldSpec::Currency)
            value = qint64(sqlite3_column_int64(stmt, column));
        else
            value = sqlite3_column_int(stmt, column);
    }
    return Vmx::Ok;
}

int StoreFile::next(int index, bool keyOnly, QString &indexKeyValue, QString &recordKey,
                    RecordArea *area, const QByteArray *expectedKey)
{
    // An open stream is continued only for the same index and key-only flag, and only while the
    // cursor is still on that index. Anything else restarts from the stored position.
    const bool continuing =
        m_stream && m_streamIndex == index && m_streamKeyOnly == keyOnly && m_index == index;
    if (!continuing) {
        stopStream();
        // Switching to another index starts from its first entry, because the old position's keys
        // mean nothing in the new order.
        if (m_index != index) {
            m_index = index;
            m_position = Position::BeforeFirst;
        }
        // The stored position picks the statement. BeforeFirst reads from the start, On reads
        // strictly after the entry, and Gap reads from the first entry at or after the gap.
        const Query query = m_position == Position::BeforeFirst ? Query::FromStart
                            : m_position == Position::On        ? Query::After
                                                                : Query::FromGap;
        sqlite3_stmt *stmt = statement(query, index, keyOnly);
        if (!stmt)
            return Vmx::ReadError;
        if (query != Query::FromStart)
            bindPosition(stmt, index);
        m_stream = stmt;
        m_streamIndex = index;
        m_streamKeyOnly = keyOnly;
    }
    // When expectedKey does not match, NotFound also ends the stream. The cursor stays on the last
    // matching entry, so a later next restarts right after it.
    const int result = step(m_stream, index, keyOnly, indexKeyValue, recordKey, area, expectedKey);
    if (result != Vmx::Ok)
        stopStream(); // at the end: let go of the read snapshot
    return result;
}

int StoreFile::bof(int index)
{
    // bof validates the index first, so an unknown index leaves stream and cursor untouched.
    if (!m_layout.hasIndex(index))
        return Vmx::BadArgument;
    stopStream();
    m_index = index;
    m_position = Position::BeforeFirst;
    return Vmx::Ok;
}

int StoreFile::get(int index, int operation, const QString &key, QString &indexKeyValue,
                   QString &recordKey, RecordArea &area)
{
    if (!m_layout.hasIndex(index))
        return Vmx::BadArgument;
    // Index keys are cut to the index width, as put cuts the stored xn column, so both compare
    // alike. Record keys are used whole.
    const QByteArray target =
        (index == 0 ? key : cutKey(key, m_layout.indexWidth(index))).toUtf8();
    const bool keyOnly = operation == Vmx::OpFindKeyOnly || operation == Vmx::OpNextKeyOnly;

    switch (operation) {
    case Vmx::OpFind:
    case Vmx::OpFindKeyOnly: {
        stopStream();
        sqlite3_stmt *stmt = statement(Query::Find, index, keyOnly);
        if (!stmt)
            return Vmx::ReadError;
        // SQLITE_STATIC is enough because `target` outlives the step and the reset below.
        sqlite3_bind_text(stmt, 1, target.constData(), int(target.size()), SQLITE_STATIC);
        const int result = step(stmt, index, keyOnly, indexKeyValue, recordKey, &area);
        sqlite3_reset(stmt);
        if (result == Vmx::NotFound) {
            // Stand in the gap where the key would be: a next returns the
            // first entry with a greater key.
            m_index = index;
            m_position = Position::Gap;
            m_positionKey = target;
            // For a secondary index the gap's record key is "", which sorts before every record
            // key. FromGap's >= then begins at the first entry with a greater index key.
            m_positionRecordKey = index == 0 ? target : QByteArray("");
        }
        return result;
    }
    case Vmx::OpNext:
    case Vmx::OpNextKeyOnly:
        return next(index, keyOnly, indexKeyValue, recordKey, &area);
    case Vmx::OpPrevious: {
        stopStream();
        // A previous with no position, or with a position on another index, only parks the cursor
        // before the first entry and finds nothing.
        if (m_index != index || m_position == Position::BeforeFirst) {
            m_index = index;
            m_position = Position::BeforeFirst;
            return Vmx::NotFound;
        }
        sqlite3_stmt *stmt = statement(Query::Before, index, false);
        if (!stmt)
            return Vmx::ReadError;
        // From a gap, the < comparison finds the nearest entry below the key that was searched
        // for.
        bindPosition(stmt, index);
        const int result = step(stmt, index, false, indexKeyValue, recordKey, &area);
        sqlite3_reset(stmt);
        // Running off the start parks the cursor before the first entry, so a following next
        // returns the first entry.
        if (result == Vmx::NotFound)
            m_position = Position::BeforeFirst;
        return result;
    }
    case Vmx::OpNextEqual:
        // Like next, but it stops at the first entry whose index key differs from `key`. After a
        // find, repeated calls return every entry with that key, always with full records.
        return next(index, false, indexKeyValue, recordKey, &area, &target);
    default:
        return Vmx::BadArgument;
    }
}

int StoreFile::put(const QString &recordKey, const RecordArea &area, bool insertOnly)
{
    if (m_readOnly) {
        m_error = QStringLiteral("the file is open for reading only");
        return Vmx::CannotWrite;
    }
    // The layout checks the area before anything is bound.
    if (!m_layout.accepts(area)) {
        m_error = QStringLiteral("the record does not fit the file's layout");
        return Vmx::BadArgument;
    }
    // The scan is stopped before writing, so no read statement of this handle is left open during
    // the write.
    stopStream();
    sqlite3_stmt *stmt = statement(insertOnly ? Query::Insert : Query::Put, 0, false);
    if (!stmt)
        return Vmx::CannotWrite;
    const QByteArray key = recordKey.toUtf8();
    sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    int parameter = 1;
    for (int i = 0; i < m_layout.fieldCount(); ++i) {
        const FieldSpec &spec = m_layout.fields()[i];
        const QVariant &value = area[i];
        ++parameter;
        if (spec.arrayCount > 0) {
            // An empty array is stored as NULL and read back as the layout's empty value for the
            // field.
            if (isEmptyValue(value)) {
                sqlite3_bind_null(stmt, parameter);
            } else {
                const QByteArray bytes = encodeArray(value);
                sqlite3_bind_blob(stmt, parameter, bytes.constData(), int(bytes.size()),
                                  SQLITE_TRANSIENT);
            }
        } else if (spec.type == FieldSpec::Text) {
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(stmt, parameter, text.constData(), int(text.size()),
                              SQLITE_TRANSIENT);
        } else {
            // Integer and currency fields are both bound as 64-bit values.
            sqlite3_bind_int64(stmt, parameter, value.toLongLong());
        }
    }
    // The value for index n is taken from field n, which is area[n-1], and cut to that index's
    // width. For example, a 12-character name under a width of 8 stores its first 8 characters, as
    // cutKey makes them.
    for (int index : m_layout.indexes()) {
        const QByteArray text =
            cutKey(area[index - 1].toString(), m_layout.indexWidth(index)).toUtf8();
        sqlite3_bind_text(stmt, ++parameter, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    const int rc = sqlite3_step(stmt);
    // Reset and clear_bindings leave the cached statement ready for the next put with no values
    // held.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) {
        m_error = sqliteError(m_db);
        // Only a primary-key conflict on an insert-only put means the key is taken. Every other
        // failure is CannotWrite.
        const bool taken = insertOnly && sqlite3_extended_errcode(m_db) == SQLITE_CONSTRAINT_PRIMARYKEY;
        return taken ? Vmx::KeyExists : Vmx::CannotWrite;
    }
    return Vmx::Ok;
}

int StoreFile::remove(const QString &recordKey)
{
    if (m_readOnly) {
        m_error = QStringLiteral("the file is open for reading only");
        return Vmx::CannotWrite;
    }
    stopStream();
    sqlite3_stmt *stmt = statement(Query::Delete, 0, false);
    if (!stmt)
        return Vmx::CannotWrite;
    const QByteArray key = recordKey.toUtf8();
    // Deleting a key that is not there still ends in SQLITE_DONE, so it returns Ok.
    sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
        m_error = sqliteError(m_db);
        return Vmx::CannotWrite;
    }
    return Vmx::Ok;
}

namespace Vmx {

// A RawRecord views the current row of the statement it wraps. Each view is valid only until that
// statement steps again or is reset.
QByteArrayView RawRecord::key() const
{
    auto *stmt = static_cast<sqlite3_stmt *>(m_statement);
    return QByteArrayView(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)), sqlite3_column_bytes(stmt, 0));
}

QByteArrayView RawRecord::text(int field) const
{
    // Columns: the record key, the index key, then the fields.
    auto *stmt = static_cast<sqlite3_stmt *>(m_statement);
    // Field n is column n+1, after the record key and the index key, so field 1 is f1 in column 2.
    // A NULL column gives an empty view.
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, field + 1));
    return QByteArrayView(text, text ? sqlite3_column_bytes(stmt, field + 1) : 0);
}

qint64 RawRecord::number(int field) const
{
    // A NULL or text column is converted by SQLite's usual rules, giving 0 for NULL.
    return sqlite3_column_int64(static_cast<sqlite3_stmt *>(m_statement), field + 1);
}

} // namespace Vmx

int StoreFile::dataVersion(qint64 &version)
{
    stopStream();
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        version = sqlite3_column_int64(stmt, 0);
    else
        m_error = sqliteError(m_db);
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW ? Vmx::Ok : Vmx::ReadError;
}

int StoreFile::scanRaw(const std::function<void(const Vmx::RawRecord &)> &visit, qint64 *version)
{
    stopStream();
    // One read transaction: the version belongs to exactly what is read.
    const bool own = !m_inBatch;
    if (own && sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m_error = sqliteError(m_db);
        return Vmx::ReadError;
    }
    int result = Vmx::Ok;
    sqlite3_stmt *stmt = statement(Query::FromStart, 0, false);
    if (!stmt)
        result = Vmx::ReadError;
    // The version is read inside the same transaction as the rows, so it describes exactly the
    // rows visited.
    if (result == Vmx::Ok && version)
        result = dataVersion(*version);
    if (result == Vmx::Ok) {
        const Vmx::RawRecord record(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            visit(record);
        if (rc != SQLITE_DONE) {
            m_error = sqliteError(m_db);
            result = Vmx::ReadError;
        }
        sqlite3_reset(stmt);
    }
    // The own transaction is ended even after a failure, so no read lock outlives the call.
    if (own)
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    return result;
}

int StoreFile::beginBatch()
{
    if (m_inBatch) {
        m_error = QStringLiteral("a batch is already open");
        return Vmx::BadArgument;
    }
    stopStream();
    // On a read-only handle a batch is one read transaction: many reads see
    // one state of the file and skip the locking each read would do alone.
    if (!exec(m_db, m_readOnly ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), m_error))
        return m_readOnly ? Vmx::ReadError : Vmx::CannotWrite;
    m_inBatch = true;
    return Vmx::Ok;
}

int StoreFile::endBatch(bool commit)
{
    if (!m_inBatch) {
        m_error = QStringLiteral("no batch is open");
        return Vmx::BadArgument;
    }
    stopStream();
    // Only a commit that succeeds returns Ok with commit set. A failed commit keeps its error text
    // in m_error, then falls through to rollback.
    if (commit && exec(m_db, QStringLiteral("COMMIT"), m_error)) {
        m_inBatch = false;
        return Vmx::Ok;
    }
    QString ignored;
    // The rollback's own error goes to a throwaway string, so m_error keeps the commit's message.
    exec(m_db, QStringLiteral("ROLLBACK"), ignored);
    m_inBatch = false;
    // The batch is closed whatever happened. A rollback asked for is Ok, while a commit that
    // failed and was rolled back is CannotWrite.
    return commit ? Vmx::CannotWrite : Vmx::Ok;
}
