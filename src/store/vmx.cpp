/*
 * Gives the program a flat, handle-based interface to record stores: a local StoreFile, a
 * ServerStore, or a MirrorStore, all used through RecordStore. Opening picks the kind of store,
 * puts it in one process-wide table under a new integer handle, and later calls look the store up
 * by that handle and forward to it. The table also keeps the last error text, a queue of notices
 * and the mirror switch, all behind one mutex. Most forwarding calls pass their result through
 * remember(), which stores the store's error text for lastErrorText().
 */
#include "vmx.h"

#include "server/serverconfig.h"
#include "server/serverstore.h"
#include "file/storefile.h"
#include "mirror/mirrorstore.h"

#include <QFileInfo>

#include <QHash>
#include <QMutex>

#include <memory>

namespace {

// The library's own table of open handles, shared by every caller in the process.
struct HandleTable {
    // Guards every other member of the table.
    QMutex mutex;
    // Held as shared_ptr so a store that a call has looked up stays alive even if VmxClose removes
    // it meanwhile.
    QHash<qint32, std::shared_ptr<RecordStore>> files;
    // The first handle is 1. Each successful open takes the next number, and a closed handle's
    // number is not handed out again.
    qint32 nextHandle = 1;
    // Text of the latest failure other than NotFound, read by lastErrorText().
    QString lastError;
    // Filled without duplicates by addNotice and emptied by takeNotices.
    QStringList notices;
    // Set by VmxUseMirrors and read only when a file is opened.
    bool useMirrors = false;
};

HandleTable &table()
{
    // A function-local static is built on first use, and C++ makes that first construction
    // thread-safe.
    static HandleTable instance;
    return instance;
}

std::shared_ptr<RecordStore> lookup(qint32 handle)
{
    HandleTable &t = table();
    QMutexLocker lock(&t.mutex);
    // For an unknown handle, value() returns an empty pointer, which callers turn into BadHandle.
    return t.files.value(handle);
}

int remember(int result, const QString &error)
{
    // Ok and NotFound leave the saved text alone, so a plain lookup miss does not wipe out the
    // text of an earlier real failure.
    if (result != Vmx::Ok && result != Vmx::NotFound) {
        HandleTable &t = table();
        QMutexLocker lock(&t.mutex);
        t.lastError = error;
    }
    return result;
}

// Arguments are evaluated before this body runs, so in remember(file->put(...), *file) the store's
// lastError() is read after the call it describes.
int remember(int result, const RecordStore &file)
{
    return remember(result, file.lastError());
}

} // namespace

namespace Vmx {

// Codes outside the list come back as "error N".
QString resultText(int result)
{
    switch (result) {
    case Ok:
        return QStringLiteral("done");
    case NotPossible:
        return QStringLiteral("the file cannot be written");
    case NoSuchFile:
        return QStringLiteral("there is no such file");
    case NotFound:
        return QStringLiteral("no such entry");
    case NotAStore:
        return QStringLiteral("the file is not a record file or is damaged");
    case CannotCreate:
        return QStringLiteral("the file cannot be created");
    case CannotWrite:
        return QStringLiteral("the file cannot be written");
    case BadHandle:
        return QStringLiteral("the file is not open");
    case BadArgument:
        return QStringLiteral("invalid request");
    case ReadError:
        return QStringLiteral("the file cannot be read or is damaged");
    case KeyExists:
        return QStringLiteral("a record with this key exists already");
    case Changed:
        return QStringLiteral("the record was changed by another program since it was read");
    case TooOld:
        return QStringLiteral("the changes asked for are no longer kept");
    case Unreachable:
        return QStringLiteral("the server cannot be reached");
    case NoRoomToRead:
        return QStringLiteral("there is no room to read the file");
    case NotYours:
        return QStringLiteral("the record belongs to another member of the team");
    }
    return QStringLiteral("error %1").arg(result);
}

QStringList takeNotices()
{
    HandleTable &t = table();
    QMutexLocker lock(&t.mutex);
    // Hands over the queued notices and leaves the queue empty.
    return std::exchange(t.notices, {});
}

void addNotice(const QString &text)
{
    HandleTable &t = table();
    QMutexLocker lock(&t.mutex);
    // Text that is already queued is not queued again until takeNotices drains the list.
    if (!t.notices.contains(text))
        t.notices.append(text);
}

QString lastErrorText()
{
    HandleTable &t = table();
    QMutexLocker lock(&t.mutex);
    return t.lastError;
}

} // namespace Vmx

// The first qint16 argument is ignored.
int VmxOpen(const QString &fileName, qint16, qint16 openMode, qint32 &handle)
{
    return VmxOpenLayout(fileName, openMode, QString(), handle);
}

// A server-backed name with mirrors on, a non-empty expected layout and a mode other than snapshot
// opens a MirrorStore. Any other server-backed name opens a ServerStore, so a snapshot of a server
// file still goes there. When forRecordFile sets an error without a config, the result is
// ReadError. Otherwise the local file is opened.
int VmxOpenLayout(const QString &fileName, qint16 openMode, const QString &expectedLayout,
                  qint32 &handle)
{
    std::unique_ptr<RecordStore> file;
    QString error;
    int result = Vmx::Ok;
    // A folder that names a server keeps its record files there.
    bool useMirrors = false;
    {
        HandleTable &t = table();
        QMutexLocker lock(&t.mutex);
        // The flag is copied under the lock, which is released before opening, so a slow open
        // never holds the table mutex.
        useMirrors = t.useMirrors;
    }
    if (const std::optional<ServerConfig> server = ServerConfig::forRecordFile(fileName, &error);
        server && useMirrors && !expectedLayout.isEmpty()
        && openMode != Vmx::ModeSnapshot) {
        std::unique_ptr<MirrorStore> opened;
        result = MirrorStore::open(*server, QFileInfo(fileName).fileName(), openMode, expectedLayout, opened, error);
        file = std::move(opened);
    } else if (server) {
        std::unique_ptr<ServerStore> opened;
        result = ServerStore::open(*server, QFileInfo(fileName).fileName(), openMode, expectedLayout, opened, error);
        file = std::move(opened);
    } else if (!error.isEmpty()) {
        result = Vmx::ReadError;
    } else {
        std::unique_ptr<StoreFile> opened;
        result = StoreFile::open(fileName, openMode, expectedLayout, opened, error);
        file = std::move(opened);
    }
    // A failed open leaves handle untouched and adds nothing to the table.
    if (result != Vmx::Ok)
        return remember(result, error);
    HandleTable &t = table();
    QMutexLocker lock(&t.mutex);
    // The handle is taken and the store inserted under one lock, so concurrent opens get distinct
    // numbers.
    handle = t.nextHandle++;
    t.files.insert(handle, std::shared_ptr<RecordStore>(std::move(file)));
    return Vmx::Ok;
}

// The numeric arguments are ignored. A server config error is reported as CannotCreate.
int VmxCreate(const QString &fileName, qint16, qint32, qint16, qint16,
              const QString &layoutTemplate)
{
    QString error;
    if (const std::optional<ServerConfig> server = ServerConfig::forRecordFile(fileName, &error))
        return remember(ServerStore::create(*server, QFileInfo(fileName).fileName(), layoutTemplate, error), error);
    if (!error.isEmpty())
        return remember(Vmx::CannotCreate, error);
    return remember(StoreFile::create(fileName, layoutTemplate, error), error);
}

int VmxBOF(qint32 handle, qint16 index)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->bof(index), *file) : Vmx::BadHandle;
}

int VmxGet(qint32 handle, qint16 index, qint16 operation, const QString &key,
           QString &indexKeyValue, QString &recordKey, RecordArea &area)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    if (!file)
        return Vmx::BadHandle;
    return remember(file->get(index, operation, key, indexKeyValue, recordKey, area), *file);
}

// The last argument is ignored. This is a plain put, not insert-only.
int VmxPut(qint32 handle, const QString &recordKey, const RecordArea &area, qint16)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->put(recordKey, area), *file) : Vmx::BadHandle;
}

int VmxInsert(qint32 handle, const QString &recordKey, const RecordArea &area)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->put(recordKey, area, true), *file) : Vmx::BadHandle;
}

int VmxReplace(qint32 handle, const QString &recordKey, const RecordArea &area,
               const RecordArea &expected)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->replace(recordKey, area, expected), *file) : Vmx::BadHandle;
}

int VmxDelete(qint32 handle, const QString &recordKey)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->remove(recordKey), *file) : Vmx::BadHandle;
}

// Removes only the table entry; the store is destroyed when the last shared_ptr goes, which may be
// after a call still running in another thread. An unknown handle gives BadHandle without touching
// lastError.
int VmxClose(qint32 handle)
{
    HandleTable &t = table();
    QMutexLocker lock(&t.mutex);
    return t.files.remove(handle) ? Vmx::Ok : Vmx::BadHandle;
}

int VmxScanRaw(qint32 handle, const std::function<void(const Vmx::RawRecord &)> &visit, qint64 *version,
               qint64 *lastChange)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->scanRaw(visit, version, lastChange), *file) : Vmx::BadHandle;
}

int VmxChangesSince(qint32 handle, qint64 after, const std::function<void(const Vmx::RawRecord &)> &changed,
                    const std::function<void(QByteArrayView key)> &deleted, qint64 &last)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->changesSince(after, changed, deleted, last), *file) : Vmx::BadHandle;
}

int VmxPruneMarkers(qint32 handle, qint64 keep)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->pruneMarkers(keep), *file) : Vmx::BadHandle;
}

int VmxDataVersion(qint32 handle, qint64 &version)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->dataVersion(version), *file) : Vmx::BadHandle;
}

int VmxBeginBatch(qint32 handle)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->beginBatch(), *file) : Vmx::BadHandle;
}

int VmxBeginLoad(qint32 handle, bool newKeysOnly)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(newKeysOnly ? file->beginLoadOfNewKeys() : file->beginLoad(), *file) : Vmx::BadHandle;
}

int VmxEndBatch(qint32 handle, bool commit)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->endBatch(commit), *file) : Vmx::BadHandle;
}

// Returns -1, not BadHandle, for an unknown handle, and its result is not passed through remember.
int VmxChangeSocket(qint32 handle)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? file->changeSocket() : -1;
}

// The pointer refers into the store, and the local shared_ptr is dropped on return, so it stays
// valid only while the handle is open.
const Layout *VmxLayout(qint32 handle)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? &file->layout() : nullptr;
}

int VmxKeepHistory(qint32 handle)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->keepHistory(), *file) : Vmx::BadHandle;
}

bool VmxHasHistory(qint32 handle)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file && file->hasHistory();
}

bool VmxIsReadOnly(qint32 handle)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file && file->isReadOnly();
}

// setChangeKind reports nothing back, so a known handle always gives Ok.
int VmxSetChangeKind(qint32 handle, const QString &kind)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    if (!file)
        return Vmx::BadHandle;
    file->setChangeKind(kind);
    return Vmx::Ok;
}

int VmxHistory(qint32 handle, const QString &recordKey, const HistoryVisitor &visit)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->history(recordKey, visit), *file) : Vmx::BadHandle;
}

int VmxLastChanges(qint32 handle, const LastChangeVisitor &visit)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->lastChanges(visit), *file) : Vmx::BadHandle;
}

int VmxDeletedRecords(qint32 handle, const HistoryVisitor &visit)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->deletedRecords(visit), *file) : Vmx::BadHandle;
}

int VmxPruneHistory(qint32 handle, const QDateTime &before, qint64 &dropped)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->pruneHistory(before, dropped), *file) : Vmx::BadHandle;
}

int VmxKeepOwners(qint32 handle)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->keepOwners(), *file) : Vmx::BadHandle;
}

bool VmxHasOwners(qint32 handle)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file && file->hasOwners();
}

int VmxTeamAccess(qint32 handle, TeamAccess &access)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->teamAccess(access), *file) : Vmx::BadHandle;
}

int VmxHandOver(qint32 handle, const QString &recordKey, const QString &owner)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->handOver(recordKey, owner), *file) : Vmx::BadHandle;
}

int VmxTeamMembers(qint32 handle, QStringList &members)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->teamMembers(members), *file) : Vmx::BadHandle;
}

int VmxOwnerOf(qint32 handle, const QString &recordKey, QString &owner)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->ownerOf(recordKey, owner), *file) : Vmx::BadHandle;
}

int VmxSetOpenRecord(qint32 handle, const QString &recordKey)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->setOpenRecord(recordKey), *file) : Vmx::BadHandle;
}

int VmxOthersWithOpen(qint32 handle, const QString &recordKey, QList<Presence> &others)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->othersWithOpen(recordKey, others), *file) : Vmx::BadHandle;
}

// An unknown handle gives 0.
qint64 VmxPresenceVersion(qint32 handle)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? file->presenceVersion() : 0;
}

int VmxSetNewOwner(qint32 handle, const QString &owner)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    if (!file)
        return Vmx::BadHandle;
    file->setNewOwner(owner);
    return Vmx::Ok;
}

int VmxSetSharing(qint32 handle, bool owned, const QString &team)
{
    const std::shared_ptr<RecordStore> file = lookup(handle);
    return file ? remember(file->setSharing(owned, team), *file) : Vmx::BadHandle;
}

void VmxUseMirrors(bool use)
{
    HandleTable &t = table();
    QMutexLocker lock(&t.mutex);
    t.useMirrors = use;
}

// Gives an empty pointer for an unknown handle or for a store that is not a MirrorStore.
std::shared_ptr<MirrorStore> VmxMirror(qint32 handle)
{
    return std::dynamic_pointer_cast<MirrorStore>(lookup(handle));
}
