// Power loss: a shim under SQLite remembers each file as it stood at its
// last sync. At a chosen write, sync or delete the power goes: that call
// and every later one fails, and each file goes back to what had been
// synced. The store must then hold every put, replace, delete and batch
// that had returned, and nothing half-made. Cut at every point in turn, the
// file's creation included.
#include "fixtures.h"

#include <common/daynumber.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <map>
#include <optional>

#include <sys/stat.h>

namespace {

// ---- The shim ------------------------------------------------------------

struct Durable {
    // Empty when the file is lost at the cut: created and never synced, or deleted for good.
    std::optional<QByteArray> content; // none: the file does not survive
    // Every name the file was opened by, so restoring can write or remove each of them.
    QStringList paths;                 // its names (hard links share one entry)
};

// SQLite calls the methods below with no pointer back to the test, so they reach this state as a
// global. events counts every write, truncate, sync and delete over all files. files is keyed by
// inode so that all names of one file share one durable copy.
struct PowerState {
    sqlite3_vfs *real = nullptr;
    int events = 0;
    int cutAt = -1; // the event at which the power goes; -1: never
    bool cut = false;
    std::map<ino_t, Durable> files;
};

// Reset for each cut point by the test, keeping only the real VFS.
PowerState power;

// SQLite hands xOpen a block of szOsFile bytes, which installShim sizes as a ShimFile with the
// real VFS's file object right behind it. base must stay first so the block can be read both as
// sqlite3_file and as ShimFile.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file *real;
    ino_t inode;
    bool tracked;
    QByteArray path;
};

ShimFile *shim(sqlite3_file *file)
{
    return reinterpret_cast<ShimFile *>(file);
}

// One more write, sync, truncate or delete: false once the power is gone.
bool powerOn()
{
    if (power.cut)
        return false;
    // With cutAt 3 the first two events pass, and the third sets cut and fails. Every later call
    // then fails without counting. With cutAt -1 the count, which starts at 1, never matches.
    if (++power.events == power.cutAt) {
        power.cut = true;
        return false;
    }
    return true;
}

// A file that cannot be opened, such as one already gone, reads as none, meaning it would not
// survive.
std::optional<QByteArray> readFile(const QByteArray &path)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// path was built by placement new in shimOpen because SQLite runs no constructors on its block, so
// it is destroyed by hand after the real close.
int shimClose(sqlite3_file *f)
{
    const int rc = shim(f)->real->pMethods->xClose(shim(f)->real);
    shim(f)->path.~QByteArray();
    return rc;
}
// Reads, sizes, locks, shared memory and mapped pages pass straight through. They change nothing
// on disk and do not count as events.
int shimRead(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    return shim(f)->real->pMethods->xRead(shim(f)->real, buffer, amount, offset);
}
int shimWrite(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    if (!powerOn())
        return SQLITE_IOERR_WRITE;
    return shim(f)->real->pMethods->xWrite(shim(f)->real, buffer, amount, offset);
}
int shimTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    if (!powerOn())
        return SQLITE_IOERR_TRUNCATE;
    return shim(f)->real->pMethods->xTruncate(shim(f)->real, size);
}
int shimSync(sqlite3_file *f, int flags)
{
    if (!powerOn())
        return SQLITE_IOERR_FSYNC;
    const int rc = shim(f)->real->pMethods->xSync(shim(f)->real, flags);
    // Only a sync that went through makes the file's present bytes its durable copy, so writes
    // since the last such sync are lost at a cut. Untracked files are never copied.
    if (rc == SQLITE_OK && shim(f)->tracked)
        power.files[shim(f)->inode].content = readFile(shim(f)->path);
    return rc;
}
int shimFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return shim(f)->real->pMethods->xFileSize(shim(f)->real, size);
}
int shimLock(sqlite3_file *f, int level)
{
    return shim(f)->real->pMethods->xLock(shim(f)->real, level);
}
int shimUnlock(sqlite3_file *f, int level)
{
    return shim(f)->real->pMethods->xUnlock(shim(f)->real, level);
}
int shimCheckReservedLock(sqlite3_file *f, int *out)
{
    return shim(f)->real->pMethods->xCheckReservedLock(shim(f)->real, out);
}
int shimFileControl(sqlite3_file *f, int op, void *arg)
{
    return shim(f)->real->pMethods->xFileControl(shim(f)->real, op, arg);
}
int shimSectorSize(sqlite3_file *f)
{
    return shim(f)->real->pMethods->xSectorSize(shim(f)->real);
}
int shimDeviceCharacteristics(sqlite3_file *f)
{
    return shim(f)->real->pMethods->xDeviceCharacteristics(shim(f)->real);
}
int shimShmMap(sqlite3_file *f, int page, int size, int extend, void volatile **out)
{
    return shim(f)->real->pMethods->xShmMap(shim(f)->real, page, size, extend, out);
}
int shimShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return shim(f)->real->pMethods->xShmLock(shim(f)->real, offset, n, flags);
}
void shimShmBarrier(sqlite3_file *f)
{
    shim(f)->real->pMethods->xShmBarrier(shim(f)->real);
}
int shimShmUnmap(sqlite3_file *f, int deleteFlag)
{
    return shim(f)->real->pMethods->xShmUnmap(shim(f)->real, deleteFlag);
}
int shimFetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **out)
{
    return shim(f)->real->pMethods->xFetch(shim(f)->real, offset, amount, out);
}
int shimUnfetch(sqlite3_file *f, sqlite3_int64 offset, void *page)
{
    return shim(f)->real->pMethods->xUnfetch(shim(f)->real, offset, page);
}

// iVersion 3 tells SQLite the shared-memory and fetch entries are filled in. The functions sit in
// the order of the struct's fields.
const sqlite3_io_methods shimMethods = {
    3,           shimClose,    shimRead,  shimWrite,  shimTruncate, shimSync,
    shimFileSize, shimLock,    shimUnlock, shimCheckReservedLock, shimFileControl,
    shimSectorSize, shimDeviceCharacteristics, shimShmMap, shimShmLock, shimShmBarrier,
    shimShmUnmap, shimFetch,   shimUnfetch,
};

// Opening is not an event. A file found on disk before this open, and not yet known by any name,
// counts as durable as it stands. A file this open creates starts with no copy and is lost unless
// synced. A file with no name, or one stat cannot find afterwards, stays untracked.
int shimOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    ShimFile *s = shim(file);
    // The real VFS's file object lives in the bytes after the ShimFile.
    s->real = reinterpret_cast<sqlite3_file *>(s + 1);
    s->tracked = false;
    new (&s->path) QByteArray();
    struct stat before {};
    const bool existed = name && ::stat(name, &before) == 0;
    const int rc = power.real->xOpen(power.real, name, s->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        s->path.~QByteArray();
        // With pMethods null SQLite does not call xClose on a failed open, so path is destroyed
        // here instead.
        file->pMethods = nullptr;
        return rc;
    }
    file->pMethods = &shimMethods;
    struct stat st {};
    if (name && ::stat(name, &st) == 0) {
        s->tracked = true;
        s->inode = st.st_ino;
        s->path = QByteArray(name);
        Durable &durable = power.files[st.st_ino];
        // A later open of the same inode keeps whatever copy syncs have made.
        if (durable.paths.isEmpty() && existed)
            durable.content = readFile(s->path); // made before: on disk for good
        if (!durable.paths.contains(QFile::decodeName(s->path)))
            durable.paths.append(QFile::decodeName(s->path));
    }
    return SQLITE_OK;
}

// A delete counts as an event. Removing the last link makes the file lost at a cut, while removing
// one of several links keeps the copy. stat runs before the delete, when there is still a file to
// look at.
int shimDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    if (!powerOn())
        return SQLITE_IOERR_DELETE;
    struct stat st {};
    const bool known = ::stat(name, &st) == 0;
    const int rc = power.real->xDelete(power.real, name, syncDir);
    if (rc == SQLITE_OK && known && st.st_nlink <= 1)
        power.files[st.st_ino].content.reset();
    return rc;
}

int shimAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return power.real->xAccess(power.real, name, flags, out);
}

int shimFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return power.real->xFullPathname(power.real, name, size, out);
}

sqlite3_vfs shimVfs;

// Copies the default VFS and swaps in the shim's open, delete, access and full path name.
// Registering it as the default makes every connection, the store's included, go through the shim.
void installShim()
{
    power.real = sqlite3_vfs_find(nullptr);
    shimVfs = *power.real;
    shimVfs.zName = "powerloss";
    // Each file block holds the ShimFile and then the real file object.
    shimVfs.szOsFile = int(sizeof(ShimFile)) + power.real->szOsFile;
    shimVfs.pAppData = nullptr;
    shimVfs.xOpen = shimOpen;
    shimVfs.xDelete = shimDelete;
    shimVfs.xAccess = shimAccess;
    shimVfs.xFullPathname = shimFullPathname;
    // The same system calls as the real one, but through our methods.
    shimVfs.xSetSystemCall = nullptr;
    shimVfs.xGetSystemCall = nullptr;
    shimVfs.xNextSystemCall = nullptr;
    sqlite3_vfs_register(&shimVfs, 1);
}

// The power comes back: every file as it was at its last sync, the shared
// memory indexes gone with the memory.
void restoreDurableState(const QString &dir)
{
    // Lost files lose every name. Kept files get their copy written to each name still there, or
    // to their first name if none is left. SQLite rebuilds the removed -shm files from the
    // database and its log on the next open.
    for (const auto &[inode, durable] : power.files) {
        if (!durable.content) {
            for (const QString &path : durable.paths)
                QFile::remove(path);
            continue;
        }
        QStringList targets;
        for (const QString &path : durable.paths) {
            if (QFile::exists(path))
                targets << path;
        }
        if (targets.isEmpty() && !durable.paths.isEmpty())
            targets << durable.paths.first();
        for (const QString &path : std::as_const(targets)) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(*durable.content);
        }
    }
    const QStringList shm = QDir(dir).entryList({QStringLiteral("*-shm")}, QDir::Files | QDir::Hidden);
    for (const QString &name : shm)
        QFile::remove(QDir(dir).filePath(name));
}

// ---- The work, and what it leaves --------------------------------------

using State = std::map<QString, OpportunityRecord>;

OpportunityRecord record(const QString &item, int customer = 1)
{
    // The customer number becomes the ten-digit key text, so 1 becomes 0000000001.
    return Fixtures::opportunity(customerKeyText(customer), QStringLiteral("Misc"), item);
}

// Runs the work until a call fails. Returns the states after each call that
// returned: states[0] before any, states.back() after the last that did,
// and the state the call in flight would have left.
struct Outcome {
    // acknowledged is the state after the last call that returned Ok, or empty if none did.
    // inFlight is the state the failing call would have made, or none if the work finished or the
    // file could not open.
    State acknowledged;
    std::optional<State> inFlight;
};

Outcome runWork(const QString &path)
{
    Outcome outcome;
    State state;
    OpportunityFile file;
    // Each step passes next, built from the acknowledged state, with the call's result. Ok moves
    // state on, and anything else records next as in flight and stops the work.
    auto step = [&](State next, int result) {
        if (result == Vmx::Ok) {
            state = next;
            outcome.acknowledged = state;
            return true;
        }
        outcome.inFlight = next;
        return false;
    };
    const OpportunityFile::OpenResult opened = file.open(path);
    if (opened.result != Vmx::Ok)
        return outcome;
    // A fixed time, so the key that add takes from it can be worked out here.
    const QDateTime now(QDate(2026, 12, 13), QTime(10, 0));

    QString first;
    State next = state;
    next[DayNumber::recordKeyText(now)] = record(QStringLiteral("first"));
    // add returns the key it chose in first, which the remove below needs.
    if (!step(next, file.add(record(QStringLiteral("first")), first, now)))
        return outcome;
    next = state;
    next[QStringLiteral(" 2")] = record(QStringLiteral("second"), 2);
    if (!step(next, file.put(QStringLiteral(" 2"), record(QStringLiteral("second"), 2))))
        return outcome;
    // A second put under the same key replaces the record.
    next[QStringLiteral(" 2")] = record(QStringLiteral("second, changed"), 2);
    if (!step(next, file.put(QStringLiteral(" 2"), record(QStringLiteral("second, changed"), 2))))
        return outcome;
    next.erase(first);
    if (!step(next, file.remove(first)))
        return outcome;
    // A batch lands whole or not at all.
    if (file.beginBatch() != Vmx::Ok) {
        // A batch that failed to begin changed nothing, so the state in flight is the acknowledged
        // one.
        outcome.inFlight = state;
        return outcome;
    }
    for (int i = 0; i < 3; ++i) {
        const QString key = QStringLiteral(" 3.%1").arg(i);
        next[key] = record(QStringLiteral("batch %1").arg(i), 3);
        // Puts inside a batch are not acknowledged one by one. A failure ends the batch without
        // committing, and the file must then show the state from before it.
        if (file.put(key, next[key]) != Vmx::Ok) {
            file.endBatch(false);
            outcome.inFlight = state;
            return outcome;
        }
    }
    // Only the commit acknowledges the three records, all together.
    if (!step(next, file.endBatch(true)))
        return outcome;
    QString last;
    // The expected key is one second past now, although the record under the key for now has been
    // removed.
    next[DayNumber::recordKeyText(now.addSecs(1))] = record(QStringLiteral("last"));
    // Its result needs no check, since the work ends here either way.
    step(next, file.add(record(QStringLiteral("last")), last, now));
    return outcome;
}

State readBack(const QString &path, QString &problem)
{
    State state;
    OpportunityFile file;
    const OpportunityFile::OpenResult opened = file.open(path);
    if (opened.result != Vmx::Ok) {
        problem = QStringLiteral("cannot open: %1").arg(opened.errorText);
        return state;
    }
    const int scanned = file.scanAll([&](const QString &key, const OpportunityRecord &r) { state[key] = r; });
    if (scanned != Vmx::Ok)
        problem = QStringLiteral("scan: %1").arg(file.errorText());
    file.close();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    if (sqlite3_step(stmt) != SQLITE_ROW || qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)), "ok") != 0)
        problem += QStringLiteral(" integrity: %1").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return state;
}

QString describe(const State &state)
{
    // Lists key=item pairs for failure messages, in key order because State is a std::map.
    QStringList items;
    for (const auto &[key, r] : state)
        items << key + u'=' + r.itemSold;
    return items.join(QStringLiteral(", "));
}

} // namespace

class TestPowerLoss : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installShim(); }
    void everyAcknowledgedWriteSurvivesACut();
};

void TestPowerLoss::everyAcknowledgedWriteSurvivesACut()
{
    // Cuts at event 1, 2 and so on, each time in a fresh directory. It stops when a run finishes
    // before its cut point, which means every point has been tried.
    int cuts = 0;
    for (int cutAt = 1;; ++cutAt) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = QDir(dir.path()).filePath(OpportunityFile::fileName());
        // Counts from zero, clears the copies from earlier runs and keeps the real VFS.
        power = PowerState{power.real, 0, cutAt, false, {}};
        const Outcome outcome = runWork(path);
        if (!power.cut)
            break; // the whole work ran before this point: every point is done
        ++cuts;
        restoreDurableState(dir.path());
        // The power is on again before reading back, so the check itself is never cut.
        power.cut = false;
        power.cutAt = -1;

        QString problem;
        const State found = readBack(path, problem);
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("cut at %1: %2").arg(cutAt).arg(problem)));
        const bool asAcknowledged = found == outcome.acknowledged;
        // The file may show the call in flight as made, since its change can reach disk before the
        // call returns.
        const bool asInFlight = outcome.inFlight && found == *outcome.inFlight;
        QVERIFY2(asAcknowledged || asInFlight,
                 qPrintable(QStringLiteral("cut at %1: found {%2}, acknowledged {%3}")
                                .arg(cutAt)
                                .arg(describe(found), describe(outcome.acknowledged))));
    }
    qInfo("%d cut points", cuts);
    // Requires more than 20 cut points, so the work must produce at least that many writes, syncs,
    // truncates and deletes.
    QVERIFY(cuts > 20);
}

QTEST_GUILESS_MAIN(TestPowerLoss)
#include "tst_powerloss.moc"
