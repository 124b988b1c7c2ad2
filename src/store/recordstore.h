#pragma once

#include "layout.h"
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
    virtual int endBatch(bool commit) = 0;
    // Readable when another writer may have written; -1 when there is none.
    virtual int changeSocket() { return -1; }
};
