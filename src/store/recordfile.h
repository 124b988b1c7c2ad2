#pragma once

#include "vmx.h"

// An open record file for the program's own callers: owns its handle, closes
// it when destroyed, and keeps the reason of its last failure.
class RecordFile
{
public:
    RecordFile() = default;
    ~RecordFile() { close(); }
    RecordFile(const RecordFile &) = delete;
    RecordFile &operator=(const RecordFile &) = delete;

    // A non-empty `expectedLayout` refuses a file of another layout.
    int open(const QString &path, qint16 mode, const QString &expectedLayout = QString());
    static int create(const QString &path, const QString &layoutTemplate);
    void close();

    bool isOpen() const { return m_handle != 0; }
    qint32 handle() const { return m_handle; }
    const Layout *layout() const { return VmxLayout(m_handle); }
    // "the file cannot be written (disk I/O error)"
    QString errorText() const { return m_errorText; }

    int bof(qint16 index);
    int get(qint16 index, qint16 operation, const QString &key, QString &indexKeyValue,
            QString &recordKey, RecordArea &area);
    int put(const QString &recordKey, const RecordArea &area);
    int insert(const QString &recordKey, const RecordArea &area); // never replaces
    // Replaces only the record as it was read (Changed, or NotFound when gone).
    int replace(const QString &recordKey, const RecordArea &area, const RecordArea &expected);
    int remove(const QString &recordKey);
    int scanRaw(const std::function<void(const Vmx::RawRecord &)> &visit, qint64 *version,
                qint64 *lastChange = nullptr);
    int changesSince(qint64 after, const std::function<void(const Vmx::RawRecord &)> &changed,
                     const std::function<void(QByteArrayView key)> &deleted, qint64 &last);
    int pruneMarkers(qint64 keep);
    int dataVersion(qint64 &version);
    int changeSocket() const { return VmxChangeSocket(m_handle); }
    int beginBatch();
    // A batch of many new records (see RecordStore::beginLoad).
    // `newKeysOnly`: see RecordStore::beginLoadOfNewKeys.
    int beginLoad(bool newKeysOnly = false);
    int endBatch(bool commit);

    // The history of writes (see RecordStore).
    int keepHistory() { return check(VmxKeepHistory(m_handle)); }
    bool hasHistory() const { return VmxHasHistory(m_handle); }
    bool isReadOnly() const { return VmxIsReadOnly(m_handle); }
    void setChangeKind(const QString &kind) { VmxSetChangeKind(m_handle, kind); }
    int history(const QString &recordKey, const HistoryVisitor &visit)
    {
        return check(VmxHistory(m_handle, recordKey, visit));
    }
    int deletedRecords(const HistoryVisitor &visit) { return check(VmxDeletedRecords(m_handle, visit)); }
    int lastChanges(const LastChangeVisitor &visit) { return check(VmxLastChanges(m_handle, visit)); }
    int pruneHistory(const QDateTime &before, qint64 &dropped)
    {
        return check(VmxPruneHistory(m_handle, before, dropped));
    }

    // Owners and who has what open (see RecordStore).
    int keepOwners() { return check(VmxKeepOwners(m_handle)); }
    bool hasOwners() const { return VmxHasOwners(m_handle); }
    int teamAccess(TeamAccess &access) { return check(VmxTeamAccess(m_handle, access)); }
    int handOver(const QString &recordKey, const QString &owner) { return check(VmxHandOver(m_handle, recordKey, owner)); }
    int teamMembers(QStringList &members) { return check(VmxTeamMembers(m_handle, members)); }
    int ownerOf(const QString &recordKey, QString &owner) { return check(VmxOwnerOf(m_handle, recordKey, owner)); }
    int setOpenRecord(const QString &recordKey) { return check(VmxSetOpenRecord(m_handle, recordKey)); }
    int othersWithOpen(const QString &recordKey, QList<Presence> &others)
    {
        return check(VmxOthersWithOpen(m_handle, recordKey, others));
    }
    qint64 presenceVersion() const { return VmxPresenceVersion(m_handle); }
    void setNewOwner(const QString &owner) { VmxSetNewOwner(m_handle, owner); }
    int setSharing(bool owned, const QString &team) { return check(VmxSetSharing(m_handle, owned, team)); }

private:
    int check(int result);

    qint32 m_handle = 0;
    QString m_errorText;
};
