/*
 * Keeps a server folder's records as this user last saw them, in a private SQLite file opened
 * through StoreFile, with tables beside them for named state, record owners, an outbox of waiting
 * or refused changes and stale keys. open() makes an owner-only folder, creates or opens the store
 * and adds those tables, setting a damaged file aside and trying once more. A small Statement
 * wrapper prepares, binds and steps each query. Record areas go into blobs through QDataStream,
 * and begin()/commit()/rollback() wrap the records and the side tables in one batch.
 */
#include "mirrorfile.h"

#include <store/file/storefile.h>
#include <store/server/serverconfig.h>
#include <store/vmx.h>

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStandardPaths>

#include <sqlite3.h>

namespace {

// Tables of the mirror's own beside the records, made once.
const char MirrorSchema[] =
    "CREATE TABLE IF NOT EXISTS mirror_state(name TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS mirror_owners(rkey TEXT PRIMARY KEY, owner TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS mirror_outbox(id INTEGER PRIMARY KEY AUTOINCREMENT, kind INTEGER NOT NULL,"
    " rkey TEXT NOT NULL, area BLOB, expected BLOB, change_kind TEXT, owner TEXT, made TEXT NOT NULL,"
    " refused INTEGER NOT NULL DEFAULT 0, problem TEXT, stored BLOB, stored_gone INTEGER NOT NULL DEFAULT 0,"
    " conflicts TEXT);"
    "CREATE INDEX IF NOT EXISTS mirror_outbox_key ON mirror_outbox(rkey);"
    "CREATE TABLE IF NOT EXISTS mirror_stale(rkey TEXT PRIMARY KEY) WITHOUT ROWID;";

// Uses USER, or LOGNAME when USER is empty, so that different logins on one machine get different
// mirror folders.
QString localUser()
{
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
}

// When preparing fails, stmt stays null, and done() and row() then return false without stepping.
struct Statement {
    Statement(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    void bind(int at, const QString &text)
    {
        const QByteArray bytes = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because the local array is gone once
        // bind() returns.
        sqlite3_bind_text(stmt, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    void bind(int at, const QByteArray &bytes)
    {
        // A null QByteArray becomes SQL NULL, while an empty but non-null one becomes a
        // zero-length blob. The outbox relies on NULL for areas it does not store.
        if (bytes.isNull())
            sqlite3_bind_null(stmt, at);
        else
            sqlite3_bind_blob(stmt, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    void bind(int at, qint64 number) { sqlite3_bind_int64(stmt, at, number); }
    bool done() { return stmt && sqlite3_step(stmt) == SQLITE_DONE; }
    bool row() { return stmt && sqlite3_step(stmt) == SQLITE_ROW; }
    QString text(int column) const
    {
        // The text pointer is fetched before its byte count, the order SQLite requires for the
        // count to match the returned text.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                 sqlite3_column_bytes(stmt, column));
    }
    QByteArray blob(int column) const
    {
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, column)), sqlite3_column_bytes(stmt, column));
    }
    sqlite3_stmt *stmt = nullptr;
};

} // namespace

MirrorFile::~MirrorFile() = default;

QString MirrorFile::pathFor(const ServerConfig &config, const QString &table)
{
    // Connection, schema and local user are joined with newlines and hashed. The first 24 hex
    // digits of the SHA-256 digest name the folder, so each combination of the three gets its own
    // folder.
    const QByteArray who = (config.connection + QLatin1Char('\n') + config.schema + QLatin1Char('\n') + localUser()).toUtf8();
    const QString folder = QString::fromLatin1(QCryptographicHash::hash(who, QCryptographicHash::Sha256).toHex().left(24));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("quillmark/%1/%2").arg(folder, table));
}

int MirrorFile::open(const QString &path, const QString &layoutTemplate, std::unique_ptr<MirrorFile> &file,
                     QString &error)
{
    const QFileInfo info(path);
    // Only this user may read what the server let them see.
    if (!QDir().mkpath(info.absolutePath())
        || !QFile::setPermissions(info.absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        error = QStringLiteral("cannot make the folder %1 for the server's mirror").arg(info.absolutePath());
        return Vmx::CannotCreate;
    }
    std::unique_ptr<MirrorFile> opened(new MirrorFile);
    opened->m_path = path;
    // At most two tries. If the first finds a damaged file, it renames it and the second creates a
    // new one. Any result other than NotAStore or ReadError is returned at once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!QFileInfo::exists(path)) {
            const int created = StoreFile::create(path, layoutTemplate, error);
            if (created != Vmx::Ok)
                return created;
            // The new file is readable and writable by its owner only, like its folder.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        }
        int result = StoreFile::open(path, Vmx::ModeReadWrite, layoutTemplate, opened->m_records, error);
        // A store that opens but cannot take the mirror's tables is treated like a damaged one.
        if (result == Vmx::Ok && !opened->exec(MirrorSchema)) {
            error = opened->m_error;
            result = Vmx::NotAStore;
            opened->m_records.reset();
        }
        if (result == Vmx::Ok)
            break;
        if (result != Vmx::NotAStore && result != Vmx::ReadError)
            return result;
        // A damaged mirror holds nothing the server does not (but its
        // outbox, which cannot be read): kept aside, and made anew.
        const QString aside = path + QStringLiteral(".damaged");
        QFile::remove(aside);
        QFile::rename(path, aside);
        // SQLite's companion files are removed too, so the new file does not pick up the old
        // file's journal.
        for (const char *suffix : {"-wal", "-shm", "-journal"})
            QFile::remove(path + QLatin1String(suffix));
        Vmx::addNotice(QStringLiteral("The local copy of the server's records was damaged: it is read anew from the "
                                      "server (the damaged one is kept as %1).")
                           .arg(aside));
    }
    // Reached when neither try opened the records.
    if (!opened->m_records) {
        error = QStringLiteral("the server's mirror %1 cannot be made").arg(path);
        return Vmx::NotAStore;
    }
    file = std::move(opened);
    return Vmx::Ok;
}

sqlite3 *MirrorFile::db() const
{
    return m_records->connection();
}

bool MirrorFile::exec(const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db(), sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    m_error = QString::fromUtf8(message ? message : sqlite3_errmsg(db()));
    sqlite3_free(message);
    return false;
}

bool MirrorFile::begin()
{
    // On failure, the comma expression stores the store's error in m_error and yields false.
    return m_records->beginBatch() == Vmx::Ok || (m_error = m_records->lastError(), false);
}

bool MirrorFile::commit()
{
    return m_records->endBatch(true) == Vmx::Ok || (m_error = m_records->lastError(), false);
}

void MirrorFile::rollback()
{
    m_records->endBatch(false);
}

QString MirrorFile::state(const char *name)
{
    Statement read(db(), "SELECT value FROM mirror_state WHERE name = ?1");
    read.bind(1, QString::fromLatin1(name));
    // A name never set reads as an empty string, which gives serverChange() 0 and isComplete()
    // false.
    return read.row() ? read.text(0) : QString();
}

bool MirrorFile::setState(const char *name, const QString &value)
{
    Statement write(db(), "INSERT OR REPLACE INTO mirror_state VALUES(?1, ?2)");
    write.bind(1, QString::fromLatin1(name));
    write.bind(2, value);
    return write.done() || (m_error = QString::fromUtf8(sqlite3_errmsg(db())), false);
}

TeamAccess MirrorFile::team()
{
    TeamAccess team;
    // Stored as five space-separated fields: four flags, then the member name. A saved value with
    // any other number of parts gives a default TeamAccess.
    const QStringList parts = state("team").split(QLatin1Char(' '));
    if (parts.size() == 5) {
        team.owners = parts[0] == QLatin1String("1");
        team.owned = parts[1] == QLatin1String("1");
        team.manager = parts[2] == QLatin1String("1");
        team.readOnly = parts[3] == QLatin1String("1");
        team.me = QString::fromUtf8(QByteArray::fromPercentEncoding(parts[4].toLatin1()));
    }
    return team;
}

bool MirrorFile::setTeam(const TeamAccess &team)
{
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // The name is percent-encoded so that a space in it cannot split into a sixth part. For
    // example, "a b" is stored as "a%20b".
    return setState("team", QStringList{flag(team.owners), flag(team.owned), flag(team.manager), flag(team.readOnly),
                                        QString::fromLatin1(team.me.toUtf8().toPercentEncoding())}
                                .join(QLatin1Char(' ')));
}

bool MirrorFile::setOwner(const QString &key, const QString &owner)
{
    Statement write(db(), "INSERT OR REPLACE INTO mirror_owners VALUES(?1, ?2)");
    write.bind(1, key);
    write.bind(2, owner);
    return write.done();
}

QString MirrorFile::ownerOf(const QString &key) const
{
    Statement read(db(), "SELECT owner FROM mirror_owners WHERE rkey = ?1");
    read.bind(1, key);
    return read.row() ? read.text(0) : QString();
}

bool MirrorFile::dropOwner(const QString &key)
{
    Statement write(db(), "DELETE FROM mirror_owners WHERE rkey = ?1");
    write.bind(1, key);
    return write.done();
}

QByteArray MirrorFile::encodeArea(const RecordArea &area)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version is fixed so that blobs written now decode the same way with later Qt
    // versions.
    out.setVersion(QDataStream::Qt_6_0);
    out << area;
    return bytes;
}

RecordArea MirrorFile::decodeArea(const QByteArray &bytes)
{
    RecordArea area;
    // A NULL or empty blob decodes to an empty area.
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    in >> area;
    return area;
}

QList<OutboxChange> MirrorFile::changes(bool refused)
{
    QList<OutboxChange> list;
    Statement read(db(), "SELECT id, kind, rkey, area, expected, change_kind, owner, made, problem, stored,"
                         " stored_gone, conflicts FROM mirror_outbox WHERE refused = ?1 ORDER BY id");
    read.bind(1, qint64(refused ? 1 : 0));
    while (read.row()) {
        OutboxChange change;
        change.id = sqlite3_column_int64(read.stmt, 0);
        change.kind = OutboxChange::Kind(sqlite3_column_int(read.stmt, 1));
        change.key = read.text(2);
        change.area = decodeArea(read.blob(3));
        change.expected = decodeArea(read.blob(4));
        change.changeKind = read.text(5);
        change.owner = read.text(6);
        change.made = QDateTime::fromString(read.text(7), Qt::ISODateWithMs);
        change.problem = read.text(8);
        change.stored = decodeArea(read.blob(9));
        change.storedGone = sqlite3_column_int(read.stmt, 10) != 0;
        // Conflicts are stored as a list of field numbers such as "2,5", which becomes [2, 5]. An
        // empty text gives no conflicts.
        for (const QString &field : read.text(11).split(QLatin1Char(','), Qt::SkipEmptyParts))
            change.conflicts.append(field.toInt());
        list.append(change);
    }
    return list;
}

int MirrorFile::waitingCount(bool refused)
{
    Statement read(db(), "SELECT count(*) FROM mirror_outbox WHERE refused = ?1");
    read.bind(1, qint64(refused ? 1 : 0));
    return read.row() ? sqlite3_column_int(read.stmt, 0) : 0;
}

bool MirrorFile::hasWaiting(const QString &key)
{
    Statement read(db(), "SELECT 1 FROM mirror_outbox WHERE rkey = ?1 LIMIT 1");
    read.bind(1, key);
    return read.row();
}

bool MirrorFile::addChange(const OutboxChange &change)
{
    Statement write(db(), "INSERT INTO mirror_outbox(kind, rkey, area, expected, change_kind, owner, made)"
                          " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    write.bind(1, qint64(change.kind));
    write.bind(2, change.key);
    // A remove stores no area, and only a replace stores what it expected. The other columns are
    // left NULL, and refused starts at 0.
    write.bind(3, change.kind == OutboxChange::Remove ? QByteArray() : encodeArea(change.area));
    write.bind(4, change.kind == OutboxChange::Replace ? encodeArea(change.expected) : QByteArray());
    write.bind(5, change.changeKind);
    write.bind(6, change.owner);
    // The time stored is when the change entered the outbox, not change.made.
    write.bind(7, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    return write.done() || (m_error = QString::fromUtf8(sqlite3_errmsg(db())), false);
}

bool MirrorFile::dropChange(qint64 id)
{
    Statement write(db(), "DELETE FROM mirror_outbox WHERE id = ?1");
    write.bind(1, id);
    // Returns true only when exactly one row went, so an unknown id gives false.
    return write.done() && sqlite3_changes(db()) == 1;
}

bool MirrorFile::refuseChange(const OutboxChange &change)
{
    Statement write(db(), "UPDATE mirror_outbox SET refused = 1, problem = ?2, stored = ?3, stored_gone = ?4,"
                          " conflicts = ?5 WHERE id = ?1");
    write.bind(1, change.id);
    write.bind(2, change.problem);
    // A record gone from the server leaves stored NULL and sets stored_gone to 1.
    write.bind(3, change.storedGone ? QByteArray() : encodeArea(change.stored));
    write.bind(4, qint64(change.storedGone ? 1 : 0));
    QStringList fields;
    for (int field : change.conflicts)
        fields.append(QString::number(field));
    write.bind(5, fields.join(QLatin1Char(',')));
    return write.done();
}

bool MirrorFile::markStale(const QString &key)
{
    // Marking a key twice keeps one row and still returns true.
    Statement write(db(), "INSERT OR IGNORE INTO mirror_stale VALUES(?1)");
    write.bind(1, key);
    return write.done();
}

QStringList MirrorFile::staleKeys()
{
    QStringList keys;
    // A key is left out while any outbox row for it remains, refused rows included. A key marked
    // stale therefore comes back only after its last outbox row is dropped.
    Statement read(db(), "SELECT rkey FROM mirror_stale WHERE rkey NOT IN (SELECT rkey FROM mirror_outbox)");
    while (read.row())
        keys.append(read.text(0));
    return keys;
}

bool MirrorFile::dropStale(const QString &key)
{
    Statement write(db(), "DELETE FROM mirror_stale WHERE rkey = ?1");
    write.bind(1, key);
    return write.done();
}
