#pragma once

#include "mirrorfile.h"
#include "mirrorworker.h"
#include "presencelink.h"

#include <store/recordstore.h>
#include <store/server/serverconfig.h>

#include <memory>

class ServerStore;

// A server folder's record file as a window sees it: read from the local
// mirror (at once, also with the server away), written to the mirror and
// its outbox in one local transaction, and kept together with the server
// by a MirrorWorker on a thread of its own. Only the first open of a
// mirror, and the calls that only the server can answer (the history,
// hand-overs, who has what open, the team's members), reach the server
// from the caller's thread.
class MirrorStore : public RecordStore
{
public:
    ~MirrorStore() override;

    // `mirrorPath` empty: MirrorFile::pathFor.
    static int open(const ServerConfig &config, const QString &table, int mode, const QString &expectedLayout,
                    std::unique_ptr<MirrorStore> &store, QString &error, const QString &mirrorPath = QString());

    // Where the mirror stands with the server; never waits for it.
    MirrorStatus status() const;
    // The changes waiting for the server, or those kept aside for the user (`refused`).
    QList<OutboxChange> changes(bool refused);
    // Drops a change (waiting or refused): the record shows the server's
    // version again once it is read.
    int discard(qint64 id);
    // The user's answer to a refused change: `area` goes to the server as a
    // change of the record as the server holds it now (for a record a
    // colleague deleted: put back).
    int answer(qint64 id, const RecordArea &area);
    // Asks the server again now (a window that was told of a new connection).
    void wake() { m_worker->wake(); }
    QString mirrorPath() const { return m_mirror->path(); }

    const Layout &layout() const override;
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
    int endBatch(bool commit) override;
    int changeSocket() override { return m_worker->notifySocket(); }

    int keepHistory() override;
    bool hasHistory() const override { return m_hasHistory; }
    void setChangeKind(const QString &kind) override { m_changeKind = kind; }
    int history(const QString &recordKey, const HistoryVisitor &visit) override;
    int lastChanges(const LastChangeVisitor &visit) override;
    int deletedRecords(const HistoryVisitor &visit) override;
    int pruneHistory(const QDateTime &before, qint64 &dropped) override;
    int keepOwners() override;
    bool hasOwners() const override { return m_team.owners; }
    int teamAccess(TeamAccess &access) override;
    int handOver(const QString &recordKey, const QString &owner) override;
    int teamMembers(QStringList &members) override;
    int ownerOf(const QString &recordKey, QString &owner) override;
    int setOpenRecord(const QString &recordKey) override;
    int othersWithOpen(const QString &recordKey, QList<Presence> &others) override;
    qint64 presenceVersion() override;
    void setNewOwner(const QString &owner) override { m_newOwner = owner; }
    int setSharing(bool owned, const QString &team) override;

    // Whether this user has a whole local copy of the server folder's file
    // at `recordFilePath` (made by an earlier window), without making one.
    static bool hasCopy(const QString &recordFilePath);

    // How long the window waits for the server's answer (a test's business).
    static void setServerWait(int ms);

private:
    MirrorStore() = default;
    // Runs a local write and notes it in the outbox, in one transaction.
    int write(const std::function<int()> &records, OutboxChange change);
    // Runs `call` on a thread of its own and waits for it while the window
    // paints; `answered` takes what it collected once it is done.
    // Unreachable while the mirror knows the server is away (so that a
    // window never waits for a server it cannot reach), or when it does not
    // answer in time.
    int askServer(const std::function<int(ServerStore &)> &call, const std::function<void()> &answered = {});
    int readRaw(const char *where, qint64 after, const std::function<void(const Vmx::RawRecord &)> &visit);
    // Every record in key order with its owner beside it: the records and
    // the owners (both kept in key order) read side by side, rather than
    // the owner looked up for each record (most of a large mirror's read).
    int scanWithOwners(const std::function<void(const Vmx::RawRecord &)> &visit);

    ServerConfig m_config;
    QString m_table;
    std::unique_ptr<MirrorFile> m_mirror;
    std::shared_ptr<ServerStore> m_server;
    // One per mirror in the process, shared by every handle on it.
    std::shared_ptr<MirrorWorker> m_worker;
    // Who has what open: told and asked on a thread of its own.
    std::unique_ptr<PresenceLink, PresenceLink::Release> m_presence;
    QString m_layoutTemplate;
    bool m_readOnly = false;
    bool m_hasHistory = false;
    bool m_inBatch = false;
    bool m_batchWrote = false; // the open batch added to the outbox
    bool m_asking = false;
    TeamAccess m_team;
    QString m_changeKind;
    QString m_newOwner;
    QString m_error;
};
