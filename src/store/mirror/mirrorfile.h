#pragma once

#include <store/layout.h>
#include <store/team.h>

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class StoreFile;
struct ServerConfig;
struct sqlite3;

// One change made while the server was away (or before it answered): kept
// in the mirror until the server has it, in the order it was made.
struct OutboxChange {
    enum Kind { Put = 0, Insert = 1, Replace = 2, Remove = 3 };
    qint64 id = 0;
    Kind kind = Put;
    QString key;
    RecordArea area;     // what was written (nothing for a remove)
    RecordArea expected; // a replace: the record as the writer read it
    QString changeKind;  // what the history calls it; empty: by what it does
    QString owner;       // a manager's write for another member; empty: the writer's
    QDateTime made;      // UTC
    // A change the server could not take as it was: why, and for a conflict
    // the record as the server holds it and the fields both sides changed.
    QString problem;
    bool storedGone = false;
    RecordArea stored;
    QList<int> conflicts;
};

// A server folder's record file as this user last saw it, in a private
// SQLite file of the store's own format: the records (a StoreFile, whose
// change feed the window reads as it would a folder's file), each record's
// owner, the server's change number they reflect, what the server said of
// itself, the changes waiting for the server and those it refused.
class MirrorFile
{
public:
    ~MirrorFile();
    MirrorFile(const MirrorFile &) = delete;
    MirrorFile &operator=(const MirrorFile &) = delete;

    // Where the mirror of `table` lives: a folder of its own (mode 0700)
    // under the user's cache folder, one per server, schema and login.
    static QString pathFor(const ServerConfig &config, const QString &table);
    // Opens the mirror, making it when there is none; a damaged one is set
    // aside and made anew. Vmx results.
    static int open(const QString &path, const QString &layoutTemplate, std::unique_ptr<MirrorFile> &file,
                    QString &error);

    StoreFile &records() { return *m_records; }
    sqlite3 *db() const;
    const QString &lastError() const { return m_error; }
    QString path() const { return m_path; }

    // Facts kept beside the records (the server's change number, its identity, the team).
    QString state(const char *name);
    bool setState(const char *name, const QString &value);
    qint64 serverChange() { return state("server change").toLongLong(); }
    // The first copy is done: the mirror can be shown.
    bool isComplete() { return state("complete") == QLatin1String("1"); }
    TeamAccess team();
    bool setTeam(const TeamAccess &team);

    bool setOwner(const QString &key, const QString &owner);
    QString ownerOf(const QString &key) const;
    bool dropOwner(const QString &key);

    // The outbox, oldest first; `refused` the changes the server would not take.
    QList<OutboxChange> changes(bool refused);
    int waitingCount(bool refused);
    bool hasWaiting(const QString &key);
    bool addChange(const OutboxChange &change);
    bool dropChange(qint64 id);
    bool refuseChange(const OutboxChange &change);
    // Keys whose server version the mirror set aside for a waiting change;
    // read again once nothing waits for them.
    bool markStale(const QString &key);
    QStringList staleKeys();
    bool dropStale(const QString &key);

    // One transaction over the records and the tables beside them.
    bool begin();
    bool commit();
    void rollback();

    static QByteArray encodeArea(const RecordArea &area);
    static RecordArea decodeArea(const QByteArray &bytes);

private:
    MirrorFile() = default;
    bool exec(const char *sql);

    std::unique_ptr<StoreFile> m_records;
    QString m_path;
    QString m_error;
};
