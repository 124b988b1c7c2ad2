// The history of a table's writes on a database server: its table, the
// trigger that fills it (so that every writer is recorded, psql too), the
// kind a write is recorded as, and reading and pruning it.
#include "serverstore.h"

#include <store/fieldvalues.h>
#include "serverconnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <libpq-fe.h>

#include <algorithm>

namespace
{

// What every history-keeping table of a schema shares; `S` stands for the
// schema. One row per change: the changed fields in one jsonb object,
// {"3": ["Lead", "Won"], "9": [20000, 30000]}, field number to [before,
// after] with null for no value, takes less room than a row per field and
// is read whole with its change. `at` is the server's clock, `who` the login
// role that wrote (session_user stays the login role inside functions that
// run as their owner). Numbers are the change feed's.
const char HistoryTables[] = R"SQL(
CREATE TABLE IF NOT EXISTS @S@.quillmark_history(
    change bigint NOT NULL, at timestamptz NOT NULL DEFAULT now(),
    file text COLLATE "C" NOT NULL, rkey text COLLATE "C" NOT NULL,
    who text NOT NULL DEFAULT session_user, kind text NOT NULL, fields jsonb NOT NULL);
CREATE INDEX IF NOT EXISTS quillmark_history_rkey ON @S@.quillmark_history(file, rkey, change);
CREATE INDEX IF NOT EXISTS quillmark_history_deletes ON @S@.quillmark_history(file, change)
    WHERE kind = 'delete';
)SQL";

// One table's trigger functions; @F@ the one for updates and deletes, @FA@
// the one for inserts, @T@ the table, and the field lists as historySchema
// makes them. A write names its kind with the transaction-local setting
// quillmark.change_kind; one that names none is what it did. An update that
// changed no field records nothing. Inserts are recorded a statement at a
// time, from the rows it inserted: a load of many rows in one statement
// calls no function per row. They run as the table's owner: members may
// not write the history themselves.
const char HistoryFunction[] = R"SQL(
CREATE OR REPLACE FUNCTION @F@() RETURNS trigger LANGUAGE plpgsql
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $quillmark$
DECLARE
    named text := nullif(current_setting('quillmark.change_kind', true), '');
    changed jsonb;
BEGIN
    IF TG_OP = 'UPDATE' THEN
        changed := @EDITED@;
        IF changed <> '{}' THEN
            INSERT INTO @S@.quillmark_history(change, file, rkey, kind, fields@OWNER@)
                VALUES(NEW.change, TG_TABLE_NAME, NEW.rkey, coalesce(named, 'edit'), changed@NEW_OWNER@);
        END IF;
    ELSE
        INSERT INTO @S@.quillmark_history(change, file, rkey, kind, fields@OWNER@)
            VALUES(currval('@S@.quillmark_change'), TG_TABLE_NAME, OLD.rkey, coalesce(named, 'delete'), @GONE@@OLD_OWNER@);
    END IF;
    RETURN NULL;
END $quillmark$;
CREATE OR REPLACE FUNCTION @FA@() RETURNS trigger LANGUAGE plpgsql
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $quillmark$
BEGIN
    INSERT INTO @S@.quillmark_history(change, file, rkey, kind, fields@OWNER@)
        SELECT a.change, TG_TABLE_NAME, a.rkey,
               coalesce(nullif(current_setting('quillmark.change_kind', true), ''), 'new'), @ADDED@@ADDED_OWNER@
        FROM quillmark_added AS a;
    RETURN NULL;
END $quillmark$;
DROP TRIGGER IF EXISTS @TRIGGER@ ON @T@;
CREATE TRIGGER @TRIGGER@ AFTER UPDATE OR DELETE ON @T@
    FOR EACH ROW EXECUTE FUNCTION @F@();
DROP TRIGGER IF EXISTS @ADDED_TRIGGER@ ON @T@;
CREATE TRIGGER @ADDED_TRIGGER@ AFTER INSERT ON @T@ REFERENCING NEW TABLE AS quillmark_added
    FOR EACH STATEMENT EXECUTE FUNCTION @FA@();
)SQL";

// A jsonb object of the entries that are not null, as one expression (a
// call takes at most 100 arguments: 40 fields a call).
QByteArray objectOf(const QList<QByteArray> &entries)
{
    QByteArray object;
    for (qsizetype i = 0; i < entries.size(); i += 40) {
        if (!object.isEmpty())
            object += " || ";
        object += "jsonb_build_object(" + entries.mid(i, 40).join(", ") + ")";
    }
    return object.isEmpty() ? QByteArray("'{}'::jsonb") : "jsonb_strip_nulls(" + object + ")";
}

// The same object as objectOf gives, made as the text of a jsonb object
// from the entries that are not null: a new record's entries, written many
// at a time, are made faster so than by building and stripping an object.
QByteArray objectTextOf(const QList<QByteArray> &entries)
{
    // A call takes at most 100 arguments: 90 entries a call, the calls joined as entries again.
    QList<QByteArray> joined;
    for (qsizetype i = 0; i < entries.size(); i += 90)
        joined << "concat_ws(',', " + entries.mid(i, 90).join(", ") + ")";
    if (joined.isEmpty())
        return "'{}'::jsonb";
    if (joined.size() > 1) {
        for (QByteArray &part : joined)
            part = "nullif(" + part + ", '')";
        return "('{' || concat_ws(',', " + joined.join(", ") + ") || '}')::jsonb";
    }
    return "('{' || " + joined.first() + " || '}')::jsonb";
}

qint64 bigEndian64(const PGresult *result, int row, int column)
{
    return qFromBigEndian<qint64>(PQgetvalue(result, row, column));
}

QString text(const PGresult *result, int row, int column)
{
    return QString::fromUtf8(PQgetvalue(result, row, column), PQgetlength(result, row, column));
}

} // namespace

QByteArray ServerStore::historySchema(bool owners) const
{
    QList<QByteArray> edited;
    QList<QByteArray> added;
    QList<QByteArray> gone;
    for (int i = 1; i <= m_layout.fieldCount(); ++i) {
        const FieldSpec &spec = m_layout.fields()[i - 1];
        const QByteArray f = "f" + QByteArray::number(i);
        const QByteArray name = "'" + QByteArray::number(i) + "'";
        // Arrays as the hex of their stored bytes, whatever bytea_output says.
        auto value = [&](const char *row) {
            const QByteArray column = QByteArray(row) + "." + f;
            return spec.arrayCount > 0 ? "encode(" + column + ", 'hex')" : column;
        };
        const QByteArray holds = spec.arrayCount > 0            ? QByteArray(" IS NOT NULL")
                                 : spec.type == FieldSpec::Text ? QByteArray(" <> ''")
                                                                : QByteArray(" <> 0");
        edited << name + ", CASE WHEN OLD." + f + " IS DISTINCT FROM NEW." + f +
                      " THEN jsonb_build_array(" + value("OLD") + ", " + value("NEW") + ") END";
        // A number as its digits, a text (or an array's hex) as a JSON string.
        const QByteArray json = spec.arrayCount == 0 && spec.type != FieldSpec::Text
                                    ? "a." + f
                                    : "to_json(" + value("a") + ")";
        added << "CASE WHEN a." + f + holds + " THEN '\"" + QByteArray::number(i) + "\":[null,' || " + json
                     + " || ']' END";
        gone << name + ", CASE WHEN OLD." + f + holds + " THEN jsonb_build_array(" + value("OLD") +
                    ", NULL) END";
    }
    // A hand-over is a change of its own, the owner's old and new name under "owner".
    if (owners)
        edited << "'owner', CASE WHEN OLD.owner IS DISTINCT FROM NEW.owner THEN jsonb_build_array(OLD.owner, "
                  "NEW.owner) END";
    const QString schema = m_server->quote(m_schema);
    QByteArray sql = QByteArray(HistoryTables) + HistoryFunction;
    sql.replace("@OWNER@", owners ? QByteArray(", owner") : QByteArray());
    sql.replace("@NEW_OWNER@", owners ? QByteArray(", NEW.owner") : QByteArray());
    sql.replace("@OLD_OWNER@", owners ? QByteArray(", OLD.owner") : QByteArray());
    sql.replace("@ADDED_OWNER@", owners ? QByteArray(", a.owner") : QByteArray());
    sql.replace("@EDITED@", objectOf(edited));
    sql.replace("@ADDED@", objectTextOf(added));
    sql.replace("@GONE@", objectOf(gone));
    sql.replace("@FA@", (schema + u'.' + m_server->quote(QStringLiteral("quillmark_history_added_") + m_table)).toUtf8());
    sql.replace(
        "@F@",
        (schema + u'.' + m_server->quote(QStringLiteral("quillmark_history_") + m_table)).toUtf8());
    sql.replace("@ADDED_TRIGGER@", AddedHistoryTrigger);
    sql.replace("@TRIGGER@", HistoryTrigger);
    sql.replace("@T@", m_records);
    sql.replace("@S@", schema.toUtf8());
    return sql;
}

int ServerStore::keepHistory()
{
    if (m_hasHistory)
        return Vmx::Ok;
    if (const int refused = writable(); refused != Vmx::Ok)
        return refused;
    QMutexLocker lock(&m_server->mutex());
    if (m_server->inBatch) {
        m_error = QStringLiteral("a batch is open on this server");
        return Vmx::CannotWrite;
    }
    dropBuffer();
    QString ignored;
    auto fail = [&] {
        if (m_server->lastState() == "42501")
            m_error =
                QStringLiteral(
                    "the table %1 keeps no history yet, and the role %2 may not give it one (%3); "
                    "its owner gives it one with \"quillmark-server create\"")
                    .arg(m_table, QString::fromUtf8(PQuser(m_server->handle())), m_error);
        m_server->command("ROLLBACK", ignored);
        return Vmx::CannotWrite;
    };
    // All of it or nothing; two programs giving it at once take turns, as
    // in create.
    if (!m_server->command("BEGIN", m_error))
        return Vmx::CannotWrite;
    PGresult *turn = run("SELECT pg_advisory_xact_lock(hashtext($1))", {m_schema.toUtf8()});
    if (!turn)
        return fail();
    PQclear(turn);
    PGresult *present =
        run("SELECT 1 FROM pg_trigger WHERE tgrelid = to_regclass($1) AND tgname = '" +
                QByteArray(HistoryTrigger) + "'",
            {m_records});
    if (!present)
        return fail();
    const bool there = PQntuples(present) > 0;
    PQclear(present);
    if (!there && !m_server->command(historySchema(m_hasOwners), m_error))
        return fail();
    // A history table made now may have got writes from a default privilege.
    if (!there && m_hasTeamFunctions && !m_server->command(lockDown(m_server->quote(m_schema)), m_error))
        return fail();
    if (!m_server->command("COMMIT", m_error))
        return fail();
    m_hasHistory = true;
    return Vmx::Ok;
}

bool ServerStore::tellKind()
{
    PGresult *told =
        run("SELECT set_config('quillmark.change_kind', $1, true)", {m_changeKind.toUtf8()});
    if (!told)
        return false;
    PQclear(told);
    m_server->toldKind = m_changeKind;
    return true;
}

int ServerStore::recorded(const std::function<int()> &write)
{
    // Outside a batch a write tells its kind in its own statement (kindClause).
    if (m_hasHistory && m_server->inBatch && m_changeKind != m_server->toldKind && !tellKind())
        return Vmx::CannotWrite;
    return write();
}

// Rows of (change, rkey, at, who, kind, fields), newest first.
int ServerStore::readHistory(const QByteArray &sql, const QList<QByteArray> &values,
                             const HistoryVisitor &visit)
{
    if (!m_hasHistory) {
        m_error = QStringLiteral("the table %1 keeps no history").arg(m_table);
        return Vmx::NotPossible;
    }
    QMutexLocker lock(&m_server->mutex());
    dropBuffer();
    PGresult *rows = run(sql, values);
    if (!rows)
        return Vmx::ReadError;
    // timestamptz comes as microseconds since 2000-01-01 UTC.
    constexpr qint64 Epoch2000Ms = 946684800000;
    HistoryEntry entry;
    for (int row = 0; row < PQntuples(rows); ++row) {
        entry.change = bigEndian64(rows, row, 0);
        entry.recordKey = text(rows, row, 1);
        entry.at =
            QDateTime::fromMSecsSinceEpoch(Epoch2000Ms + bigEndian64(rows, row, 2) / 1000, Qt::UTC);
        entry.who = text(rows, row, 3);
        entry.kind = text(rows, row, 4);
        entry.fields.clear();
        // jsonb in binary form: a version byte, then the text.
        const QByteArray json =
            QByteArray::fromRawData(PQgetvalue(rows, row, 5) + 1, PQgetlength(rows, row, 5) - 1);
        const QJsonObject changed = QJsonDocument::fromJson(json).object();
        entry.ownerBefore.clear();
        entry.ownerAfter.clear();
        for (auto it = changed.begin(); it != changed.end(); ++it) {
            if (it.key() == QLatin1String("owner")) {
                const QJsonArray pair = it.value().toArray();
                entry.ownerBefore = pair.at(0).toString();
                entry.ownerAfter = pair.at(1).toString();
                continue;
            }
            const int field = it.key().toInt();
            if (field < 1 || field > m_layout.fieldCount())
                continue;
            const FieldSpec &spec = m_layout.fields()[field - 1];
            // As the file store gives them: texts, numbers as qint64, arrays as their stored bytes.
            auto value = [&spec](const QJsonValue &v) {
                if (v.isNull() || v.isUndefined())
                    return QVariant();
                if (spec.arrayCount > 0)
                    return QVariant(QByteArray::fromHex(v.toString().toLatin1()));
                if (spec.type == FieldSpec::Text)
                    return QVariant(v.toString());
                return QVariant(qint64(v.toInteger()));
            };
            const QJsonArray pair = it.value().toArray();
            entry.fields.append({field, value(pair.at(0)), value(pair.at(1))});
        }
        std::sort(entry.fields.begin(), entry.fields.end(),
                  [](const HistoryField &a, const HistoryField &b) { return a.field < b.field; });
        visit(entry);
    }
    PQclear(rows);
    return Vmx::Ok;
}

int ServerStore::history(const QString &recordKey, const HistoryVisitor &visit)
{
    return readHistory("SELECT change, rkey, at, who, kind, fields FROM " + m_history +
                           " WHERE file = $1 AND rkey = $2 ORDER BY change DESC",
                       {m_tableName, recordKey.toUtf8()}, visit);
}

int ServerStore::lastChanges(const LastChangeVisitor &visit)
{
    if (!m_hasHistory) {
        m_error = QStringLiteral("the table %1 keeps no history").arg(m_table);
        return Vmx::NotPossible;
    }
    QMutexLocker lock(&m_server->mutex());
    dropBuffer();
    // Every record this role sees with its newest entry, through the index
    // on (file, rkey, change); in milliseconds since 1970, as a file keeps them.
    PGresult *rows = run("SELECT r.rkey, (SELECT (extract(epoch FROM h.at) * 1000)::bigint FROM " + m_history
                             + " h WHERE h.file = $1 AND h.rkey = r.rkey ORDER BY h.change DESC LIMIT 1) FROM "
                             + m_records + " r ORDER BY r.rkey",
                         {m_tableName});
    if (!rows)
        return Vmx::ReadError;
    for (int row = 0; row < PQntuples(rows); ++row) {
        if (PQgetisnull(rows, row, 1))
            continue; // written before the table kept a history
        visit(QByteArrayView(PQgetvalue(rows, row, 0), PQgetlength(rows, row, 0)), bigEndian64(rows, row, 1));
    }
    PQclear(rows);
    return Vmx::Ok;
}

int ServerStore::deletedRecords(const HistoryVisitor &visit)
{
    // A delete whose key was written again since is no longer a deleted record.
    return readHistory("SELECT change, rkey, at, who, kind, fields FROM " + m_history +
                           " h WHERE file = $1 AND kind = 'delete' AND NOT EXISTS(SELECT 1 FROM " +
                           m_records + " r WHERE r.rkey = h.rkey) AND NOT EXISTS(SELECT 1 FROM " +
                           m_history +
                           " n WHERE n.file = h.file AND n.rkey = h.rkey AND n.change > h.change)"
                           " ORDER BY change DESC",
                       {m_tableName}, visit);
}

int ServerStore::pruneHistory(const QDateTime &before, qint64 &dropped)
{
    dropped = 0;
    if (const int refused = writable(); refused != Vmx::Ok)
        return refused;
    if (!m_hasHistory) {
        m_error = QStringLiteral("the table %1 keeps no history").arg(m_table);
        return Vmx::CannotWrite;
    }
    QMutexLocker lock(&m_server->mutex());
    if (m_server->inBatch) {
        m_error = QStringLiteral("a batch is open");
        return Vmx::BadArgument;
    }
    dropBuffer();
    // One statement: all or nothing. Changes are numbered in the order they
    // were made: everything up to the newest change before the date goes.
    PGresult *pruned = run("DELETE FROM " + m_history +
                               " WHERE file = $1 AND change <= (SELECT max(change) FROM " +
                               m_history + " WHERE file = $1 AND at < $2)",
                           {m_tableName, before.toUTC().toString(Qt::ISODateWithMs).toUtf8()});
    if (!pruned) {
        if (m_server->lastState() == "42501")
            m_error = QStringLiteral("only the owner of the schema %1 may drop history (%2)").arg(m_schema, m_error);
        return Vmx::CannotWrite;
    }
    dropped = QByteArray(PQcmdTuples(pruned)).toLongLong();
    PQclear(pruned);
    return Vmx::Ok;
}
