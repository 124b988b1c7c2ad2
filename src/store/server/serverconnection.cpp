#include "serverconnection.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMutex>
#include <QStringList>

#include <libpq-fe.h>

#include <algorithm>

#include <vector>

namespace {

// How long a lost server is left alone before the next call tries again: a
// window asking every second must not wait for a dead host every time.
constexpr qint64 RetryPauseMs = 3000;

// The channel every store table's writes notify, with "schema/table" as payload.
const char Channel[] = "quillmark";

QString oneLine(QString text)
{
    text.replace(u'\n', u' ');
    text.replace(u'\t', u' ');
    return text.simplified();
}

struct Registry {
    QMutex mutex;
    QHash<QString, std::weak_ptr<ServerConnection>> connections;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

ServerConnection::ServerConnection(const QString &connection) : m_connection(connection) {}

namespace {

// The connection's own options, read as libpq reads the string; empty when it cannot.
QHash<QString, QString> connectionOptions(const QString &connection)
{
    QHash<QString, QString> found;
    PQconninfoOption *options = PQconninfoParse(connection.toUtf8().constData(), nullptr);
    if (!options)
        return found;
    for (PQconninfoOption *option = options; option->keyword; ++option) {
        if (option->val && *option->val)
            found.insert(QString::fromUtf8(option->keyword), QString::fromUtf8(option->val));
    }
    PQconninfoFree(options);
    return found;
}

QString optionOrEnvironment(const QHash<QString, QString> &options, const QString &keyword, const char *variable)
{
    const QString value = options.value(keyword);
    return value.isEmpty() ? qEnvironmentVariable(variable) : value;
}

// libpq takes a host that starts with a slash (or @, Linux's abstract
// namespace) for a Unix socket's folder.
bool isSocketFolder(const QString &host)
{
    return host.startsWith(u'/') || host.startsWith(u'@');
}

// A statement's parameters as libpq takes them: values, their lengths, and
// which are binary; a value marked null is sent as NULL.
struct Parameters {
    std::vector<const char *> pointers;
    std::vector<int> lengths;
    std::vector<int> formats;

    Parameters(const QList<QByteArray> &values, const QList<bool> &binary, const QList<bool> &null = {})
        : pointers(size_t(values.size())), lengths(size_t(values.size())), formats(size_t(values.size()))
    {
        for (qsizetype i = 0; i < values.size(); ++i) {
            const bool isNull = i < null.size() && null[i];
            pointers[size_t(i)] = isNull ? nullptr : values[i].constData();
            lengths[size_t(i)] = int(values[i].size());
            formats[size_t(i)] = i < binary.size() && binary[i] ? 1 : 0;
        }
    }
    int count() const { return int(pointers.size()); }
};

} // namespace

QStringList ServerConnection::hostList(const QString &connection)
{
    const QHash<QString, QString> options = connectionOptions(connection);
    const QString host = optionOrEnvironment(options, QStringLiteral("host"), "PGHOST");
    const QString address = optionOrEnvironment(options, QStringLiteral("hostaddr"), "PGHOSTADDR");
    return (host.isEmpty() ? address : host).split(u',', Qt::SkipEmptyParts);
}

QString ServerConnection::defaultSslMode(const QString &connection)
{
    const QHash<QString, QString> options = connectionOptions(connection);
    // What the string, the environment or a service file says is kept.
    if (!optionOrEnvironment(options, QStringLiteral("sslmode"), "PGSSLMODE").isEmpty()
        || !optionOrEnvironment(options, QStringLiteral("service"), "PGSERVICE").isEmpty())
        return QString();
    // libpq's own default, "prefer", goes on in plain text when the server
    // offers no TLS: over a network that must be asked for by name.
    // Unix sockets never use TLS, so a list mixing both can require it.
    bool network = !optionOrEnvironment(options, QStringLiteral("hostaddr"), "PGHOSTADDR").isEmpty();
    const QString host = optionOrEnvironment(options, QStringLiteral("host"), "PGHOST");
    for (const QString &one : host.split(u',', Qt::SkipEmptyParts)) {
        if (!isSocketFolder(one.trimmed()))
            network = true;
    }
    return network ? QStringLiteral("require") : QString();
}

ServerConnection::~ServerConnection()
{
    if (m_conn)
        PQfinish(m_conn);
}

std::shared_ptr<ServerConnection> ServerConnection::forConnection(const QString &connection, QString &error)
{
    Registry &r = registry();
    std::shared_ptr<ServerConnection> shared;
    {
        QMutexLocker lock(&r.mutex);
        shared = r.connections.value(connection).lock();
        if (!shared) {
            shared.reset(new ServerConnection(connection));
            r.connections.insert(connection, shared);
        }
    }
    // Connected outside the registry's lock: one slow server must not hold
    // up the connections to others (or another's own, by another string).
    QMutexLocker connectionLock(&shared->mutex());
    if (!shared->ensure(error))
        return nullptr;
    return shared;
}

bool ServerConnection::isConnected() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

bool ServerConnection::ensure(QString &error)
{
    if (isConnected())
        return true;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_lastAttempt != 0 && now - m_lastAttempt < RetryPauseMs && !m_lastConnectError.isEmpty()) {
        error = m_lastConnectError;
        return false;
    }
    m_lastAttempt = now;
    if (connect(error)) {
        m_lastConnectError.clear();
        return true;
    }
    m_lastConnectError = error;
    return false;
}

bool ServerConnection::connect(QString &error)
{
    if (m_conn) {
        PQfinish(m_conn);
        m_conn = nullptr;
        if (inBatch)
            batchLost = true;
    }
    toldKind.clear(); // a new session has told nothing
    m_answersDue = 0;
    m_explain = nullptr;
    m_prepared.clear();
    m_wasConnected = false;
    const QByteArray conninfo = m_connection.toUtf8();
    // A password in the folder's file would be readable by anyone who can
    // read the folder: libpq's password file, service file or certificates serve.
    char *parseError = nullptr;
    PQconninfoOption *options = PQconninfoParse(conninfo.constData(), &parseError);
    if (!options) {
        error = QStringLiteral("the connection in the server file cannot be read: %1")
                    .arg(oneLine(QString::fromUtf8(parseError ? parseError : "")));
        PQfreemem(parseError);
        return false;
    }
    bool hasPassword = false;
    for (PQconninfoOption *option = options; option->keyword; ++option) {
        if (qstrcmp(option->keyword, "password") == 0 && option->val && *option->val)
            hasPassword = true;
    }
    PQconninfoFree(options);
    if (hasPassword) {
        error = QStringLiteral("the connection in the server file holds a password; keep it in the password "
                               "file (~/.pgpass) or a service file instead");
        return false;
    }
    // Defaults first: what the folder's file says wins over them.
    const QByteArray sslMode = defaultSslMode(m_connection).toUtf8();
    std::vector<const char *> keywords{"connect_timeout", "fallback_application_name"};
    std::vector<const char *> values{"5", "quillmark"};
    if (!sslMode.isEmpty()) {
        keywords.push_back("sslmode");
        values.push_back(sslMode.constData());
    }
    keywords.push_back("dbname");
    values.push_back(conninfo.constData());
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    m_conn = PQconnectdbParams(keywords.data(), values.data(), 1);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        // libpq's message gives each host's own reason; the name before it
        // is the one host, or all of a list (the last one tried is not the culprit).
        error = QStringLiteral("%1 cannot be reached: %2")
                    .arg(serverName(), oneLine(QString::fromUtf8(PQerrorMessage(m_conn))));
        PQfinish(m_conn);
        m_conn = nullptr;
        return false;
    }
    PQsetNoticeProcessor(m_conn, [](void *, const char *) {}, nullptr);
    m_listenPending = true;
    ++m_generation;
    m_wasConnected = true;
    return true;
}

QString ServerConnection::serverName() const
{
    QString host;
    QString database;
    if (m_conn) {
        database = QString::fromUtf8(PQdb(m_conn));
        // Connected (or lost since), libpq names the host it chose; a list
        // none of whose hosts could be used is named whole, each host's own
        // reason following in libpq's message.
        const QStringList hosts = hostList(m_connection);
        if (m_wasConnected || hosts.size() < 2)
            host = QString::fromUtf8(PQhost(m_conn));
        else
            return QStringLiteral("the servers on %1%2")
                .arg(hosts.join(QStringLiteral(", ")),
                     database.isEmpty() ? QString() : QStringLiteral(" (database %1)").arg(database));
    }
    if (host.isEmpty())
        host = QStringLiteral("the default host");
    QString name = QStringLiteral("the server on %1").arg(host);
    if (!database.isEmpty())
        name += QStringLiteral(" (database %1)").arg(database);
    return name;
}

QString ServerConnection::quote(const QString &identifier) const
{
    // The same quoting the server's own quote_ident gives, without a round trip.
    QString quoted = identifier;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString ServerConnection::failureText(const PGresult *result) const
{
    const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (primary && *primary && isConnected())
        return QString::fromUtf8(primary);
    return QStringLiteral("the connection to %1 was lost: %2")
        .arg(serverName(), oneLine(QString::fromUtf8(m_conn ? PQerrorMessage(m_conn) : "")));
}

bool ServerConnection::ready()
{
    if (!usable())
        return false;
    if (!m_sendingHeld && !m_held.isEmpty() && !sendHeldWrites())
        return false;
    return takeAnswer();
}

bool ServerConnection::usable()
{
    m_lostInLastCall = false;
    m_state.clear();
    if (!ensure(m_error)) {
        m_lostInLastCall = true;
        return false;
    }
    if (batchLost) {
        m_error = QStringLiteral("the connection to %1 was lost during the batch; none of it was kept")
                      .arg(serverName());
        return false;
    }
    return true;
}

bool ServerConnection::sendLater(const QByteArray &sql, const QList<QByteArray> &values, const QList<bool> &binary,
                                 std::function<QString(const QString &, const QByteArray &)> explain)
{
    // Other handles' held writes go first, and may join the writes in flight.
    if (!usable() || (!m_sendingHeld && !m_held.isEmpty() && !sendHeldWrites())
        || (m_listenPending && (!takeAnswer() || !listen())))
        return false;
    // Writes sent one after another wait for no answer in between: their
    // answers are read together, in order, when something else is sent.
    if (m_answersDue == 0 && !PQenterPipelineMode(m_conn)) {
        m_error = failureText(nullptr);
        return false;
    }
    ++m_requests;
    const Parameters parameters(values, binary);
    const QByteArray name = "quillmark_" + QByteArray::number(m_preparedRound) + "_"
                            + QCryptographicHash::hash(sql, QCryptographicHash::Sha1).toHex().left(24);
    bool sent = true;
    if (!m_prepared.contains(name)) {
        sent = PQsendPrepare(m_conn, name.constData(), sql.constData(), parameters.count(), nullptr);
        m_answersDue += sent ? 1 : 0;
        m_prepared.insert(name);
    }
    sent = sent && PQsendQueryPrepared(m_conn, name.constData(), parameters.count(), parameters.pointers.data(),
                                       parameters.lengths.data(), parameters.formats.data(), 1);
    m_answersDue += sent ? 1 : 0;
    if (explain)
        m_explain = std::move(explain);
    if (!sent || PQflush(m_conn) != 0) {
        // What was sent is answered (and fails) with the rest; the batch is lost either way.
        m_error = failureText(nullptr);
        takeAnswer();
        return false;
    }
    return true;
}

PGresult *ServerConnection::checked(PGresult *result)
{
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_COPY_OUT)
        return result;
    m_state = QByteArray(result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr);
    m_error = failureText(result);
    PQclear(result);
    if (!isConnected()) {
        m_lostInLastCall = true;
        if (inBatch)
            batchLost = true;
        m_lastAttempt = 0; // try again at the next call
    }
    return nullptr;
}

PGresult *ServerConnection::exec(const QByteArray &sql, const QList<QByteArray> &values, const QList<bool> &binary,
                                 const QList<bool> &null)
{
    if (!ready())
        return nullptr;
    if (m_listenPending) {
        // A pipeline sends text values only: a first statement with others listens on its own.
        if (binary.isEmpty() && null.isEmpty())
            return execEach({{sql, values}}).value(0);
        if (!listen())
            return nullptr;
    }
    ++m_requests;
    const Parameters parameters(values, binary, null);
    return checked(PQexecParams(m_conn, sql.constData(), parameters.count(), nullptr, parameters.pointers.data(),
                                parameters.lengths.data(), parameters.formats.data(), 1));
}

// A connection that cannot listen (a standby in recovery) is no use to the
// window: it would never hear of a colleague's save.
bool ServerConnection::listen()
{
    if (!m_listenPending)
        return true;
    m_listenPending = false;
    PGresult *listening = PQexec(m_conn, (QByteArray("LISTEN ") + Channel).constData());
    ++m_requests;
    const bool ok = PQresultStatus(listening) == PGRES_COMMAND_OK;
    PQclear(listening);
    if (!ok)
        dropForListen();
    return ok;
}

void ServerConnection::dropForListen()
{
    m_error = QStringLiteral("%1: %2").arg(serverName(), oneLine(QString::fromUtf8(PQerrorMessage(m_conn))));
    m_state.clear();
    PQfinish(m_conn);
    m_conn = nullptr;
    m_wasConnected = false;
    m_lostInLastCall = true;
    m_lastAttempt = 0;
}

QList<PGresult *> ServerConnection::execEach(const QList<Request> &requests, QList<QByteArray> *states)
{
    QList<PGresult *> results(requests.size(), nullptr);
    if (states)
        *states = QList<QByteArray>(requests.size());
    if (requests.isEmpty() || !ready())
        return results;
    const bool withListen = m_listenPending;
    m_listenPending = false;
    ++m_requests;
    if (!PQenterPipelineMode(m_conn)) {
        m_error = failureText(nullptr);
        return results;
    }
    auto send = [&](const Request &request) {
        const Parameters parameters(request.values, {});
        // Each in a pipeline of its own, so that one failing leaves the others run.
        return PQsendQueryParams(m_conn, request.sql.constData(), parameters.count(), nullptr,
                                 parameters.pointers.data(), parameters.lengths.data(), parameters.formats.data(), 1)
               && PQpipelineSync(m_conn);
    };
    bool sent = !withListen || send({QByteArray("LISTEN ") + Channel, {}});
    for (const Request &request : requests)
        sent = sent && send(request);
    // The answers, in the order asked: each statement's result and a null,
    // then its sync point.
    auto take = [&](PGresult *&kept, QByteArray *state) {
        bool failed = false;
        // A null ends a statement's results; two in a row, a connection that says no more.
        for (int nulls = 0; nulls < 2;) {
            PGresult *result = PQgetResult(m_conn);
            if (!result) {
                ++nulls;
                continue;
            }
            nulls = 0;
            const ExecStatusType status = PQresultStatus(result);
            if (status == PGRES_PIPELINE_SYNC) {
                PQclear(result);
                return !failed;
            }
            if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
                PQclear(kept);
                kept = result;
                continue;
            }
            failed = true;
            if (status != PGRES_PIPELINE_ABORTED) {
                m_state = QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE));
                m_error = failureText(result);
                if (state)
                    *state = m_state;
            }
            PQclear(result);
        }
        return false;
    };
    bool listening = true;
    if (sent && withListen) {
        PGresult *answer = nullptr;
        listening = take(answer, nullptr);
        PQclear(answer);
    }
    for (qsizetype i = 0; sent && i < requests.size(); ++i) {
        if (!take(results[i], states ? &(*states)[i] : nullptr)) {
            PQclear(results[i]);
            results[i] = nullptr;
            if (!isConnected())
                break;
        }
    }
    if (!sent || !isConnected()) {
        m_error = failureText(nullptr);
        // Answers it can no longer read in order: the connection is made anew.
        PQfinish(m_conn);
        m_conn = nullptr;
        m_wasConnected = false;
        for (PGresult *&result : results) {
            PQclear(result);
            result = nullptr;
        }
        m_lostInLastCall = true;
        if (inBatch)
            batchLost = true;
        m_lastAttempt = 0;
        return results;
    }
    PQexitPipelineMode(m_conn);
    if (!listening) {
        for (PGresult *&result : results) {
            PQclear(result);
            result = nullptr;
        }
        dropForListen();
    }
    return results;
}

bool ServerConnection::command(const QByteArray &sql, QString &error)
{
    // The simple protocol: a command may be several statements.
    PGresult *result = ready() && listen() ? (++m_requests, checked(PQexec(m_conn, sql.constData()))) : nullptr;
    if (!result) {
        error = m_error;
        return false;
    }
    PQclear(result);
    return true;
}

void ServerConnection::collectNotifications()
{
    if (!isConnected())
        return;
    PQconsumeInput(m_conn);
    while (PGnotify *notify = PQnotifies(m_conn)) {
        m_notified[QString::fromUtf8(notify->extra)] += 1;
        PQfreemem(notify);
    }
}

qint64 ServerConnection::notifications(const QString &schema, const QString &table)
{
    if (isConnected() && !listen())
        return m_notified.value(schema + u'/' + table);
    collectNotifications();
    return m_notified.value(schema + u'/' + table);
}
