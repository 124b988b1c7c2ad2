#pragma once

#include "keptopportunities.h"
#include "opportunityrecord.h"
#include "recordfile.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

// The file of all sales opportunities, "Quorrins" in the data directory, one
// record per opportunity under its text record key.
class OpportunityFile
{
public:
    static QString fileName() { return QStringLiteral("Quorrins"); }
    static QString layoutTemplate() { return QStringLiteral("x100$$$$$X11$$@@$"); }
    static constexpr qint16 CustomerIndex = 1;

    struct OpenResult {
        int result = Vmx::BadHandle; // Vmx::Ok when the file is open
        bool created = false;
        bool readOnly = false;
        QString readOnlyReason; // why it could not be opened for writing
        QString errorText;
    };

    // Opens the file for writing, falls back to reading only, and creates it
    // when there is no such file. Never creates over a file that exists.
    OpenResult open(const QString &path);
    // Opens an existing file for reading only; creates and writes nothing,
    // not even beside it. `fromMirror`: a server folder is read from this
    // user's local mirror of it (where mirrors are used) rather than the server.
    int openForReading(const QString &path, bool fromMirror = false);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    // Opened for reading only: nothing can be saved to it.
    bool isReadOnly() const { return m_file.isReadOnly(); }
    QString errorText() const { return m_file.errorText(); }
    // Changes whenever another program has written the file since; on a
    // server, fails while the server cannot be reached.
    int dataVersion(qint64 &version) { return m_file.dataVersion(version); }
    // Readable when a server tells of another writer's change; -1 for a file.
    int changeSocket() const { return m_file.changeSocket(); }
    // A server folder read from its local mirror (a window's): where it stands
    // with the server, and its waiting changes. Null for any other file.
    std::shared_ptr<MirrorStore> mirror() const { return VmxMirror(m_file.handle()); }

    // Exact read by record key into `buffer`; a key not found leaves it as it was.
    bool read(const QString &recordKey, OpportunityRecord &buffer);
    bool contains(const QString &recordKey);

    // Every record of one customer in index order, or of all in record-key order.
    // The visitor gets the record key and the record buffer. Results: Vmx codes,
    // Ok when the scan ran to the end.
    using Visitor = std::function<void(const QString &recordKey, const OpportunityRecord &)>;
    int scanCustomer(const QString &customerKey, const Visitor &visit);
    int scanAll(const Visitor &visit);

    // Stores the record under its key, replacing one with the same key (an
    // edit). Each put is its own transaction and durable when it returns.
    int put(const QString &recordKey, const OpportunityRecord &record);
    // An edit: replaces the record only while the file still holds `asRead`
    // under its key. Vmx::Changed when another program changed it since,
    // Vmx::NotFound when it was deleted; nothing is written then.
    // `kind` names the change in the history (a merge, a restore); empty: an edit.
    int update(const QString &recordKey, const OpportunityRecord &record,
               const OpportunityRecord &asRead, const QString &kind = QString());
    // Adds a new record under a new key from the clock, moved on to the next
    // free second: the key is chosen by the insert itself, so a second process
    // adding at the same moment never replaces it. `recordKey` gets the key.
    int add(const OpportunityRecord &record, QString &recordKey,
            const QDateTime &now = QDateTime::currentDateTime(), const QString &kind = QString());
    int remove(const QString &recordKey);
    // Puts a record back under its own key, never over another
    // (Vmx::KeyExists when the key was taken meanwhile).
    int putBack(const QString &recordKey, const OpportunityRecord &record,
                const QString &kind = ChangeKind::Undelete());

    // The history every writer's writes leave (see RecordStore). Entries
    // come newest first. Vmx::NotPossible when the file keeps none (one of
    // the last release opened for reading only).
    bool hasHistory() const { return m_file.hasHistory(); }
    int history(const QString &recordKey, QList<HistoryEntry> &entries);
    int deletedRecords(QList<HistoryEntry> &entries);
    // When each record was last changed, from the history (NotPossible
    // where the file keeps none, or its store cannot tell).
    int lastChanges(const LastChangeVisitor &visit) { return m_file.lastChanges(visit); }
    int pruneHistory(const QDateTime &before, qint64 &dropped) { return m_file.pruneHistory(before, dropped); }

    // A team's server folder: every record has an owner, and the team's
    // rules say who sees and changes what (see TeamAccess). As of opening;
    // teamAccess() asks the server again.
    bool hasOwners() const { return m_file.hasOwners(); }
    const TeamAccess &team() const { return m_team; }
    int teamAccess(TeamAccess &access)
    {
        const int read = m_file.teamAccess(access);
        if (read == Vmx::Ok)
            m_team = access;
        return read;
    }
    // The owner of a kept record (empty where there are no owners).
    QString owner(const QString &recordKey) const;
    // Whose a record is, asked of the server: also one this role may not see.
    int ownerOf(const QString &recordKey, QString &owner) { return m_file.ownerOf(recordKey, owner); }
    // Gives a record to another member (a manager's right); recorded in the history.
    int handOver(const QString &recordKey, const QString &owner) { return m_file.handOver(recordKey, owner); }
    int teamMembers(QStringList &members) { return m_file.teamMembers(members); }
    // Who else has a record open in an editor (see RecordStore).
    int setOpenRecord(const QString &recordKey) { return m_file.setOpenRecord(recordKey); }
    int othersWithOpen(const QString &recordKey, QList<Presence> &others)
    {
        return m_file.othersWithOpen(recordKey, others);
    }
    qint64 presenceVersion() const { return m_file.presenceVersion(); }

    // Many puts in one transaction, for tools that load data.
    int beginBatch() { return m_file.beginBatch(); }
    // A batch of many new records, numbered for the change feed at once.
    int beginLoad()
    {
        m_keysAheadRead = false;
        return m_file.beginLoad(true);
    }
    // What the writes of a batch are recorded as (an import); empty: by what each does.
    void setChangeKind(const QString &kind) { m_file.setChangeKind(kind); }
    int endBatch(bool commit);

    // Every record as the file holds it now, decoded once and kept: when
    // another program (or handle) has written the file since the last read,
    // only what it changed is read (the whole file where the file keeps no
    // change feed or the reader fell behind it); this handle's own writes
    // are applied as they are made.
    // `result` gets Vmx::ReadError when the file could not be read whole.
    const KeptOpportunities &keptRecords(int *result = nullptr);
    // The same records, for readers that may outlive this file or its
    // handle (a grid's cells): they stay valid, as last read, after a close.
    std::shared_ptr<const KeptOpportunities> sharedKeptRecords() const { return m_kept; }

private:
    int scan(qint16 index, qint16 nextOperation, const QString &key, const Visitor &visit);
    void learnOwners();
    // The first second at or after `time` whose key is not taken, as far as one read can tell.
    QDateTime pastTakenSeconds(QDateTime time);
    // The latest key time at or after `time` that the file holds, if any.
    std::optional<QDateTime> latestKeyFrom(const QDateTime &time);

    RecordFile m_file;
    QString m_path;
    TeamAccess m_team;
    RecordArea m_area;
    std::shared_ptr<KeptOpportunities> m_kept = std::make_shared<KeptOpportunities>();
    bool m_keptValid = false;
    qint64 m_keptVersion = 0;
    qint64 m_keptChange = 0; // the change number the kept records are as of
    QDateTime m_lastKeyTime; // the wall clock's time, held as UTC
    // A load's adds start past every key ahead of the clock (an earlier
    // import's): its inserts may be sent later, so must find their keys free.
    bool m_keysAheadRead = true;
};
