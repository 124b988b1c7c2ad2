#include "opportunityfile.h"

#include <common/daynumber.h>

#include <QFileInfo>

#include <algorithm>

OpportunityFile::OpenResult OpportunityFile::open(const QString &path)
{
    OpenResult open;
    m_path = path;
    auto openWritableOrReadOnly = [&] {
        open.result = m_file.open(path, Vmx::ModeReadWrite, layoutTemplate());
        // A file of the last release gets its history before anything is
        // written; one that cannot get it is not written without it.
        // Owners come with the history, given by the schema's owner; a
        // folder whose owner has not given them yet works as before, shared.
        if (open.result == Vmx::Ok && m_file.keepHistory() == Vmx::Ok && !m_file.hasOwners())
            m_file.keepOwners();
        if (open.result == Vmx::Ok && !m_file.hasHistory()) {
            const QString why = m_file.errorText();
            m_file.close();
            open.result = Vmx::NotPossible;
            open.readOnlyReason = why;
        } else if (open.result == Vmx::NotPossible) {
            open.readOnlyReason = Vmx::lastErrorText();
        }
        if (open.result == Vmx::NotPossible) {
            open.result = m_file.open(path, Vmx::ModeReadOnly, layoutTemplate());
            open.readOnly = open.result == Vmx::Ok;
        }
    };
    openWritableOrReadOnly();
    if (open.result == Vmx::NoSuchFile) {
        const int created = RecordFile::create(path, layoutTemplate());
        if (created != Vmx::Ok) {
            open.result = created;
            open.errorText = Vmx::resultText(created) + QStringLiteral(" (%1)").arg(Vmx::lastErrorText());
            return open;
        }
        open.created = true;
        openWritableOrReadOnly();
    }
    if (open.result != Vmx::Ok)
        open.errorText = m_file.errorText();
    else
        learnOwners();
    return open;
}

void OpportunityFile::learnOwners()
{
    m_team = TeamAccess();
    if (!m_file.hasOwners())
        return;
    m_file.teamAccess(m_team);
    // The owner comes after the fields in what a scan reads.
    m_kept->setOwners(OpportunityRecord::FieldCount + 1, m_team.me);
}

QString OpportunityFile::owner(const QString &recordKey) const
{
    if (!m_kept->hasOwners())
        return {};
    const std::optional<size_t> at = m_kept->indexOf(recordKey.toUtf8());
    return at ? m_kept->owner(m_kept->records()[*at]) : QString();
}

int OpportunityFile::openForReading(const QString &path, bool fromMirror)
{
    m_path = path;
    const int opened = m_file.open(path, fromMirror ? Vmx::ModeReadOnly : Vmx::ModeSnapshot, layoutTemplate());
    if (opened == Vmx::Ok)
        learnOwners();
    return opened;
}

void OpportunityFile::close()
{
    m_file.close();
    m_keptValid = false;
    // Grids filled from the old records keep them; the next read starts anew.
    m_kept = std::make_shared<KeptOpportunities>();
}

const KeptOpportunities &OpportunityFile::keptRecords(int *result)
{
    m_kept->compact();
    qint64 version = 0;
    const int versionResult = m_keptValid ? m_file.dataVersion(version) : Vmx::NotPossible;
    const bool versionRead = versionResult == Vmx::Ok;
    // Not readable now (a server that went away): what was read stays
    // listed, and the next call tries again.
    if (m_keptValid && !versionRead && versionResult != Vmx::BadHandle) {
        if (result)
            *result = versionResult;
        return *m_kept;
    }
    if (versionRead && version == m_keptVersion) {
        if (result)
            *result = Vmx::Ok;
        return *m_kept;
    }
    if (!m_file.isOpen()) {
        m_kept->clear();
        m_keptValid = false;
        if (result)
            *result = Vmx::BadHandle;
        return *m_kept;
    }
    // Another program (or handle) wrote the file: read only what it changed.
    // The version is read first, so a write that comes between is read
    // again next time, never missed.
    if (versionRead) {
        qint64 last = 0;
        const int caughtUp = m_file.changesSince(
            m_keptChange, [this](const Vmx::RawRecord &raw) { m_kept->applyChanged(raw); },
            [this](QByteArrayView key) { m_kept->applyDeleted(key); }, last);
        if (caughtUp == Vmx::Ok) {
            m_keptVersion = version;
            m_keptChange = last;
            if (result)
                *result = Vmx::Ok;
            return *m_kept;
        }
        if (caughtUp != Vmx::TooOld && caughtUp != Vmx::NotPossible) {
            if (result)
                *result = caughtUp;
            return *m_kept;
        }
    }
    // Read the whole file again; what did not change is kept as it was.
    if (!m_keptValid)
        m_kept->clear();
    // Room for about as many records as the file's size holds, made at once.
    int read = Vmx::Changed;
    // A read that met a file written under it is made again, from the
    // state the file has then.
    for (int attempt = 0; attempt < 3 && read == Vmx::Changed; ++attempt) {
        m_kept->beginRead(size_t(std::max<qint64>(0, QFileInfo(m_path).size() / 200)));
        read = m_file.scanRaw([this](const Vmx::RawRecord &raw) { m_kept->append(raw); }, &version, &m_keptChange);
        m_kept->endRead();
    }
    if (read == Vmx::Changed)
        read = Vmx::ReadError;
    m_keptValid = read == Vmx::Ok;
    m_keptVersion = version;
    if (result)
        *result = read;
    return *m_kept;
}

int OpportunityFile::endBatch(bool commit)
{
    const int result = m_file.endBatch(commit);
    if (!commit || result != Vmx::Ok)
        m_keptValid = false; // what the batch put is not in the file
    return result;
}

bool OpportunityFile::read(const QString &recordKey, OpportunityRecord &buffer)
{
    QString indexKey;
    QString foundKey;
    if (m_file.get(0, Vmx::OpFind, recordKey, indexKey, foundKey, m_area) != Vmx::Ok)
        return false;
    buffer.readFrom(m_area);
    return true;
}

bool OpportunityFile::contains(const QString &recordKey)
{
    QString indexKey;
    QString foundKey;
    return m_file.get(0, Vmx::OpFindKeyOnly, recordKey, indexKey, foundKey, m_area) == Vmx::Ok;
}

int OpportunityFile::scan(qint16 index, qint16 nextOperation, const QString &key,
                          const Visitor &visit)
{
    if (!m_file.isOpen())
        return Vmx::BadHandle;
    QString indexKey;
    QString recordKey;
    m_file.bof(index);
    if (m_file.get(index, Vmx::OpFind, key, indexKey, recordKey, m_area) == Vmx::Ok)
        m_file.get(index, Vmx::OpPrevious, key, indexKey, recordKey, m_area);
    OpportunityRecord buffer;
    int result = Vmx::Ok;
    while ((result = m_file.get(index, nextOperation, key, indexKey, recordKey, m_area))
           == Vmx::Ok) {
        buffer.takeFrom(m_area);
        visit(recordKey, buffer);
    }
    return result == Vmx::NotFound ? Vmx::Ok : result;
}

int OpportunityFile::scanCustomer(const QString &customerKey, const Visitor &visit)
{
    return scan(CustomerIndex, Vmx::OpNextEqual, customerKey, visit);
}

int OpportunityFile::scanAll(const Visitor &visit)
{
    return scan(0, Vmx::OpNext, QString(), visit);
}

int OpportunityFile::put(const QString &recordKey, const OpportunityRecord &record)
{
    const int result = m_file.put(recordKey, record.toArea());
    if (result == Vmx::Ok && m_keptValid)
        m_kept->put(recordKey, record);
    return result;
}

namespace {

// Names the kind of the writes made while it lives.
class KindOfWrites
{
public:
    KindOfWrites(RecordFile &file, const QString &kind) : m_file(file), m_named(!kind.isEmpty())
    {
        if (m_named)
            m_file.setChangeKind(kind);
    }
    ~KindOfWrites()
    {
        if (m_named)
            m_file.setChangeKind(QString());
    }
    KindOfWrites(const KindOfWrites &) = delete;
    KindOfWrites &operator=(const KindOfWrites &) = delete;

private:
    RecordFile &m_file;
    bool m_named;
};

} // namespace

int OpportunityFile::update(const QString &recordKey, const OpportunityRecord &record,
                            const OpportunityRecord &asRead, const QString &kind)
{
    const KindOfWrites named(m_file, kind);
    const int result = m_file.replace(recordKey, record.toArea(), asRead.toArea());
    if (result == Vmx::Ok && m_keptValid)
        m_kept->put(recordKey, record);
    return result;
}

int OpportunityFile::putBack(const QString &recordKey, const OpportunityRecord &record, const QString &kind)
{
    const KindOfWrites named(m_file, kind);
    const int result = m_file.insert(recordKey, record.toArea());
    if (result == Vmx::Ok && m_keptValid)
        m_kept->put(recordKey, record);
    return result;
}

int OpportunityFile::history(const QString &recordKey, QList<HistoryEntry> &entries)
{
    entries.clear();
    return m_file.history(recordKey, [&entries](const HistoryEntry &entry) { entries.append(entry); });
}

int OpportunityFile::deletedRecords(QList<HistoryEntry> &entries)
{
    entries.clear();
    return m_file.deletedRecords([&entries](const HistoryEntry &entry) { entries.append(entry); });
}

int OpportunityFile::remove(const QString &recordKey)
{
    const int result = m_file.remove(recordKey);
    if (result == Vmx::Ok && m_keptValid)
        m_kept->remove(recordKey);
    return result;
}

// A team adding at once takes a run of seconds ahead of the clock: the run is
// read past in one pass over the keys, not tried one insert at a time.
QDateTime OpportunityFile::pastTakenSeconds(QDateTime time)
{
    QString indexKey;
    QString found;
    RecordArea scratch;
    if (m_file.get(0, Vmx::OpFindKeyOnly, DayNumber::recordKeyText(time), indexKey, found, scratch) != Vmx::Ok)
        return time;
    for (int walked = 0; walked < 100000; ++walked) {
        const QDateTime next = time.addSecs(1);
        if (m_file.get(0, Vmx::OpNextKeyOnly, QString(), indexKey, found, scratch) != Vmx::Ok
            || found != DayNumber::recordKeyText(next))
            return next;
        time = next;
    }
    return time.addSecs(1);
}

std::optional<QDateTime> OpportunityFile::latestKeyFrom(const QDateTime &time)
{
    QString indexKey;
    QString found;
    RecordArea scratch;
    std::optional<QDateTime> latest;
    auto consider = [&] {
        bool number = false;
        const double day = found.trimmed().toDouble(&number);
        if (!number || day < 0 || day > 3e6)
            return; // a key of another making
        const qint64 whole = qint64(day);
        const int seconds = qBound(0, qRound((day - double(whole)) * 86400.0), 86399);
        const QDateTime at(DayNumber::toDate(whole), QTime(0, 0).addSecs(seconds), Qt::UTC);
        if (at >= time && (!latest || at > *latest))
            latest = at;
    };
    const int status = m_file.get(0, Vmx::OpFindKeyOnly, DayNumber::recordKeyText(time), indexKey, found, scratch);
    if (status == Vmx::Ok)
        consider();
    if (status == Vmx::Ok || status == Vmx::NotFound) {
        while (m_file.get(0, Vmx::OpNextKeyOnly, QString(), indexKey, found, scratch) == Vmx::Ok)
            consider();
    }
    return latest;
}

int OpportunityFile::add(const OpportunityRecord &record, QString &recordKey, const QDateTime &now,
                         const QString &kind)
{
    const KindOfWrites named(m_file, kind);
    // Keys are the wall clock's seconds: counted on as UTC, with no look-up
    // of the local zone (costly for each of a large import's records).
    QDateTime time(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()), Qt::UTC);
    if (!m_keysAheadRead) {
        m_keysAheadRead = true;
        if (const std::optional<QDateTime> latest = latestKeyFrom(time);
            latest && (!m_lastKeyTime.isValid() || *latest > m_lastKeyTime))
            m_lastKeyTime = *latest;
    }
    if (m_lastKeyTime.isValid() && time <= m_lastKeyTime)
        time = m_lastKeyTime.addSecs(1);
    const RecordArea area = record.toArea();
    // Each insert is atomic and never replaces: a key taken, by this run or
    // by anyone else meanwhile, moves on to the next second.
    int result = Vmx::KeyExists;
    for (int tries = 0; result == Vmx::KeyExists && tries < 100000; ++tries) {
        recordKey = DayNumber::recordKeyText(time);
        result = m_file.insert(recordKey, area);
        if (result == Vmx::KeyExists)
            time = pastTakenSeconds(time.addSecs(1));
    }
    if (result == Vmx::Ok) {
        m_lastKeyTime = time;
        if (m_keptValid)
            m_kept->put(recordKey, record);
    } else {
        recordKey.clear();
    }
    return result;
}
