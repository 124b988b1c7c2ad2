#pragma once

#include "history.h"
#include "layout.h"
#include "team.h"
#include "vmx.h"

#include <QByteArrayView>
#include <QString>

#include <functional>

// One open record file behind a Vmx handle, wherever its records live: a
// SQLite file in the data directory (StoreFile) or tables on a database
// server (ServerStore). Results are Vmx::Result codes; the reason of the last
// failure is in lastError().
class RecordStore
{
public:
    virtual ~RecordStore() = default;

    virtual const Layout &layout() const = 0;
    virtual bool isReadOnly() const = 0;
    virtual const QString &lastError() const = 0;

    virtual int bof(int index) = 0;
    virtual int get(int index, int operation, const QString &key, QString &indexKeyValue,
                    QString &recordKey, RecordArea &area) = 0;
    // Adds or replaces; with `insertOnly` an existing key gives KeyExists.
    virtual int put(const QString &recordKey, const RecordArea &area, bool insertOnly = false) = 0;
    // Replaces only while the stored record equals `expected` (Changed, or
    // NotFound when it is gone); the check and the write are one transaction.
    virtual int replace(const QString &recordKey, const RecordArea &area, const RecordArea &expected) = 0;
    virtual int remove(const QString &recordKey) = 0;
    virtual int scanRaw(const std::function<void(const Vmx::RawRecord &)> &visit, qint64 *version,
                        qint64 *lastChange = nullptr) = 0;
    // Changes whenever another writer has written the file since.
    virtual int dataVersion(qint64 &version) = 0;
    // The change feed: the records written and keys deleted after change
    // `after`. NotPossible when the file keeps no feed, TooOld when markers
    // a reader of `after` needs were pruned.
    virtual int changesSince(qint64 after, const std::function<void(const Vmx::RawRecord &)> &changed,
                             const std::function<void(QByteArrayView key)> &deleted, qint64 &last) = 0;
    // Drops all but the newest `keep` delete markers.
    virtual int pruneMarkers(qint64 keep) = 0;
    virtual int beginBatch() = 0;
    // A batch that loads many records (an import): the store may number
    // them for its change feed itself rather than record by record. Readers
    // see the same as after a plain batch.
    virtual int beginLoad() { return beginBatch(); }
    // A load whose inserts each take a key that no record holds (the writer
    // found them free inside the batch, which keeps them free): the store
    // may send them later, many at once, so a key taken after all fails the
    // whole load, not the insert. A handle whose folder's files share one
    // batch (a server's) does the same when it joins another's.
    virtual int beginLoadOfNewKeys() { return beginLoad(); }
    virtual int endBatch(bool commit) = 0;
    // Readable when another writer may have written; -1 when there is none.
    virtual int changeSocket() { return -1; }

    // The history of writes. keepHistory gives the file one (all or nothing;
    // from then on every writer's writes are recorded, by the store itself).
    virtual int keepHistory() { return Vmx::NotPossible; }
    virtual bool hasHistory() const { return false; }
    // The kind the following writes of this handle are recorded as; empty:
    // from what each write does (new, edit, delete).
    virtual void setChangeKind(const QString &kind) { (void)kind; }
    // One record's changes, newest first.
    virtual int history(const QString &recordKey, const HistoryVisitor &visit)
    {
        (void)recordKey;
        (void)visit;
        return Vmx::NotPossible;
    }
    // When each record still in the file was last changed, from the
    // history, in one read, in record-key order (bytewise).
    virtual int lastChanges(const LastChangeVisitor &visit)
    {
        (void)visit;
        return Vmx::NotPossible;
    }
    // The records deleted and not written again since, newest delete first;
    // each entry is the delete, its fields' `before` the record as it was.
    virtual int deletedRecords(const HistoryVisitor &visit)
    {
        (void)visit;
        return Vmx::NotPossible;
    }
    // Drops every change made before `before`, all or nothing; `dropped`
    // gets how many changes went.
    virtual int pruneHistory(const QDateTime &before, qint64 &dropped)
    {
        (void)before;
        dropped = 0;
        return Vmx::NotPossible;
    }

    // Owners, on a team's server folder (see TeamAccess). keepOwners gives
    // the file its owners and the rules that hold every member to them
    // (all or nothing; only the schema's owner may).
    virtual int keepOwners() { return Vmx::NotPossible; }
    virtual bool hasOwners() const { return false; }
    virtual int teamAccess(TeamAccess &access)
    {
        access = TeamAccess();
        return Vmx::Ok;
    }
    // Gives a record to another member of the team (a manager's right).
    virtual int handOver(const QString &recordKey, const QString &owner)
    {
        (void)recordKey;
        (void)owner;
        return Vmx::NotPossible;
    }
    // The login roles a record may be handed to.
    virtual int teamMembers(QStringList &members)
    {
        members.clear();
        return Vmx::Ok;
    }
    // Whose a record is, even one this role may not see (NotFound: nobody's,
    // or the role may not write the file).
    virtual int ownerOf(const QString &recordKey, QString &owner)
    {
        (void)recordKey;
        owner.clear();
        return Vmx::NotFound;
    }
    // Tells colleagues which record this program has open in its editor
    // (empty: none); said again every few seconds while it stays open.
    virtual int setOpenRecord(const QString &recordKey)
    {
        (void)recordKey;
        return Vmx::NotPossible;
    }
    // The colleagues who have this record open, oldest first.
    virtual int othersWithOpen(const QString &recordKey, QList<Presence> &others)
    {
        (void)recordKey;
        others.clear();
        return Vmx::NotPossible;
    }
    // Changes whenever a colleague may have opened or closed a record.
    virtual qint64 presenceVersion() { return 0; }
    // The owner the records this handle writes get (a manager's import for
    // the team); empty: whoever writes them.
    virtual void setNewOwner(const QString &owner) { (void)owner; }
    // Makes the folder owned (members see and change only their own
    // records) or shared, and names the team whose roles say who is a
    // member, a manager or a reader (empty: as named before). The schema's
    // owner's right; every reader then reads the records afresh.
    virtual int setSharing(bool owned, const QString &team)
    {
        (void)owned;
        (void)team;
        return Vmx::NotPossible;
    }
};
