// The record store's writes: puts, inserts, the replace that checks what it
// replaces, deletes and batches.
#include "storefile.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QVarLengthArray>

#include <store/fieldvalues.h>
#include "storesql.h"
#include <store/vmx.h>

using StoreSql::exec;

namespace {

QString sqliteError(sqlite3 *db)
{
    return StoreSql::errorText(db);
}

// A field's value as SQLite stores it, to compare as `IS` does.
struct StoredValue {
    int type = SQLITE_NULL;
    qint64 number = 0;
    QByteArray bytes;

    bool operator==(const StoredValue &other) const
    {
        return type == other.type && number == other.number && bytes == other.bytes;
    }

    static StoredValue ofColumn(sqlite3_stmt *stmt, int column)
    {
        StoredValue value;
        value.type = sqlite3_column_type(stmt, column);
        if (value.type == SQLITE_INTEGER) {
            value.number = sqlite3_column_int64(stmt, column);
        } else if (value.type == SQLITE_TEXT || value.type == SQLITE_BLOB) {
            const void *data = value.type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_column_text(stmt, column))
                                                         : sqlite3_column_blob(stmt, column);
            value.bytes = QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(stmt, column));
        }
        return value;
    }

    // The value a put binds for the field (see putRecord).
    static StoredValue ofField(const Layout &layout, int i, const QVariant &field)
    {
        const FieldSpec &spec = layout.fields()[i];
        StoredValue value;
        if (spec.arrayCount > 0) {
            if (!layout.isUntouchedEmpty(i + 1, field) && !FieldValues::isEmpty(field)) {
                value.type = SQLITE_BLOB;
                value.bytes = FieldValues::encodeArray(field);
            }
        } else if (spec.type == FieldSpec::Text) {
            value.type = SQLITE_TEXT;
            value.bytes = static_cast<const QString *>(field.constData())->toUtf8();
        } else {
            value.type = SQLITE_INTEGER;
            value.number = field.toLongLong();
        }
        return value;
    }

    // What an empty record holds in the field.
    static StoredValue empty(const FieldSpec &spec)
    {
        StoredValue value;
        if (spec.arrayCount == 0)
            value.type = spec.type == FieldSpec::Text ? SQLITE_TEXT : SQLITE_INTEGER;
        return value;
    }

    void bind(sqlite3_stmt *stmt, int parameter) const
    {
        if (type == SQLITE_INTEGER)
            sqlite3_bind_int64(stmt, parameter, number);
        else if (type == SQLITE_TEXT)
            sqlite3_bind_text(stmt, parameter, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
        else if (type == SQLITE_BLOB)
            sqlite3_bind_blob(stmt, parameter, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
        else
            sqlite3_bind_null(stmt, parameter);
    }
};

} // namespace

int StoreFile::put(const QString &recordKey, const RecordArea &area, bool insertOnly)
{
    return recorded([&] { return putRecord(recordKey, area, insertOnly); });
}

int StoreFile::replace(const QString &recordKey, const RecordArea &area, const RecordArea &expected)
{
    return recorded([&] { return replaceRecord(recordKey, area, expected); });
}

int StoreFile::remove(const QString &recordKey)
{
    return recorded([&] { return removeRecord(recordKey); });
}

int StoreFile::putRecord(const QString &recordKey, const RecordArea &area, bool insertOnly)
{
    if (m_readOnly) {
        m_error = QStringLiteral("the file is open for reading only");
        return Vmx::CannotWrite;
    }
    if (!m_layout.accepts(area)) {
        m_error = QStringLiteral("the record does not fit the file's layout");
        return Vmx::BadArgument;
    }
    stopStream();
    const bool numbered = m_loading && m_inBatch;
    if (numbered && m_numberingTrigger.isEmpty()) {
        if (const int aside = setNumberingAside(); aside != Vmx::Ok)
            return aside;
    }
    sqlite3_stmt *stmt = statement(numbered ? (insertOnly ? Query::InsertNumbered : Query::PutNumbered)
                                            : (insertOnly ? Query::Insert : Query::Put),
                                   0, false);
    if (!stmt)
        return Vmx::CannotWrite;
    // The texts stay alive until the statement has run: SQLite reads them
    // where they are instead of copying each one.
    QVarLengthArray<QByteArray, 40> kept;
    kept.reserve(1 + m_layout.fieldCount() + qsizetype(m_layout.indexes().size()));
    auto bindText = [&](int parameter, QByteArray text) {
        kept.append(std::move(text));
        sqlite3_bind_text(stmt, parameter, kept.back().isNull() ? "" : kept.back().constData(), int(kept.back().size()),
                          SQLITE_STATIC);
    };
    const QByteArray key = recordKey.toUtf8();
    // A put's history needs the record it replaces, read before; a new key's
    // follows its insert, which alone finds the key taken.
    const bool recordsHistory = numbered && !m_historyTrigger.isEmpty();
    if (recordsHistory && !insertOnly) {
        if (const int recorded = recordLoadedPut(key, area, false); recorded != Vmx::Ok)
            return recorded;
    }
    sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_STATIC);
    int parameter = 1;
    for (int i = 0; i < m_layout.fieldCount(); ++i) {
        const FieldSpec &spec = m_layout.fields()[i];
        const QVariant &value = area[i];
        ++parameter;
        if (spec.arrayCount > 0) {
            if (m_layout.isUntouchedEmpty(i + 1, value) || FieldValues::isEmpty(value)) {
                sqlite3_bind_null(stmt, parameter);
            } else {
                const QByteArray bytes = FieldValues::encodeArray(value);
                sqlite3_bind_blob(stmt, parameter, bytes.constData(), int(bytes.size()),
                                  SQLITE_TRANSIENT);
            }
        } else if (spec.type == FieldSpec::Text) {
            bindText(parameter, static_cast<const QString *>(value.constData())->toUtf8());
        } else {
            sqlite3_bind_int64(stmt, parameter, value.toLongLong());
        }
    }
    for (int index : m_layout.indexes())
        bindText(++parameter, cutKey(area[index - 1].toString(), m_layout.indexWidth(index)).toUtf8());
    if (numbered)
        sqlite3_bind_int64(stmt, ++parameter, m_loadLast + 1);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) {
        m_error = sqliteError(m_db);
        const bool taken = insertOnly && sqlite3_extended_errcode(m_db) == SQLITE_CONSTRAINT_PRIMARYKEY;
        return taken ? Vmx::KeyExists : Vmx::CannotWrite;
    }
    if (recordsHistory && insertOnly) {
        if (const int recorded = recordLoadedPut(key, area, true); recorded != Vmx::Ok)
            return recorded;
    }
    if (numbered) {
        ++m_loadLast;
        // What the numbering trigger does beside: a key written again is no
        // longer deleted.
        sqlite3_stmt *unmark = statement(Query::Unmark, 0, false);
        if (!unmark)
            return Vmx::CannotWrite;
        sqlite3_bind_text(unmark, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        const int unmarked = sqlite3_step(unmark);
        sqlite3_reset(unmark);
        if (unmarked != SQLITE_DONE) {
            m_error = sqliteError(m_db);
            return Vmx::CannotWrite;
        }
    }
    return Vmx::Ok;
}

bool StoreFile::sameValues(const RecordArea &a, const RecordArea &b) const
{
    return FieldValues::same(m_layout, a, b);
}

// The rows the put's history trigger makes, for a load that numbers its
// records itself: an entry unless the record is stored as it is, and a row
// for each field the put changes (of a new record, each field not empty).
// `inserted`: the record was just inserted under a new key.
int StoreFile::recordLoadedPut(const QByteArray &key, const RecordArea &area, bool inserted)
{
    sqlite3_stmt *find = nullptr;
    if (!inserted) {
        find = statement(Query::Find, 0, false);
        if (!find)
            return Vmx::CannotWrite;
        sqlite3_bind_text(find, 1, key.constData(), int(key.size()), SQLITE_STATIC);
    }
    const int found = find ? sqlite3_step(find) : SQLITE_DONE;
    const auto resetFind = qScopeGuard([find] {
        if (find)
            sqlite3_reset(find);
    });
    if (found != SQLITE_ROW && found != SQLITE_DONE) {
        m_error = sqliteError(m_db);
        return Vmx::CannotWrite;
    }
    const bool exists = found == SQLITE_ROW;
    const int fields = m_layout.fieldCount();
    QVarLengthArray<StoredValue, 40> before(fields);
    QVarLengthArray<StoredValue, 40> after(fields);
    bool same = exists;
    for (int i = 0; i < fields; ++i) {
        // Find gives the record key twice (as its index key), then the fields.
        before[i] = exists ? StoredValue::ofColumn(find, i + 2) : StoredValue::empty(m_layout.fields()[i]);
        after[i] = StoredValue::ofField(m_layout, i, area[i]);
        same = same && before[i] == after[i];
    }
    if (same)
        return Vmx::Ok;

    const qint64 change = m_loadLast + 1;
    QVarLengthArray<int, 40> changed;
    for (int i = 0; i < fields; ++i) {
        if (!(before[i] == after[i]))
            changed.append(i);
    }
    sqlite3_stmt *entry = statement(Query::HistoryEntry, 0, false);
    sqlite3_stmt *field = changed.isEmpty() ? nullptr : statement(Query::HistoryField, int(changed.size()), false);
    if (!entry || (!field && !changed.isEmpty()))
        return Vmx::CannotWrite;
    const QByteArray who = writerName().toUtf8();
    const QByteArray kind = !m_changeKind.isEmpty() ? m_changeKind.toUtf8()
                            : exists                ? QByteArrayLiteral("edit")
                                                    : QByteArrayLiteral("new");
    sqlite3_bind_int64(entry, 1, change);
    sqlite3_bind_text(entry, 2, key.constData(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(entry, 3, QDateTime::currentMSecsSinceEpoch());
    sqlite3_bind_text(entry, 4, who.constData(), int(who.size()), SQLITE_STATIC);
    sqlite3_bind_text(entry, 5, kind.constData(), int(kind.size()), SQLITE_STATIC);
    int rc = sqlite3_step(entry);
    sqlite3_reset(entry);
    sqlite3_clear_bindings(entry);
    if (rc == SQLITE_DONE && field) {
        sqlite3_bind_int64(field, 1, change);
        for (qsizetype row = 0; row < changed.size(); ++row) {
            const int i = changed[row];
            sqlite3_bind_int(field, int(3 * row + 2), i + 1);
            if (exists)
                before[i].bind(field, int(3 * row + 3));
            else
                sqlite3_bind_null(field, int(3 * row + 3));
            after[i].bind(field, int(3 * row + 4));
        }
        rc = sqlite3_step(field);
        sqlite3_reset(field);
        sqlite3_clear_bindings(field);
    }
    if (rc != SQLITE_DONE) {
        m_error = sqliteError(m_db);
        return Vmx::CannotWrite;
    }
    return Vmx::Ok;
}

int StoreFile::replaceRecord(const QString &recordKey, const RecordArea &area, const RecordArea &expected)
{
    // Numbered by the triggers again: they take their numbers after the load's.
    if (const int restored = restoreNumbering(); restored != Vmx::Ok)
        return restored;
    if (m_readOnly) {
        m_error = QStringLiteral("the file is open for reading only");
        return Vmx::CannotWrite;
    }
    if (!m_layout.accepts(area) || !m_layout.accepts(expected)) {
        m_error = QStringLiteral("the record does not fit the file's layout");
        return Vmx::BadArgument;
    }
    stopStream();
    // The check and the write in one write transaction: no other writer can
    // come between what is compared and what is written.
    const bool own = !m_inBatch;
    if (own && !exec(m_db, QStringLiteral("BEGIN IMMEDIATE"), m_error))
        return Vmx::CannotWrite;
    auto finish = [&](int result) {
        if (own) {
            QString ignored;
            if (result == Vmx::Ok && !exec(m_db, QStringLiteral("COMMIT"), m_error))
                result = Vmx::CannotWrite;
            if (result != Vmx::Ok)
                exec(m_db, QStringLiteral("ROLLBACK"), ignored);
        }
        return result;
    };

    // Reading the stored record leaves this handle's position where it was.
    const int index = m_index;
    const Position position = m_position;
    const QByteArray positionKey = m_positionKey;
    const QByteArray positionRecordKey = m_positionRecordKey;
    sqlite3_stmt *find = statement(Query::Find, 0, false);
    if (!find)
        return finish(Vmx::ReadError);
    const QByteArray key = recordKey.toUtf8();
    sqlite3_bind_text(find, 1, key.constData(), int(key.size()), SQLITE_STATIC);
    QString indexKey;
    QString foundKey;
    RecordArea stored;
    const int read = step(find, 0, false, indexKey, foundKey, &stored);
    sqlite3_reset(find);
    m_index = index;
    m_position = position;
    m_positionKey = positionKey;
    m_positionRecordKey = positionRecordKey;
    if (read != Vmx::Ok)
        return finish(read);
    // Another writer's change that already says what this one says is no conflict.
    if (!sameValues(stored, expected) && !sameValues(stored, area)) {
        m_error = QStringLiteral("the record was changed since it was read");
        return finish(Vmx::Changed);
    }
    return finish(putRecord(recordKey, area, false));
}

int StoreFile::removeRecord(const QString &recordKey)
{
    // Numbered by the triggers again: they take their numbers after the load's.
    if (const int restored = restoreNumbering(); restored != Vmx::Ok)
        return restored;
    if (m_readOnly) {
        m_error = QStringLiteral("the file is open for reading only");
        return Vmx::CannotWrite;
    }
    stopStream();
    sqlite3_stmt *stmt = statement(Query::Delete, 0, false);
    if (!stmt)
        return Vmx::CannotWrite;
    const QByteArray key = recordKey.toUtf8();
    sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
        m_error = sqliteError(m_db);
        return Vmx::CannotWrite;
    }
    return Vmx::Ok;
}

int StoreFile::beginBatch()
{
    if (m_inBatch) {
        m_error = QStringLiteral("a batch is already open");
        return Vmx::BadArgument;
    }
    stopStream();
    const auto released = qScopeGuard([this] { releaseReader(); });
    if (const int refreshed = refreshReader(); refreshed != Vmx::Ok)
        return refreshed;
    // On a read-only handle a batch is one read transaction: many reads see
    // one state of the file and skip the locking each read would do alone.
    if (!exec(m_db, m_readOnly ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), m_error))
        return m_readOnly ? Vmx::ReadError : Vmx::CannotWrite;
    m_inBatch = true;
    return Vmx::Ok;
}

int StoreFile::beginLoad()
{
    const int begun = beginBatch();
    // Only a file that keeps a change feed numbers anything.
    m_loading = begun == Vmx::Ok && !m_readOnly && m_hasFeed;
    // A page cache that holds a large import whole: its pages are written
    // once, at the commit, rather than spilled and read back.
    m_loadCache = m_loading && sqlite3_exec(m_db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr) == SQLITE_OK;
    return begun;
}

int StoreFile::setNumberingAside()
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = 'records_added'", -1,
                           &stmt, nullptr)
        != SQLITE_OK) {
        m_error = sqliteError(m_db);
        return Vmx::CannotWrite;
    }
    QByteArray trigger;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        trigger = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    qint64 pruned = 0;
    if (trigger.isEmpty() || readFeedState(m_loadLast, pruned) != Vmx::Ok) {
        m_loading = false; // a file not of our making: numbered as every write is
        return Vmx::Ok;
    }
    if (!exec(m_db, QStringLiteral("DROP TRIGGER records_added"), m_error))
        return Vmx::CannotWrite;
    m_numberingTrigger = trigger;
    // The history of each put is written by the load too: the trigger looks
    // the old record up twice for every field.
    if (m_hasHistory) {
        if (sqlite3_prepare_v2(m_db, "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = 'history_put'", -1,
                               &stmt, nullptr)
            != SQLITE_OK) {
            m_error = sqliteError(m_db);
            return Vmx::CannotWrite;
        }
        if (sqlite3_step(stmt) == SQLITE_ROW)
            m_historyTrigger = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        if (!m_historyTrigger.isEmpty() && !exec(m_db, QStringLiteral("DROP TRIGGER history_put"), m_error))
            return Vmx::CannotWrite;
    }
    // Into a file that holds few records, the indexes are made once at the
    // end, from sorted keys, rather than grown one record at a time.
    m_setAsideIndexes.clear();
    if (sqlite3_prepare_v2(m_db,
                           "SELECT (SELECT count(*) FROM (SELECT 1 FROM records LIMIT 1000)) < 1000,"
                           " group_concat(name, ' '), group_concat(sql, ';') FROM sqlite_master"
                           " WHERE type = 'index' AND tbl_name = 'records' AND sql IS NOT NULL",
                           -1, &stmt, nullptr)
        == SQLITE_OK) {
        QByteArray names;
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 1 && sqlite3_column_text(stmt, 2)) {
            names = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1));
            m_setAsideIndexes = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 2));
        }
        sqlite3_finalize(stmt);
        for (const QByteArray &name : names.split(' ')) {
            if (!name.isEmpty()
                && !exec(m_db, QStringLiteral("DROP INDEX \"%1\"").arg(QString::fromUtf8(name)), m_error))
                return Vmx::CannotWrite;
        }
    }
    return Vmx::Ok;
}

int StoreFile::restoreNumbering()
{
    if (m_numberingTrigger.isEmpty())
        return Vmx::Ok;
    // Inside the batch's transaction: no other connection ever sees the
    // file without its trigger, and a rollback or a crash keeps it.
    const bool restored = exec(m_db, QStringLiteral("UPDATE feed SET last = %1").arg(m_loadLast), m_error)
                          && (m_setAsideIndexes.isEmpty() || exec(m_db, QString::fromUtf8(m_setAsideIndexes), m_error))
                          && exec(m_db, QString::fromUtf8(m_numberingTrigger), m_error)
                          && (m_historyTrigger.isEmpty() || exec(m_db, QString::fromUtf8(m_historyTrigger), m_error));
    m_numberingTrigger.clear();
    m_historyTrigger.clear();
    m_setAsideIndexes.clear();
    return restored ? Vmx::Ok : Vmx::CannotWrite;
}

int StoreFile::endBatch(bool commit)
{
    if (!m_inBatch) {
        m_error = QStringLiteral("no batch is open");
        return Vmx::BadArgument;
    }
    stopStream();
    if (m_loadCache)
        sqlite3_exec(m_db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
    m_loadCache = false;
    m_loading = false;
    // A load puts the numbering back before it commits; a rollback does.
    bool restored = !commit || restoreNumbering() == Vmx::Ok;
    if (m_historyTold && commit && restored)
        restored = tellHistory(false);
    m_historyTold = false;
    m_numberingTrigger.clear();
    m_historyTrigger.clear();
    m_setAsideIndexes.clear();
    if (commit && restored && exec(m_db, QStringLiteral("COMMIT"), m_error)) {
        m_inBatch = false;
        releaseReader();
        return Vmx::Ok;
    }
    QString ignored;
    exec(m_db, QStringLiteral("ROLLBACK"), ignored);
    m_inBatch = false;
    releaseReader();
    return commit ? Vmx::CannotWrite : Vmx::Ok;
}
