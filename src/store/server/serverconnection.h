#pragma once

#include <QHash>
#include <QRecursiveMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

#include <memory>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

// One connection to a database server, shared by every handle of the
// process on the same connection string (so a batch begun on one handle
// takes in the writes made through the others: a copy of two tables is all
// or nothing). It listens for the store's notifications, and connects again
// by itself after the server was lost, at most every few seconds.
class ServerConnection
{
public:
    ~ServerConnection();
    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    // The shared connection for `connection`, connected when the server is
    // there; false with the reason (naming the server, never a password).
    static std::shared_ptr<ServerConnection> forConnection(const QString &connection, QString &error);

    // Every call on the connection holds this.
    QRecursiveMutex &mutex() { return m_mutex; }
    // Connects when not connected. False, with the reason, when the server
    // cannot be reached (tried again only after a pause).
    bool ensure(QString &error);
    PGconn *handle() const { return m_conn; }
    bool isConnected() const;

    // Runs a statement; values as text except where `binary` marks one.
    // Rows come back in binary form. Null on a failure, with the reason; a
    // lost connection is noted and the next call connects again.
    PGresult *exec(const QByteArray &sql, const QList<QByteArray> &values = {},
                   const QList<bool> &binary = {}, const QList<bool> &null = {});
    bool command(const QByteArray &sql, QString &error);
    // Several statements sent before any answer is read: one round trip
    // over a slow link. Each is answered on its own (a failed one leaves
    // the others' results): a result, or null with its SQLSTATE in `states`.
    struct Request {
        QByteArray sql;
        QList<QByteArray> values;
    };
    QList<PGresult *> execEach(const QList<Request> &requests, QList<QByteArray> *states = nullptr);
    // How many round trips were made to the server.
    qint64 requests() const { return m_requests; }
    // The reason of the last failure, and its SQLSTATE code ("42501").
    const QString &lastError() const { return m_error; }
    const QByteArray &lastState() const { return m_state; }
    // True when the last failure was the connection's, not the statement's.
    bool lastFailureLostConnection() const { return m_lostInLastCall; }

    // Counts the notifications a table's writes gave, and the connections made:
    // together they change whenever anyone may have written the table.
    qint64 notifications(const QString &schema, const QString &table);
    qint64 generation() const { return m_generation; }

    // A transaction open on this connection (a batch on any of its handles).
    bool inBatch = false;
    // The connection was lost while a batch was open: its writes are gone.
    bool batchLost = false;
    // The kind of change told to the open transaction (set_config's
    // transaction-local "quillmark.change_kind"); empty when none was.
    QString toldKind;
    // Counts the batches begun, to tell one from the next.
    qint64 batchNumber = 0;

    // Writes a handle holds back. Every other statement on the connection
    // sends them first, so that nothing reads, tells or commits past them;
    // a send that fails fails that statement too.
    void holdWrites(const void *holder, std::function<bool()> send);
    void dropHeldWrites(const void *holder);
    // All of them, unsent: the batch is rolled back.
    void dropHeldWrites();
    bool holdsWrites(const void *holder) const;
    // Sends a held write without waiting for its answer, so that the server
    // runs it while the program prepares the next: the answer is read
    // before anything else is sent, and a failure fails that statement
    // (its reason told through `explain`, given the server's message and
    // SQLSTATE). False when it could not be sent. The statement is prepared
    // once a connection, so that the many alike are planned once.
    bool sendLater(const QByteArray &sql, const QList<QByteArray> &values, const QList<bool> &binary,
                   std::function<QString(const QString &, const QByteArray &)> explain);

    // "the server on /run/postgresql (database crm)"; for a host list that
    // could not be used, all of its hosts.
    QString serverName() const;
    // The sslmode a connection over the network is given when its string,
    // the environment and any service file name none: "require" where a host
    // is reached by TCP; empty where nothing is added.
    static QString defaultSslMode(const QString &connection);
    // The hosts (or addresses) the string names, in order.
    static QStringList hostList(const QString &connection);
    QString quote(const QString &identifier) const;

private:
    explicit ServerConnection(const QString &connection);
    bool connect(QString &error);
    void collectNotifications();
    bool ready();
    // Connected, and no batch lost: a statement may be sent.
    bool usable();
    bool sendHeldWrites();
    // Reads the answer to the write sent last without waiting, if any.
    bool takeAnswer();
    bool listen();
    void dropForListen();
    PGresult *checked(PGresult *result);
    QString failureText(const PGresult *result) const;

    QRecursiveMutex m_mutex;
    QList<std::pair<const void *, std::function<bool()>>> m_held;
    bool m_sendingHeld = false;
    int m_answersDue = 0; // writes sent whose answers are not read yet
    QSet<QByteArray> m_prepared; // the statements prepared on this connection, by name
    int m_preparedRound = 0;
    std::function<QString(const QString &, const QByteArray &)> m_explain;
    QString m_connection;
    PGconn *m_conn = nullptr;
    qint64 m_generation = 0;
    qint64 m_requests = 0;
    qint64 m_lastAttempt = 0;
    QString m_lastConnectError;
    QString m_error;
    QByteArray m_state;
    bool m_lostInLastCall = false;
    bool m_wasConnected = false;
    // LISTEN goes with the connection's first statement, not in a round trip of its own.
    bool m_listenPending = false;
    QHash<QString, qint64> m_notified;
};
