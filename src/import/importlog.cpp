/*
 * Keeps a data directory's log of imports: one record per import with its summary as compact JSON,
 * and pack records that each hold up to a thousand of one import's changes, packed with
 * variable-length counts, compressed and put in base 64. addChange appends to a pack kept in
 * memory; a full pack, or a change of another import, goes to writePack, which first writes the
 * pack compressed before and then compresses this one on another thread, so at most one
 * compression runs at a time. end(true) and putImport write out both the pending pack and the one
 * compressing. Reading walks an index and decodes three forms of change records: the current
 * packs, the data stream packs, and one record per change.
 */
#include "importlog.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{

// Index numbers for scan: index 1 finds records by their kind, index 2 by their import id; find
// reads index 0 by the record's own key.
constexpr qint16 KindIndex = 1;
constexpr qint16 ImportIndex = 2;
// An area's fields are the kind, the import id and a third field (a key, a pack or the JSON), so
// the before values start at 3 and the after values follow them.
constexpr int BeforeAt = 3; // the first field of the values before, in an area
constexpr int AfterAt = BeforeAt + OpportunityRecord::FieldCount;

QString importKind()
{
    return QStringLiteral("import");
}

// A record of many changes of the first packed form: their count, then
// each one's kind, key and values before and after, as a data stream in
// base 64. Still read.
QString streamPackKind()
{
    return QStringLiteral("changes");
}

// FieldCount values, each a type byte (0 for text, any other for a 64-bit number) and the value;
// nothing is checked here, so callers test the stream's status afterwards.
RecordArea readStreamArea(QDataStream &in)
{
    RecordArea area;
    area.reserve(OpportunityRecord::FieldCount);
    for (int i = 0; i < OpportunityRecord::FieldCount; ++i) {
        quint8 type = 0;
        in >> type;
        if (type == 0) {
            QString text;
            in >> text;
            area << text;
        } else {
            qint64 number = 0;
            in >> number;
            area << number;
        }
    }
    return area;
}

// A record of many changes as written now: each one's kind, key, values
// before (of a replaced one only) and after, in UTF-8 with lengths counted
// in bytes, compressed, in base 64. An import's rows look much alike: the
// log takes a tenth of the room it took as a data stream, and the import
// writes that much less twice (the write-ahead log, then the file).
QString packKind()
{
    return QStringLiteral("changes-z");
}
// addChange hands the pack to writePack once it holds this many changes.
constexpr int ChangesAPack = 1000;

// Seven bits a byte, lowest first, the high bit set on every byte but the last: 300 (0x12C) is
// written as 0xAC then 0x02.
void writeCount(QByteArray &out, quint64 count)
{
    while (count >= 0x80) {
        out += char(count | 0x80);
        count >>= 7;
    }
    out += char(count);
}

// Reads at most ten bytes (shifts 0 to 63) and moves `at` past them; false when the input ends
// before a byte without the high bit, or when ten bytes all have it.
bool readCount(QByteArrayView in, qsizetype &at, quint64 &count)
{
    count = 0;
    for (int shift = 0; shift < 64 && at < in.size(); shift += 7) {
        const auto byte = quint8(in[at++]);
        count |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

void writeText(QByteArray &out, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    writeCount(out, quint64(bytes.size()));
    out += bytes;
}

bool readText(QByteArrayView in, qsizetype &at, QString &text)
{
    quint64 size = 0;
    // The length is checked against the bytes left, so a damaged length fails here instead of
    // reading past the end.
    if (!readCount(in, at, size) || size > quint64(in.size() - at))
        return false;
    text = QString::fromUtf8(in.sliced(at, qsizetype(size)));
    at += qsizetype(size);
    return true;
}

// A text as 0 and the text, a number as 1 and the number zigzagged (small
// negative ones stay short).
void writeArea(QByteArray &out, const RecordArea &area)
{
    for (const QVariant &value : area) {
        // Only a value whose type is exactly QString is written as text; any other, an empty
        // variant included, becomes the number toLongLong gives. Zigzag: -1 becomes 1, 1 becomes
        // 2, -2 becomes 3.
        if (value.typeId() == QMetaType::QString) {
            out += char(0);
            writeText(out, *static_cast<const QString *>(value.constData()));
        } else {
            const qint64 number = value.toLongLong();
            out += char(1);
            writeCount(out, (quint64(number) << 1) ^ quint64(number >> 63));
        }
    }
}

bool readArea(QByteArrayView in, qsizetype &at, RecordArea &area)
{
    area.clear();
    area.reserve(OpportunityRecord::FieldCount);
    for (int i = 0; i < OpportunityRecord::FieldCount; ++i) {
        if (at >= in.size())
            return false;
        // As in writeArea, 0 marks a text; any other byte is taken as a number.
        const char type = in[at++];
        if (type == 0) {
            QString text;
            if (!readText(in, at, text))
                return false;
            area << text;
        } else {
            quint64 zigzag = 0;
            if (!readCount(in, at, zigzag))
                return false;
            // Undoes the zigzag: ~(z & 1) + 1 is 0 for an even z and all ones for an odd one, so 3
            // gives 1 ^ ~0, that is -2.
            area << qint64((zigzag >> 1) ^ (~(zigzag & 1) + 1));
        }
    }
    return true;
}

QJsonObject toJson(const ImportRecord &import)
{
    return QJsonObject{{QStringLiteral("who"), import.who},
                       {QStringLiteral("at"), import.at.toString(Qt::ISODateWithMs)},
                       {QStringLiteral("file"), import.fileName},
                       {QStringLiteral("mode"), import.mode},
                       {QStringLiteral("added"), import.counts.added},
                       {QStringLiteral("updated"), import.counts.updated},
                       {QStringLiteral("unchanged"), import.counts.unchanged},
                       {QStringLiteral("errors"), import.counts.errors},
                       {QStringLiteral("undone"), import.undone}};
}

ImportRecord fromJson(const QString &id, const QString &text)
{
    // Text that is not a JSON object gives an empty object, so every field falls back to its
    // default: empty strings, an invalid time and zero counts.
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    ImportRecord r;
    r.id = id;
    r.who = o.value(QStringLiteral("who")).toString();
    r.at = QDateTime::fromString(o.value(QStringLiteral("at")).toString(), Qt::ISODateWithMs);
    r.fileName = o.value(QStringLiteral("file")).toString();
    r.mode = o.value(QStringLiteral("mode")).toString();
    r.counts.added = o.value(QStringLiteral("added")).toInteger();
    r.counts.updated = o.value(QStringLiteral("updated")).toInteger();
    r.counts.unchanged = o.value(QStringLiteral("unchanged")).toInteger();
    r.counts.errors = o.value(QStringLiteral("errors")).toInteger();
    r.undone = o.value(QStringLiteral("undone")).toString();
    return r;
}

} // namespace

QString ImportLog::layoutTemplate()
{
    // Kind, import id, the import's account or the opportunity's key, then
    // the opportunity's fields before and after.
    return QStringLiteral("X10$X40$$"
                          "$$$$$$$@@$"
                          "$$$$$$$@@$");
}

QString ImportLog::newId(const QDateTime &now)
{
    // Every field has a fixed width and the time is in UTC, so comparing ids as strings compares
    // their times; imports() sorts on this.
    return now.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
}

int ImportLog::open(const QString &dataDirectory, bool create)
{
    const QString path = QDir(dataDirectory).filePath(fileName());
    // Read and write first; when that is not possible the log is opened read-only, and when there
    // is no file it is created only if `create` asks for it. Any other result is returned as it
    // is.
    int opened = m_file.open(path, Vmx::ModeReadWrite, layoutTemplate());
    if (opened == Vmx::NoSuchFile && create) {
        opened = RecordFile::create(path, layoutTemplate());
        if (opened == Vmx::Ok)
            opened = m_file.open(path, Vmx::ModeReadWrite, layoutTemplate());
    } else if (opened == Vmx::NotPossible) {
        opened = m_file.open(path, Vmx::ModeReadOnly, layoutTemplate());
    }
    return opened;
}

int ImportLog::addChange(const QString &importId, qint64 number, const ImportChange &change)
{
    // A pack holds the changes of one import only, so a change of another import first writes out
    // the pending pack.
    if (m_packed > 0 && importId != m_packId) {
        if (const int written = writePack(); written != Vmx::Ok)
            return written;
    }
    // The first change of a pack fixes its import id and number, from which writePack makes the
    // pack's key.
    if (m_packed == 0) {
        m_packId = importId;
        m_packNumber = number;
        m_pack.clear();
    }
    // Each change is a byte (0 added, 1 replaced), the opportunity's key, the values before for a
    // replaced one only, and the values after.
    m_pack += char(change.kind == ImportChange::Added ? 0 : 1);
    writeText(m_pack, change.recordKey);
    if (change.kind == ImportChange::Replaced)
        writeArea(m_pack, change.before.toArea());
    writeArea(m_pack, change.after.toArea());
    ++m_packed;
    return m_packed >= ChangesAPack ? writePack() : int(Vmx::Ok);
}

int ImportLog::writePack()
{
    // Writing the pack compressed earlier waits for its thread; this also runs when nothing is
    // pending (m_packed == 0), which is how end and putImport empty the last pack.
    if (const int written = writeCompressed(); written != Vmx::Ok || m_packed == 0)
        return written;
    // The fastest compression, on a thread of its own while the import goes
    // on: its room is what the import saves, its time what it costs.
    m_compressing = std::async(std::launch::async, [pack = std::move(m_pack)] {
        return qCompress(pack, 1).toBase64();
    });
    m_compressedId = m_packId;
    // The number, padded to nine digits, keeps one import's packs in order by key: number 1000
    // gives the id, a space and 000001000.
    m_compressedKey =
        m_packId + QStringLiteral(" %1").arg(m_packNumber, 9, 10, QLatin1Char('0'));
    m_packed = 0;
    // Reassigned because the moved-from array is not relied on to be empty.
    m_pack = QByteArray();
    return Vmx::Ok;
}

int ImportLog::writeCompressed()
{
    // get() below leaves the future invalid, so each compressed pack is written once.
    if (!m_compressing.valid())
        return Vmx::Ok;
    // Kind, import id and the compressed text, then two empty opportunities to fill the fields the
    // layout has for values before and after.
    RecordArea area{packKind(), m_compressedId, QString::fromLatin1(m_compressing.get())};
    const RecordArea empty = OpportunityRecord().toArea();
    area += empty;
    area += empty;
    return m_file.insert(m_compressedKey, area);
}

int ImportLog::end(bool commit)
{
    // Rolling back drops the pending pack and waits for a running compression, discarding its
    // result, so no thread is left running and no pack is written into a later batch.
    if (!commit) {
        m_packed = 0;
        m_pack.clear();
        if (m_compressing.valid())
            m_compressing.get();
        return m_file.endBatch(false);
    }
    // Committing writes the pending pack and then the compression it starts; if either fails the
    // batch is rolled back and that write's error is returned instead of endBatch's.
    int written = writePack();
    if (written == Vmx::Ok)
        written = writeCompressed();
    if (written != Vmx::Ok) {
        m_file.endBatch(false);
        return written;
    }
    return m_file.endBatch(true);
}

int ImportLog::putImport(const ImportRecord &import)
{
    // The changes still in memory go into the batch before the import's own record.
    if (const int written = writePack(); written != Vmx::Ok)
        return written;
    if (const int written = writeCompressed(); written != Vmx::Ok)
        return written;
    RecordArea area{
        importKind(), import.id,
        QString::fromUtf8(QJsonDocument(toJson(import)).toJson(QJsonDocument::Compact))};
    const RecordArea empty = OpportunityRecord().toArea();
    area += empty;
    area += empty;
    return m_file.put(import.id, area);
}

int ImportLog::scan(qint16 index, const QString &key,
                    const std::function<void(const QString &, const RecordArea &)> &visit)
{
    // m_area is reused for every record, so the area passed to visit is valid only during the
    // call.
    if (!m_file.isOpen())
        return Vmx::BadHandle;
    QString indexKey;
    QString recordKey;
    m_file.bof(index);
    // When the find succeeds it steps back one, so that the first OpNextEqual returns the found
    // record itself.
    if (m_file.get(index, Vmx::OpFind, key, indexKey, recordKey, m_area) == Vmx::Ok)
        m_file.get(index, Vmx::OpPrevious, key, indexKey, recordKey, m_area);
    int result = Vmx::Ok;
    while ((result = m_file.get(index, Vmx::OpNextEqual, key, indexKey, recordKey, m_area)) ==
           Vmx::Ok)
        visit(recordKey, m_area);
    // NotFound ends the run of equal keys as expected and is reported as Ok.
    return result == Vmx::NotFound ? Vmx::Ok : result;
}

int ImportLog::imports(QList<ImportRecord> &out)
{
    out.clear();
    const int read =
        scan(KindIndex, importKind(), [&out](const QString &key, const RecordArea &area) {
            // The import's summary is the JSON in field 2; its key is the import's id.
            out.append(fromJson(key, area.value(2).toString()));
        });
    // Ids are sortable times, so this puts the oldest first.
    std::sort(out.begin(), out.end(),
              [](const ImportRecord &a, const ImportRecord &b) { return a.id < b.id; });
    return read;
}

int ImportLog::find(const QString &importId, ImportRecord &out)
{
    QString indexKey;
    QString recordKey;
    const int read = m_file.get(0, Vmx::OpFind, importId, indexKey, recordKey, m_area);
    // A record with that key that is not an import record counts as not found; `out` changes only
    // when an import is found.
    if (read == Vmx::Ok && m_area.value(0).toString() == importKind())
        out = fromJson(recordKey, m_area.value(2).toString());
    else if (read == Vmx::Ok)
        return Vmx::NotFound;
    return read;
}

int ImportLog::changes(const QString &importId,
                       const std::function<void(const ImportChange &)> &visit)
{
    m_error.clear();
    bool damaged = false;
    const int read = scan(ImportIndex, importId, [&](const QString &, const RecordArea &area) {
        const QString kind = area.value(0).toString();
        // The import's own record shares its id in this index and holds no changes.
        if (kind == importKind())
            return;
        if (kind == packKind()) {
            const QByteArray bytes =
                qUncompress(QByteArray::fromBase64(area.value(2).toString().toLatin1()));
            qsizetype at = 0;
            RecordArea values;
            // qUncompress gives an empty array for data it cannot read. `damaged` is shared by
            // every pack of the scan: once set, no later pack is decoded, although changes already
            // visited stay visited.
            damaged = damaged || bytes.isEmpty();
            while (!damaged && at < bytes.size()) {
                ImportChange change;
                // Any byte other than 0 reads as Replaced.
                change.kind = bytes[at++] == 0 ? ImportChange::Added : ImportChange::Replaced;
                damaged = !readText(bytes, at, change.recordKey);
                if (!damaged && change.kind == ImportChange::Replaced) {
                    damaged = !readArea(bytes, at, values);
                    change.before = OpportunityRecord::fromArea(values);
                }
                damaged = damaged || !readArea(bytes, at, values);
                change.after = OpportunityRecord::fromArea(values);
                // A change is passed on only when it was read whole; a damaged one ends its pack.
                if (!damaged)
                    visit(change);
            }
            return;
        }
        if (kind == streamPackKind()) {
            const QByteArray bytes = QByteArray::fromBase64(area.value(2).toString().toLatin1());
            QDataStream in(bytes);
            in.setVersion(QDataStream::Qt_6_0);
            qint32 count = 0;
            in >> count;
            // Packs of this form keep values both before and after for every change; a stream that
            // runs short stops the loop without setting `damaged`.
            for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
                quint8 added = 0;
                ImportChange change;
                in >> added >> change.recordKey;
                change.kind = added == 0 ? ImportChange::Added : ImportChange::Replaced;
                change.before = OpportunityRecord::fromArea(readStreamArea(in));
                change.after = OpportunityRecord::fromArea(readStreamArea(in));
                if (in.status() == QDataStream::Ok)
                    visit(change);
            }
            return;
        }
        // Otherwise the record is a single change: kind "added" or anything else as replaced, the
        // key in field 2, the values before and after at BeforeAt and AfterAt.
        ImportChange change;
        change.kind = kind == u"added" ? ImportChange::Added : ImportChange::Replaced;
        change.recordKey = area.value(2).toString();
        change.before =
            OpportunityRecord::fromArea(area.mid(BeforeAt, OpportunityRecord::FieldCount));
        change.after =
            OpportunityRecord::fromArea(area.mid(AfterAt, OpportunityRecord::FieldCount));
        visit(change);
    });
    // Damage is reported only when the scan itself succeeded; m_error then takes the place of the
    // file's text in errorText.
    if (read == Vmx::Ok && damaged) {
        m_error = QCoreApplication::translate("ImportLog", "The list of imports is damaged: what "
                                                           "the import %1 changed cannot be read.")
                      .arg(importId);
        return Vmx::ReadError;
    }
    return read;
}
