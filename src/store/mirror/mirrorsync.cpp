#include "mirrorsync.h"

#include <store/fieldvalues.h>
#include <store/file/storefile.h>
#include <store/server/serverstore.h>

#include <QScopeGuard>
#include <QSet>

#include <sqlite3.h>

namespace {

RecordArea areaOf(const Layout &layout, const Vmx::RawRecord &raw)
{
    RecordArea area;
    area.reserve(layout.fieldCount());
    for (int field = 1; field <= layout.fieldCount(); ++field) {
        const FieldSpec &spec = layout.fields()[field - 1];
        FieldValues::Column column;
        if (spec.type == FieldSpec::Text || spec.arrayCount > 0) {
            const QByteArrayView bytes = raw.text(field);
            column.data = bytes.data();
            column.size = bytes.size();
        } else {
            column.number = raw.number(field);
        }
        QVariant value;
        FieldValues::decode(spec, column, layout.emptyValue(field), value);
        area.append(value);
    }
    return area;
}

} // namespace

int MirrorSync::fail(int code, const QString &why)
{
    m_error = why;
    return code;
}

// A write that failed may have failed for the link's sake: then the change
// waits, rather than being taken for a refusal.
int MirrorSync::unreachableOr(int code)
{
    qint64 version = 0;
    return m_server.dataVersion(version) == Vmx::Unreachable ? Vmx::Unreachable : code;
}

RecordArea MirrorSync::merge(const RecordArea &read, const RecordArea &stored, const RecordArea &typed,
                             QList<int> &conflicts)
{
    conflicts.clear();
    RecordArea merged = typed;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QVariant &mine = typed[i];
        const QVariant &was = i < read.size() ? read[i] : QVariant();
        const QVariant &theirs = i < stored.size() ? stored[i] : QVariant();
        if (mine == was)
            merged[i] = theirs;
        else if (theirs != was && theirs != mine)
            conflicts.append(int(i) + 1);
    }
    return merged;
}

// What the server says of this role and the table, kept beside the records;
// written only when it says something new, inside the caller's transaction.
void MirrorSync::noteTeam(const TeamAccess &team)
{
    const TeamAccess had = m_mirror.team();
    const QString historyFlag = m_server.hasHistory() ? QStringLiteral("1") : QStringLiteral("0");
    const QString readOnlyFlag = m_server.isReadOnly() ? QStringLiteral("1") : QStringLiteral("0");
    if (had.owners == team.owners && had.owned == team.owned && had.manager == team.manager
        && had.readOnly == team.readOnly && had.me == team.me && m_mirror.state("history") == historyFlag
        && m_mirror.state("read only") == readOnlyFlag)
        return;
    m_mirror.setTeam(team);
    m_mirror.setState("history", historyFlag);
    m_mirror.setState("read only", readOnlyFlag);
}

int MirrorSync::refresh(const Progress &progress, bool *changed)
{
    if (m_mirror.isComplete()) {
        const int caught = catchUp(changed);
        if (caught != Vmx::Changed && caught != Vmx::TooOld)
            return caught;
        // Another server, another shape of the records (owners that came or
        // went, another role's rules), or behind the pruned markers (or ahead
        // of a server put back from a backup): read whole, as the first time.
    }
    QString identity;
    if (const int asked = m_server.identity(identity); asked != Vmx::Ok)
        return fail(asked, m_server.lastError());
    TeamAccess team;
    if (const int asked = m_server.teamAccess(team); asked != Vmx::Ok)
        return fail(unreachableOr(asked), m_server.lastError());
    team.owners = m_server.hasOwners();
    if (!m_mirror.begin())
        return fail(Vmx::CannotWrite, m_mirror.lastError());
    noteTeam(team);
    if (!m_mirror.commit())
        return fail(Vmx::CannotWrite, m_mirror.lastError());
    const int copied = copyAll(identity, progress);
    if (copied == Vmx::Ok && changed)
        *changed = true;
    return copied;
}

// What changed since the mirror's number, in two round trips: the first
// also says which server answers and what this role may see now.
int MirrorSync::catchUp(bool *changed)
{
    const Layout &layout = m_mirror.records().layout();
    const int ownerField = layout.fieldCount() + 1;
    const TeamAccess had = m_mirror.team();
    const QString known = m_mirror.state("identity");
    if (!m_mirror.begin())
        return fail(Vmx::CannotWrite, m_mirror.lastError());
    TeamAccess team;
    bool wrote = false;
    bool failed = false;
    qint64 last = 0;
    const int read = m_server.checkedChangesSince(
        m_mirror.serverChange(),
        [&](const ServerStore::FeedCheck &check) {
            team = check.team;
            return check.identity == known && had.owners == team.owners && had.owned == team.owned
                   && had.manager == team.manager;
        },
        [&](const Vmx::RawRecord &raw) {
            const QString key = QString::fromUtf8(raw.key());
            wrote = true;
            if (m_mirror.hasWaiting(key)) {
                m_mirror.markStale(key);
                return;
            }
            failed |= m_mirror.records().put(key, areaOf(layout, raw)) != Vmx::Ok;
            if (team.owners)
                failed |= !m_mirror.setOwner(key, QString::fromUtf8(raw.text(ownerField)));
        },
        [&](QByteArrayView rawKey) {
            const QString key = QString::fromUtf8(rawKey);
            wrote = true;
            if (m_mirror.hasWaiting(key)) {
                m_mirror.markStale(key);
                return;
            }
            const int removed = m_mirror.records().remove(key);
            failed |= removed != Vmx::Ok && removed != Vmx::NotFound;
            m_mirror.dropOwner(key);
        },
        last);
    if (read == Vmx::Ok && !failed) {
        noteTeam(team);
        if (last != m_mirror.serverChange())
            m_mirror.setState("server change", QString::number(last));
        if (!m_mirror.commit())
            return fail(Vmx::CannotWrite, m_mirror.lastError());
        if (changed)
            *changed = *changed || wrote;
        return Vmx::Ok;
    }
    m_mirror.rollback();
    if (failed)
        return fail(Vmx::CannotWrite, m_mirror.records().lastError());
    if (read == Vmx::Changed || read == Vmx::TooOld)
        return read;
    return fail(unreachableOr(read), m_server.lastError());
}

int MirrorSync::copyAll(const QString &identity, const Progress &progress)
{
    const Layout &layout = m_mirror.records().layout();
    const int ownerField = layout.fieldCount() + 1;
    const bool owners = m_server.hasOwners();
    // One transaction: the window goes on showing the old mirror until the
    // new one is whole. Records with waiting changes keep the user's version.
    if (!m_mirror.begin())
        return fail(Vmx::CannotWrite, m_mirror.lastError());
    QSet<QString> waiting;
    for (const OutboxChange &change : m_mirror.changes(false) + m_mirror.changes(true))
        waiting.insert(change.key);
    // Everything but the waiting records goes; what the server holds comes back.
    bool failed = sqlite3_exec(m_mirror.db(),
                               "DELETE FROM records WHERE rkey NOT IN (SELECT rkey FROM mirror_outbox);"
                               "DELETE FROM mirror_owners WHERE rkey NOT IN (SELECT rkey FROM mirror_outbox);",
                               nullptr, nullptr, nullptr)
                  != SQLITE_OK;
    // The user is told how long it takes: an estimate does (nothing
    // waits on it), so a failed count leaves it untold.
    m_expected = 0;
    if (m_server.countVisible(m_expected) != Vmx::Ok)
        m_expected = 0;
    if (progress)
        progress(0);
    qint64 copied = 0;
    qint64 last = 0;
    const int read = m_server.scanRaw(
        [&](const Vmx::RawRecord &raw) {
            const QString key = QString::fromUtf8(raw.key());
            if (waiting.contains(key)) {
                m_mirror.markStale(key);
            } else {
                failed |= m_mirror.records().put(key, areaOf(layout, raw)) != Vmx::Ok;
                if (owners)
                    failed |= !m_mirror.setOwner(key, QString::fromUtf8(raw.text(ownerField)));
            }
            if (++copied % 4096 == 0 && progress)
                progress(copied);
        },
        nullptr, &last);
    if (read != Vmx::Ok || failed) {
        m_mirror.records().endBatch(false);
        return read != Vmx::Ok ? fail(unreachableOr(read), m_server.lastError())
                               : fail(Vmx::CannotWrite, m_mirror.records().lastError());
    }
    m_mirror.setState("server change", QString::number(last));
    m_mirror.setState("identity", identity);
    m_mirror.setState("complete", QStringLiteral("1"));
    if (m_mirror.records().endBatch(true) != Vmx::Ok)
        return fail(Vmx::CannotWrite, m_mirror.records().lastError());
    if (progress)
        progress(copied);
    ++m_copies;
    return Vmx::Ok;
}

int MirrorSync::send(bool *changed)
{
    // A key with a change set aside keeps its later changes waiting behind
    // it: the user answers one change at a time, in the order they were made.
    QSet<QString> held;
    for (const OutboxChange &refused : m_mirror.changes(true))
        held.insert(refused.key);
    QList<OutboxChange> waiting;
    for (const OutboxChange &change : m_mirror.changes(false))
        if (!held.contains(change.key))
            waiting.append(change);
    // Many changes to one server transaction: one commit for each run of
    // them rather than one for each. A run the server fails as a whole (a
    // rule that refuses one of them) is sent again one change at a time,
    // where each refusal is the change's own.
    for (qsizetype from = 0; from < waiting.size();) {
        const QList<OutboxChange> run = waiting.mid(from, 200);
        int result = sendRun(run, true, held, changed);
        if (result == Vmx::Changed)
            result = sendRun(run, false, held, changed);
        if (result != Vmx::Ok)
            return result;
        from += run.size();
    }
    return readStale(changed);
}

int MirrorSync::sendRun(const QList<OutboxChange> &run, bool together, QSet<QString> &held, bool *changed)
{
    if (together && m_server.beginBatch() != Vmx::Ok)
        return fail(unreachableOr(Vmx::Changed), m_server.lastError());
    QList<qint64> sent;
    QList<OutboxChange> refusals;
    bool away = false;
    for (const OutboxChange &change : run) {
        if (held.contains(change.key))
            continue;
        OutboxChange refused;
        const Outcome outcome = sendOne(change, refused);
        if (outcome == Sent) {
            sent.append(change.id);
            continue;
        }
        if (outcome == Away) {
            if (together) {
                m_server.endBatch(false);
                return Vmx::Unreachable;
            }
            away = true;
            break;
        }
        if (outcome == Failed && together) {
            m_server.endBatch(false);
            return Vmx::Changed;
        }
        refusals.append(refused);
        held.insert(change.key);
    }
    if (together && m_server.endBatch(true) != Vmx::Ok)
        return unreachableOr(Vmx::Changed) == Vmx::Unreachable ? fail(Vmx::Unreachable, m_server.lastError())
                                                               : Vmx::Changed;
    // What the server took leaves the outbox, and what it refused is kept
    // aside whole for the user: one short local transaction, never one held
    // over the network (which would keep the window's own saves waiting).
    // A change sent again after a crash in between finds its own write on
    // the server and changes nothing.
    if (sent.isEmpty() && refusals.isEmpty())
        return away ? Vmx::Unreachable : Vmx::Ok;
    if (!m_mirror.begin())
        return fail(Vmx::CannotWrite, m_mirror.lastError());
    for (qint64 id : std::as_const(sent))
        m_mirror.dropChange(id);
    for (const OutboxChange &refused : std::as_const(refusals))
        m_mirror.refuseChange(refused);
    if (!m_mirror.commit())
        return fail(Vmx::CannotWrite, m_mirror.lastError());
    if (changed)
        *changed = true;
    return away ? Vmx::Unreachable : Vmx::Ok;
}

MirrorSync::Outcome MirrorSync::sendOne(OutboxChange change, OutboxChange &refused)
{
    m_server.setChangeKind(change.changeKind);
    m_server.setNewOwner(change.owner);
    const auto reset = qScopeGuard([this] {
        m_server.setChangeKind(QString());
        m_server.setNewOwner(QString());
    });
    auto readStored = [&](RecordArea &stored) {
        QString indexKey, recordKey;
        stored.clear();
        return m_server.get(0, Vmx::OpFind, change.key, indexKey, recordKey, stored);
    };
    int result = Vmx::Ok;
    switch (change.kind) {
    case OutboxChange::Put:
        result = m_server.put(change.key, change.area);
        break;
    case OutboxChange::Insert:
        result = m_server.put(change.key, change.area, true);
        if (result == Vmx::KeyExists) {
            // Sent before, and the answer lost with the link: nothing to do.
            RecordArea stored;
            if (readStored(stored) == Vmx::Ok && FieldValues::same(m_server.layout(), stored, change.area))
                result = Vmx::Ok;
            else
                change.stored = stored;
        }
        break;
    case OutboxChange::Remove:
        result = m_server.remove(change.key);
        if (result == Vmx::NotFound)
            result = Vmx::Ok;
        break;
    case OutboxChange::Replace: {
        RecordArea read = change.expected;
        RecordArea typed = change.area;
        for (int attempt = 0; attempt < 5; ++attempt) {
            result = m_server.replace(change.key, typed, read);
            if (result != Vmx::Changed)
                break;
            RecordArea stored;
            const int found = readStored(stored);
            if (found == Vmx::NotFound) {
                result = Vmx::NotFound;
                break;
            }
            if (found != Vmx::Ok) {
                result = found;
                break;
            }
            QList<int> conflicts;
            RecordArea merged = merge(change.expected, stored, change.area, conflicts);
            if (!conflicts.isEmpty()) {
                change.stored = stored;
                change.conflicts = conflicts;
                change.problem = QStringLiteral("changed by another user meanwhile");
                break;
            }
            read = stored;
            typed = merged;
        }
        if (result == Vmx::NotFound) {
            change.storedGone = true;
            change.problem = QStringLiteral("deleted by another user meanwhile");
        }
        break;
    }
    }
    // The server's version (a merge, the owner it gave) comes back through its feed.
    if (result == Vmx::Ok && change.conflicts.isEmpty())
        return Sent;
    if (!change.conflicts.isEmpty() || change.storedGone || result == Vmx::KeyExists) {
        if (change.problem.isEmpty())
            change.problem = QStringLiteral("another record has its key on the server");
        refused = change;
        return Refused;
    }
    if (result == Vmx::Unreachable || unreachableOr(result) == Vmx::Unreachable) {
        fail(Vmx::Unreachable, m_server.lastError());
        return Away;
    }
    change.problem = m_server.lastError();
    refused = change;
    return Failed;
}

int MirrorSync::readStale(bool *changed)
{
    const QStringList keys = m_mirror.staleKeys();
    if (keys.isEmpty())
        return Vmx::Ok;
    const bool owners = m_server.hasOwners();
    if (!m_mirror.begin())
        return fail(Vmx::CannotWrite, m_mirror.lastError());
    for (const QString &key : keys) {
        QString indexKey, recordKey;
        RecordArea area;
        const int found = m_server.get(0, Vmx::OpFind, key, indexKey, recordKey, area);
        QString owner;
        if (found == Vmx::Ok && owners && m_server.ownerOf(key, owner) != Vmx::Ok)
            owner.clear();
        if (found == Vmx::Ok) {
            m_mirror.records().put(key, area);
            if (owners && !owner.isEmpty())
                m_mirror.setOwner(key, owner);
        } else if (found == Vmx::NotFound) {
            m_mirror.records().remove(key);
            m_mirror.dropOwner(key);
        } else {
            m_mirror.rollback();
            return fail(unreachableOr(found), m_server.lastError());
        }
        m_mirror.dropStale(key);
    }
    if (!m_mirror.commit())
        return fail(Vmx::CannotWrite, m_mirror.lastError());
    if (changed)
        *changed = true;
    return Vmx::Ok;
}
