/*
 * Keeps an in-memory copy of the opportunity records in record-key order, with each text field
 * interned once into a shared table of ids that an open-addressed hash table finds. A read pass
 * (beginRead, then append for each record in key order, then endRead) reuses the previous pass's
 * decoded record when its stored fields are unchanged, and decodes it anew otherwise. Single
 * changes go through place and applyDeleted, which mark deletions instead of erasing, bump the
 * revision and journal the index with the record as it was. Inserting before the end, compacting,
 * clearing or a read pass starts a new layout and empties the journal, and changesSince reports
 * against layout and revision.
 */
#include "keptopportunities.h"

#include <common/daynumber.h>

#include <algorithm>
#include <cstring>

namespace {

// Field numbers of the opportunity layout.
enum Field { Customer = 1, Project, Status, Item, Comment, SaleDate, Quantity, UnitPrice, ItemAmount };

// Changes remembered for callers catching up; one further behind places its rows anew.
constexpr size_t JournalLimit = 65536;

// The texts are short (names, statuses, dates): eight bytes at a time,
// mixed by multiplication, is enough to spread them over the table.
quint32 hashOf(QByteArrayView utf8)
{
    constexpr quint64 Mix = 0x9e3779b97f4a7c15ull;
    // The length seeds the hash, so that texts differing only in trailing zero bytes, which the
    // zero-padded tail would make equal, still hash apart.
    quint64 hash = quint64(utf8.size()) * Mix;
    const char *at = utf8.data();
    qsizetype left = utf8.size();
    for (; left >= 8; left -= 8, at += 8) {
        quint64 word;
        std::memcpy(&word, at, 8);
        hash = (hash ^ word) * Mix;
        hash ^= hash >> 29;
    }
    // The 1 to 7 bytes left over go into a zeroed word: an 11-byte text mixes one full word, then
    // 3 bytes.
    if (left > 0) {
        quint64 word = 0;
        std::memcpy(&word, at, size_t(left));
        hash = (hash ^ word) * Mix;
        hash ^= hash >> 29;
    }
    // The high half is folded into the 32 bits kept, so that bits mixed only into the top of the
    // product still count.
    return quint32(hash ^ (hash >> 32));
}

} // namespace

// Linear probing from hash & mask, which needs the table size to be a power of two (64, then
// doubled). It ends at the first empty slot (id < 0). addSlot keeps the table at most half full,
// so an empty slot is always reached. The stored hash is compared before the bytes.
std::optional<int> KeptOpportunities::lookUp(QByteArrayView utf8, quint32 hash) const
{
    if (m_slots.empty())
        return std::nullopt;
    const size_t mask = m_slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot &slot = m_slots[at];
        if (slot.id < 0)
            return std::nullopt;
        if (slot.hash == hash && utf8Of(slot.id) == utf8)
            return slot.id;
    }
}

// Called before the new text is pushed, so m_texts.size() + 1 counts it. With 32 texts in 64
// slots, the 33rd gives 66 > 64 and the table doubles to 128. The rehash re-adds each occupied
// slot, and these calls do not grow it again because the doubled table is at most half full.
void KeptOpportunities::addSlot(quint32 hash, int id)
{
    // At most half full, so that probes stay short.
    if ((m_texts.size() + 1) * 2 > m_slots.size()) {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(std::max<size_t>(64, old.size() * 2), Slot());
        for (const Slot &slot : old) {
            if (slot.id >= 0)
                addSlot(slot.hash, slot.id);
        }
    }
    const size_t mask = m_slots.size() - 1;
    size_t at = hash & mask;
    while (m_slots[at].id >= 0)
        at = (at + 1) & mask;
    m_slots[at] = Slot{hash, id};
}

std::optional<int> KeptOpportunities::find(const QString &text) const
{
    const QByteArray utf8 = text.toUtf8();
    return lookUp(utf8, hashOf(utf8));
}

void KeptOpportunities::clear()
{
    m_records.clear();
    m_keys.clear();
    m_deleted = 0;
    newLayout();
}

// An id is an index shared by m_texts, m_days and m_textEnds. The text's UTF-8 bytes end at
// m_textEnds[id] in m_textBytes. addSlot runs first so that its growth check sees the table before
// the push.
int KeptOpportunities::intern(QByteArrayView utf8)
{
    const quint32 hash = hashOf(utf8);
    if (const std::optional<int> known = lookUp(utf8, hash))
        return *known;
    // A new text: its bytes are copied only now.
    const int id = int(m_texts.size());
    addSlot(hash, id);
    QString text = QString::fromUtf8(utf8);
    m_days.push_back(DayNumber::parse(text));
    m_texts.push_back(std::move(text));
    m_textBytes.insert(m_textBytes.end(), utf8.begin(), utf8.end());
    m_textEnds.push_back(quint32(m_textBytes.size()));
    return id;
}

int KeptOpportunities::intern(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return intern(QByteArrayView(utf8));
}

// Appends the key bytes and returns their offset. Bytes are only dropped again by place, which
// truncates the latest key, by compact, or by a read pass or clear that replaces m_keys.
quint32 KeptOpportunities::storeKey(QByteArrayView key)
{
    const auto at = quint32(m_keys.size());
    m_keys.insert(m_keys.end(), key.begin(), key.end());
    return at;
}

KeptOpportunity KeptOpportunities::decode(const Vmx::RawRecord &raw, QByteArrayView key)
{
    KeptOpportunity kept;
    kept.keyAt = storeKey(key);
    kept.keyLength = quint32(key.size());
    // A field often holds what it held in the record before (a customer's
    // records lie together): that is tried before the table.
    auto field = [&](int number) {
        const QByteArrayView utf8 = raw.text(number);
        int &last = m_lastText[size_t(number)];
        if (last < 0 || utf8Of(last) != utf8)
            last = intern(utf8);
        return last;
    };
    kept.customer = field(Customer);
    kept.project = field(Project);
    kept.status = field(Status);
    kept.item = field(Item);
    kept.comment = field(Comment);
    kept.quantity = field(Quantity);
    kept.saleDate = field(SaleDate);
    // The owner is decoded only when setOwners named a field; an owner field of 0 means none, as
    // same also assumes.
    if (m_ownerField > 0)
        kept.owner = field(m_ownerField);
    kept.unitPrice = raw.number(UnitPrice);
    kept.itemAmount = raw.number(ItemAmount);
    return kept;
}

void KeptOpportunities::setOwners(int field, const QString &me)
{
    m_ownerField = field;
    m_me = intern(me);
}

// Leaves owner unset; put fills it in.
KeptOpportunity KeptOpportunities::keep(QByteArrayView key, const OpportunityRecord &record)
{
    KeptOpportunity kept;
    kept.keyAt = storeKey(key);
    kept.keyLength = quint32(key.size());
    kept.comment = intern(record.commentText);
    kept.customer = intern(record.customerKey);
    kept.project = intern(record.projectId);
    kept.status = intern(record.salesStatus);
    kept.item = intern(record.itemSold);
    kept.quantity = intern(record.quantity);
    kept.saleDate = intern(record.saleDate);
    kept.unitPrice = record.unitPrice;
    kept.itemAmount = record.itemAmount;
    return kept;
}

bool KeptOpportunities::same(const KeptOpportunity &kept, const Vmx::RawRecord &raw) const
{
    auto equal = [&](int id, int field) { return utf8Of(id) == raw.text(field); };
    // A deleted record is never the same, so append decodes a record written again under its key
    // anew.
    return kept.isLive() && kept.unitPrice == raw.number(UnitPrice) && kept.itemAmount == raw.number(ItemAmount)
           && equal(kept.customer, Customer) && equal(kept.project, Project) && equal(kept.status, Status)
           && equal(kept.item, Item) && equal(kept.comment, Comment) && equal(kept.quantity, Quantity)
           && equal(kept.saleDate, SaleDate) && (m_ownerField == 0 || equal(kept.owner, m_ownerField));
}

void KeptOpportunities::beginRead(size_t expected)
{
    // The last pass's records and key bytes are moved aside for append to compare against.
    // Reservations assume about 16 key bytes per record.
    m_previous = std::move(m_records);
    m_previousKeys = std::move(m_keys);
    m_records.clear();
    m_keys.clear();
    m_records.reserve(std::max(m_previous.size(), expected));
    m_keys.reserve(std::max(m_previousKeys.size(), expected * 16));
    m_next = 0;
    m_deleted = 0;
}

void KeptOpportunities::append(const Vmx::RawRecord &raw)
{
    // Both the last read and this one come in record-key order: walk them side by side.
    const QByteArrayView key = raw.key();
    auto previousKey = [this](const KeptOpportunity &kept) {
        return QByteArrayView(m_previousKeys.data() + kept.keyAt, qsizetype(kept.keyLength));
    };
    // m_next only moves forward, so the records must come strictly ascending by key, as the
    // previous pass did. A previous key that is skipped was removed from the file.
    while (m_next < m_previous.size() && previousKey(m_previous[m_next]) < key)
        ++m_next; // gone from the file
    if (m_next < m_previous.size() && previousKey(m_previous[m_next]) == key) {
        KeptOpportunity earlier = m_previous[m_next++];
        if (same(earlier, raw)) {
            // The reused record's keyAt pointed into m_previousKeys, so its key is stored again in
            // the new m_keys.
            earlier.keyAt = storeKey(key);
            m_records.push_back(earlier);
            return;
        }
    }
    m_records.push_back(decode(raw, key));
}

void KeptOpportunities::endRead()
{
    m_previous.clear();
    m_previous.shrink_to_fit();
    m_previousKeys.clear();
    m_previousKeys.shrink_to_fit();
    // Indices of the whole list may have changed, so any caller's journal position is void.
    newLayout();
}

size_t KeptOpportunities::locate(QByteArrayView key) const
{
    // A binary search that relies on m_records staying sorted by key. Deleted records keep their
    // places, so they still count in the order.
    const auto at = std::lower_bound(m_records.begin(), m_records.end(), key,
                                     [this](const KeptOpportunity &kept, QByteArrayView k) { return this->key(kept) < k; });
    return size_t(at - m_records.begin());
}

std::optional<size_t> KeptOpportunities::indexOf(QByteArrayView key) const
{
    const size_t at = locate(key);
    if (at < m_records.size() && this->key(m_records[at]) == key && m_records[at].isLive())
        return at;
    return std::nullopt;
}

void KeptOpportunities::place(QByteArrayView key, KeptOpportunity kept)
{
    const size_t at = locate(key);
    // The caller has just stored kept's key with storeKey, so it is the last one in m_keys.
    // Resizing to kept.keyAt drops that copy, and the record keeps its earlier bytes.
    if (at < m_records.size() && this->key(m_records[at]) == key) {
        // The key's bytes are kept where they were.
        m_keys.resize(kept.keyAt);
        kept.keyAt = m_records[at].keyAt;
        std::optional<KeptOpportunity> before;
        // A deleted record that is written again leaves before empty, so it is journaled as new,
        // and m_deleted drops by one.
        if (m_records[at].isLive())
            before = m_records[at];
        else
            --m_deleted;
        m_records[at] = kept;
        noteChange(at, before);
        return;
    }
    m_records.insert(m_records.begin() + qsizetype(at), kept);
    // Inserting at the end moves no index, so the journal still holds. Anywhere else shifts later
    // indices and needs a new layout.
    if (at + 1 == m_records.size())
        noteChange(at, std::nullopt); // past the last: no record moved
    else
        newLayout();
}

void KeptOpportunities::applyChanged(const Vmx::RawRecord &raw)
{
    const QByteArrayView key = raw.key();
    place(key, decode(raw, key));
}

void KeptOpportunities::put(const QString &recordKey, const OpportunityRecord &record)
{
    const QByteArray key = recordKey.toUtf8();
    KeptOpportunity kept = keep(key, record);
    // An edit keeps its owner; a new record is the writer's.
    const std::optional<size_t> at = indexOf(key);
    // indexOf skips a deleted record, so a key written again after its deletion counts as new and
    // gets m_me as owner.
    kept.owner = at ? m_records[*at].owner : m_me;
    place(key, kept);
}

void KeptOpportunities::applyDeleted(QByteArrayView key)
{
    const std::optional<size_t> at = indexOf(key);
    if (!at)
        return;
    // The record stays where it is, so no index moves. A customer id of -1 is the deletion mark,
    // and m_deleted feeds compact.
    const KeptOpportunity before = m_records[*at];
    m_records[*at].customer = -1;
    ++m_deleted;
    noteChange(*at, before);
}

void KeptOpportunities::compact()
{
    // Marked records cost a little in every pass; many of them are dropped,
    // which moves the rest: only between two listings, never under rows.
    if (m_deleted <= 1024 || m_deleted <= m_records.size() / 4)
        return;
    std::vector<char> keys;
    keys.reserve(m_keys.size());
    std::vector<KeptOpportunity> live;
    live.reserve(m_records.size() - m_deleted);
    for (KeptOpportunity kept : m_records) {
        if (!kept.isLive())
            continue;
        const QByteArrayView bytes = this->key(kept);
        // Keys are copied afresh, so the bytes of dropped records and keys left behind by place
        // are released.
        kept.keyAt = quint32(keys.size());
        keys.insert(keys.end(), bytes.begin(), bytes.end());
        live.push_back(kept);
    }
    m_records = std::move(live);
    m_keys = std::move(keys);
    m_deleted = 0;
    newLayout();
}

void KeptOpportunities::remove(const QString &recordKey)
{
    applyDeleted(recordKey.toUtf8());
}

void KeptOpportunities::noteChange(size_t index, const std::optional<KeptOpportunity> &before)
{
    // journal[r] is the change that raised the revision from m_journalStart + r. When the journal
    // passes JournalLimit, the older half is dropped, and a caller further behind gets no changes
    // and must start over.
    ++m_revision;
    m_journal.push_back(Change{index, before});
    if (m_journal.size() > JournalLimit) {
        const size_t dropped = m_journal.size() / 2;
        m_journal.erase(m_journal.begin(), m_journal.begin() + qsizetype(dropped));
        m_journalStart += dropped;
    }
}

void KeptOpportunities::newLayout()
{
    ++m_layout;
    m_journal.clear();
    m_journalStart = m_revision;
}

KeptOpportunities::Since KeptOpportunities::changesSince(quint64 layout, quint64 revision) const
{
    Since since;
    // A different layout, or a revision the journal no longer covers or has not reached, returns
    // since without clearing newLayout. Only the path below clears it.
    if (layout != m_layout || revision < m_journalStart || revision > m_revision)
        return since;
    since.newLayout = false;
    for (size_t r = size_t(revision - m_journalStart); r < m_journal.size(); ++r)
        since.changed.push_back(m_journal[r]);
    // One change per record, with the record as it was before the first.
    std::stable_sort(since.changed.begin(), since.changed.end(),
                     [](const Change &a, const Change &b) { return a.index < b.index; });
    since.changed.erase(std::unique(since.changed.begin(), since.changed.end(),
                                    [](const Change &a, const Change &b) { return a.index == b.index; }),
                        since.changed.end());
    return since;
}
