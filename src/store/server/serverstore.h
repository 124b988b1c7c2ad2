#pragma once

#include <store/layout.h>
#include <store/recordstore.h>
#include "serverconfig.h"
#include "serverconnection.h"

#include <QByteArray>
#include <QList>
#include <QSet>

#include <memory>

class ServerConnection;
typedef struct pg_result PGresult;

// One record file as tables on a database server: the records in a table of
// the file's name in the folder's schema, with one index per indexed field,
// the file's layout and change feed in "quillmark_files", delete markers in
// "quillmark_deleted". Triggers number every write and notify listeners, so
// any writer (a colleague's program, psql) reaches every reader; on a file
// that keeps a history, one more trigger records each write in
// "quillmark_history" (serverstorehistory.cpp).
class ServerStore : public RecordStore
{
public:
    ~ServerStore() override;

    static int open(const ServerConfig &config, const QString &table, int mode, const QString &expectedLayout,
                    std::unique_ptr<ServerStore> &store, QString &error);
    // A reader that will catch up at once (a mirror's worker) says after
    // which change number, and whether it knows the table to have owners:
    // the catch-up's first questions then go with the open's, and its first
    // checkedChangesSince after that number takes their answers (checked as
    // ever) rather than asking again. Over a slow link, a round trip less.
    struct FeedAhead {
        qint64 after = -1; // none asked
        bool owners = false;
    };
    static int open(const ServerConfig &config, const QString &table, int mode, const QString &expectedLayout,
                    std::unique_ptr<ServerStore> &store, QString &error, const FeedAhead &ahead);
    static int create(const ServerConfig &config, const QString &table, const QString &layoutTemplate,
                      QString &error);

    const Layout &layout() const override { return m_layout; }
    bool isReadOnly() const override { return m_readOnly; }
    const QString &lastError() const override { return m_error; }

    int bof(int index) override;
    int get(int index, int operation, const QString &key, QString &indexKeyValue, QString &recordKey,
            RecordArea &area) override;
    int put(const QString &recordKey, const RecordArea &area, bool insertOnly = false) override;
    int replace(const QString &recordKey, const RecordArea &area, const RecordArea &expected) override;
    int remove(const QString &recordKey) override;
    int scanRaw(const std::function<void(const Vmx::RawRecord &)> &visit, qint64 *version,
                qint64 *lastChange = nullptr) override;
    int dataVersion(qint64 &version) override;
    int changesSince(qint64 after, const std::function<void(const Vmx::RawRecord &)> &changed,
                     const std::function<void(QByteArrayView key)> &deleted, qint64 &last) override;
    int pruneMarkers(qint64 keep) override;
    int beginBatch() override;
    int beginLoadOfNewKeys() override;
    int endBatch(bool commit) override;
    int changeSocket() override;
    // Names the server, the database, the schema, the table and the login
    // role: another of any of them gives another text.
    int identity(QString &identity);
    // A catch-up that first learns which server answers and what this role
    // may see, in the round trip that reads the feed's state: it goes on
    // only when `proceed` takes them (Vmx::Changed when it does not).
    struct FeedCheck {
        QString identity;
        TeamAccess team;
    };
    int checkedChangesSince(qint64 after, const std::function<bool(const FeedCheck &)> &proceed,
                            const std::function<void(const Vmx::RawRecord &)> &changed,
                            const std::function<void(QByteArrayView key)> &deleted, qint64 &last);
    // How many records a whole read of the table would give this role, to
    // tell how long a copy takes: the planner's estimate where the role
    // sees every record (free, and close after any vacuum or analyse), an
    // exact count where the rules let only its own records through (read
    // through the owner's index: as cheap as the few records it names).
    int countVisible(qint64 &count);
    int keepHistory() override;
    bool hasHistory() const override { return m_hasHistory; }
    void setChangeKind(const QString &kind) override { m_changeKind = kind; }
    int history(const QString &recordKey, const HistoryVisitor &visit) override;
    int lastChanges(const LastChangeVisitor &visit) override;
    int deletedRecords(const HistoryVisitor &visit) override;
    int pruneHistory(const QDateTime &before, qint64 &dropped) override;
    int keepOwners() override;
    bool hasOwners() const override { return m_hasOwners; }
    int teamAccess(TeamAccess &access) override;
    int handOver(const QString &recordKey, const QString &owner) override;
    int teamMembers(QStringList &members) override;
    int ownerOf(const QString &recordKey, QString &owner) override;
    int setOpenRecord(const QString &recordKey) override;
    int othersWithOpen(const QString &recordKey, QList<Presence> &others) override;
    qint64 presenceVersion() override;
    void setNewOwner(const QString &owner) override { m_newOwner = owner; }
    int setSharing(bool owned, const QString &team) override;

private:
    enum class Position { BeforeFirst, On, Gap };
    // The trigger that records a table's writes in the history. Its name
    // sorts after quillmark_mark's: a delete's entry takes the number the
    // delete marker drew just before.
    static constexpr char HistoryTrigger[] = "quillmark_record_history";
    static constexpr char AddedHistoryTrigger[] = "quillmark_record_history_added";
    // The triggers that number and own a new row unless it comes numbered
    // from a role that may number it (a table made before them has neither).
    static constexpr char NumberAddedTrigger[] = "quillmark_number_added";
    static constexpr char OwnerAddedTrigger[] = "quillmark_added_owner";
    // The condition under which they run, for the schema's sequence.
    static QByteArray unnumbered(const QByteArray &quotedSchema);

    ServerStore(std::shared_ptr<ServerConnection> server, const ServerConfig &config, const QString &table,
                Layout layout, bool readOnly, bool hasHistory, bool hasOwners, bool hasTeamFunctions);
    QByteArray names(const char *suffix) const;
    QByteArray selectColumns(int index, bool keyOnly) const;
    // Runs a query; on failure keeps the reason and gives null.
    PGresult *run(const QByteArray &sql, const QList<QByteArray> &values = {}, const QList<bool> &binary = {},
                  const QList<bool> &null = {});
    int failure(int code);
    int readRows(PGresult *result, int row, int index, bool keyOnly, QString &indexKeyValue, QString &recordKey,
                 RecordArea *area);
    int next(int index, bool keyOnly, QString &indexKeyValue, QString &recordKey, RecordArea *area,
             const QByteArray *expectedKey = nullptr);
    void dropBuffer();
    int readFeedState(qint64 &last, qint64 &pruned);
    int copyOut(const QByteArray &sql, const std::function<void(const Vmx::RawRecord &)> &visit,
                qint64 *rows = nullptr, qint64 *lastNumber = nullptr);
    bool sameValues(const RecordArea &a, const RecordArea &b) const;
    // A write's failure, said as a missing right where the server refused one.
    static QString missingRight(const QString &message, const QByteArray &state, const QString &what);
    int writable();
    int putRow(const QString &recordKey, const RecordArea &area, bool insertOnly);
    // Runs a write so that the history records it as the kind named with
    // setChangeKind: told to the transaction it runs in, which a write that
    // names a kind outside a batch opens for itself.
    int recorded(const std::function<int()> &write);
    bool tellKind();
    // The history's trigger; with `owners` it records each change's owner and hand-overs.
    QByteArray historySchema(bool owners) const;
    // What a schema's stores share for a team (serverstoreowners.cpp), and
    // taking direct writes on the bookkeeping from all but the schema's owner.
    static QByteArray teamSchema(const QString &quotedSchema);
    static QByteArray lockDown(const QString &quotedSchema);
    QByteArray schemaName() const;
    int readTeam();
    ServerConnection::Request identityQuery() const;
    QByteArray feedStateQuery() const;
    // A catch-up's first round trip: the feed's state with the markers after
    // `after`; when `check`, which server answers and (with `owners`) what
    // this role may see.
    static QList<ServerConnection::Request> feedRequests(const ServerConnection &server, const QString &schema,
                                                         const QString &table, qint64 after, bool check,
                                                         bool owners);
    static QByteArray teamQuery(const QByteArray &schema, const QByteArray &records);
    void takeTeam(const PGresult *team);
    int dropMarkers(qint64 keep);
    // Takes this file's writers' turn for a transaction, telling the kind of
    // change when `kind` is given.
    PGresult *takeTurn(const QString *kind);
    // The columns a scan reads after the fields: the owner, where there is one.
    QByteArray extraColumns() const { return m_hasOwners ? QByteArray(", owner") : QByteArray(); }
    // For a member who sees only their own records, what the rules let
    // through said once more, so that the server reads them through the
    // owner's index rather than every record (the rules still decide).
    QByteArray ownRecordsOnly(const char *joiner) const
    {
        return m_hasOwners && m_team.owned && !m_team.manager && !m_team.readOnly
                   ? QByteArray(joiner) + " owner = session_user"
                   : QByteArray();
    }
    // A record as a write's parameters: each column and its parameter,
    // cast to the column's type.
    struct Bound {
        QList<QByteArray> columns;
        QList<QByteArray> parameters;
        QList<QByteArray> values;
        QList<bool> binary;
        QList<bool> null;
        void add(const QByteArray &column, const QByteArray &type, const QByteArray &value, bool isBinary,
                 bool isNull);
    };
    void bindRecord(const QString &recordKey, const RecordArea &area, Bound &row) const;
    // A load's puts, held back to be sent many rows to a statement: the
    // statements' own work (parsing, the file's turn, the notification)
    // is done once for them all.
    // Each column's values go as one array in the server's binary form: the
    // statement stays short and the same whatever the count, and neither
    // side quotes or parses a value.
    struct HeldRows {
        Bound first; // the columns and types of every row
        QList<QByteArray> columns; // each column's elements so far
        QList<bool> nulls;         // whether a column holds a null
        QSet<QByteArray> keys;
        int rows = 0;
        bool insertOnly = false;
    };
    int holdRow(const Bound &row, bool insertOnly);
    bool sendHeld();
    HeldRows m_held;
    qint64 m_holdingBatch = 0; // the connection's batch whose rows this handle holds back
    // The load numbers and owns its new rows itself (the role may, and the
    // table's triggers leave rows that come numbered as they are).
    bool m_loadNumbers = false;
    bool loadMayNumber();
    // The kind of change told by the write's own statement, so that a write
    // outside a batch stays one round trip: a CTE to put before the
    // statement, and the name to join it by (empty when nothing is to tell).
    std::pair<QByteArray, QByteArray> kindClause(Bound &row, const char *joiner) const;
    int readHistory(const QByteArray &sql, const QList<QByteArray> &values, const HistoryVisitor &visit);
    // A read of many statements sees one state: its own transaction unless a batch is open.
    bool beginRead();
    void endRead(bool own);

    std::shared_ptr<ServerConnection> m_server;
    QString m_schema;
    QString m_table;
    QByteArray m_tableName; // the table's name as a parameter
    QByteArray m_records;   // "schema"."table"
    QByteArray m_files;     // "schema".quillmark_files
    QByteArray m_deleted;   // "schema".quillmark_deleted
    QByteArray m_history;   // "schema".quillmark_history
    Layout m_layout;
    bool m_readOnly = false;
    bool m_ownBatch = false;
    bool m_hasHistory = false;
    bool m_hasOwners = false;
    bool m_hasTeamFunctions = false; // bookkeeping written only through the store's functions
    TeamAccess m_team;
    QString m_newOwner;
    QString m_changeKind;
    QString m_error;
    RecordArea m_emptyArea;

    int m_index = 0;
    Position m_position = Position::BeforeFirst;
    QByteArray m_positionKey;
    QByteArray m_positionRecordKey;

    // The answers to feedRequests asked with the open, for the catch-up
    // after m_feedAheadAfter; dropped as soon as anything else happens.
    QList<PGresult *> m_feedAhead;
    qint64 m_feedAheadAfter = -1;
    // Rows read ahead for a run of nexts; dropped as soon as anything else happens.
    PGresult *m_buffer = nullptr;
    int m_bufferRow = 0;
    int m_bufferIndex = -1;
    bool m_bufferKeyOnly = false;
};
