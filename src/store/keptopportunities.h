#pragma once

#include "opportunityrecord.h"
#include "vmx.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// One opportunity as the list keeps it between reads, in 56 bytes: the
// texts that repeat (customer, project, status, item, comment, quantity,
// sale date) as numbers into one table of texts, amounts as money units, the
// record key as a place in one store of key bytes.
struct KeptOpportunity {
    quint32 keyAt = 0;
    quint32 keyLength = 0;
    int customer = 0; // -1: deleted since the last whole read
    int project = 0;
    int status = 0;
    int item = 0;
    int comment = 0;
    int quantity = 0;
    int saleDate = 0; // the stored text; its day number is in the table's days
    int owner = 0;    // a team's server folder: the owner's login role
    qint64 unitPrice = 0;
    qint64 itemAmount = 0;

    bool isLive() const { return customer >= 0; }
};

// The opportunity file's records, decoded once and kept in record-key order,
// with the table of texts they share. A text's number never changes while
// the table lives, so callers may keep what they derived from it.
//
// A record's place (its index in records()) stays valid from one change to
// the next: a deleted record stays in place, marked, and a new key past the
// last is added at the end. Whatever moves records (a whole read, a key
// added in between) starts a new layout, and callers place their rows anew.
class KeptOpportunities
{
public:
    const std::vector<KeptOpportunity> &records() const { return m_records; }
    const QString &text(int id) const { return m_texts[size_t(id)]; }
    int textCount() const { return int(m_texts.size()); }
    QByteArrayView key(const KeptOpportunity &record) const
    {
        return QByteArrayView(m_keys.data() + record.keyAt, qsizetype(record.keyLength));
    }
    QString keyText(const KeptOpportunity &record) const { return QString::fromUtf8(key(record)); }
    // The number of a text, if any record ever had it.
    std::optional<int> find(const QString &text) const;
    // The day number of a sale-date text, if it is one.
    std::optional<qint64> day(int saleDate) const { return m_days[size_t(saleDate)]; }
    // Where the record with this key is, if it is kept (and live).
    std::optional<size_t> indexOf(QByteArrayView key) const;
    void clear();
    // Records read from a team's server folder carry their owner after the
    // fields, in column `field`; the program's own new records are `me`'s.
    void setOwners(int field, const QString &me);
    bool hasOwners() const { return m_ownerField > 0; }
    const QString &owner(const KeptOpportunity &record) const { return text(record.owner); }

    // A read of the whole file, in record-key order: records that did not
    // change since the last read are kept as they are, without decoding.
    // `expected`: about how many records the file holds, room made at once.
    void beginRead(size_t expected = 0);
    void append(const Vmx::RawRecord &raw);
    void endRead();
    // Changes read from the file's change feed, or the program's own writes.
    void applyChanged(const Vmx::RawRecord &raw);
    void applyDeleted(QByteArrayView key);
    void put(const QString &recordKey, const OpportunityRecord &record);
    void remove(const QString &recordKey);
    // Drops records marked deleted when they are many (a new layout).
    void compact();

    // What a caller that keeps derived rows needs to catch up: the layout
    // it placed its rows in, and the changes since (record indices).
    struct Change {
        size_t index = 0;
        // The record as it was at the caller's revision; none where it was
        // not kept then (new, or deleted already).
        std::optional<KeptOpportunity> before;
    };
    struct Since {
        bool newLayout = true; // place every row anew
        std::vector<Change> changed; // in record order, one per record
    };
    quint64 revision() const { return m_revision; }
    Since changesSince(quint64 layout, quint64 revision) const;
    quint64 layout() const { return m_layout; }

private:
    int intern(QByteArrayView utf8);
    int intern(const QString &text);
    KeptOpportunity keep(QByteArrayView key, const OpportunityRecord &record);
    KeptOpportunity decode(const Vmx::RawRecord &raw, QByteArrayView key);
    quint32 storeKey(QByteArrayView key);
    // Where a record with this key is, or would go, in record-key order.
    size_t locate(QByteArrayView key) const;
    bool same(const KeptOpportunity &kept, const Vmx::RawRecord &raw) const;
    void place(QByteArrayView key, KeptOpportunity kept);
    void noteChange(size_t index, const std::optional<KeptOpportunity> &before);
    void newLayout();

    std::vector<KeptOpportunity> m_records;
    std::vector<char> m_keys;                // every kept record's key bytes
    std::vector<KeptOpportunity> m_previous; // during a read: the records of the last one
    std::vector<char> m_previousKeys;
    size_t m_next = 0;                       // the first of them not met yet
    size_t m_deleted = 0;                    // records marked deleted
    std::vector<QString> m_texts;
    // Every text's UTF-8 bytes, one after the other; text i ends at m_textEnds[i].
    std::vector<char> m_textBytes;
    std::vector<quint32> m_textEnds;
    QByteArrayView utf8Of(int id) const
    {
        const quint32 begin = id == 0 ? 0 : m_textEnds[size_t(id) - 1];
        return QByteArrayView(m_textBytes.data() + begin, qsizetype(m_textEnds[size_t(id)] - begin));
    }
    // Per field number (1 to 9 in the opportunity layout, and the owner's
    // column after them): the text it held in the record decoded last, -1
    // before the first.
    std::array<int, 12> m_lastText = [] {
        std::array<int, 12> none;
        none.fill(-1);
        return none;
    }();
    std::vector<std::optional<qint64>> m_days; // per text: its day number as a sale date
    // UTF-8 text to its number: open addressing on the texts' hashes, so
    // that a lookup compares bytes only where the hashes are equal.
    struct Slot {
        quint32 hash = 0;
        int id = -1;
    };
    std::vector<Slot> m_slots;
    std::optional<int> lookUp(QByteArrayView utf8, quint32 hash) const;
    void addSlot(quint32 hash, int id);

    int m_ownerField = 0;
    int m_me = 0;
    quint64 m_layout = 1;
    quint64 m_revision = 0;
    quint64 m_journalStart = 0;   // the revision before the first journal entry
    std::vector<Change> m_journal; // one per revision since m_journalStart
};
