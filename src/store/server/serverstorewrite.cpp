// The record store on a database server: making a store's tables, puts,
// inserts, the replace that checks what it replaces, deletes, batches.
#include "serverstore.h"

#include <store/fieldvalues.h>
#include "serverconnection.h"

#include <libpq-fe.h>

namespace {

const char FormatName[] = "Quillmark record store";
const char FormatVersion[] = "1";

// What every store in a schema shares: each file's layout and change feed,
// the delete markers, and the trigger functions. `S` stands for the schema.
// Every write first locks its file's row in quillmark_files (a statement
// trigger, before any record is touched): writers of one file take turns, so
// the change numbers they draw from the schema's sequence grow in the order
// the writes commit, and no two writers wait on each other's records. The
// newest number is read off the records and markers, not kept in a row that
// every write would update: the server slows down on a row updated many
// times in one transaction (a long import).
const char SharedSchema[] = R"SQL(
CREATE TABLE IF NOT EXISTS @S@.quillmark_files(
    name text COLLATE "C" PRIMARY KEY, format text NOT NULL, version text NOT NULL, layout text NOT NULL,
    pruned bigint NOT NULL DEFAULT 0);
CREATE SEQUENCE IF NOT EXISTS @S@.quillmark_change;
CREATE TABLE IF NOT EXISTS @S@.quillmark_deleted(
    file text COLLATE "C" NOT NULL, rkey text COLLATE "C" NOT NULL, change bigint NOT NULL,
    PRIMARY KEY(file, rkey));
CREATE INDEX IF NOT EXISTS quillmark_deleted_change ON @S@.quillmark_deleted(file, change);
CREATE OR REPLACE FUNCTION @S@.quillmark_lock() RETURNS trigger LANGUAGE plpgsql AS $quillmark$
BEGIN
    PERFORM 1 FROM @S@.quillmark_files WHERE name = TG_TABLE_NAME FOR UPDATE;
    RETURN NULL;
END $quillmark$;
CREATE OR REPLACE FUNCTION @S@.quillmark_number() RETURNS trigger LANGUAGE plpgsql AS $quillmark$
BEGIN
    NEW.change := nextval('@S@.quillmark_change');
    IF TG_OP = 'INSERT' THEN
        DELETE FROM @S@.quillmark_deleted WHERE file = TG_TABLE_NAME AND rkey = NEW.rkey;
    END IF;
    RETURN NEW;
END $quillmark$;
CREATE OR REPLACE FUNCTION @S@.quillmark_mark() RETURNS trigger LANGUAGE plpgsql AS $quillmark$
BEGIN
    INSERT INTO @S@.quillmark_deleted VALUES(TG_TABLE_NAME, OLD.rkey, nextval('@S@.quillmark_change'))
        ON CONFLICT (file, rkey) DO UPDATE SET change = EXCLUDED.change;
    RETURN NULL;
END $quillmark$;
CREATE OR REPLACE FUNCTION @S@.quillmark_notify() RETURNS trigger LANGUAGE plpgsql AS $quillmark$
BEGIN
    PERFORM pg_notify('quillmark', TG_TABLE_SCHEMA || '/' || TG_TABLE_NAME);
    RETURN NULL;
END $quillmark$;
)SQL";

// One file's table and its triggers; @S@ the schema, @T@ the table. A new
// row is numbered unless it comes numbered from a role that may set the
// sequence (and so could number it at will anyway): a load by the schema's
// owner numbers its rows, and clears their delete markers, in its own
// statement, and calls no function per row (see sendHeld).
const char TableTriggers[] = R"SQL(
CREATE INDEX ON @T@(change);
CREATE TRIGGER quillmark_lock BEFORE INSERT OR UPDATE OR DELETE ON @T@
    FOR EACH STATEMENT EXECUTE FUNCTION @S@.quillmark_lock();
CREATE TRIGGER quillmark_number BEFORE UPDATE ON @T@
    FOR EACH ROW EXECUTE FUNCTION @S@.quillmark_number();
CREATE TRIGGER quillmark_number_added BEFORE INSERT ON @T@
    FOR EACH ROW WHEN (@UNNUMBERED@) EXECUTE FUNCTION @S@.quillmark_number();
CREATE TRIGGER quillmark_mark AFTER DELETE ON @T@
    FOR EACH ROW EXECUTE FUNCTION @S@.quillmark_mark();
CREATE TRIGGER quillmark_notify AFTER INSERT OR UPDATE OR DELETE ON @T@
    FOR EACH STATEMENT EXECUTE FUNCTION @S@.quillmark_notify();
)SQL";

} // namespace

QString ServerStore::missingRight(const QString &message, const QByteArray &state, const QString &what)
{
    if (state == "42501")
        return QStringLiteral("the role may not %1 (%2)").arg(what, message);
    return message;
}

QByteArray ServerStore::unnumbered(const QByteArray &quotedSchema)
{
    return "NEW.change = 0 OR NOT pg_catalog.has_sequence_privilege(session_user, '" + quotedSchema
           + ".quillmark_change'::pg_catalog.regclass::pg_catalog.oid, 'UPDATE')";
}

int ServerStore::create(const ServerConfig &config, const QString &table, const QString &layoutTemplate,
                        QString &error)
{
    const std::optional<Layout> layout = Layout::parse(layoutTemplate);
    if (!layout) {
        error = QStringLiteral("bad layout template \"%1\"").arg(layoutTemplate);
        return Vmx::BadArgument;
    }
    const std::shared_ptr<ServerConnection> server = ServerConnection::forConnection(config.connection, error);
    if (!server)
        return Vmx::CannotCreate;
    QMutexLocker lock(&server->mutex());
    if (server->inBatch) {
        error = QStringLiteral("a batch is open on this server");
        return Vmx::CannotCreate;
    }
    const QString schema = server->quote(config.schema);
    const QString records = schema + u'.' + server->quote(table);
    if (schema.contains(QLatin1String("$quillmark$")) || schema.contains(u'\'')) {
        error = QStringLiteral("the schema name %1 cannot be used").arg(config.schema);
        return Vmx::CannotCreate;
    }
    QString columns;
    QString indexes;
    for (int i = 1; i <= layout->fieldCount(); ++i) {
        const FieldSpec &spec = layout->fields()[i - 1];
        const QString type = spec.arrayCount > 0            ? QStringLiteral("bytea")
                             : spec.type == FieldSpec::Text ? QStringLiteral("text COLLATE \"C\" NOT NULL")
                                                            : QStringLiteral("bigint NOT NULL");
        columns += QStringLiteral(", f%1 %2").arg(i).arg(type);
    }
    for (int index : layout->indexes()) {
        columns += QStringLiteral(", x%1 text COLLATE \"C\" NOT NULL").arg(index);
        indexes += QStringLiteral("CREATE INDEX ON %1(x%2, rkey);").arg(records).arg(index);
    }
    QString shared = QString::fromLatin1(SharedSchema);
    shared.replace(QLatin1String("@S@"), schema);
    QString triggers = QString::fromLatin1(TableTriggers);
    triggers.replace(QLatin1String("@UNNUMBERED@"), QString::fromUtf8(unnumbered(schema.toUtf8())));
    triggers.replace(QLatin1String("@S@"), schema);
    triggers.replace(QLatin1String("@T@"), records);

    auto fail = [&](int code, const QString &what) {
        error = missingRight(server->lastError(), server->lastState(), what);
        QString ignored;
        server->command("ROLLBACK", ignored);
        return code;
    };
    // All of it or nothing; two programs creating at once take turns.
    QString ignored;
    if (!server->command("BEGIN", error))
        return Vmx::CannotCreate;
    PGresult *turn = server->exec("SELECT pg_advisory_xact_lock(hashtext($1))", {config.schema.toUtf8()});
    if (!turn)
        return fail(Vmx::CannotCreate, QStringLiteral("create it"));
    PQclear(turn);
    PGresult *present = server->exec("SELECT 1 FROM pg_namespace WHERE nspname = $1", {config.schema.toUtf8()});
    if (!present)
        return fail(Vmx::CannotCreate, QStringLiteral("create it"));
    const bool schemaThere = PQntuples(present) > 0;
    PQclear(present);
    if (!schemaThere && !server->command(("CREATE SCHEMA " + schema).toUtf8(), error))
        return fail(Vmx::CannotCreate, QStringLiteral("create the schema %1 (CREATE on the database)").arg(config.schema));
    PGresult *exists = server->exec("SELECT to_regclass($1) IS NOT NULL", {records.toUtf8()});
    if (!exists)
        return fail(Vmx::CannotCreate, QStringLiteral("create it"));
    const bool tableThere = *PQgetvalue(exists, 0, 0) == 1;
    PQclear(exists);
    if (tableThere) {
        server->command("ROLLBACK", ignored);
        error = QStringLiteral("the table %1 exists already in the schema %2").arg(table, config.schema);
        return Vmx::CannotCreate;
    }
    const QString what = QStringLiteral("create tables in the schema %1 (CREATE on the schema)").arg(config.schema);
    PGresult *store = server->exec("SELECT to_regclass($1) IS NOT NULL",
                                   {(schema + QStringLiteral(".quillmark_files")).toUtf8()});
    if (!store)
        return fail(Vmx::CannotCreate, what);
    const bool storeThere = *PQgetvalue(store, 0, 0) == 1;
    PQclear(store);
    if (!storeThere && (!server->command(shared.toUtf8(), error) || !server->command(teamSchema(schema), error)))
        return fail(Vmx::CannotCreate, what);
    const QString make = QStringLiteral("CREATE TABLE %1(rkey text COLLATE \"C\" PRIMARY KEY%2, change bigint NOT "
                                        "NULL DEFAULT 0);%3")
                             .arg(records, columns, indexes);
    if (!server->command(make.toUtf8(), error) || !server->command(triggers.toUtf8(), error))
        return fail(Vmx::CannotCreate, what);
    PGresult *info = server->exec("INSERT INTO " + (schema + QStringLiteral(".quillmark_files")).toUtf8()
                                      + "(name, format, version, layout) VALUES($1, $2, $3, $4)",
                                  {table.toUtf8(), FormatName, FormatVersion, layoutTemplate.toUtf8()});
    if (!info)
        return fail(Vmx::CannotCreate, what);
    PQclear(info);
    if (!server->command("COMMIT", error))
        return fail(Vmx::CannotCreate, what);
    return Vmx::Ok;
}

PGresult *ServerStore::takeTurn(const QString *kind)
{
    PGresult *turn = nullptr;
    if (m_hasTeamFunctions) {
        const QList<QByteArray> values{m_tableName, kind ? kind->toUtf8() : QByteArray()};
        turn = run("SELECT " + schemaName() + ".quillmark_turn($1, $2)", values, {}, {false, kind == nullptr});
    } else if (kind) {
        turn = run("SELECT set_config('quillmark.change_kind', $2, true) FROM " + m_files
                       + " WHERE name = $1 FOR UPDATE",
                   {m_tableName, kind->toUtf8()});
    } else {
        turn = run("SELECT 1 FROM " + m_files + " WHERE name = $1 FOR UPDATE", {m_tableName});
    }
    if (turn && kind)
        m_server->toldKind = *kind;
    return turn;
}

int ServerStore::writable()
{
    if (m_readOnly) {
        m_error = QStringLiteral("the file is open for reading only");
        return Vmx::CannotWrite;
    }
    return Vmx::Ok;
}

int ServerStore::put(const QString &recordKey, const RecordArea &area, bool insertOnly)
{
    if (const int refused = writable(); refused != Vmx::Ok)
        return refused;
    QMutexLocker lock(&m_server->mutex());
    return recorded([&] { return putRow(recordKey, area, insertOnly); });
}

int ServerStore::putRow(const QString &recordKey, const RecordArea &area, bool insertOnly)
{
    if (!m_layout.accepts(area)) {
        m_error = QStringLiteral("the record does not fit the file's layout");
        return Vmx::BadArgument;
    }
    // The server's texts cannot hold a NUL character; refused rather than cut short.
    bool holdsNul = recordKey.contains(QChar(0));
    for (int i = 0; i < m_layout.fieldCount() && !holdsNul; ++i)
        holdsNul = m_layout.fields()[i].type == FieldSpec::Text && m_layout.fields()[i].arrayCount == 0
                   && area[i].toString().contains(QChar(0));
    if (holdsNul) {
        m_error = QStringLiteral("the server cannot keep a text that holds a NUL character");
        return Vmx::BadArgument;
    }
    QMutexLocker lock(&m_server->mutex());
    dropBuffer();
    Bound row;
    bindRecord(recordKey, area, row);
    if (m_server->inBatch && m_holdingBatch == m_server->batchNumber)
        return holdRow(row, insertOnly);
    // Parameters are cast to their columns' types: the values come from a
    // SELECT, which would take an untyped parameter for a text.
    QByteArray updates;
    for (const QByteArray &column : row.columns)
        if (column != "rkey")
            updates += (updates.isEmpty() ? "" : ", ") + column + " = EXCLUDED." + column;
    const auto kind = kindClause(row, " FROM ");
    const QByteArray sql = kind.first + "INSERT INTO " + m_records + "(" + row.columns.join(", ") + ") SELECT "
                           + row.parameters.join(", ") + kind.second + " ON CONFLICT (rkey) DO "
                           + (insertOnly ? QByteArray("NOTHING") : "UPDATE SET " + updates);
    PGresult *written = run(sql, row.values, row.binary, row.null);
    if (!written) {
        m_error = missingRight(m_error, m_server->lastState(), QStringLiteral("change the file"));
        return Vmx::CannotWrite;
    }
    const bool inserted = qstrcmp(PQcmdTuples(written), "0") != 0;
    PQclear(written);
    if (insertOnly && !inserted) {
        m_error = QStringLiteral("a record with the key %1 is in the file already").arg(recordKey);
        return Vmx::KeyExists;
    }
    return Vmx::Ok;
}

void ServerStore::Bound::add(const QByteArray &column, const QByteArray &type, const QByteArray &value,
                              bool isBinary, bool isNull)
{
    values.append(value);
    binary.append(isBinary);
    null.append(isNull);
    columns.append(column);
    parameters.append("$" + QByteArray::number(values.size()) + "::" + type);
}

void ServerStore::bindRecord(const QString &recordKey, const RecordArea &area, Bound &row) const
{
    row.add("rkey", "text", recordKey.toUtf8(), false, false);
    for (int i = 0; i < m_layout.fieldCount(); ++i) {
        const FieldSpec &spec = m_layout.fields()[i];
        const QByteArray column = "f" + QByteArray::number(i + 1);
        if (spec.arrayCount > 0) {
            const bool empty = FieldValues::isEmpty(area[i]);
            row.add(column, "bytea", empty ? QByteArray() : FieldValues::encodeArray(area[i]), true, empty);
        } else if (spec.type == FieldSpec::Text) {
            row.add(column, "text", area[i].toString().toUtf8(), false, false);
        } else {
            row.add(column, "bigint", QByteArray::number(area[i].toLongLong()), false, false);
        }
    }
    if (m_hasOwners && !m_newOwner.isEmpty())
        row.add("owner", "text", m_newOwner.toUtf8(), false, false);
    for (int index : m_layout.indexes())
        row.add("x" + QByteArray::number(index), "text",
                cutKey(area[index - 1].toString(), m_layout.indexWidth(index)).toUtf8(), false, false);
}

std::pair<QByteArray, QByteArray> ServerStore::kindClause(Bound &row, const char *joiner) const
{
    // In a batch the kind was told once for all its writes (recorded()).
    if (!m_hasHistory || m_server->inBatch || m_changeKind.isEmpty())
        return {};
    row.values.append(m_changeKind.toUtf8());
    row.binary.append(false);
    row.null.append(false);
    return {"WITH quillmark_kind AS (SELECT set_config('quillmark.change_kind', $"
                + QByteArray::number(row.values.size()) + ", true)) ",
            joiner + QByteArray("quillmark_kind")};
}

bool ServerStore::sameValues(const RecordArea &a, const RecordArea &b) const
{
    return FieldValues::same(m_layout, a, b);
}

int ServerStore::replace(const QString &recordKey, const RecordArea &area, const RecordArea &expected)
{
    if (const int refused = writable(); refused != Vmx::Ok)
        return refused;
    if (!m_layout.accepts(area) || !m_layout.accepts(expected)) {
        m_error = QStringLiteral("the record does not fit the file's layout");
        return Vmx::BadArgument;
    }
    QMutexLocker lock(&m_server->mutex());
    dropBuffer();
    if (m_hasHistory && m_server->inBatch && m_changeKind != m_server->toldKind && !tellKind())
        return Vmx::CannotWrite;
    // One statement, the comparison in its WHERE: the server locks the row
    // and, when another writer changed it meanwhile, compares again with
    // what that writer left. Nobody comes between what is compared and what
    // is written, and a save over a slow link is one round trip.
    Bound row;
    bindRecord(recordKey, area, row);
    const int fieldCount = m_layout.fieldCount();
    QByteArray updates;
    for (qsizetype i = 1; i < row.columns.size(); ++i)
        updates += (updates.isEmpty() ? "" : ", ") + row.columns[i] + " = " + row.parameters[i];
    // Another writer's change that already says what this one says is no conflict.
    Bound was;
    bindRecord(recordKey, expected, was);
    QByteArray stored;
    QByteArray asExpected;
    QByteArray asTyped;
    for (int i = 1; i <= fieldCount; ++i) {
        stored += (i > 1 ? ", " : "") + row.columns[i];
        asTyped += (i > 1 ? ", " : "") + row.parameters[i];
        row.values.append(was.values[i]);
        row.binary.append(was.binary[i]);
        row.null.append(was.null[i]);
        const QByteArray type = was.parameters[i].mid(was.parameters[i].indexOf("::"));
        asExpected += QByteArray(i > 1 ? ", $" : "$") + QByteArray::number(row.values.size()) + type;
    }
    const auto kind = kindClause(row, " FROM ");
    // Whose a record is that this role may not see, asked in the same statement.
    QByteArray whose;
    if (m_hasOwners && m_hasTeamFunctions) {
        row.values.append(m_tableName);
        row.binary.append(false);
        row.null.append(false);
        whose = ", CASE WHEN EXISTS (SELECT 1 FROM written) THEN NULL ELSE " + schemaName() + ".quillmark_owner_of($"
                + QByteArray::number(row.values.size()) + ", $1) END";
    }
    const QByteArray sql = kind.first + (kind.first.isEmpty() ? "WITH " : ", ") + "written AS (UPDATE " + m_records
                           + " SET " + updates + kind.second + " WHERE rkey = $1 AND (ROW(" + stored
                           + ") IS NOT DISTINCT FROM ROW(" + asExpected + ") OR ROW(" + stored
                           + ") IS NOT DISTINCT FROM ROW(" + asTyped + ")) RETURNING 1) SELECT EXISTS (SELECT 1 FROM written), "
                           "EXISTS (SELECT 1 FROM " + m_records + " WHERE rkey = $1)" + whose;
    PGresult *written = run(sql, row.values, row.binary, row.null);
    if (!written) {
        m_error = missingRight(m_error, m_server->lastState(), QStringLiteral("change the file"));
        return Vmx::CannotWrite;
    }
    // Rows come in binary form: a boolean is one byte.
    const bool done = *PQgetvalue(written, 0, 0) == 1;
    const bool there = *PQgetvalue(written, 0, 1) == 1;
    const QString owner = PQnfields(written) > 2 && !PQgetisnull(written, 0, 2)
                              ? QString::fromUtf8(PQgetvalue(written, 0, 2), PQgetlength(written, 0, 2))
                              : QString();
    PQclear(written);
    if (done)
        return Vmx::Ok;
    if (there) {
        m_error = QStringLiteral("the record was changed since it was read");
        return Vmx::Changed;
    }
    // A record this role may not see is not gone: it is another's.
    if (!owner.isEmpty()) {
        m_error = QStringLiteral("the record belongs to %1").arg(owner);
        return Vmx::NotYours;
    }
    m_error = QStringLiteral("the record was deleted since it was read");
    return Vmx::NotFound;
}

int ServerStore::remove(const QString &recordKey)
{
    if (const int refused = writable(); refused != Vmx::Ok)
        return refused;
    QMutexLocker lock(&m_server->mutex());
    dropBuffer();
    return recorded([&] {
        Bound row;
        row.values = {recordKey.toUtf8()};
        row.binary = {false};
        row.null = {false};
        const auto kind = kindClause(row, " USING ");
        PGresult *gone = run(kind.first + "DELETE FROM " + m_records + kind.second + " WHERE rkey = $1", row.values,
                             row.binary, row.null);
        if (!gone) {
            m_error = missingRight(m_error, m_server->lastState(), QStringLiteral("change the file"));
            return int(Vmx::CannotWrite);
        }
        const bool removed = qstrcmp(PQcmdTuples(gone), "0") != 0;
        PQclear(gone);
        // The rules hide what a member may not delete: it is there, and another's.
        QString owner;
        if (!removed && m_hasOwners && ownerOf(recordKey, owner) == Vmx::Ok) {
            m_error = QStringLiteral("the record belongs to %1").arg(owner);
            return int(Vmx::NotYours);
        }
        return int(Vmx::Ok);
    });
}

int ServerStore::beginBatch()
{
    QMutexLocker lock(&m_server->mutex());
    if (m_server->inBatch) {
        m_error = QStringLiteral("a batch is already open");
        return Vmx::BadArgument;
    }
    dropBuffer();
    // On a read-only handle a batch is one read transaction: many reads see
    // one state of the tables.
    if (!m_server->command(m_readOnly ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY" : "BEGIN", m_error))
        return m_readOnly ? Vmx::ReadError : Vmx::CannotWrite;
    // A writing batch takes this file's writers' turn at once, as a writing
    // batch on a SQLite file does: what it reads before its first write (the
    // free keys) stays true until it commits.
    if (!m_readOnly) {
        PGresult *turn = takeTurn(nullptr);
        if (!turn) {
            m_error = missingRight(m_error, m_server->lastState(), QStringLiteral("change the file"));
            QString ignored;
            m_server->command("ROLLBACK", ignored);
            return Vmx::CannotWrite;
        }
        PQclear(turn);
    }
    m_server->inBatch = true;
    m_server->batchLost = false;
    ++m_server->batchNumber;
    m_ownBatch = true;
    return Vmx::Ok;
}

int ServerStore::endBatch(bool commit)
{
    QMutexLocker lock(&m_server->mutex());
    if (!m_ownBatch) {
        m_error = QStringLiteral("no batch is open");
        return Vmx::BadArgument;
    }
    dropBuffer();
    // The held rows go with the COMMIT's first step, or with the batch.
    if (!commit || m_server->batchLost)
        m_server->dropHeldWrites();
    const bool lost = m_server->batchLost;
    m_server->batchLost = false;
    m_server->inBatch = false;
    m_server->toldKind.clear();
    m_ownBatch = false;
    if (lost) {
        m_error = QStringLiteral("the connection to %1 was lost during the batch; none of it was kept")
                      .arg(m_server->serverName());
        return commit ? Vmx::CannotWrite : Vmx::Ok;
    }
    if (commit) {
        // A batch in which a statement failed is rolled back by the server:
        // its COMMIT answers ROLLBACK, which is no success.
        PGresult *done = run("COMMIT");
        if (done) {
            const bool committed = qstrcmp(PQcmdStatus(done), "COMMIT") == 0;
            PQclear(done);
            if (committed)
                return Vmx::Ok;
            m_error = QStringLiteral("the batch was not kept: one of its writes failed");
        } else {
            // Rows held back failed before the COMMIT was sent: the
            // transaction is still open, and ends here.
            QString ignored;
            m_server->command("ROLLBACK", ignored);
        }
        return Vmx::CannotWrite;
    }
    QString ignored;
    m_server->command("ROLLBACK", ignored);
    return Vmx::Ok;
}

int ServerStore::pruneMarkers(qint64 keep)
{
    if (const int refused = writable(); refused != Vmx::Ok)
        return refused;
    if (keep < 0)
        return Vmx::BadArgument;
    QMutexLocker lock(&m_server->mutex());
    dropBuffer();
    // Most opens find nothing to prune: that is seen without a write.
    PGresult *count = run("SELECT count(*) > $2 FROM " + m_deleted + " WHERE file = $1",
                          {m_tableName, QByteArray::number(keep)});
    if (!count)
        return Vmx::ReadError;
    const bool more = *PQgetvalue(count, 0, 0) == 1;
    PQclear(count);
    return more ? dropMarkers(keep) : Vmx::Ok;
}

int ServerStore::dropMarkers(qint64 keep)
{
    QMutexLocker lock(&m_server->mutex());
    if (m_hasTeamFunctions) {
        PGresult *pruned = run("SELECT " + schemaName() + ".quillmark_prune($1, $2)",
                               {m_tableName, QByteArray::number(keep)});
        PQclear(pruned);
        return pruned ? Vmx::Ok : Vmx::CannotWrite;
    }
    const QByteArray keepText = QByteArray::number(keep);
    const QByteArray sql = "UPDATE " + m_files + " SET pruned = greatest(pruned, coalesce((SELECT change FROM "
                           + m_deleted + " WHERE file = $1 ORDER BY change DESC LIMIT 1 OFFSET " + keepText
                           + "), 0)) WHERE name = $1";
    const bool own = !m_server->inBatch;
    if (own && !m_server->command("BEGIN", m_error))
        return Vmx::CannotWrite;
    PGresult *marked = run(sql, {m_tableName});
    PGresult *dropped = marked ? run("DELETE FROM " + m_deleted + " WHERE file = $1 AND change <= (SELECT pruned FROM "
                                         + m_files + " WHERE name = $1)",
                                     {m_tableName})
                               : nullptr;
    const bool done = marked && dropped && (!own || m_server->command("COMMIT", m_error));
    PQclear(marked);
    PQclear(dropped);
    if (!done && own) {
        QString ignored;
        m_server->command("ROLLBACK", ignored);
    }
    return done ? Vmx::Ok : Vmx::CannotWrite;
}
