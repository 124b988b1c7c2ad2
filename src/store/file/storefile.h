#pragma once

#include <store/layout.h>
#include <store/recordstore.h>
#include <store/vmx.h>

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class ReadSnapshot;
struct sqlite3;
struct sqlite3_stmt;

// One open record file: a SQLite database holding the records of one layout,
// with one index per indexed field, and this handle's own position in them.
class StoreFile : public RecordStore
{
public:
    ~StoreFile() override;
    StoreFile(const StoreFile &) = delete;
    StoreFile &operator=(const StoreFile &) = delete;

    // Results are Vmx::Result codes; the reason of a failure is in `error`.
    // A non-empty `expectedLayout` refuses a file of any other layout.
    static int open(const QString &path, int mode, const QString &expectedLayout,
                    std::unique_ptr<StoreFile> &file, QString &error);
    static int create(const QString &path, const QString &layoutTemplate, QString &error);

    const Layout &layout() const override { return m_layout; }
    bool isReadOnly() const override { return m_readOnly; }
    const QString &lastError() const override { return m_error; }

    int bof(int index) override;
    int get(int index, int operation, const QString &key, QString &indexKeyValue,
            QString &recordKey, RecordArea &area) override;
    // Adds or replaces; with `insertOnly` an existing key gives KeyExists.
    int put(const QString &recordKey, const RecordArea &area, bool insertOnly = false) override;
    // Replaces only while the stored record equals `expected` (Changed, or
    // NotFound when it is gone); the check and the write are one transaction.
    int replace(const QString &recordKey, const RecordArea &area, const RecordArea &expected) override;
    int remove(const QString &recordKey) override;
    int scanRaw(const std::function<void(const Vmx::RawRecord &)> &visit, qint64 *version,
                qint64 *lastChange = nullptr) override;
    int dataVersion(qint64 &version) override;
    // The change feed: every write gives its record the next change number,
    // a delete leaves a marker with one. Vmx results: NotPossible when the
    // file has no feed (a file of the last release opened for reading only),
    // TooOld when markers a reader of `after` needs were pruned.
    bool hasFeed() const { return m_hasFeed; }
    int changesSince(qint64 after, const std::function<void(const Vmx::RawRecord &)> &changed,
                     const std::function<void(QByteArrayView key)> &deleted, qint64 &last) override;
    // Drops all but the newest `keep` delete markers.
    int pruneMarkers(qint64 keep) override;
    int beginBatch() override;
    int beginLoad() override;
    int endBatch(bool commit) override;

    int keepHistory() override;
    bool hasHistory() const override { return m_hasHistory; }
    void setChangeKind(const QString &kind) override { m_changeKind = kind; }
    int history(const QString &recordKey, const HistoryVisitor &visit) override;
    int deletedRecords(const HistoryVisitor &visit) override;
    int lastChanges(const LastChangeVisitor &visit) override;
    int pruneHistory(const QDateTime &before, qint64 &dropped) override;

    // The file's own connection, for a store that keeps tables of its own
    // beside the records and writes them in the same transactions (a mirror).
    sqlite3 *connection() const { return m_db; }

private:
    enum class Position { BeforeFirst, On, Gap };
    enum class Query { Find, FromStart, After, FromGap, Before, Put, Insert, Delete, DataVersion, FeedState, Changed, Deleted,
                       PutNumbered, InsertNumbered, Unmark, TellHistory, UntellHistory, HistoryEntry,
                       HistoryField };

    StoreFile(sqlite3 *db, Layout layout, bool readOnly);
    static int openReader(const QString &path, bool quickLook, sqlite3 *&db,
                          std::unique_ptr<ReadSnapshot> &snapshot, QString &error);
    // Gives a file of the last release its change feed, all or nothing.
    static int addFeed(sqlite3 *db, const Layout &layout, QString &error);
    static QString feedSchema(const Layout &layout);
    static QString historySchema(const Layout &layout);
    // Runs one write so that the history learns who made it and of what
    // kind: inside the batch, or in a transaction of its own.
    int recorded(const std::function<int()> &write);
    // Tells the history who writes and what kind (or, `on` false, no one:
    // a later writer that does not say is not taken for this one).
    bool tellHistory(bool on);
    // The writer's name as the history gives it: the login name and the computer.
    static QString writerName();
    int readHistory(const char *sql, const QByteArray &key, const HistoryVisitor &visit);
    int putRecord(const QString &recordKey, const RecordArea &area, bool insertOnly);
    int replaceRecord(const QString &recordKey, const RecordArea &area, const RecordArea &expected);
    int removeRecord(const QString &recordKey);
    int readFeedState(qint64 &last, qint64 &pruned);
    static void noteUnreadableLog(const QString &path, const std::optional<QString> &keptAs);
    // A reader of a private copy takes a new one when the file has changed,
    // between reads only. Vmx results.
    int refreshReader();
    // Opens the reader afresh, on the file as it is now. Vmx results.
    int reopenReader();
    // Lets go of what a read in place holds, unless a batch goes on.
    void releaseReader();
    int readDataVersion(qint64 &version);
    sqlite3_stmt *statement(Query query, int index, bool keyOnly);
    void stopStream();
    int step(sqlite3_stmt *stmt, int index, bool keyOnly, QString &indexKeyValue,
             QString &recordKey, RecordArea *area, const QByteArray *expectedKey = nullptr);
    int next(int index, bool keyOnly, QString &indexKeyValue, QString &recordKey,
             RecordArea *area, const QByteArray *expectedKey = nullptr);
    void bindPosition(sqlite3_stmt *stmt, int index);
    bool sameValues(const RecordArea &a, const RecordArea &b) const;

    sqlite3 *m_db = nullptr;
    Layout m_layout;
    bool m_readOnly = false;
    bool m_inBatch = false;
    bool m_hasFeed = false;
    bool m_hasHistory = false;
    bool m_historyTold = false; // the batch has told the history who writes
    QString m_toldKind;         // and which kind of change
    QString m_changeKind;
    QString m_error;
    // A load numbers its records itself: the trigger that numbers each new
    // record by updating it again is set aside until the load commits.
    bool m_loading = false;
    bool m_loadCache = false; // the load's larger page cache is to be given back
    QByteArray m_numberingTrigger; // its text while it is set aside
    QByteArray m_historyTrigger;   // the put's history trigger, set aside with it
    QByteArray m_setAsideIndexes;  // the indexes to make again when the load ends
    qint64 m_loadLast = 0;         // the last change number given out
    int setNumberingAside();
    int restoreNumbering();
    // What the put's history trigger records, written by the load itself.
    int recordLoadedPut(const QByteArray &key, const RecordArea &area, bool inserted);

    // This handle's position: the index it moves in and the entry it stands on
    // (or the gap before an entry).
    int m_index = 0;
    Position m_position = Position::BeforeFirst;
    QByteArray m_positionKey;
    QByteArray m_positionRecordKey;

    // The statement a run of nexts is stepping through; reset as soon as
    // anything else happens so that no read snapshot is held longer.
    sqlite3_stmt *m_stream = nullptr;
    int m_streamIndex = -1;
    bool m_streamKeyOnly = false;

    // A reader's file and, when it reads a private copy, the copy; each new
    // copy counts one generation, which the data version includes.
    QString m_path;
    std::unique_ptr<ReadSnapshot> m_snapshot;
    qint64 m_generation = 0;

    QHash<int, sqlite3_stmt *> m_statements;
    RecordArea m_emptyArea; // each field's empty value, made once
};
