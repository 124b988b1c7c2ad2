/*
 * Opens a server folder's local mirror and serves reads, writes and scans from it, while one
 * background worker per mirror path keeps it level with the server. `open` fills the mirror's
 * team, history and read-only state from the server only on a first, incomplete start, then reads
 * them back from the mirror on every open. Each `put`, `replace` or `remove` goes through `write`,
 * which applies the local change, adds an outbox entry and updates the owner in one transaction,
 * then wakes the worker once it commits. While `beginBatch` holds a transaction open, `m_inBatch`
 * makes writes and owner-aware reads join it instead of opening their own. `discard` and `answer`
 * edit the outbox directly and wake the worker so it sends the result.
 */
#include "mirrorstore.h"

#include <store/file/storefile.h>
#include <store/server/serverstore.h>

#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QScopeGuard>
#include <QtEndian>

#include <sqlite3.h>

#include <array>
#include <vector>

namespace {

// Two workers on one mirror would send its outbox twice over.
std::shared_ptr<MirrorWorker> workerFor(const ServerConfig &config, const QString &table, const QString &layout,
                                        const QString &path)
{
    // Process-wide registry keyed by mirror path; the mutex serialises lookups, so two handles
    // opening the same path at once still get one worker.
    static QMutex mutex;
    // Weak pointers let the worker die when the last handle releases it; the registry never keeps
    // it alive.
    static QHash<QString, std::weak_ptr<MirrorWorker>> workers;
    QMutexLocker lock(&mutex);
    // An absent path and an expired worker both lock to null, and both fall through to starting a
    // new worker.
    if (std::shared_ptr<MirrorWorker> running = workers.value(path).lock())
        return running;
    // The custom deleter runs when the last shared owner goes, so stopping and waiting happen
    // exactly once per worker.
    std::shared_ptr<MirrorWorker> worker(new MirrorWorker(config, table, layout, path), [](MirrorWorker *gone) {
        gone->stop();
        // A worker stuck on a server that does not answer is left to end by
        // itself rather than hold up the window's close: it owns all it uses.
        if (gone->wait(QDeadlineTimer(3000)))
            delete gone;
        else
            QObject::connect(gone, &QThread::finished, gone, &QObject::deleteLater);
    });
    worker->start();
    // Overwrites any expired entry left for the same path.
    workers.insert(path, worker);
    return worker;
}

} // namespace

MirrorStore::~MirrorStore() = default;

int MirrorStore::open(const ServerConfig &config, const QString &table, int mode, const QString &expectedLayout,
                      std::unique_ptr<MirrorStore> &store, QString &error, const QString &mirrorPath)
{
    // The layout is required even when the mirror already exists, since it is passed to
    // MirrorFile::open and, on a first start, to the server.
    if (expectedLayout.isEmpty()) {
        error = QStringLiteral("a mirror needs the file's layout");
        return Vmx::BadArgument;
    }
    std::unique_ptr<MirrorStore> opened(new MirrorStore);
    opened->m_config = config;
    opened->m_table = table;
    opened->m_layoutTemplate = expectedLayout;
    const QString path = mirrorPath.isEmpty() ? MirrorFile::pathFor(config, table) : mirrorPath;
    if (const int result = MirrorFile::open(path, expectedLayout, opened->m_mirror, error); result != Vmx::Ok)
        return result;
    MirrorFile &mirror = *opened->m_mirror;
    // Only an incomplete mirror opens the server here, and synchronously on the caller's thread;
    // an existing mirror opens without touching the server.
    if (!mirror.isComplete()) {
        // The first start: nothing to show yet, and what this role may do is
        // only the server's to say. The records come on the worker's thread.
        std::unique_ptr<ServerStore> server;
        int result = ServerStore::open(config, table, mode, expectedLayout, server, error);
        if (result != Vmx::Ok)
            return result;
        opened->m_server = std::move(server);
        TeamAccess team;
        opened->m_server->teamAccess(team);
        team.owners = opened->m_server->hasOwners();
        // Team, history flag and read-only flag go in one transaction, so a failure leaves none of
        // them written.
        if (!mirror.begin())
            return error = mirror.lastError(), Vmx::CannotWrite;
        mirror.setTeam(team);
        mirror.setState("history", opened->m_server->hasHistory() ? QStringLiteral("1") : QStringLiteral("0"));
        mirror.setState("read only", opened->m_server->isReadOnly() ? QStringLiteral("1") : QStringLiteral("0"));
        if (!mirror.commit())
            return error = mirror.lastError(), Vmx::CannotWrite;
    }
    // Read back from the mirror on both paths, so a first start and a later reopen see the same
    // stored values.
    opened->m_team = mirror.team();
    opened->m_hasHistory = mirror.state("history") == QLatin1String("1");
    // Read-only whenever the caller did not ask for read-write, or the stored flag is "1".
    // Example: mode ReadWrite with stored "1" gives NotPossible below; mode ReadOnly with "1"
    // opens normally.
    opened->m_readOnly = mode != Vmx::ModeReadWrite || mirror.state("read only") == QLatin1String("1");
    if (mode == Vmx::ModeReadWrite && opened->m_readOnly) {
        error = QStringLiteral("this role may only read the folder");
        return Vmx::NotPossible;
    }
    // Started only after every check passed, so a failed open leaves no worker behind; `store` is
    // set only on success.
    opened->m_worker = workerFor(config, table, expectedLayout, path);
    store = std::move(opened);
    return Vmx::Ok;
}

MirrorStatus MirrorStore::status() const
{
    // The worker's snapshot supplies everything except the two counts, which are then overwritten
    // from the mirror itself.
    MirrorStatus status = m_worker->status();
    // Counted here: the worker may be waiting on the server just now.
    status.waiting = m_mirror->waitingCount(false);
    status.refused = m_mirror->waitingCount(true);
    return status;
}

const Layout &MirrorStore::layout() const
{
    return m_mirror->records().layout();
}

int MirrorStore::bof(int index)
{
    return m_mirror->records().bof(index);
}

int MirrorStore::get(int index, int operation, const QString &key, QString &indexKeyValue, QString &recordKey,
                     RecordArea &area)
{
    const int result = m_mirror->records().get(index, operation, key, indexKeyValue, recordKey, area);
    // NotFound is an ordinary answer, so it leaves `m_error` as it was.
    if (result != Vmx::Ok && result != Vmx::NotFound)
        m_error = m_mirror->records().lastError();
    return result;
}

int MirrorStore::write(const std::function<int()> &records, OutboxChange change)
{
    if (m_readOnly) {
        m_error = QStringLiteral("the folder is open for reading only");
        return Vmx::CannotWrite;
    }
    // Inside a batch the transaction is the batch's; this call neither begins, commits nor rolls
    // back.
    const bool own = !m_inBatch;
    if (own && !m_mirror->begin()) {
        m_error = m_mirror->lastError();
        return Vmx::CannotWrite;
    }
    // Runs the local record change first; the outbox entry is added only if it returned Ok.
    int result = records();
    if (result != Vmx::Ok)
        m_error = m_mirror->records().lastError();
    // The kind and the new owner come from setChangeKind and setNewOwner, so every outbox entry
    // carries whatever they were last set to.
    change.changeKind = m_changeKind;
    change.owner = m_newOwner;
    if (result == Vmx::Ok && !m_mirror->addChange(change)) {
        m_error = m_mirror->lastError();
        result = Vmx::CannotWrite;
    }
    // A new record is the writer's (or the member's a manager names) until the server says.
    if (result == Vmx::Ok && m_team.owners && change.kind != OutboxChange::Replace) {
        if (change.kind == OutboxChange::Remove)
            m_mirror->dropOwner(change.key);
        else if (change.kind == OutboxChange::Insert || !m_newOwner.isEmpty())
            m_mirror->setOwner(change.key, m_newOwner.isEmpty() ? m_team.me : m_newOwner);
    }
    if (own) {
        if (result == Vmx::Ok && !m_mirror->commit()) {
            m_error = m_mirror->lastError();
            result = Vmx::CannotWrite;
        } else if (result != Vmx::Ok) {
            // Any failure undoes the record change and the outbox entry together, so the mirror
            // never holds a change the outbox does not know.
            m_mirror->rollback();
        }
        // The worker is woken only after a commit, so it never looks for an entry that is not yet
        // visible.
        if (result == Vmx::Ok)
            m_worker->wake();
    } else if (result == Vmx::Ok) {
        // Remembered so that endBatch wakes the worker only when the batch added something.
        m_batchWrote = true;
    }
    return result;
}

int MirrorStore::put(const QString &recordKey, const RecordArea &area, bool insertOnly)
{
    OutboxChange change;
    // insertOnly decides whether the outbox notes an Insert or a Put; this decides whether write
    // sets an owner below.
    change.kind = insertOnly ? OutboxChange::Insert : OutboxChange::Put;
    change.key = recordKey;
    change.area = area;
    return write([&] { return m_mirror->records().put(recordKey, area, insertOnly); }, change);
}

int MirrorStore::replace(const QString &recordKey, const RecordArea &area, const RecordArea &expected)
{
    OutboxChange change;
    change.kind = OutboxChange::Replace;
    change.key = recordKey;
    change.area = area;
    change.expected = expected;
    return write([&] { return m_mirror->records().replace(recordKey, area, expected); }, change);
}

int MirrorStore::remove(const QString &recordKey)
{
    OutboxChange change;
    change.kind = OutboxChange::Remove;
    change.key = recordKey;
    return write([&] { return m_mirror->records().remove(recordKey); }, change);
}

// `where` must use ?1 if it filters, because `after` is always bound to parameter 1.
int MirrorStore::readRaw(const char *where, qint64 after, const std::function<void(const Vmx::RawRecord &)> &visit)
{
    // The columns a scan of the records reads (the record key, the index
    // key, the fields), then the owner, as a server's scan gives it.
    QByteArray sql = "SELECT r.rkey, r.rkey";
    for (int i = 1; i <= layout().fieldCount(); ++i)
        sql += ", r.f" + QByteArray::number(i);
    // The LEFT JOIN keeps records with no owner row; their owner column is NULL.
    sql += ", o.owner FROM records r LEFT JOIN mirror_owners o ON o.rkey = r.rkey ";
    sql += where;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_mirror->db(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_mirror->db()));
        return Vmx::ReadError;
    }
    sqlite3_bind_int64(stmt, 1, after);
    // Built once on the statement, it reads whichever row the last step left current.
    const Vmx::RawRecord record(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        visit(record);
    // A step error stops the loop early; records visited up to then have already been passed to
    // `visit`.
    if (rc != SQLITE_DONE)
        m_error = QString::fromUtf8(sqlite3_errmsg(m_mirror->db()));
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? Vmx::Ok : Vmx::ReadError;
}

int MirrorStore::scanWithOwners(const std::function<void(const Vmx::RawRecord &)> &visit)
{
    const Layout &shape = layout();
    const int fields = shape.fieldCount();
    QByteArray sql = "SELECT rkey";
    for (int i = 1; i <= fields; ++i)
        sql += ", f" + QByteArray::number(i);
    sql += " FROM records ORDER BY rkey";
    sqlite3 *db = m_mirror->db();
    sqlite3_stmt *records = nullptr;
    sqlite3_stmt *owners = nullptr;
    const auto done = qScopeGuard([&] {
        sqlite3_finalize(records);
        sqlite3_finalize(owners);
    });
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &records, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, "SELECT rkey, owner FROM mirror_owners ORDER BY rkey", -1, &owners, nullptr)
               != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(db));
        return Vmx::ReadError;
    }
    // A NULL column gives an empty view instead of reading from a null pointer.
    auto column = [](sqlite3_stmt *stmt, int at) {
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, at));
        return QByteArrayView(text, text ? sqlite3_column_bytes(stmt, at) : 0);
    };
    // As a server's scan gives them: the key, each field (a number as its
    // eight bytes, high first), then the owner.
    std::vector<QByteArrayView> columns(size_t(fields) + 2);
    // Slot i holds the big-endian bytes for field i; slot 0 is unused, so indexes match the column
    // numbers.
    std::vector<std::array<char, 8>> numbers(size_t(fields) + 1);
    const Vmx::RawRecord record(columns.data());
    // The first owner row is fetched before the loop; the owner cursor then only moves forward, so
    // each owner row is read at most once.
    int ownerStep = sqlite3_step(owners);
    int step;
    while ((step = sqlite3_step(records)) == SQLITE_ROW) {
        const QByteArrayView key = column(records, 0);
        columns[0] = key;
        for (int i = 1; i <= fields; ++i) {
            const FieldSpec &spec = shape.fields()[i - 1];
            if (spec.type == FieldSpec::Text || spec.arrayCount > 0) {
                columns[i] = column(records, i);
            } else {
                // Numbers go out as eight big-endian bytes; 5 becomes 00 00 00 00 00 00 00 05.
                qToBigEndian(sqlite3_column_int64(records, i), numbers[i].data());
                columns[i] = QByteArrayView(numbers[i].data(), 8);
            }
        }
        // Merge step. With records a, b, c and one owner row b: record a gets an empty owner, b
        // gets its owner, and c advances the cursor past b to DONE and gets an empty owner.
        while (ownerStep == SQLITE_ROW && column(owners, 0) < key)
            ownerStep = sqlite3_step(owners);
        columns[fields + 1] =
            ownerStep == SQLITE_ROW && column(owners, 0) == key ? column(owners, 1) : QByteArrayView();
        visit(record);
    }
    // Owner rows left unread when the records run out are fine; only an error step on either
    // statement fails the scan.
    if (step != SQLITE_DONE || (ownerStep != SQLITE_ROW && ownerStep != SQLITE_DONE)) {
        m_error = QString::fromUtf8(sqlite3_errmsg(db));
        return Vmx::ReadError;
    }
    return Vmx::Ok;
}

int MirrorStore::scanRaw(const std::function<void(const Vmx::RawRecord &)> &visit, qint64 *version,
                         qint64 *lastChange)
{
    // Without owner tracking there is no owner column to add, so the record file's own scan
    // serves.
    if (!m_team.owners)
        return m_mirror->records().scanRaw(visit, version, lastChange);
    // One read transaction: the version and the change number belong to what is read.
    const bool own = !m_inBatch;
    // A batch already holds a transaction; beginning another would fail, so this call joins it.
    if (own)
        sqlite3_exec(m_mirror->db(), "BEGIN", nullptr, nullptr, nullptr);
    int result = version ? m_mirror->records().dataVersion(*version) : Vmx::Ok;
    if (result == Vmx::Ok && lastChange) {
        sqlite3_stmt *stmt = nullptr;
        // A missing feed row, or a statement that failed to prepare, reports change number 0
        // instead of failing.
        sqlite3_prepare_v2(m_mirror->db(), "SELECT last FROM feed", -1, &stmt, nullptr);
        *lastChange = stmt && sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
        sqlite3_finalize(stmt);
    }
    if (result == Vmx::Ok)
        result = scanWithOwners(visit);
    if (own)
        sqlite3_exec(m_mirror->db(), "COMMIT", nullptr, nullptr, nullptr);
    return result;
}

int MirrorStore::changesSince(qint64 after, const std::function<void(const Vmx::RawRecord &)> &changed,
                              const std::function<void(QByteArrayView key)> &deleted, qint64 &last)
{
    if (!m_team.owners)
        return m_mirror->records().changesSince(after, changed, deleted, last);
    // The file's own feed, read as StoreFile reads it, with each record's
    // owner beside it; one read transaction, so that `last` belongs to it.
    qint64 version = 0;
    // Called for its side effect; the version it gives is not used.
    m_mirror->records().dataVersion(version); // ends a read the handle had going
    sqlite3 *db = m_mirror->db();
    const bool own = !m_inBatch;
    if (own && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(db));
        return Vmx::ReadError;
    }
    int result = Vmx::ReadError;
    qint64 pruned = 0;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT last, pruned FROM feed", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW) {
        last = sqlite3_column_int64(stmt, 0);
        pruned = sqlite3_column_int64(stmt, 1);
        result = Vmx::Ok;
    }
    sqlite3_finalize(stmt);
    // `after` must lie within [pruned, last]. With pruned 10 and last 50: 5 or 60 give TooOld, 50
    // gives Ok with nothing visited, and 20 visits changes 21 to 50.
    if (result == Vmx::Ok && (after < pruned || after > last)) {
        m_error = QStringLiteral("the changes after %1 are no longer kept").arg(after);
        result = Vmx::TooOld;
    }
    if (result == Vmx::Ok && after < last) {
        // Changed records come first, in change order with their owners, and the deleted keys
        // follow.
        result = readRaw("WHERE r.change > ?1 ORDER BY r.change", after, changed);
        stmt = nullptr;
        if (result == Vmx::Ok
            && sqlite3_prepare_v2(db, "SELECT rkey FROM deleted WHERE change > ?1 ORDER BY change", -1, &stmt, nullptr)
                   == SQLITE_OK) {
            sqlite3_bind_int64(stmt, 1, after);
            while (sqlite3_step(stmt) == SQLITE_ROW)
                deleted(QByteArrayView(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)),
                                       sqlite3_column_bytes(stmt, 0)));
        }
        sqlite3_finalize(stmt);
    } else if (result != Vmx::Ok && result != Vmx::TooOld) {
        m_error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    if (own)
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return result;
}

int MirrorStore::dataVersion(qint64 &version)
{
    m_worker->drainNotify();
    return m_mirror->records().dataVersion(version);
}

int MirrorStore::pruneMarkers(qint64 keep)
{
    return m_mirror->records().pruneMarkers(keep);
}

// Opens one transaction that every write, scan and changesSince call joins until endBatch.
int MirrorStore::beginBatch()
{
    if (m_inBatch) {
        m_error = QStringLiteral("a batch is already open");
        return Vmx::BadArgument;
    }
    if (!m_mirror->begin()) {
        m_error = m_mirror->lastError();
        return Vmx::CannotWrite;
    }
    m_inBatch = true;
    // Cleared here so a batch that only reads does not wake the worker.
    m_batchWrote = false;
    return Vmx::Ok;
}

int MirrorStore::endBatch(bool commit)
{
    if (!m_inBatch) {
        m_error = QStringLiteral("no batch is open");
        return Vmx::BadArgument;
    }
    // Cleared before commit, so a failed commit still ends the batch and the next beginBatch is
    // accepted.
    m_inBatch = false;
    if (!commit) {
        // A rollback reports Ok and never wakes the worker, since nothing reaches the outbox.
        m_mirror->rollback();
        return Vmx::Ok;
    }
    if (!m_mirror->commit()) {
        m_error = m_mirror->lastError();
        return Vmx::CannotWrite;
    }
    // A batch that only read (a list's consistent read) leaves the server alone.
    if (m_batchWrote)
        m_worker->wake();
    return Vmx::Ok;
}

QList<OutboxChange> MirrorStore::changes(bool refused)
{
    return m_mirror->changes(refused);
}

int MirrorStore::discard(qint64 id)
{
    OutboxChange gone;
    // Waiting and refused changes are searched together; if an id matched more than once, the last
    // match wins.
    for (const OutboxChange &change : m_mirror->changes(false) + m_mirror->changes(true))
        if (change.id == id)
            gone = change;
    // Not-found is judged by the id, so an id of 0 can never be discarded.
    if (gone.id == 0) {
        m_error = QStringLiteral("no such waiting change");
        return Vmx::NotFound;
    }
    if (!m_mirror->begin())
        return m_error = m_mirror->lastError(), Vmx::CannotWrite;
    m_mirror->dropChange(id);
    // The last word on the record is the server's again; until it is read,
    // the record as it was before the change, where that is known.
    if (!m_mirror->hasWaiting(gone.key)) {
        if (gone.kind == OutboxChange::Replace)
            m_mirror->records().put(gone.key, gone.expected);
        else if (gone.kind == OutboxChange::Insert)
            m_mirror->records().remove(gone.key);
    }
    // Marked on every discard, whatever the kind.
    m_mirror->markStale(gone.key);
    if (!m_mirror->commit())
        return m_error = m_mirror->lastError(), Vmx::CannotWrite;
    m_worker->wake();
    return Vmx::Ok;
}

int MirrorStore::answer(qint64 id, const RecordArea &area)
{
    OutboxChange refused;
    // Only refused changes can be answered; a change still waiting gives NotFound.
    for (const OutboxChange &change : m_mirror->changes(true))
        if (change.id == id)
            refused = change;
    if (refused.id == 0) {
        m_error = QStringLiteral("no such change kept aside");
        return Vmx::NotFound;
    }
    if (!m_mirror->begin())
        return m_error = m_mirror->lastError(), Vmx::CannotWrite;
    // The answer takes the refused change's place in the order.
    OutboxChange again = refused;
    // If the record is gone on the server, the answer becomes an Insert; otherwise it becomes a
    // Replace checked against the server's stored area.
    again.kind = refused.storedGone ? OutboxChange::Insert : OutboxChange::Replace;
    again.area = area;
    again.expected = refused.stored;
    m_mirror->dropChange(id);
    bool done = m_mirror->addChange(again) && m_mirror->records().put(refused.key, area) == Vmx::Ok;
    if (done) {
        sqlite3_stmt *stmt = nullptr;
        // Keeps its place: the newest row takes the refused one's number.
        sqlite3_prepare_v2(m_mirror->db(), "UPDATE mirror_outbox SET id = ?1 WHERE id = last_insert_rowid()", -1, &stmt,
                           nullptr);
        sqlite3_bind_int64(stmt, 1, id);
        done = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_finalize(stmt);
    }
    // Any failure rolls the whole transaction back, leaving the refused change and the local
    // record as they were. The message comes from the mirror when the commit failed and from
    // SQLite otherwise.
    if (!done || !m_mirror->commit()) {
        m_error = done ? m_mirror->lastError() : QString::fromUtf8(sqlite3_errmsg(m_mirror->db()));
        m_mirror->rollback();
        return Vmx::CannotWrite;
    }
    m_worker->wake();
    return Vmx::Ok;
}

int MirrorStore::keepHistory()
{
    // `m_server` exists only if this handle opened the server, on a first start or through
    // askServer, and it is asked only while history is still off.
    if (m_server && !m_hasHistory) {
        const int kept = m_server->keepHistory();
        m_hasHistory = m_server->hasHistory();
        if (kept != Vmx::Ok)
            m_error = m_server->lastError();
        return kept;
    }
    if (!m_hasHistory)
        m_error = QStringLiteral("the server's folder keeps no history");
    // Without a server to ask, success means history was already known to be on.
    return m_hasHistory ? Vmx::Ok : Vmx::NotPossible;
}

int MirrorStore::keepOwners()
{
    // Owner tracking cannot be switched on without the server; the call succeeds only if it is
    // already on.
    if (!m_server)
        return m_team.owners ? Vmx::Ok : Vmx::NotPossible;
    const int kept = m_server->keepOwners();
    // The team is refreshed and stored in the mirror only on the switch from no owners to owners.
    if (kept == Vmx::Ok && m_server->hasOwners() && !m_team.owners) {
        m_server->teamAccess(m_team);
        m_team.owners = true;
        m_mirror->setTeam(m_team);
    }
    return kept;
}

int MirrorStore::teamAccess(TeamAccess &access)
{
    access = m_team;
    return Vmx::Ok;
}

int MirrorStore::setOpenRecord(const QString &recordKey)
{
    if (!m_team.owners)
        return Vmx::NotPossible;
    // The presence link is created on the first call, and only for a folder that tracks owners.
    if (!m_presence) {
        m_presence.reset(new PresenceLink(m_config, m_table, m_layoutTemplate));
        m_presence->start();
    }
    m_presence->setOpenRecord(recordKey);
    return Vmx::Ok;
}

int MirrorStore::othersWithOpen(const QString &recordKey, QList<Presence> &others)
{
    others = m_presence ? m_presence->others(recordKey) : QList<Presence>();
    // Before any setOpenRecord there is no link, so this returns NotPossible with an empty list.
    return m_presence ? Vmx::Ok : Vmx::NotPossible;
}

qint64 MirrorStore::presenceVersion()
{
    // 0 while there is no link, before the first setOpenRecord.
    return m_presence ? m_presence->version() : 0;
}

