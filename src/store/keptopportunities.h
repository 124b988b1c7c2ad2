#pragma once

#include "opportunityrecord.h"
#include "vmx.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// One opportunity as the list keeps it between reads: the texts that repeat
// (customer, project, status, item, quantity, sale date) as numbers into
// one table of texts, amounts as money units.
struct KeptOpportunity {
    QByteArray key;    // the record key, as the file orders it (UTF-8)
    QString reference; // "record key|customer key", as a list row carries it
    int comment = 0;
    int customer = 0;
    int project = 0;
    int status = 0;
    int item = 0;
    int quantity = 0;
    int saleDate = 0; // the stored text; its day number is in the table's days
    qint64 unitPrice = 0;
    qint64 itemAmount = 0;
};

// The opportunity file's records, decoded once and kept in record-key order,
// with the table of texts they share. A text's number never changes while
// the table lives, so callers may keep what they derived from it.
class KeptOpportunities
{
public:
    const std::vector<KeptOpportunity> &records() const { return m_records; }
    const QString &text(int id) const { return m_texts[id]; }
    int textCount() const { return int(m_texts.size()); }
    // The number of a text, if any record ever had it.
    std::optional<int> find(const QString &text) const;
    // The day number of a sale-date text, if it is one.
    std::optional<qint64> day(int saleDate) const { return m_days[size_t(saleDate)]; }
    void clear();
    // A read of the whole file, in record-key order: records that did not
    // change since the last read are kept as they are, without decoding.
    void beginRead();
    void append(const Vmx::RawRecord &raw);
    void endRead();
    // The program's own writes, applied as they are made.
    void put(const QString &recordKey, const OpportunityRecord &record);
    void remove(const QString &recordKey);

private:
    int intern(QByteArrayView utf8);
    int intern(const QString &text);
    KeptOpportunity keep(const QString &recordKey, const OpportunityRecord &record);
    KeptOpportunity decode(const Vmx::RawRecord &raw);
    // Where a record with this key is, or would go, in record-key order.
    std::vector<KeptOpportunity>::iterator locate(const QByteArray &key);
    bool same(const KeptOpportunity &kept, const Vmx::RawRecord &raw) const;

    std::vector<KeptOpportunity> m_records;
    std::vector<KeptOpportunity> m_previous; // during a read: the records of the last one
    size_t m_next = 0;                       // the first of them not met yet
    std::vector<QString> m_texts;
    std::vector<QByteArray> m_utf8;
    std::vector<std::optional<qint64>> m_days; // per text: its day number as a sale date
    QHash<QByteArray, int> m_ids;              // UTF-8 text to its number
};
