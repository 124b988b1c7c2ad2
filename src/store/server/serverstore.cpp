// The record store on a database server: opening, positioned reads and
// whole scans (COPY in binary form).
#include "serverstore.h"

#include <store/fieldvalues.h>
#include "serverconnection.h"
#include "serverresult.h"

#include <QHash>
#include <QScopeGuard>
#include <QtEndian>

#include <algorithm>

#include <libpq-fe.h>

namespace {

// Rows read ahead for a run of nexts: one round trip per this many.
constexpr int ReadAhead = 256;
// Delete markers an open leaves alone: an open for writing asks whether a marker exists past this
// many (OFFSET 10000), and only then drops the older ones, so 10001 markers lead to a prune and
// 10000 do not.
constexpr qint64 KeptMarkers = 10000;
const char FormatName[] = "Quillmark record store";
const char FormatVersion[] = "1";

// The column an index reads: index 0 is the record key itself, and any other index n is the column
// "x" followed by n, so index 3 reads "x3".
QByteArray keyColumn(int index)
{
    return index == 0 ? QByteArray("rkey") : "x" + QByteArray::number(index);
}

} // namespace

ServerStore::ServerStore(std::shared_ptr<ServerConnection> server, const ServerConfig &config, const QString &table,
                         Layout layout, bool readOnly, bool hasHistory, bool hasOwners, bool hasTeamFunctions)
    : m_server(std::move(server)), m_schema(config.schema), m_table(table), m_layout(std::move(layout)),
      m_readOnly(readOnly), m_hasHistory(hasHistory), m_hasOwners(hasOwners), m_hasTeamFunctions(hasTeamFunctions)
{
    // Unquoted, for use as a query parameter, unlike the quoted names built below that are pasted
    // into SQL text.
    m_tableName = table.toUtf8();
    const QString schema = m_server->quote(config.schema);
    m_records = (schema + u'.' + m_server->quote(table)).toUtf8();
    m_files = (schema + QStringLiteral(".quillmark_files")).toUtf8();
    m_deleted = (schema + QStringLiteral(".quillmark_deleted")).toUtf8();
    m_history = (schema + QStringLiteral(".quillmark_history")).toUtf8();
    // One empty value per field, in field order: readRows passes entry i as field i+1's empty
    // value when it decodes a row.
    for (int i = 1; i <= m_layout.fieldCount(); ++i)
        m_emptyArea.append(m_layout.emptyValue(i));
}

ServerStore::~ServerStore()
{
    // The connection is shared by every handle on it, so the held writes and the batch state below
    // are changed only under its mutex.
    QMutexLocker lock(&m_server->mutex());
    // Frees the read-ahead rows and any catch-up answers kept from the open, which this handle
    // owns.
    dropBuffer();
    // Rows held for a batch another handle commits go before this handle
    // does: dropped, they would be missing from a batch that reports success.
    if (!m_ownBatch && m_server->inBatch && m_server->holdsWrites(this))
        sendHeld();
    // Whatever this handle still holds is dropped either way, so the connection keeps no callback
    // into a handle that is gone.
    m_server->dropHeldWrites(this);
    // A batch this handle began and never ended is rolled back, and the connection's batch state
    // is reset so the next handle starts outside a batch.
    if (m_ownBatch && m_server->inBatch) {
        m_server->dropHeldWrites();
        QString ignored;
        m_server->command("ROLLBACK", ignored);
        m_server->inBatch = false;
        m_server->batchLost = false;
        m_server->toldKind.clear();
    }
}

int ServerStore::open(const ServerConfig &config, const QString &table, int mode, const QString &expectedLayout,
                      std::unique_ptr<ServerStore> &store, QString &error)
{
    // A default FeedAhead has after = -1, so no catch-up questions go with this open.
    return open(config, table, mode, expectedLayout, store, error, FeedAhead());
}

int ServerStore::open(const ServerConfig &config, const QString &table, int mode, const QString &expectedLayout,
                      std::unique_ptr<ServerStore> &store, QString &error, const FeedAhead &ahead)
{
    // Only these four modes are taken; any other value fails before the connection is reached.
    if (mode != Vmx::ModeReadOnly && mode != Vmx::ModeShared && mode != Vmx::ModeReadWrite
        && mode != Vmx::ModeSnapshot) {
        error = QStringLiteral("unknown open mode %1").arg(mode);
        return Vmx::BadArgument;
    }
    const std::shared_ptr<ServerConnection> server = ServerConnection::forConnection(config.connection, error);
    if (!server)
        return Vmx::Unreachable;
    // Held for the whole open, including the constructor and a marker prune, so no other handle's
    // statements come between these.
    QMutexLocker lock(&server->mutex());
    const QString schema = server->quote(config.schema);
    const QByteArray files = (schema + QStringLiteral(".quillmark_files")).toUtf8();
    const QByteArray records = (schema + u'.' + server->quote(table)).toUtf8();
    const QByteArray deleted = (schema + QStringLiteral(".quillmark_deleted")).toUtf8();
    const QByteArray turn = (schema + QStringLiteral(".quillmark_turn")).toUtf8();
    // Every mode but ModeReadWrite opens read-only, including shared and snapshot opens.
    const bool readWrite = mode == Vmx::ModeReadWrite;
    // Everything an open needs to know, asked in one round trip: the
    // table's format, whether it keeps a history and has owners, whether the
    // schema's bookkeeping is written through its functions; for writing,
    // what this role may do and whether old markers wait to be pruned.
    QList<ServerConnection::Request> asked{
        {"SELECT format, version, layout, EXISTS(SELECT 1 FROM pg_trigger WHERE tgrelid = to_regclass($2) AND "
         "tgname = '" + QByteArray(HistoryTrigger)
             + "'), EXISTS(SELECT 1 FROM pg_attribute WHERE attrelid = to_regclass($2) AND attname = 'owner' AND NOT "
               "attisdropped), to_regproc($3) IS NOT NULL FROM " + files + " WHERE name = $1",
         {table.toUtf8(), records, turn}}};
    if (readWrite) {
        // Where the store's functions write the bookkeeping, members need no right on it.
        asked.append({"SELECT has_table_privilege($1, 'INSERT') AND has_table_privilege($1, 'UPDATE') AND "
                      "has_table_privilege($1, 'DELETE') AND (to_regproc($3) IS NOT NULL OR "
                      "has_table_privilege($2, 'UPDATE'))",
                      {records, files, turn}});
        // Most opens find nothing to prune: that is seen without a write.
        asked.append({"SELECT EXISTS(SELECT 1 FROM " + deleted + " WHERE file = $1 OFFSET $2)",
                      {table.toUtf8(), QByteArray::number(KeptMarkers)}});
    }
    // Where the catch-up's answers start in the answer list: 3 for a read-write open (info,
    // rights, prune check), 1 otherwise.
    const qsizetype feedFrom = asked.size();
    if (ahead.after >= 0)
        asked += feedRequests(*server, config.schema, table, ahead.after, true, ahead.owners);
    QList<QByteArray> states;
    // One answer per request, with null where a request failed and that request's SQLSTATE in
    // states.
    QList<PGresult *> answers = server->execEach(asked, &states);
    // Frees every answer still in the list on any return; answers handed to the store are cut from
    // the list first.
    const auto freeAnswers = qScopeGuard([&] {
        for (PGresult *answer : std::as_const(answers))
            PQclear(answer);
    });
    PGresult *info = answers[0];
    if (!info) {
        error = server->lastError();
        // No schema or no store in it yet: as a missing file, made where the role may.
        if (states[0] == "3F000" || states[0] == "42P01") {
            error = QStringLiteral("there is no table %1 in the schema %2 on %3")
                        .arg(table, config.schema, server->serverName());
            return Vmx::NoSuchFile;
        }
        return server->lastFailureLostConnection() ? Vmx::Unreachable : Vmx::ReadError;
    }
    // The bookkeeping exists but has no row for this table.
    if (PQntuples(info) == 0) {
        error = QStringLiteral("there is no table %1 in the schema %2 on %3")
                    .arg(table, config.schema, server->serverName());
        return Vmx::NoSuchFile;
    }
    const QString format = QString::fromUtf8(valueOf(info, 0, 0));
    const QString version = QString::fromUtf8(valueOf(info, 0, 1));
    const std::optional<Layout> layout = Layout::parse(QString::fromUtf8(valueOf(info, 0, 2)));
    // These checks take the value's first byte as 1 for true, which is how the binary form sends a
    // boolean.
    const bool hasHistory = *PQgetvalue(info, 0, 3) == 1;
    const bool hasOwners = *PQgetvalue(info, 0, 4) == 1;
    const bool hasTeamFunctions = *PQgetvalue(info, 0, 5) == 1;
    bool isNumber = false;
    // Only a store of this program's own format with a larger numeric version gets this message; a
    // version of "2" against FormatVersion "1" comes here, and a non-numeric version falls through
    // to the check below.
    if (format == QLatin1String(FormatName) && version.toInt(&isNumber) > QByteArray(FormatVersion).toInt()
        && isNumber) {
        error = QStringLiteral("written by a newer version of Quillmark (store version %1); "
                               "open it with that version")
                    .arg(version);
        return Vmx::NotAStore;
    }
    // Any other format, another version, or a layout that does not parse.
    if (format != QLatin1String(FormatName) || version != QLatin1String(FormatVersion) || !layout) {
        error = QStringLiteral("not a record file of this program");
        return Vmx::NotAStore;
    }
    if (!expectedLayout.isEmpty()) {
        const std::optional<Layout> expected = Layout::parse(expectedLayout);
        // Fields are compared, not the layout's text: an expectation that does not parse fails the
        // same way.
        if (!expected || !expected->sameFieldsAs(*layout)) {
            error = QStringLiteral("the file has another layout");
            return Vmx::NotAStore;
        }
    }
    std::unique_ptr<ServerStore> opened(
        new ServerStore(server, config, table, *layout, !readWrite, hasHistory, hasOwners, hasTeamFunctions));
    bool pruned = false;
    if (readWrite) {
        // Either write check failing leaves the rights unknown, so the open fails instead of
        // guessing.
        if (!answers[1] || !answers[2]) {
            error = server->lastError();
            return Vmx::ReadError;
        }
        // One row whose boolean is true: the role may insert, update and delete, and either the
        // turn function exists or it may update the bookkeeping.
        if (PQntuples(answers[1]) != 1 || *PQgetvalue(answers[1], 0, 0) != 1) {
            error = QStringLiteral("the role %1 may not change the table %2 (it needs INSERT, UPDATE and "
                                   "DELETE on it)")
                        .arg(QString::fromUtf8(PQuser(server->handle())), table);
            return Vmx::NotPossible;
        }
        // True only when more than KeptMarkers markers exist for this table.
        if (PQntuples(answers[2]) == 1 && *PQgetvalue(answers[2], 0, 0) == 1) {
            opened->dropMarkers(KeptMarkers);
            pruned = true;
        }
    }
    // The catch-up's answers are kept when they are whole and asked as the
    // table is (owners or not); not after a prune, which changed the feed's
    // state since they were read.
    const QList<PGresult *> feed = answers.mid(feedFrom);
    // All four must hold: a catch-up was asked, with the owners the table really has, no prune
    // ran, and every feed request was answered.
    if (ahead.after >= 0 && ahead.owners == hasOwners && !pruned && !feed.contains(nullptr)) {
        opened->m_feedAhead = feed;
        opened->m_feedAheadAfter = ahead.after;
        // Cut from the list so the guard does not free them: the store now owns them, and
        // dropBuffer frees them.
        answers.resize(feedFrom);
    }
    store = std::move(opened);
    return Vmx::Ok;
}

PGresult *ServerStore::run(const QByteArray &sql, const QList<QByteArray> &values, const QList<bool> &binary,
                           const QList<bool> &null)
{
    // The caller owns a non-null result and must PQclear it.
    PGresult *result = m_server->exec(sql, values, binary, null);
    if (!result)
        m_error = m_server->lastError();
    return result;
}

int ServerStore::failure(int code)
{
    // Keeps the connection's last reason and hands the code back, so a failing path can return in
    // one line.
    m_error = m_server->lastError();
    return code;
}

QByteArray ServerStore::names(const char *suffix) const
{
    // For 3 fields and an empty suffix this gives ", f1, f2, f3"; the leading comma lets it follow
    // another column.
    QByteArray columns;
    for (int i = 1; i <= m_layout.fieldCount(); ++i)
        columns += ", f" + QByteArray::number(i) + suffix;
    return columns;
}

QByteArray ServerStore::selectColumns(int index, bool keyOnly) const
{
    // Index 2 with fields gives "rkey, x2, f1, f2, f3"; index 0 gives "rkey, rkey" first, so
    // readRows always finds the record key in column 0 and the index key in column 1.
    return "rkey, " + keyColumn(index) + (keyOnly ? QByteArray() : names(""));
}

void ServerStore::dropBuffer()
{
    // Both kinds of cached answer go together: most operations call this first, so read-ahead rows
    // survive only a run of nexts, and catch-up answers only until the first other call.
    for (PGresult *answer : std::as_const(m_feedAhead))
        PQclear(answer);
    m_feedAhead.clear();
    m_feedAheadAfter = -1;
    if (m_buffer) {
        PQclear(m_buffer);
        m_buffer = nullptr;
    }
}

// Fills the outputs from one row (the record key, the index key, then the
// fields) and stands on that entry.
int ServerStore::readRows(PGresult *result, int row, int index, bool keyOnly, QString &indexKeyValue,
                          QString &recordKey, RecordArea *area)
{
    // Every call moves the position onto this row, even when no fields are filled in.
    m_index = index;
    m_position = Position::On;
    m_positionRecordKey = valueOf(result, row, 0).toByteArray();
    m_positionKey = valueOf(result, row, 1).toByteArray();
    recordKey = QString::fromUtf8(m_positionRecordKey);
    indexKeyValue = index == 0 ? recordKey : QString::fromUtf8(m_positionKey);
    if (keyOnly || !area)
        return Vmx::Ok;
    const int count = m_layout.fieldCount();
    area->resize(count);
    for (int i = 0; i < count; ++i) {
        const FieldSpec &spec = m_layout.fields()[i];
        // Columns 0 and 1 are the record key and the index key, so field i is column i+2.
        const int column = i + 2;
        FieldValues::Column stored;
        // Arrays and text go to the decoder as bytes, left empty for a null; every other field is
        // read as an 8-byte big-endian integer in the binary form.
        if (spec.arrayCount > 0 || spec.type == FieldSpec::Text) {
            if (!PQgetisnull(result, row, column)) {
                stored.data = PQgetvalue(result, row, column);
                stored.size = PQgetlength(result, row, column);
            }
        } else {
            stored.number = qFromBigEndian<qint64>(PQgetvalue(result, row, column));
        }
        FieldValues::decode(spec, stored, m_emptyArea[i], (*area)[i]);
    }
    return Vmx::Ok;
}

int ServerStore::next(int index, bool keyOnly, QString &indexKeyValue, QString &recordKey, RecordArea *area,
                      const QByteArray *expectedKey)
{
    // The buffer is used only for the same index and the same key-only choice, and while no find
    // or bof has moved the position to another index.
    const bool continuing = m_buffer && m_bufferIndex == index && m_bufferKeyOnly == keyOnly && m_index == index;
    // A used-up buffer with fewer than ReadAhead rows means its query already reached the table's
    // end: if 100 rows came back and all were read, no further query is sent.
    if (continuing && m_bufferRow >= PQntuples(m_buffer) && PQntuples(m_buffer) < ReadAhead) {
        dropBuffer();
        return Vmx::NotFound; // the last read found the end
    }
    if (!continuing || m_bufferRow >= PQntuples(m_buffer)) {
        dropBuffer();
        // Moving to another index has no position on it, so the scan starts at its first entry.
        if (m_index != index) {
            m_index = index;
            m_position = Position::BeforeFirst;
        }
        const QByteArray key = keyColumn(index);
        const QByteArray order = index == 0 ? QByteArray("rkey") : key + ", rkey";
        QByteArray where;
        QList<QByteArray> values;
        if (m_position != Position::BeforeFirst) {
            // On an entry the query takes what lies strictly after it; in a gap left by a failed
            // find, what lies at or after that key.
            const QByteArray op = m_position == Position::On ? ">" : ">=";
            if (index == 0) {
                where = " WHERE rkey " + op + " $1";
                values = {m_positionRecordKey};
            } else {
                where = " WHERE (" + key + ", rkey) " + op + " ($1, $2)";
                values = {m_positionKey, m_positionRecordKey};
            }
        }
        m_buffer = run("SELECT " + selectColumns(index, keyOnly) + " FROM " + m_records + where + " ORDER BY "
                           + order + " LIMIT " + QByteArray::number(ReadAhead),
                       values);
        if (!m_buffer)
            return Vmx::ReadError;
        m_bufferRow = 0;
        m_bufferIndex = index;
        m_bufferKeyOnly = keyOnly;
    }
    // An empty answer: nothing lies after the position.
    if (m_bufferRow >= PQntuples(m_buffer)) {
        dropBuffer();
        return Vmx::NotFound;
    }
    // An entry under another key is not taken: position and area stay.
    if (expectedKey && valueOf(m_buffer, m_bufferRow, 1) != QByteArrayView(*expectedKey)) {
        dropBuffer();
        return Vmx::NotFound;
    }
    // The row counter moves only once the entry is taken, so a refused OpNextEqual entry is not
    // skipped.
    return readRows(m_buffer, m_bufferRow++, index, keyOnly, indexKeyValue, recordKey, area);
}

int ServerStore::bof(int index)
{
    // Checked before the lock, so a bad index changes nothing.
    if (!m_layout.hasIndex(index))
        return Vmx::BadArgument;
    QMutexLocker lock(&m_server->mutex());
    dropBuffer();
    m_index = index;
    m_position = Position::BeforeFirst;
    return Vmx::Ok;
}

int ServerStore::get(int index, int operation, const QString &key, QString &indexKeyValue, QString &recordKey,
                     RecordArea &area)
{
    if (!m_layout.hasIndex(index))
        return Vmx::BadArgument;
    QMutexLocker lock(&m_server->mutex());
    // For an index other than 0, the key is cut to the index's width with cutKey before it is
    // compared.
    const QByteArray target = (index == 0 ? key : cutKey(key, m_layout.indexWidth(index))).toUtf8();
    const bool keyOnly = operation == Vmx::OpFindKeyOnly || operation == Vmx::OpNextKeyOnly;
    const QByteArray column = keyColumn(index);
    const QByteArray order = index == 0 ? QByteArray("rkey") : column + ", rkey";
    switch (operation) {
    case Vmx::OpFind:
    case Vmx::OpFindKeyOnly: {
        // So that a next after this find queries again from the new position instead of reading
        // stale buffered rows.
        dropBuffer();
        PGresult *found = run("SELECT " + selectColumns(index, keyOnly) + " FROM " + m_records + " WHERE "
                                  + column + " = $1 ORDER BY " + order + " LIMIT 1",
                              {target});
        if (!found)
            return Vmx::ReadError;
        int result = Vmx::NotFound;
        if (PQntuples(found) > 0) {
            result = readRows(found, 0, index, keyOnly, indexKeyValue, recordKey, &area);
        } else {
            // Stand in the gap where the key would be.
            m_index = index;
            m_position = Position::Gap;
            m_positionKey = target;
            // With index 0 the gap is the key itself, so the next next takes the first rkey at or
            // after it; elsewhere an empty record key sorts before every record key, so the next
            // takes the first entry whose index key is at least the target.
            m_positionRecordKey = index == 0 ? target : QByteArray("");
        }
        PQclear(found);
        return result;
    }
    case Vmx::OpNext:
    case Vmx::OpNextKeyOnly:
        return next(index, keyOnly, indexKeyValue, recordKey, &area);
    case Vmx::OpPrevious: {
        dropBuffer();
        // Without a position on this index there is nothing to step back from.
        if (m_index != index || m_position == Position::BeforeFirst) {
            m_index = index;
            m_position = Position::BeforeFirst;
            return Vmx::NotFound;
        }
        const QByteArray where = index == 0 ? QByteArray("rkey < $1") : "(" + column + ", rkey) < ($1, $2)";
        const QByteArray descending = index == 0 ? QByteArray("rkey DESC") : column + " DESC, rkey DESC";
        const QList<QByteArray> position = index == 0 ? QList<QByteArray>{m_positionRecordKey}
                                                      : QList<QByteArray>{m_positionKey, m_positionRecordKey};
        // Always reads the fields, even for a key-only scan.
        PGresult *found = run("SELECT " + selectColumns(index, false) + " FROM " + m_records + " WHERE " + where
                                  + " ORDER BY " + descending + " LIMIT 1",
                              position);
        if (!found)
            return Vmx::ReadError;
        int result = Vmx::NotFound;
        if (PQntuples(found) > 0)
            result = readRows(found, 0, index, false, indexKeyValue, recordKey, &area);
        else
            m_position = Position::BeforeFirst;
        PQclear(found);
        return result;
    }
    case Vmx::OpNextEqual:
        // Reads fields, and gives an entry only when its index key equals the cut target.
        return next(index, false, indexKeyValue, recordKey, &area, &target);
    default:
        return Vmx::BadArgument;
    }
}

bool ServerStore::beginRead()
{
    // Inside a batch the batch's transaction already gives every statement one view; false tells
    // endRead that there is nothing to commit.
    if (m_server->inBatch)
        return false;
    QString ignored;
    // Repeatable read gives every statement up to endRead one snapshot.
    m_server->command("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", ignored);
    return true;
}

void ServerStore::endRead(bool own)
{
    // Only a transaction beginRead opened is committed, and not after the connection was lost.
    if (own && m_server->isConnected()) {
        QString ignored;
        m_server->command("COMMIT", ignored);
    }
}

// Reads rows of (key, fields...) in COPY's binary form.
int ServerStore::copyOut(const QByteArray &sql, const std::function<void(const Vmx::RawRecord &)> &visit,
                         qint64 *rows, qint64 *lastNumber)
{
    PGresult *started = run("COPY (" + sql + ") TO STDOUT (FORMAT binary)");
    if (!started)
        return Vmx::ReadError;
    PQclear(started);
    PGconn *conn = m_server->handle();
    // The key, the fields, the owner where there is one, then (when asked) one number after them.
    const int columnCount = m_layout.fieldCount() + 1 + (m_hasOwners ? 1 : 0) + (lastNumber ? 1 : 0);
    QList<QByteArrayView> columns(columnCount);
    // The record views the columns list, which is refilled in place for each row; those views
    // point into a chunk that is freed once the visit returns, so visit must copy whatever it
    // keeps.
    const Vmx::RawRecord record(columns.constData());
    bool headerSeen = false;
    bool damaged = false;
    char *line = nullptr;
    int size = 0;
    // Blocking read: a positive size is one chunk, -1 marks the copy's end, and -2 is an error.
    while ((size = PQgetCopyData(conn, &line, 0)) > 0) {
        const char *at = line;
        const char *end = line + size;
        // The binary header is read from the front of the first chunk, ahead of the first row.
        if (!headerSeen) {
            // Signature (11 bytes), flags, then an extension area of the given length.
            if (size < 19) {
                damaged = true;
            } else {
                at += 15;
                // Skips the 4-byte extension length and the extension itself; with a length of 0
                // this ends at byte 19.
                at += 4 + qFromBigEndian<quint32>(at);
            }
            headerSeen = true;
        }
        // Once damaged, chunks are still read and freed until the copy ends, so the connection is
        // left between statements.
        if (!damaged && end - at >= 2) {
            const qint16 fields = qFromBigEndian<qint16>(at);
            at += 2;
            if (fields == columnCount) {
                for (int i = 0; i < columnCount && !damaged; ++i) {
                    if (end - at < 4) {
                        damaged = true;
                        break;
                    }
                    const qint32 length = qFromBigEndian<qint32>(at);
                    at += 4;
                    // A length of -1 is a null, given as an empty view.
                    if (length < 0) {
                        columns[i] = QByteArrayView();
                        continue;
                    }
                    if (end - at < length) {
                        damaged = true;
                        break;
                    }
                    columns[i] = QByteArrayView(at, length);
                    at += length;
                }
                if (!damaged) {
                    visit(record);
                    if (rows)
                        ++*rows;
                    if (lastNumber)
                        *lastNumber = record.number(columnCount - 1);
                }
            } else if (fields != -1) {
                damaged = true;
            }
        }
        PQfreemem(line);
    }
    int result = Vmx::Ok;
    if (size == -2) {
        m_error = QString::fromUtf8(PQerrorMessage(conn)).simplified();
        result = Vmx::ReadError;
    }
    // Reads the copy's closing results until none are left, so the connection can take its next
    // statement.
    while (PGresult *finished = PQgetResult(conn)) {
        if (PQresultStatus(finished) != PGRES_COMMAND_OK) {
            m_error = QString::fromUtf8(PQresultErrorMessage(finished)).simplified();
            result = Vmx::ReadError;
        }
        PQclear(finished);
    }
    // The server's own reason takes precedence; the form is blamed only when the server reported
    // no error.
    if (damaged && result == Vmx::Ok) {
        m_error = QStringLiteral("the server sent rows of another form");
        result = Vmx::ReadError;
    }
    return result;
}

int ServerStore::scanRaw(const std::function<void(const Vmx::RawRecord &)> &visit, qint64 *version,
                         qint64 *lastChange)
{
    QMutexLocker lock(&m_server->mutex());
    dropBuffer();
    if (version) {
        // Read before the read transaction begins, so it is outside the snapshot the copy sees.
        if (const int read = dataVersion(*version); read != Vmx::Ok)
            return read;
    }
    const bool own = beginRead();
    qint64 last = 0;
    qint64 pruned = 0;
    // Read in the same transaction as the copy, so lastChange is taken from the same snapshot as
    // the copied rows.
    int result = readFeedState(last, pruned);
    if (result == Vmx::Ok)
        result = copyOut("SELECT rkey" + names("") + extraColumns() + " FROM " + m_records + ownRecordsOnly(" WHERE")
                             + " ORDER BY rkey",
                         visit);
    if (result == Vmx::Ok && lastChange)
        *lastChange = last;
    // Also runs after a failed read, so a transaction this scan opened is closed either way.
    endRead(own);
    return result;
}
