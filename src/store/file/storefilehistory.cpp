// The history of a record file's writes: its tables and the triggers that
// fill them, so that every writer is recorded (a program of the last
// release and a hand-made SQL statement too), and reading and pruning it.
#include "storefile.h"

#include "storesql.h"

#include <QScopeGuard>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

using StoreSql::exec;

namespace {


// The value a field holds in an empty record, as SQL.
QString emptyLiteral(const FieldSpec &spec)
{
    if (spec.arrayCount > 0)
        return QStringLiteral("NULL");
    return spec.type == FieldSpec::Text ? QStringLiteral("''") : QStringLiteral("0");
}

QVariant columnValue(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, column)),
                          sqlite3_column_bytes(stmt, column));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                 sqlite3_column_bytes(stmt, column));
    }
}

} // namespace

// The history shares the change feed's numbers: a put's entry takes the
// number the feed's own trigger gives the record right after it. A put
// replaces a record by inserting over it, so the entry is made before the
// insert, while the old record can still be read; updates and deletes are
// recorded after them, beside the feed's numbering.
QString StoreFile::historySchema(const Layout &layout)
{
    const QString now = QStringLiteral("CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER)");
    const QString who = QStringLiteral("(SELECT who FROM history_context)");
    const QString kind = QStringLiteral("(SELECT kind FROM history_context)");
    // A load of the last release numbers its records itself, the feed's
    // count catching up at its end; any other put is numbered next.
    const QString putChange = QStringLiteral("CASE WHEN NEW.change > 0 THEN NEW.change ELSE (SELECT last FROM feed) + 1 END");
    QString columns = QStringLiteral("rkey");
    QString same;       // the stored record equals the new one
    QString changed;    // an update changed a field
    QString putFields;  // one row per field the put changes
    QString editFields; // one row per field an update changes
    QString goneFields; // one row per field a deleted record held
    for (int i = 1; i <= layout.fieldCount(); ++i) {
        const QString f = QStringLiteral("f%1").arg(i);
        const QString empty = emptyLiteral(layout.fields()[i - 1]);
        const QString glue = i == 1 ? QString() : QStringLiteral(" UNION ALL ");
        columns += QStringLiteral(", ") + f;
        same += QStringLiteral(" AND %1 IS NEW.%1").arg(f);
        changed += (i == 1 ? QString() : QStringLiteral(" OR ")) + QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(f);
        putFields += glue
                     + QStringLiteral("SELECT c, %1, CASE WHEN e THEN o END, NEW.%2 FROM (SELECT %4 AS c,"
                                      " EXISTS(SELECT 1 FROM records WHERE rkey = NEW.rkey) AS e,"
                                      " (SELECT %2 FROM records WHERE rkey = NEW.rkey) AS o)"
                                      " WHERE CASE WHEN e THEN o IS NOT NEW.%2 ELSE NEW.%2 IS NOT %3 END")
                           .arg(i)
                           .arg(f, empty, putChange);
        editFields += glue
                      + QStringLiteral("SELECT last, %1, OLD.%2, NEW.%2 FROM feed WHERE OLD.%2 IS NOT NEW.%2").arg(i).arg(f);
        goneFields += glue + QStringLiteral("SELECT last, %1, OLD.%2, NULL FROM feed WHERE OLD.%2 IS NOT %3")
                                 .arg(i)
                                 .arg(f, empty);
    }

    return QStringLiteral(
               // `at`: milliseconds since 1970 (UTC); `who`: NULL when the writer did not say.
               "CREATE TABLE history(change INTEGER PRIMARY KEY, rkey TEXT NOT NULL, at INTEGER NOT NULL,"
               " who TEXT, kind TEXT NOT NULL);"
               "CREATE INDEX history_rkey ON history(rkey, change);"
               "CREATE INDEX history_deletes ON history(change) WHERE kind = 'delete';"
               "CREATE TABLE history_fields(change INTEGER NOT NULL, field INTEGER NOT NULL, old, new,"
               " PRIMARY KEY(change, field)) WITHOUT ROWID;"
               // Who writes, told by the writer inside its transaction.
               "CREATE TABLE history_context(who TEXT, kind TEXT);"
               "INSERT INTO history_context VALUES(NULL, NULL);"
               "CREATE TRIGGER history_put BEFORE INSERT ON records BEGIN"
               " INSERT INTO history SELECT %10, NEW.rkey, %2, %3,"
               "  COALESCE(%4, CASE WHEN EXISTS(SELECT 1 FROM records WHERE rkey = NEW.rkey) THEN 'edit' ELSE 'new' END)"
               "  WHERE NOT EXISTS(SELECT 1 FROM records WHERE rkey = NEW.rkey%5);"
               " INSERT INTO history_fields %6;"
               " END;"
               "DROP TRIGGER records_updated;"
               "CREATE TRIGGER records_updated AFTER UPDATE OF %1 ON records BEGIN"
               " UPDATE feed SET last = last + 1;"
               " UPDATE records SET change = (SELECT last FROM feed) WHERE rkey = NEW.rkey;"
               " INSERT INTO history SELECT last, NEW.rkey, %2, %3, COALESCE(%4, 'edit') FROM feed WHERE %7;"
               " INSERT INTO history_fields %8;"
               " END;"
               "DROP TRIGGER records_deleted;"
               "CREATE TRIGGER records_deleted AFTER DELETE ON records BEGIN"
               " UPDATE feed SET last = last + 1;"
               " INSERT OR REPLACE INTO deleted VALUES(OLD.rkey, (SELECT last FROM feed));"
               " INSERT INTO history SELECT last, OLD.rkey, %2, %3, COALESCE(%4, 'delete') FROM feed;"
               " INSERT INTO history_fields %9;"
               " END;"
               "INSERT INTO store_info VALUES('history', '1');")
        .arg(columns, now, who, kind, same, putFields, changed, editFields, goneFields)
        .arg(putChange);
}

// The writer's name as the history gives it: the login name and the computer.
QString StoreFile::writerName()
{
    static const QString name = [] {
        QString login;
        if (const passwd *entry = ::getpwuid(::geteuid()))
            login = QString::fromLocal8Bit(entry->pw_name);
        if (login.isEmpty())
            login = qEnvironmentVariable("USER");
        return login + u'@' + QSysInfo::machineHostName();
    }();
    return name;
}

int StoreFile::keepHistory()
{
    if (m_hasHistory)
        return Vmx::Ok;
    if (m_readOnly || !m_hasFeed) {
        m_error = m_readOnly ? QStringLiteral("the file is open for reading only")
                             : QStringLiteral("the file keeps no change feed");
        return Vmx::CannotWrite;
    }
    stopStream();
    // One write transaction: all of it or nothing, and of two programs
    // upgrading at once only one does.
    if (!exec(m_db, QStringLiteral("BEGIN IMMEDIATE"), m_error))
        return Vmx::CannotWrite;
    sqlite3_stmt *stmt = nullptr;
    bool present = false;
    if (sqlite3_prepare_v2(m_db, "SELECT 1 FROM store_info WHERE name = 'history'", -1, &stmt, nullptr) == SQLITE_OK)
        present = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    QString ignored;
    if ((!present && !exec(m_db, historySchema(m_layout), m_error)) || !exec(m_db, QStringLiteral("COMMIT"), m_error)) {
        exec(m_db, QStringLiteral("ROLLBACK"), ignored);
        return Vmx::CannotWrite;
    }
    m_hasHistory = true;
    return Vmx::Ok;
}

bool StoreFile::tellHistory(bool on)
{
    sqlite3_stmt *stmt = statement(on ? Query::TellHistory : Query::UntellHistory, 0, true);
    if (!stmt)
        return false;
    const QByteArray who = writerName().toUtf8();
    const QByteArray kind = m_changeKind.toUtf8();
    if (on) {
        sqlite3_bind_text(stmt, 1, who.constData(), int(who.size()), SQLITE_STATIC);
        if (kind.isEmpty())
            sqlite3_bind_null(stmt, 2);
        else
            sqlite3_bind_text(stmt, 2, kind.constData(), int(kind.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE)
        m_error = StoreSql::errorText(m_db);
    return rc == SQLITE_DONE;
}

int StoreFile::recorded(const std::function<int()> &write)
{
    if (!m_hasHistory || m_readOnly)
        return write();
    if (m_inBatch) {
        // Told again when the kind changes within the batch; untold
        // before the batch commits.
        if (!m_historyTold || m_toldKind != m_changeKind) {
            if (!tellHistory(true))
                return Vmx::CannotWrite;
            m_historyTold = true;
            m_toldKind = m_changeKind;
        }
        return write();
    }
    stopStream();
    if (!exec(m_db, QStringLiteral("BEGIN IMMEDIATE"), m_error))
        return Vmx::CannotWrite;
    m_inBatch = true; // the write joins this transaction
    int result = tellHistory(true) ? write() : Vmx::CannotWrite;
    if (result == Vmx::Ok && !tellHistory(false))
        result = Vmx::CannotWrite;
    m_inBatch = false;
    if (result == Vmx::Ok && !exec(m_db, QStringLiteral("COMMIT"), m_error))
        result = Vmx::CannotWrite;
    if (result != Vmx::Ok) {
        const QString error = m_error;
        QString ignored;
        exec(m_db, QStringLiteral("ROLLBACK"), ignored);
        m_error = error;
    }
    return result;
}

int StoreFile::readHistory(const char *sql, const QByteArray &key, const HistoryVisitor &visit)
{
    stopStream();
    const auto released = qScopeGuard([this] { releaseReader(); });
    if (const int refreshed = refreshReader(); refreshed != Vmx::Ok)
        return refreshed;
    if (!m_hasHistory) {
        m_error = QStringLiteral("the file keeps no history");
        return Vmx::NotPossible;
    }
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        m_error = StoreSql::errorText(m_db);
        return Vmx::ReadError;
    }
    const auto finalized = qScopeGuard([stmt] { sqlite3_finalize(stmt); });
    if (!key.isNull())
        sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_STATIC);
    // Rows come one per changed field, grouped by change, newest first.
    HistoryEntry entry;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const qint64 change = sqlite3_column_int64(stmt, 0);
        if (change != entry.change) {
            if (entry.change != 0)
                visit(entry);
            entry = HistoryEntry();
            entry.change = change;
            entry.recordKey = columnValue(stmt, 1).toString();
            entry.at = QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(stmt, 2), Qt::UTC);
            entry.who = columnValue(stmt, 3).toString();
            entry.kind = columnValue(stmt, 4).toString();
        }
        if (sqlite3_column_type(stmt, 5) != SQLITE_NULL)
            entry.fields.append({sqlite3_column_int(stmt, 5), columnValue(stmt, 6), columnValue(stmt, 7)});
    }
    if (rc != SQLITE_DONE) {
        m_error = StoreSql::errorText(m_db);
        return Vmx::ReadError;
    }
    if (entry.change != 0)
        visit(entry);
    return Vmx::Ok;
}

int StoreFile::history(const QString &recordKey, const HistoryVisitor &visit)
{
    return readHistory("SELECT h.change, h.rkey, h.at, h.who, h.kind, f.field, f.old, f.new"
                       " FROM history h LEFT JOIN history_fields f ON f.change = h.change"
                       " WHERE h.rkey = ?1 ORDER BY h.change DESC, f.field",
                       recordKey.toUtf8(), visit);
}

int StoreFile::deletedRecords(const HistoryVisitor &visit)
{
    // A delete whose key was written again since is no longer a deleted record.
    return readHistory("SELECT h.change, h.rkey, h.at, h.who, h.kind, f.field, f.old, f.new"
                       " FROM history h LEFT JOIN history_fields f ON f.change = h.change"
                       " WHERE h.kind = 'delete' AND NOT EXISTS(SELECT 1 FROM records r WHERE r.rkey = h.rkey)"
                       " AND NOT EXISTS(SELECT 1 FROM history n WHERE n.rkey = h.rkey AND n.change > h.change)"
                       " ORDER BY h.change DESC, f.field",
                       QByteArray(), visit);
}

int StoreFile::pruneHistory(const QDateTime &before, qint64 &dropped)
{
    dropped = 0;
    if (m_readOnly || !m_hasHistory) {
        m_error = m_readOnly ? QStringLiteral("the file is open for reading only")
                             : QStringLiteral("the file keeps no history");
        return Vmx::CannotWrite;
    }
    if (m_inBatch) {
        m_error = QStringLiteral("a batch is open");
        return Vmx::BadArgument;
    }
    stopStream();
    const QByteArray at = QByteArray::number(before.toMSecsSinceEpoch());
    if (!exec(m_db, QStringLiteral("BEGIN IMMEDIATE"), m_error))
        return Vmx::CannotWrite;
    // Changes are numbered in the order they were made: everything up to the
    // newest change before the date goes, and the fields by their numbers.
    const QString last = QStringLiteral("(SELECT max(change) FROM history WHERE at < %1)").arg(QString::fromLatin1(at));
    QString ignored;
    const bool pruned = exec(m_db, QStringLiteral("DELETE FROM history_fields WHERE change <= %1").arg(last), m_error)
                        && exec(m_db, QStringLiteral("DELETE FROM history WHERE change <= %1").arg(last), m_error);
    dropped = pruned ? sqlite3_changes64(m_db) : 0;
    if (!pruned || !exec(m_db, QStringLiteral("COMMIT"), m_error)) {
        exec(m_db, QStringLiteral("ROLLBACK"), ignored);
        dropped = 0;
        return Vmx::CannotWrite;
    }
    return Vmx::Ok;
}

int StoreFile::lastChanges(const LastChangeVisitor &visit)
{
    if (!m_hasHistory) {
        m_error = QStringLiteral("the file keeps no history");
        return Vmx::NotPossible;
    }
    // Every live record's newest entry, through the index on (rkey, change).
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db,
                           "SELECT r.rkey, (SELECT h.at FROM history h WHERE h.rkey = r.rkey"
                           " ORDER BY h.change DESC LIMIT 1) FROM records r ORDER BY r.rkey",
                           -1, &stmt, nullptr)
        != SQLITE_OK) {
        m_error = StoreSql::errorText(m_db);
        return Vmx::ReadError;
    }
    const auto finalized = qScopeGuard([stmt] { sqlite3_finalize(stmt); });
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 1) == SQLITE_NULL)
            continue; // written before the file kept a history
        const auto *key = static_cast<const char *>(sqlite3_column_blob(stmt, 0));
        visit(QByteArrayView(key, sqlite3_column_bytes(stmt, 0)), sqlite3_column_int64(stmt, 1));
    }
    if (rc != SQLITE_DONE) {
        m_error = StoreSql::errorText(m_db);
        return Vmx::ReadError;
    }
    return Vmx::Ok;
}
