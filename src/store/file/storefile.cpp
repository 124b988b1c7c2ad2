// The record store's reads: positions and their moves,
// exact finds, whole-file scans and the data version.
#include "storefile.h"

#include <QScopeGuard>

#include <store/fieldvalues.h>
#include "readsnapshot.h"
#include "storesql.h"
#include <store/vmx.h>


#include <cstring>

using StoreSql::exec;

namespace {

// Gives the connection's last error text, which the reads below keep in m_error.
QString sqliteError(sqlite3 *db)
{
    return StoreSql::errorText(db);
}

} // namespace

// Builds one empty value per field in field order (emptyValue counts fields from 1, the area from
// 0); decode hands it back for an array stored as nothing.
StoreFile::StoreFile(sqlite3 *db, Layout layout, bool readOnly)
    : m_db(db), m_layout(std::move(layout)), m_readOnly(readOnly)
{
    for (int i = 1; i <= m_layout.fieldCount(); ++i)
        m_emptyArea.append(m_layout.emptyValue(i));
}

// Statements are finalized before the connection closes; a batch still open is rolled back, so its
// writes are dropped.
StoreFile::~StoreFile()
{
    for (sqlite3_stmt *stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    if (m_inBatch)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
}

void StoreFile::stopStream()
{
    // A null m_stream means no scan is under way. Resetting the statement ends its read before the
    // reader is released.
    if (m_stream) {
        sqlite3_reset(m_stream);
        m_stream = nullptr;
        releaseReader();
    }
}

void StoreFile::bindPosition(sqlite3_stmt *stmt, int index)
{
    // Index 0 binds only the record key, as parameter 2; other indexes also bind the index key as
    // parameter 1.
    if (index != 0)
        sqlite3_bind_text(stmt, 1, m_positionKey.constData(), int(m_positionKey.size()),
                          SQLITE_TRANSIENT);
    // SQLITE_TRANSIENT makes SQLite take its own copy, because copyColumn overwrites these buffers
    // on the next row.
    sqlite3_bind_text(stmt, 2, m_positionRecordKey.constData(), int(m_positionRecordKey.size()),
                      SQLITE_TRANSIENT);
}

// Copies a column into `bytes`, reusing its buffer: the position moves on
// every row of a scan.
static void copyColumn(sqlite3_stmt *stmt, int column, QByteArray &bytes)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    // A size of 0 leaves the array empty and skips memcpy, whose source may then be null.
    bytes.resize(size);
    if (size > 0)
        std::memcpy(bytes.data(), text, size_t(size));
}

// Steps `stmt` once. On a row, fills the outputs and stands on that entry.
// With `expectedKey`, a row whose index key differs counts as none.
int StoreFile::step(sqlite3_stmt *stmt, int index, bool keyOnly, QString &indexKeyValue,
                    QString &recordKey, RecordArea *area, const QByteArray *expectedKey)
{
    const int rc = sqlite3_step(stmt);
    // No row: NotFound, with the position left as it was.
    if (rc == SQLITE_DONE)
        return Vmx::NotFound;
    if (rc != SQLITE_ROW) {
        m_error = sqliteError(m_db);
        return Vmx::ReadError;
    }
    // An entry under another key is not taken: position and area stay.
    if (expectedKey) {
        const int size = sqlite3_column_bytes(stmt, 1);
        const void *text = sqlite3_column_text(stmt, 1);
        // The length is compared first: an expected "AB" against a row key "ABC" gives sizes 2 and
        // 3, hence NotFound, which ends a next-equal run.
        if (size != expectedKey->size() || (size > 0 && std::memcmp(text, expectedKey->constData(), size_t(size)) != 0))
            return Vmx::NotFound;
    }
    m_index = index;
    m_position = Position::On;
    copyColumn(stmt, 0, m_positionRecordKey);
    // Column 0 is the record key, and for index 0 it is also the index key; other indexes carry
    // their key in column 1.
    copyColumn(stmt, index == 0 ? 0 : 1, m_positionKey);
    recordKey = QString::fromUtf8(m_positionRecordKey);
    indexKeyValue = index == 0 ? recordKey : QString::fromUtf8(m_positionKey);
    if (keyOnly || !area)
        return Vmx::Ok;

    const int count = m_layout.fieldCount();
    area->resize(count);
    for (int i = 0; i < count; ++i) {
        const FieldSpec &spec = m_layout.fields()[i];
        // Field i sits in column i+2, after the record key and index key columns.
        const int column = i + 2;
        FieldValues::Column stored;
        if (spec.arrayCount > 0) {
            stored.data = static_cast<const char *>(sqlite3_column_blob(stmt, column));
            stored.size = sqlite3_column_bytes(stmt, column);
        } else if (spec.type == FieldSpec::Text) {
            stored.data = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
            stored.size = sqlite3_column_bytes(stmt, column);
        } else {
            stored.number = sqlite3_column_int64(stmt, column);
        }
        // decode writes into the area's existing value, so an area reused across rows keeps its
        // strings' storage.
        FieldValues::decode(spec, stored, m_emptyArea[i], (*area)[i]);
    }
    return Vmx::Ok;
}

int StoreFile::next(int index, bool keyOnly, QString &indexKeyValue, QString &recordKey,
                    RecordArea *area, const QByteArray *expectedKey)
{
    // The open stream goes on only when it was started for this index and key-only flag and the
    // position still belongs to that index. Otherwise a new query starts from where the position
    // stands: BeforeFirst from the top, On after the current entry, Gap from the gap a failed find
    // left.
    const bool continuing =
        m_stream && m_streamIndex == index && m_streamKeyOnly == keyOnly && m_index == index;
    if (!continuing) {
        stopStream();
        // Changing index drops the old position: standing on index 1 and asking next on index 2
        // gives index 2's first entry.
        if (m_index != index) {
            m_index = index;
            m_position = Position::BeforeFirst;
        }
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
    const int result = step(m_stream, index, keyOnly, indexKeyValue, recordKey, area, expectedKey);
    // After NotFound the position stays on the last entry, so a later next queries again after it.
    if (result != Vmx::Ok)
        stopStream(); // at the end: let go of the read snapshot
    return result;
}

int StoreFile::bof(int index)
{
    // Only moves the position; nothing is read, and an open stream is closed so the next call
    // starts afresh.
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
    // Only next-style operations with a stream already open reuse it; every other operation starts
    // from a fresh reader.
    const bool streaming = m_stream
                           && (operation == Vmx::OpNext || operation == Vmx::OpNextKeyOnly
                               || operation == Vmx::OpNextEqual);
    // Whatever path returns, the reader is released on leaving, streaming or not.
    const auto released = qScopeGuard([this] { releaseReader(); });
    if (!streaming) {
        stopStream();
        // Any result of refreshReader other than Ok is returned as it is, before anything is read.
        if (const int refreshed = refreshReader(); refreshed != Vmx::Ok)
            return refreshed;
    } else if (m_snapshot && !m_inBatch) {
        // A stream resumed outside a batch takes the snapshot's shared lock again around this
        // read.
        m_snapshot->hold();
    }
    // Index 0 looks up the whole key; other indexes look up the key cut by cutKey to that index's
    // width.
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
        // SQLITE_STATIC is enough: target outlives the step and reset below.
        sqlite3_bind_text(stmt, 1, target.constData(), int(target.size()), SQLITE_STATIC);
        const int result = step(stmt, index, keyOnly, indexKeyValue, recordKey, &area);
        sqlite3_reset(stmt);
        if (result == Vmx::NotFound) {
            // Stand in the gap where the key would be: a next returns the
            // first entry with a greater key.
            m_index = index;
            m_position = Position::Gap;
            m_positionKey = target;
            // A gap on a secondary index carries an empty record key beside the sought index key.
            m_positionRecordKey = index == 0 ? target : QByteArray("");
        }
        return result;
    }
    case Vmx::OpNext:
    case Vmx::OpNextKeyOnly:
        return next(index, keyOnly, indexKeyValue, recordKey, &area);
    case Vmx::OpPrevious: {
        stopStream();
        // With no position on this index, or one before the first entry, previous finds nothing
        // and stays at the start.
        if (m_index != index || m_position == Position::BeforeFirst) {
            m_index = index;
            m_position = Position::BeforeFirst;
            return Vmx::NotFound;
        }
        sqlite3_stmt *stmt = statement(Query::Before, index, false);
        if (!stmt)
            return Vmx::ReadError;
        bindPosition(stmt, index);
        const int result = step(stmt, index, false, indexKeyValue, recordKey, &area);
        sqlite3_reset(stmt);
        // Stepping back past the first entry leaves the position before it, so a next then returns
        // the first entry.
        if (result == Vmx::NotFound)
            m_position = Position::BeforeFirst;
        return result;
    }
    case Vmx::OpNextEqual:
        // Always reads whole records, and a row under another key counts as none, which ends the
        // run of equal keys.
        return next(index, false, indexKeyValue, recordKey, &area, &target);
    default:
        return Vmx::BadArgument;
    }
}

namespace Vmx {

QByteArrayView RawRecord::key() const
{
    // Either the columns handed over ready, or the current row of the statement, where the key is
    // column 0.
    if (m_columns)
        return m_columns[0];
    auto *stmt = static_cast<sqlite3_stmt *>(m_statement);
    return QByteArrayView(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)), sqlite3_column_bytes(stmt, 0));
}

QByteArrayView RawRecord::text(int field) const
{
    if (m_columns)
        return m_columns[field];
    // Columns: the record key, the index key, then the fields.
    auto *stmt = static_cast<sqlite3_stmt *>(m_statement);
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, field + 1));
    // A NULL column gives a null pointer, read as an empty view of size 0.
    return QByteArrayView(text, text ? sqlite3_column_bytes(stmt, field + 1) : 0);
}

qint64 RawRecord::number(int field) const
{
    if (m_columns) {
        const QByteArrayView bytes = m_columns[field];
        quint64 value = 0;
        // Bytes are read big-endian and then sign-extended: 0xFF 0xFE gives 0xFFFE, whose bit 15
        // is set, so the upper bits are filled and the result is -2.
        for (char byte : bytes)
            value = (value << 8) | quint8(byte);
        // Sign-extend what is shorter than 8 bytes.
        const int bits = int(bytes.size()) * 8;
        if (bits > 0 && bits < 64 && (value >> (bits - 1)) & 1)
            value |= ~quint64(0) << bits;
        return qint64(value);
    }
    // On the statement path, field k sits in column k+1.
    return sqlite3_column_int64(static_cast<sqlite3_stmt *>(m_statement), field + 1);
}

} // namespace Vmx

int StoreFile::dataVersion(qint64 &version)
{
    // Refreshes the reader before reading, so the version reflects the file as it is now.
    stopStream();
    const auto released = qScopeGuard([this] { releaseReader(); });
    if (const int refreshed = refreshReader(); refreshed != Vmx::Ok)
        return refreshed;
    return readDataVersion(version);
}

int StoreFile::readDataVersion(qint64 &version)
{
    sqlite3_stmt *stmt = statement(Query::DataVersion, 0, true);
    // m_generation goes into the high 32 bits: generation 1 with a count of 5 gives 0x100000005,
    // distinct from any version of generation 0 while the count stays below 2^32.
    const int rc = stmt ? sqlite3_step(stmt) : SQLITE_ERROR;
    // A new private copy is a new connection, whose own count starts afresh.
    if (rc == SQLITE_ROW)
        version = sqlite3_column_int64(stmt, 0) + (m_generation << 32);
    else
        m_error = sqliteError(m_db);
    if (stmt)
        sqlite3_reset(stmt);
    return rc == SQLITE_ROW ? Vmx::Ok : Vmx::ReadError;
}

// Visits every row in record-key order; the version and the last change belong to the same read as
// the rows.
int StoreFile::scanRaw(const std::function<void(const Vmx::RawRecord &)> &visit, qint64 *version,
                       qint64 *lastChange)
{
    stopStream();
    const auto released = qScopeGuard([this] { releaseReader(); });
    if (const int refreshed = refreshReader(); refreshed != Vmx::Ok)
        return refreshed;
    // One read transaction: the version belongs to exactly what is read.
    const bool own = !m_inBatch;
    // Inside a batch, the batch's own transaction already covers the read.
    if (own && sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m_error = sqliteError(m_db);
        return Vmx::ReadError;
    }
    int result = Vmx::Ok;
    sqlite3_stmt *stmt = statement(Query::FromStart, 0, false);
    if (!stmt)
        result = Vmx::ReadError;
    if (result == Vmx::Ok && version)
        result = readDataVersion(*version);
    if (result == Vmx::Ok && lastChange) {
        qint64 pruned = 0;
        *lastChange = 0;
        // A store without a feed reports a last change of 0.
        if (m_hasFeed)
            result = readFeedState(*lastChange, pruned);
    }
    bool corrupt = false;
    if (result == Vmx::Ok) {
        // One RawRecord wraps the statement for the whole scan: visit sees only the current row,
        // and its views are valid until the next step.
        const Vmx::RawRecord record(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            visit(record);
        if (rc != SQLITE_DONE) {
            m_error = sqliteError(m_db);
            result = Vmx::ReadError;
            // Only the low byte is compared, so extended corruption codes count as corruption too.
            corrupt = (rc & 0xff) == SQLITE_CORRUPT;
        }
        sqlite3_reset(stmt);
    }
    // Ends the read transaction opened above; its result is not checked.
    if (own)
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    // Read in place while a writer that came meanwhile folded its log in:
    // the pages read may belong to two states. The caller reads again.
    if (result == Vmx::Ok && m_snapshot && m_snapshot->inPlace() && m_snapshot->fileChanged())
        result = Vmx::Changed;
    // Read through a log's index that its writer folded into the file and
    // took along meanwhile: the pages met may belong to two states. The
    // caller reads again, from a fresh look at the file; damage that stays
    // is reported then.
    if (corrupt && m_readOnly && !m_snapshot && !m_inBatch && reopenReader() == Vmx::Ok)
        result = Vmx::Changed;
    // Ok, ReadError, Changed, or refreshReader's own result.
    return result;
}
