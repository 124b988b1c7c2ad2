// The writes a connection sends without waiting for their answers (a
// load's, in libpq's pipeline), and the writes held back for a batch: read
// and sent before anything else goes to the server.
#include "serverconnection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <utility>

bool ServerConnection::takeAnswer()
{
    if (m_answersDue == 0)
        return true;
    const int due = std::exchange(m_answersDue, 0);
    bool ok = PQpipelineSync(m_conn) == 1;
    QString error = ok ? QString() : failureText(nullptr);
    QByteArray state;
    // Each write's result and a null, then the sync point. A write after a
    // failed one is aborted without a reason of its own.
    auto fail = [&](PGresult *result) {
        if (!error.isEmpty() || PQresultStatus(result) == PGRES_PIPELINE_ABORTED) {
            PQclear(result);
            return;
        }
        PQclear(checked(result));
        error = m_error;
        state = m_state;
    };
    for (int answered = 0; ok && answered < due && isConnected();) {
        PGresult *result = PQgetResult(m_conn);
        if (!result) {
            ++answered;
            continue;
        }
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            PQclear(result);
        else
            fail(result);
    }
    for (int nulls = 0; ok && isConnected() && nulls < 2;) {
        PGresult *result = PQgetResult(m_conn);
        if (!result) {
            ++nulls;
            continue;
        }
        nulls = 0;
        const bool synced = PQresultStatus(result) == PGRES_PIPELINE_SYNC;
        if (synced)
            PQclear(result);
        else
            fail(result);
        if (synced)
            break;
    }
    if (ok && isConnected())
        PQexitPipelineMode(m_conn);
    if (!isConnected() && error.isEmpty()) {
        PQclear(checked(nullptr));
        error = m_error;
        state = m_state;
    }
    ok = ok && error.isEmpty() && isConnected();
    if (!ok) {
        // A failed statement may have been a prepare: this session prepares anew under other names.
        m_prepared.clear();
        ++m_preparedRound;
        m_error = m_explain ? m_explain(error, state) : error;
        m_state = state;
        if (!isConnected()) {
            // Answers it can no longer read in order: the connection is made anew.
            PQfinish(m_conn);
            m_conn = nullptr;
            m_wasConnected = false;
            m_lostInLastCall = true;
            if (inBatch)
                batchLost = true;
            m_lastAttempt = 0;
        }
    }
    m_explain = nullptr;
    return ok;
}

void ServerConnection::dropHeldWrites()
{
    m_held.clear();
    // The batch is rolled back: what the writes in flight answer no longer matters.
    const QString error = m_error;
    const QByteArray state = m_state;
    takeAnswer();
    m_error = error;
    m_state = state;
}

void ServerConnection::holdWrites(const void *holder, std::function<bool()> send)
{
    if (!holdsWrites(holder))
        m_held.append({holder, std::move(send)});
}

void ServerConnection::dropHeldWrites(const void *holder)
{
    m_held.removeIf([holder](const auto &held) { return held.first == holder; });
}

bool ServerConnection::holdsWrites(const void *holder) const
{
    return std::any_of(m_held.cbegin(), m_held.cend(), [holder](const auto &held) { return held.first == holder; });
}

bool ServerConnection::sendHeldWrites()
{
    m_sendingHeld = true;
    const auto held = std::exchange(m_held, {});
    bool sent = true;
    for (const auto &writes : held)
        sent = sent && writes.second();
    m_sendingHeld = false;
    // The failed send's reason stands for the statement that waited on it.
    return sent;
}
