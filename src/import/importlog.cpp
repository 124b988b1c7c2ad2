#include "importlog.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{

constexpr qint16 KindIndex = 1;
constexpr qint16 ImportIndex = 2;
constexpr int BeforeAt = 3; // the first field of the values before, in an area
constexpr int AfterAt = BeforeAt + OpportunityRecord::FieldCount;

QString importKind()
{
    return QStringLiteral("import");
}

// A record of many changes: their count, then each one's kind, key and
// values before and after, as a data stream in base 64.
QString packKind()
{
    return QStringLiteral("changes");
}
constexpr int ChangesAPack = 1000;

void writeArea(QDataStream &out, const RecordArea &area)
{
    for (const QVariant &value : area) {
        if (value.typeId() == QMetaType::QString)
            out << quint8(0) << value.toString();
        else
            out << quint8(1) << value.toLongLong();
    }
}

RecordArea readArea(QDataStream &in)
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
    return now.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
}

int ImportLog::open(const QString &dataDirectory, bool create)
{
    const QString path = QDir(dataDirectory).filePath(fileName());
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
    if (m_packed > 0 && importId != m_packId) {
        if (const int written = writePack(); written != Vmx::Ok)
            return written;
    }
    if (m_packed == 0) {
        m_packId = importId;
        m_packNumber = number;
        m_pack.clear();
    }
    QBuffer buffer(&m_pack);
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    QDataStream out(&buffer);
    out.setVersion(QDataStream::Qt_6_0);
    out << quint8(change.kind == ImportChange::Added ? 0 : 1) << change.recordKey;
    writeArea(out, change.before.toArea());
    writeArea(out, change.after.toArea());
    ++m_packed;
    return m_packed >= ChangesAPack ? writePack() : int(Vmx::Ok);
}

int ImportLog::writePack()
{
    if (m_packed == 0)
        return Vmx::Ok;
    QByteArray counted;
    QDataStream count(&counted, QIODevice::WriteOnly);
    count.setVersion(QDataStream::Qt_6_0);
    count << qint32(m_packed);
    RecordArea area{packKind(), m_packId, QString::fromLatin1((counted + m_pack).toBase64())};
    const RecordArea empty = OpportunityRecord().toArea();
    area += empty;
    area += empty;
    const QString key = m_packId + QStringLiteral(" %1").arg(m_packNumber, 9, 10, QLatin1Char('0'));
    m_packed = 0;
    m_pack.clear();
    return m_file.insert(key, area);
}

int ImportLog::end(bool commit)
{
    if (!commit) {
        m_packed = 0;
        m_pack.clear();
    } else if (const int written = writePack(); written != Vmx::Ok) {
        m_file.endBatch(false);
        return written;
    }
    return m_file.endBatch(commit);
}

int ImportLog::putImport(const ImportRecord &import)
{
    if (const int written = writePack(); written != Vmx::Ok)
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
    if (!m_file.isOpen())
        return Vmx::BadHandle;
    QString indexKey;
    QString recordKey;
    m_file.bof(index);
    if (m_file.get(index, Vmx::OpFind, key, indexKey, recordKey, m_area) == Vmx::Ok)
        m_file.get(index, Vmx::OpPrevious, key, indexKey, recordKey, m_area);
    int result = Vmx::Ok;
    while ((result = m_file.get(index, Vmx::OpNextEqual, key, indexKey, recordKey, m_area)) ==
           Vmx::Ok)
        visit(recordKey, m_area);
    return result == Vmx::NotFound ? Vmx::Ok : result;
}

int ImportLog::imports(QList<ImportRecord> &out)
{
    out.clear();
    const int read =
        scan(KindIndex, importKind(), [&out](const QString &key, const RecordArea &area) {
            out.append(fromJson(key, area.value(2).toString()));
        });
    std::sort(out.begin(), out.end(),
              [](const ImportRecord &a, const ImportRecord &b) { return a.id < b.id; });
    return read;
}

int ImportLog::find(const QString &importId, ImportRecord &out)
{
    QString indexKey;
    QString recordKey;
    const int read = m_file.get(0, Vmx::OpFind, importId, indexKey, recordKey, m_area);
    if (read == Vmx::Ok && m_area.value(0).toString() == importKind())
        out = fromJson(recordKey, m_area.value(2).toString());
    else if (read == Vmx::Ok)
        return Vmx::NotFound;
    return read;
}

int ImportLog::changes(const QString &importId,
                       const std::function<void(const ImportChange &)> &visit)
{
    return scan(ImportIndex, importId, [&](const QString &, const RecordArea &area) {
        const QString kind = area.value(0).toString();
        if (kind == importKind())
            return;
        if (kind == packKind()) {
            const QByteArray bytes = QByteArray::fromBase64(area.value(2).toString().toLatin1());
            QDataStream in(bytes);
            in.setVersion(QDataStream::Qt_6_0);
            qint32 count = 0;
            in >> count;
            for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
                quint8 added = 0;
                ImportChange change;
                in >> added >> change.recordKey;
                change.kind = added == 0 ? ImportChange::Added : ImportChange::Replaced;
                change.before = OpportunityRecord::fromArea(readArea(in));
                change.after = OpportunityRecord::fromArea(readArea(in));
                if (in.status() == QDataStream::Ok)
                    visit(change);
            }
            return;
        }
        ImportChange change;
        change.kind = kind == u"added" ? ImportChange::Added : ImportChange::Replaced;
        change.recordKey = area.value(2).toString();
        change.before =
            OpportunityRecord::fromArea(area.mid(BeforeAt, OpportunityRecord::FieldCount));
        change.after =
            OpportunityRecord::fromArea(area.mid(AfterAt, OpportunityRecord::FieldCount));
        visit(change);
    });
}
