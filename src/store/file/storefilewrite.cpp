// The record store's writes: puts, inserts, the replace that checks what it
// replaces, deletes and batches.
#include "storefile.h"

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
    // Only a file that keeps a change feed numbers anything; one that keeps
    // a history leaves the numbering to the triggers that record it.
    m_loading = begun == Vmx::Ok && !m_readOnly && m_hasFeed && !m_hasHistory;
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
                          && exec(m_db, QString::fromUtf8(m_numberingTrigger), m_error);
    m_numberingTrigger.clear();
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
    m_loading = false;
    // A load puts the numbering back before it commits; a rollback does.
    bool restored = !commit || restoreNumbering() == Vmx::Ok;
    if (m_historyTold && commit && restored)
        restored = tellHistory(false);
    m_historyTold = false;
    m_numberingTrigger.clear();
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
