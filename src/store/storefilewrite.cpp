// The record store's writes: puts, inserts, the replace that checks what it
// replaces, deletes and batches.
#include "storefile.h"

#include <QScopeGuard>

#include "fieldvalues.h"
#include "storesql.h"
#include "vmx.h"

using StoreSql::exec;

namespace {

QString sqliteError(sqlite3 *db)
{
    return StoreSql::errorText(db);
}

} // namespace

// Refuses read-only handles and areas the layout does not accept before it touches the database,
// then stops any stream and takes the cached Insert or Put statement. Parameters are bound in the
// order create() built the columns: 1 is the record key, then one per field in layout order, then
// one per index column. With three fields and indexes {2}, that is key as 1, fields as 2 to 4, and
// x2 as 5.
int StoreFile::put(const QString &recordKey, const RecordArea &area, bool insertOnly)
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
        // An array field is stored as the blob from FieldValues::encodeArray, and an empty array
        // value as NULL rather than as an empty blob.
        if (spec.arrayCount > 0) {
            if (FieldValues::isEmpty(value)) {
                sqlite3_bind_null(stmt, parameter);
            } else {
                const QByteArray bytes = FieldValues::encodeArray(value);
                sqlite3_bind_blob(stmt, parameter, bytes.constData(), int(bytes.size()),
                                  SQLITE_TRANSIENT);
            }
        } else if (spec.type == FieldSpec::Text) {
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(stmt, parameter, text.constData(), int(text.size()),
                              SQLITE_TRANSIENT);
        } else {
            // Any field that is neither text nor an array binds toLongLong(), so a value that does
            // not convert is stored as 0.
            sqlite3_bind_int64(stmt, parameter, value.toLongLong());
        }
    }
    // Index numbers are 1-based, hence area[index - 1]. The indexed column holds the field's text
    // after cutKey with that index's width, not the full value.
    for (int index : m_layout.indexes()) {
        const QByteArray text =
            cutKey(area[index - 1].toString(), m_layout.indexWidth(index)).toUtf8();
        sqlite3_bind_text(stmt, ++parameter, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    const int rc = sqlite3_step(stmt);
    // Reset and clear come before the result check, so the cached statement is ready for reuse
    // with no leftover values on both success and failure. SQLITE_TRANSIENT has already made
    // SQLite copy the local buffers.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) {
        m_error = sqliteError(m_db);
        // Only an insert-only call turns a primary-key clash into KeyExists; every other failure
        // is CannotWrite, with SQLite's text in m_error.
        const bool taken = insertOnly && sqlite3_extended_errcode(m_db) == SQLITE_CONSTRAINT_PRIMARYKEY;
        return taken ? Vmx::KeyExists : Vmx::CannotWrite;
    }
    return Vmx::Ok;
}

bool StoreFile::sameValues(const RecordArea &a, const RecordArea &b) const
{
    return FieldValues::same(m_layout, a, b);
}

int StoreFile::replace(const QString &recordKey, const RecordArea &area, const RecordArea &expected)
{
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
    // COMMIT runs only on Ok; a failed COMMIT becomes CannotWrite and then rolls back. The
    // ROLLBACK error goes to a throwaway string, so m_error keeps the first failure.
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
    // step() moves this handle's cursor state, so these four members are saved here and restored
    // right after the lookup.
    const Position position = m_position;
    const QByteArray positionKey = m_positionKey;
    const QByteArray positionRecordKey = m_positionRecordKey;
    sqlite3_stmt *find = statement(Query::Find, 0, false);
    if (!find)
        return finish(Vmx::ReadError);
    const QByteArray key = recordKey.toUtf8();
    // SQLITE_STATIC is enough because key outlives the step and the reset below.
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
    // A missing record or a read failure ends the call with step's result, after rolling back the
    // handle's own transaction.
    if (read != Vmx::Ok)
        return finish(read);
    // Another writer's change that already says what this one says is no conflict.
    if (!sameValues(stored, expected) && !sameValues(stored, area)) {
        // Expected A and new B with stored C gives Changed; stored A or stored B goes on to write
        // B.
        m_error = QStringLiteral("the record was changed since it was read");
        return finish(Vmx::Changed);
    }
    return finish(put(recordKey, area));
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
    sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
        m_error = sqliteError(m_db);
        return Vmx::CannotWrite;
    }
    return Vmx::Ok;
}

// Only one batch may be open. The scope guard calls releaseReader on every return, after success
// too, once refreshReader has run.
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
    // Set only after BEGIN succeeds, so a failed begin leaves no batch open.
    m_inBatch = true;
    return Vmx::Ok;
}

// A failed COMMIT rolls back and returns CannotWrite with the COMMIT error kept. commit=false
// rolls back and returns Ok. Either way the batch is closed afterwards.
int StoreFile::endBatch(bool commit)
{
    if (!m_inBatch) {
        m_error = QStringLiteral("no batch is open");
        return Vmx::BadArgument;
    }
    stopStream();
    if (commit && exec(m_db, QStringLiteral("COMMIT"), m_error)) {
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
