#pragma once

#include "history.h"
#include "layout.h"
#include "team.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The indexed record library's interface, over a store of our own (one SQLite
// database per record file). Handles are opaque numbers; several handles on
// one file are independent, each with its own position.
namespace Vmx {

// Result codes. Callers rely on Ok, NotPossible and NoSuchFile; the others
// let them tell failures apart and report them.
enum Result : int {
    Ok = 0,
    NotPossible = 3,    // open: the file cannot be opened in this mode (cannot be written)
    NoSuchFile = 13,    // open: there is no such file
    NotFound = 100,     // get: no entry
    NotAStore = 101,    // open: the path is not a record file (or is damaged)
    CannotCreate = 102, // create: the folder is missing or not writable, or the file exists
    CannotWrite = 103,  // put, delete: read-only handle, disk full, locked or failing disk
    BadHandle = 104,
    BadArgument = 105,  // unknown mode, index or operation, or a record that does not fit the layout
    ReadError = 106,    // get: the file could not be read
    KeyExists = 107,    // insert: a record with this key is in the file already
    Changed = 108,      // replace: the stored record is no longer the one that was read
    TooOld = 109,       // changes since: the changes asked for are no longer kept; read the whole file
    Unreachable = 110,  // the database server that holds the file cannot be reached just now
    NoRoomToRead = 111, // open: no room for the private copy a reader needs (a full temporary folder, a size limit)
    NotYours = 112,     // replace, delete: the record is another team member's, who alone may change it
};

enum OpenMode : qint16 {
    ModeReadOnly = 1,
    ModeShared = 2,    // read-only, and never in the way of another program writing the file
    ModeReadWrite = 3,
    // Our own: read-only, and nothing is created beside the file (no log, no
    // index); for tools that must leave a data directory as they found it.
    ModeSnapshot = 4,
};

enum Operation : qint16 {
    OpFind = 1,
    OpNext = 2,
    OpPrevious = 4,
    OpNextEqual = 34,
    OpFindKeyOnly = 8193,
    OpNextKeyOnly = 8194,
};

// One record as a raw scan meets it: texts as UTF-8 bytes, valid until the
// scan moves on. Fields count from 1, as in the layout. It reads either a
// SQLite statement's row or a server's row in binary form (the key, then one
// column per field, numbers as 8-byte big-endian integers).
class RawRecord
{
public:
    explicit RawRecord(void *statement) : m_statement(statement) {}
    explicit RawRecord(const QByteArrayView *columns) : m_columns(columns) {}
    QByteArrayView key() const;
    QByteArrayView text(int field) const;
    qint64 number(int field) const;

private:
    void *m_statement = nullptr;
    const QByteArrayView *m_columns = nullptr;
};

// A short English description of a result code.
QString resultText(int result);
// The reason behind the last failure of any call, as the underlying store gave it.
QString lastErrorText();
// What the store did on its own and the user should hear of (a damaged log
// kept aside), since the last call; emptied by the call.
QStringList takeNotices();
void addNotice(const QString &text);

} // namespace Vmx

int VmxOpen(const QString &fileName, qint16 reserved, qint16 openMode, qint32 &handle);
int VmxCreate(const QString &fileName, qint16 a, qint32 b, qint16 c, qint16 d,
              const QString &layoutTemplate);
int VmxBOF(qint32 handle, qint16 index);
int VmxGet(qint32 handle, qint16 index, qint16 operation, const QString &key,
           QString &indexKeyValue, QString &recordKey, RecordArea &area);
int VmxPut(qint32 handle, const QString &recordKey, const RecordArea &area, qint16 reserved);
int VmxDelete(qint32 handle, const QString &recordKey);
int VmxClose(qint32 handle);

// Our own additions: an open that refuses a file of another layout, an
// insert that never replaces a record (KeyExists instead), many calls in one transaction (a tool's bulk load, an
// import that goes in whole or not at all; on a read-only handle, many reads
// of one state of the file), and the layout of an open file.
int VmxOpenLayout(const QString &fileName, qint16 openMode, const QString &expectedLayout,
                  qint32 &handle);
int VmxInsert(qint32 handle, const QString &recordKey, const RecordArea &area);
// Replaces the record under `recordKey` only while the file still holds
// `expected` there, decided inside the write: Changed when another writer
// changed it meanwhile, NotFound when it was deleted. Nothing is written then.
int VmxReplace(qint32 handle, const QString &recordKey, const RecordArea &area,
               const RecordArea &expected);
// Every record in record-key order, read in one transaction without a
// record area in between; `version` gets the file's data version as of
// that read. The data version changes whenever another connection (another
// program, another handle) has written the file since.
// `lastChange` gets the change number of the newest write that read includes.
int VmxScanRaw(qint32 handle, const std::function<void(const Vmx::RawRecord &)> &visit, qint64 *version,
               qint64 *lastChange = nullptr);
// The change feed: the records written and the keys deleted after change
// number `after`, nothing else, read in one transaction; `last` gets the
// newest change number. NotPossible when the file keeps no feed (a file of
// the last release opened for reading only); TooOld when delete markers
// after `after` were pruned. Either way a full read serves instead.
int VmxChangesSince(qint32 handle, qint64 after, const std::function<void(const Vmx::RawRecord &)> &changed,
                    const std::function<void(QByteArrayView key)> &deleted, qint64 &last);
// Keeps the newest `keep` delete markers and drops the rest.
int VmxPruneMarkers(qint32 handle, qint64 keep);
int VmxDataVersion(qint32 handle, qint64 &version);
int VmxBeginBatch(qint32 handle);
int VmxBeginLoad(qint32 handle, bool newKeysOnly = false);
int VmxEndBatch(qint32 handle, bool commit);
const Layout *VmxLayout(qint32 handle);
// A socket that becomes readable when another writer may have changed the
// file (a server's notification), for a program to wait on; -1 when there
// is none (a file in the folder) or no connection just now.
int VmxChangeSocket(qint32 handle);

// The history of writes (see RecordStore): given to a file once, then kept
// by the store for every writer.
int VmxKeepHistory(qint32 handle);
bool VmxHasHistory(qint32 handle);
// Whether the file was opened for reading only (or may only be read by its role).
bool VmxIsReadOnly(qint32 handle);
int VmxSetChangeKind(qint32 handle, const QString &kind);
int VmxHistory(qint32 handle, const QString &recordKey, const HistoryVisitor &visit);
int VmxDeletedRecords(qint32 handle, const HistoryVisitor &visit);
int VmxLastChanges(qint32 handle, const LastChangeVisitor &visit);
int VmxPruneHistory(qint32 handle, const QDateTime &before, qint64 &dropped);

// Owners and who has what open, on a team's server folder (see RecordStore).
int VmxKeepOwners(qint32 handle);
bool VmxHasOwners(qint32 handle);
int VmxTeamAccess(qint32 handle, TeamAccess &access);
int VmxHandOver(qint32 handle, const QString &recordKey, const QString &owner);
int VmxTeamMembers(qint32 handle, QStringList &members);
int VmxOwnerOf(qint32 handle, const QString &recordKey, QString &owner);
int VmxSetOpenRecord(qint32 handle, const QString &recordKey);
int VmxOthersWithOpen(qint32 handle, const QString &recordKey, QList<Presence> &others);
qint64 VmxPresenceVersion(qint32 handle);
int VmxSetNewOwner(qint32 handle, const QString &owner);
int VmxSetSharing(qint32 handle, bool owned, const QString &team);

// A window's own: from then on, a server folder's files opened for writing
// or reading (all but snapshots) are read from a local mirror that a thread of its own keeps
// with the server (see MirrorStore); tools that leave it off, and every
// snapshot open, work on the server itself.
void VmxUseMirrors(bool use);
class MirrorStore;
// The mirror behind a handle; null where the file is not one.
std::shared_ptr<MirrorStore> VmxMirror(qint32 handle);
