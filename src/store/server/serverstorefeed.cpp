// The change feed of a table on a database server: its state, what changed
// since a reader's number, the notifications that wake readers, and which
// server answers.
#include "serverresult.h"
#include "serverstore.h"

#include <QHash>
#include <QScopeGuard>
#include <QtEndian>

#include <libpq-fe.h>

namespace {

// The newest change number the table's feed has given (a record's or a
// marker's), and the number below which its markers were pruned.
QByteArray feedState(const QByteArray &records, const QByteArray &deleted, const QByteArray &files)
{
    return "SELECT greatest(coalesce((SELECT max(change) FROM " + records + "), 0), coalesce((SELECT max(change) FROM "
           + deleted + " WHERE file = $1), 0), pruned) AS last, pruned FROM " + files + " WHERE name = $1";
}

ServerConnection::Request identityOf(const QString &schema, const QByteArray &records)
{
    // Another cluster, another database or a restored dump gives other
    // numbers here; the role is part of it because each sees other records.
    return {"SELECT concat_ws(':', (SELECT system_identifier FROM pg_control_system()),"
            " (SELECT oid FROM pg_database WHERE datname = current_database()),"
            " (SELECT oid FROM pg_namespace WHERE nspname = $1), $2::regclass::oid, session_user)",
            {schema.toUtf8(), records}};
}

} // namespace

QByteArray ServerStore::feedStateQuery() const
{
    return feedState(m_records, m_deleted, m_files);
}

int ServerStore::readFeedState(qint64 &last, qint64 &pruned)
{
    PGresult *state = run(feedStateQuery(), {m_tableName});
    if (!state)
        return Vmx::ReadError;
    const bool found = PQntuples(state) == 1;
    if (found) {
        last = qFromBigEndian<qint64>(PQgetvalue(state, 0, 0));
        pruned = qFromBigEndian<qint64>(PQgetvalue(state, 0, 1));
    } else {
        m_error = QStringLiteral("the table %1 is no longer in the store").arg(m_table);
    }
    PQclear(state);
    return found ? Vmx::Ok : Vmx::ReadError;
}

int ServerStore::dataVersion(qint64 &version)
{
    QMutexLocker lock(&m_server->mutex());
    dropBuffer();
    if (!m_server->ensure(m_error))
        return Vmx::Unreachable;
    qint64 notified = m_server->notifications(m_schema, m_table);
    // Reading the notifications is what finds a lost connection. Those sent
    // while it was lost are made up for by the new connection's number:
    // every reader then asks what changed.
    if (!m_server->isConnected()) {
        if (!m_server->ensure(m_error))
            return Vmx::Unreachable;
        notified = m_server->notifications(m_schema, m_table);
    }
    version = (m_server->generation() << 32) + notified;
    return Vmx::Ok;
}

int ServerStore::changeSocket()
{
    QMutexLocker lock(&m_server->mutex());
    return m_server->isConnected() ? PQsocket(m_server->handle()) : -1;
}

int ServerStore::identity(QString &identity)
{
    QMutexLocker lock(&m_server->mutex());
    dropBuffer();
    if (!m_server->ensure(m_error))
        return Vmx::Unreachable;
    const ServerConnection::Request asked = identityQuery();
    PGresult *result = run(asked.sql, asked.values);
    if (!result)
        return m_server->lastFailureLostConnection() ? Vmx::Unreachable : Vmx::ReadError;
    identity = QString::fromUtf8(valueOf(result, 0, 0));
    PQclear(result);
    return Vmx::Ok;
}

ServerConnection::Request ServerStore::identityQuery() const
{
    return identityOf(m_schema, m_records);
}

QList<ServerConnection::Request> ServerStore::feedRequests(const ServerConnection &server, const QString &schema,
                                                           const QString &table, qint64 after, bool check,
                                                           bool owners)
{
    const QString quotedSchema = server.quote(schema);
    const QByteArray records = (quotedSchema + u'.' + server.quote(table)).toUtf8();
    const QByteArray deleted = (quotedSchema + QStringLiteral(".quillmark_deleted")).toUtf8();
    const QByteArray files = (quotedSchema + QStringLiteral(".quillmark_files")).toUtf8();
    // The feed's state and the markers after `after` in one statement; the
    // markers first: on a folder with owners a key may have both a record
    // and a marker (a record handed over and back, deleted and restored
    // under another owner); the later of the two tells.
    QList<ServerConnection::Request> asked{
        {"SELECT s.last, s.pruned, d.rkey, d.change FROM (" + feedState(records, deleted, files) + ") s LEFT JOIN "
             + deleted + " d ON d.file = $1 AND d.change > $2 AND d.change <= s.last ORDER BY d.change",
         {table.toUtf8(), QByteArray::number(after)}}};
    if (check) {
        asked.append(identityOf(schema, records));
        if (owners)
            asked.append({teamQuery(quotedSchema.toUtf8(), records), {}});
    }
    return asked;
}

int ServerStore::changesSince(qint64 after, const std::function<void(const Vmx::RawRecord &)> &changed,
                              const std::function<void(QByteArrayView key)> &deleted, qint64 &last)
{
    return checkedChangesSince(after, {}, changed, deleted, last);
}

int ServerStore::checkedChangesSince(qint64 after, const std::function<bool(const FeedCheck &)> &proceed,
                                     const std::function<void(const Vmx::RawRecord &)> &changed,
                                     const std::function<void(QByteArrayView key)> &deleted, qint64 &last)
{
    QMutexLocker lock(&m_server->mutex());
    // The answers asked with the open serve only the catch-up they were asked for.
    QList<PGresult *> answers;
    if (proceed && after == m_feedAheadAfter)
        answers.swap(m_feedAhead);
    dropBuffer();
    // No transaction of its own, so that a catch-up over a slow link is two
    // round trips (or one after the open): everything is read up to the
    // newest change number as of the first statement. A record written
    // again since has a later number and comes with the next catch-up, as
    // does a delete since.
    if (answers.isEmpty())
        answers = m_server->execEach(feedRequests(*m_server, m_schema, m_table, after, bool(proceed), m_hasOwners));
    const auto freeAnswers = qScopeGuard([&] {
        for (PGresult *answer : std::as_const(answers))
            PQclear(answer);
    });
    if (answers.contains(nullptr)) {
        m_error = m_server->lastError();
        return m_server->lastFailureLostConnection() ? Vmx::Unreachable : Vmx::ReadError;
    }
    PGresult *markers = answers[0];
    if (PQntuples(markers) == 0) {
        m_error = QStringLiteral("the table %1 is no longer in the store").arg(m_table);
        return Vmx::ReadError;
    }
    if (proceed) {
        FeedCheck check;
        check.identity = QString::fromUtf8(valueOf(answers[1], 0, 0));
        if (m_hasOwners)
            takeTeam(answers[2]);
        check.team = m_team;
        check.team.owners = m_hasOwners;
        if (!proceed(check))
            return Vmx::Changed;
    }
    last = qFromBigEndian<qint64>(PQgetvalue(markers, 0, 0));
    const qint64 pruned = qFromBigEndian<qint64>(PQgetvalue(markers, 0, 1));
    if (after < pruned || after > last) {
        m_error = QStringLiteral("the changes after %1 are no longer kept").arg(after);
        return Vmx::TooOld;
    }
    QHash<QByteArray, qint64> gone;
    QList<QByteArray> goneOrder;
    for (int row = 0; row < PQntuples(markers); ++row) {
        if (PQgetisnull(markers, row, 2))
            continue;
        const QByteArray key = valueOf(markers, row, 2).toByteArray();
        const qint64 change = qFromBigEndian<qint64>(PQgetvalue(markers, row, 3));
        if (!gone.contains(key))
            goneOrder.append(key);
        gone[key] = std::max(gone.value(key), change);
    }
    int result = Vmx::Ok;
    if (after < last) {
        const int changeColumn = m_layout.fieldCount() + 1 + (m_hasOwners ? 1 : 0);
        auto visit = [&](const Vmx::RawRecord &record) {
            if (gone.isEmpty()) {
                changed(record);
                return;
            }
            const auto marker = gone.find(record.key().toByteArray());
            if (marker == gone.end()) {
                changed(record);
            } else if (marker.value() <= record.number(changeColumn)) {
                gone.erase(marker);
                changed(record);
            }
        };
        // In pieces with a limit, so that the server walks the index on the
        // change numbers even before it has statistics on a freshly loaded table.
        constexpr qint64 Piece = 5000;
        qint64 from = after;
        for (qint64 rows = Piece; result == Vmx::Ok && rows == Piece;) {
            rows = 0;
            result = copyOut("SELECT rkey" + names("") + extraColumns() + ", change FROM " + m_records
                                 + " WHERE change > " + QByteArray::number(from) + " AND change <= "
                                 + QByteArray::number(last) + " ORDER BY change LIMIT "
                                 + QByteArray::number(Piece),
                             visit, &rows, &from);
        }
        if (result == Vmx::Ok) {
            for (const QByteArray &key : std::as_const(goneOrder)) {
                if (gone.contains(key))
                    deleted(key);
            }
        }
    }
    return result;
}
