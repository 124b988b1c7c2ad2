#pragma once

#include <store/opportunityrecord.h>
#include <store/recordfile.h>

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <future>

struct ImportCounts {
    qint64 added = 0;
    qint64 updated = 0;
    qint64 unchanged = 0;
    qint64 errors = 0;

    bool operator==(const ImportCounts &) const = default;
};

// One import as it is remembered.
struct ImportRecord {
    QString id;
    QString who;
    QDateTime at; // UTC
    QString fileName;
    QString mode;
    ImportCounts counts;
    QString undone; // "who, when" once it was undone; empty before
};

// What an import did to one opportunity, so that it can be undone.
struct ImportChange {
    enum Kind { Added, Replaced };
    Kind kind = Added;
    QString recordKey;
    OpportunityRecord before; // Replaced: the values it replaced
    OpportunityRecord after;  // what the import stored
};

// The imports of a data directory and what each one added and replaced:
// "Quimports", a record file of the store beside the opportunities (so a
// server folder keeps it on the server like the rest). One record per
// import, and one per thousand opportunities it wrote (a log of the first
// release has one per opportunity, still read).
class ImportLog
{
public:
    static QString fileName() { return QStringLiteral("Quimports"); }
    static QString layoutTemplate();

    // Opens the directory's log; `create` makes it when there is none.
    int open(const QString &dataDirectory, bool create);
    QString errorText() const { return m_error.isEmpty() ? m_file.errorText() : m_error; }

    // Everything one import writes, in one transaction of the log.
    // Its keys are the import's id and a count: new to the log.
    int begin() { return m_file.beginLoad(true); }
    int addChange(const QString &importId, qint64 number, const ImportChange &change);
    int putImport(const ImportRecord &import);
    int end(bool commit);

    // Every import, oldest first.
    int imports(QList<ImportRecord> &out);
    int find(const QString &importId, ImportRecord &out);
    int changes(const QString &importId, const std::function<void(const ImportChange &)> &visit);

    // A new import's id: the time to the millisecond, sortable.
    static QString newId(const QDateTime &now = QDateTime::currentDateTimeUtc());

private:
    int scan(qint16 index, const QString &key,
             const std::function<void(const QString &, const RecordArea &)> &visit);

    // The changes not yet written, packed; the last pack once compressed.
    int writePack();
    int writeCompressed();

    RecordFile m_file;
    QString m_error; // what the log's own reading found, beside the file's
    RecordArea m_area;
    QString m_packId;
    qint64 m_packNumber = 0;
    int m_packed = 0;
    QByteArray m_pack;
    std::future<QByteArray> m_compressing; // the last pack, in base 64
    QString m_compressedId;
    QString m_compressedKey;
};
