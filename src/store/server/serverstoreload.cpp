// A load's new records on a database server: held back and sent many
// rows to a statement, each column as one array, while the next are read;
// numbered and owned in the statement itself where the role may.
#include "serverstore.h"

#include "serverconnection.h"

#include <QtEndian>

#include <libpq-fe.h>

int ServerStore::beginLoadOfNewKeys()
{
    QMutexLocker lock(&m_server->mutex());
    const bool joining = m_server->inBatch && !m_ownBatch;
    const int begun = beginBatch();
    if (!m_readOnly && (begun == Vmx::Ok || joining)) {
        m_holdingBatch = m_server->batchNumber;
        m_loadNumbers = loadMayNumber();
    }
    return begun;
}

bool ServerStore::loadMayNumber()
{
    // A load's long texts (an import's record of what it added) are
    // compressed the fast way where the server can, and its statements,
    // many alike, are not compiled (JIT takes longer than what it saves on
    // a few thousand rows); both only in its own transaction. The bookkeeping
    // of a schema made before the team's functions keeps no owners in its
    // markers: there the triggers number.
    const QByteArray sequence = schemaName() + ".quillmark_change";
    PGresult *may =
        run("SELECT $5 AND EXISTS(SELECT 1 FROM pg_trigger WHERE tgrelid = to_regclass($1) AND "
            "tgname = '" +
                QByteArray(NumberAddedTrigger) +
                "') AND (NOT $4 OR EXISTS(SELECT 1 FROM pg_trigger "
                "WHERE tgrelid = to_regclass($1) AND tgname = '" +
                QByteArray(OwnerAddedTrigger) +
                "')) AND has_sequence_privilege(session_user, $2, 'UPDATE') AND "
                "has_sequence_privilege($2, 'USAGE') AND has_table_privilege($3, 'DELETE'), "
                "(SELECT count(set_config(name, 'lz4', true)) FROM pg_settings "
                "WHERE name = 'default_toast_compression' AND 'lz4' = ANY(enumvals)), "
                "set_config('jit', 'off', true)",
            {m_records, sequence, m_deleted, m_hasOwners ? "true" : "false",
             m_hasTeamFunctions ? "true" : "false"});
    const bool yes = may && *PQgetvalue(may, 0, 0) == 1;
    PQclear(may);
    return yes;
}

namespace
{

// The type of an array's elements, by the name the statements cast to, as
// the server's binary form names it (the built-in types' fixed numbers).
quint32 elementType(const QByteArray &typed)
{
    return typed.endsWith("::bigint") ? 20 : typed.endsWith("::bytea") ? 17 : 25;
}

void appendInt32(QByteArray &to, qint32 value)
{
    const qint32 big = qToBigEndian(value);
    to.append(reinterpret_cast<const char *>(&big), sizeof big);
}

// A value as an element of an array in binary form: its length, then its
// bytes (a bigint as eight bytes, most significant first); -1 for a null.
void appendElement(QByteArray &array, quint32 type, const QByteArray &value, bool isNull)
{
    if (isNull) {
        appendInt32(array, -1);
    } else if (type == 20) {
        appendInt32(array, 8);
        const qint64 big = qToBigEndian(value.toLongLong());
        array.append(reinterpret_cast<const char *>(&big), sizeof big);
    } else {
        appendInt32(array, qint32(value.size()));
        array.append(value);
    }
}

// A text as a literal of the server's.
QByteArray literalOf(const QByteArray &text)
{
    QByteArray quoted = text;
    quoted.replace('\'', "''");
    return '\'' + quoted + '\'';
}

} // namespace

int ServerStore::holdRow(const Bound &row, bool insertOnly)
{
    if (!m_server->holdsWrites(this))
        m_held = {}; // what was held was sent, or dropped with its batch
    // One statement may not write a key twice, nor mix inserts with puts.
    if (m_held.rows > 0 &&
        (m_held.insertOnly != insertOnly || m_held.first.columns != row.columns ||
         m_held.keys.contains(row.values[0])) &&
        !sendHeld())
        return Vmx::CannotWrite;
    if (m_held.rows == 0) {
        m_held.first = row;
        m_held.insertOnly = insertOnly;
        m_held.columns = QList<QByteArray>(row.columns.size());
        m_held.nulls = QList<bool>(row.columns.size(), false);
        m_server->holdWrites(this, [this] { return sendHeld(); });
    }
    for (qsizetype c = 0; c < row.values.size(); ++c) {
        appendElement(m_held.columns[c], elementType(m_held.first.parameters[c]), row.values[c],
                      row.null[c]);
        m_held.nulls[c] = m_held.nulls[c] || row.null[c];
    }
    m_held.keys.insert(row.values[0]);
    ++m_held.rows;
    // Fewer, longer statements: each one's own work on the server (its
    // triggers, the history's insert) is done fewer times.
    constexpr int RowsASend = 5000;
    if (m_held.rows >= RowsASend)
        return sendHeld() ? Vmx::Ok : Vmx::CannotWrite;
    return Vmx::Ok;
}

bool ServerStore::sendHeld()
{
    m_server->dropHeldWrites(this);
    if (m_held.rows == 0)
        return true;
    HeldRows held = std::exchange(m_held, {});
    const Bound &first = held.first;
    QByteArray arrays;
    for (qsizetype c = 0; c < first.columns.size(); ++c) {
        const QByteArray &typed = first.parameters[c];
        arrays += (c == 0 ? "$" : ", $") + QByteArray::number(c + 1) +
                  typed.mid(typed.indexOf("::")) + "[]";
        // One dimension, whether it holds nulls, the elements' type, their count, the first index.
        QByteArray array;
        array.reserve(20 + held.columns[c].size());
        appendInt32(array, 1);
        appendInt32(array, held.nulls[c] ? 1 : 0);
        appendInt32(array, qint32(elementType(typed)));
        appendInt32(array, held.rows);
        appendInt32(array, 1);
        array += held.columns[c];
        held.columns[c] = std::move(array);
    }
    QList<bool> binary(held.columns.size(), true);
    QByteArray updates;
    for (const QByteArray &column : first.columns)
        if (column != "rkey")
            updates += (updates.isEmpty() ? "" : ", ") + column + " = EXCLUDED." + column;
    // Inserts conflict with nothing: a load reads past the keys it finds
    // taken before it writes. Should one be taken all the same, the
    // statement fails, and the batch with it, rather than lose a row.
    // unnest gives the rows in the order they were held.
    QByteArray sql =
        "INSERT INTO " + m_records + "(" + first.columns.join(", ") + ") SELECT * FROM unnest(" +
        arrays + ")" +
        (held.insertOnly ? QByteArray() : " ON CONFLICT (rkey) DO UPDATE SET " + updates);
    if (held.insertOnly && m_loadNumbers) {
        // What the triggers do row by row for others, done here for all
        // the rows at once: each gets the feed's next number in the order
        // held, an owner (the writer unless one is named), and the delete
        // markers its key left for nobody in particular and for its owner go.
        const qsizetype named = first.columns.indexOf("owner");
        QByteArray owner;
        QByteArray columns = first.columns.join(", ") + ", change";
        QByteArray values =
            "u.*, nextval(" + literalOf(schemaName() + ".quillmark_change") + "::regclass)";
        if (!m_hasOwners) {
            owner = "''";
        } else if (named >= 0) {
            owner = "k.owner";
        } else {
            owner = "session_user::text";
            columns += ", owner";
            values += ", session_user::text";
        }
        held.columns.append(m_tableName);
        binary.append(false);
        const QByteArray keys = named >= 0
                                    ? "unnest($1::text[], $" + QByteArray::number(named + 1) +
                                          "::text[]) AS k(rkey, owner)"
                                    : QByteArray("unnest($1::text[]) AS k(rkey)");
        sql = "WITH cleared AS (DELETE FROM " + m_deleted + " d USING " + keys +
              " WHERE d.file = $" + QByteArray::number(held.columns.size()) +
              " AND d.rkey = k.rkey AND d.owner IN ('', " + owner + ")) INSERT INTO " + m_records +
              "(" + columns + ") SELECT " + values + " FROM unnest(" + arrays + ") AS u";
    }
    // Its answer is read with the next statement: the server inserts these
    // rows while the next are read and prepared.
    if (!m_server->sendLater(
            sql, held.columns, binary, [](const QString &message, const QByteArray &state) {
                return missingRight(message, state, QStringLiteral("change the file"));
            })) {
        m_error = missingRight(m_server->lastError(), m_server->lastState(),
                               QStringLiteral("change the file"));
        return false;
    }
    return true;
}
