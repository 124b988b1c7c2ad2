#include "keptopportunities.h"

#include <common/daynumber.h>

#include <algorithm>

namespace {

// Field numbers of the opportunity layout.
enum Field { Customer = 1, Project, Status, Item, Comment, SaleDate, Quantity, UnitPrice, ItemAmount };

} // namespace

std::optional<int> KeptOpportunities::find(const QString &text) const
{
    const auto it = m_ids.constFind(text.toUtf8());
    if (it == m_ids.constEnd())
        return std::nullopt;
    return *it;
}

void KeptOpportunities::clear()
{
    m_records.clear();
}

int KeptOpportunities::intern(QByteArrayView utf8)
{
    // Looked up without a copy; the bytes are copied only for a new text.
    const QByteArray probe = QByteArray::fromRawData(utf8.data(), utf8.size());
    const auto it = m_ids.constFind(probe);
    if (it != m_ids.constEnd())
        return *it;
    const int id = int(m_texts.size());
    QString text = QString::fromUtf8(utf8);
    m_days.push_back(DayNumber::parse(text));
    m_texts.push_back(std::move(text));
    const QByteArray bytes(utf8.data(), utf8.size());
    m_utf8.push_back(bytes);
    m_ids.insert(bytes, id);
    return id;
}

int KeptOpportunities::intern(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return intern(QByteArrayView(utf8));
}

KeptOpportunity KeptOpportunities::decode(const Vmx::RawRecord &raw)
{
    KeptOpportunity kept;
    kept.key = raw.key().toByteArray();
    kept.customer = intern(raw.text(Customer));
    kept.project = intern(raw.text(Project));
    kept.status = intern(raw.text(Status));
    kept.item = intern(raw.text(Item));
    kept.comment = intern(raw.text(Comment));
    kept.quantity = intern(raw.text(Quantity));
    kept.saleDate = intern(raw.text(SaleDate));
    kept.unitPrice = raw.number(UnitPrice);
    kept.itemAmount = raw.number(ItemAmount);
    const QString &customer = m_texts[size_t(kept.customer)];
    const QString key = QString::fromUtf8(kept.key);
    kept.reference.reserve(key.size() + 1 + customer.size());
    kept.reference.append(key).append(u'|').append(customer);
    return kept;
}

bool KeptOpportunities::same(const KeptOpportunity &kept, const Vmx::RawRecord &raw) const
{
    auto equal = [&](int id, int field) { return QByteArrayView(m_utf8[size_t(id)]) == raw.text(field); };
    return kept.unitPrice == raw.number(UnitPrice) && kept.itemAmount == raw.number(ItemAmount)
           && equal(kept.customer, Customer) && equal(kept.project, Project) && equal(kept.status, Status)
           && equal(kept.item, Item) && equal(kept.comment, Comment) && equal(kept.quantity, Quantity)
           && equal(kept.saleDate, SaleDate);
}

void KeptOpportunities::beginRead()
{
    m_previous = std::move(m_records);
    m_records.clear();
    m_records.reserve(m_previous.size());
    m_next = 0;
}

void KeptOpportunities::append(const Vmx::RawRecord &raw)
{
    // Both the last read and this one come in record-key order: walk them side by side.
    const QByteArrayView key = raw.key();
    while (m_next < m_previous.size() && QByteArrayView(m_previous[m_next].key) < key)
        ++m_next; // gone from the file
    if (m_next < m_previous.size() && QByteArrayView(m_previous[m_next].key) == key) {
        KeptOpportunity &earlier = m_previous[m_next++];
        if (same(earlier, raw)) {
            m_records.push_back(std::move(earlier));
            return;
        }
    }
    m_records.push_back(decode(raw));
}

void KeptOpportunities::endRead()
{
    m_previous.clear();
    m_previous.shrink_to_fit();
}

KeptOpportunity KeptOpportunities::keep(const QString &recordKey, const OpportunityRecord &record)
{
    KeptOpportunity kept;
    kept.key = recordKey.toUtf8();
    kept.reference = recordKey + u'|' + record.customerKey;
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

std::vector<KeptOpportunity>::iterator KeptOpportunities::locate(const QByteArray &key)
{
    return std::lower_bound(m_records.begin(), m_records.end(), key,
                            [](const KeptOpportunity &kept, const QByteArray &k) { return kept.key < k; });
}

void KeptOpportunities::put(const QString &recordKey, const OpportunityRecord &record)
{
    const QByteArray key = recordKey.toUtf8();
    const auto at = locate(key);
    if (at != m_records.end() && at->key == key)
        *at = keep(recordKey, record);
    else
        m_records.insert(at, keep(recordKey, record));
}

void KeptOpportunities::remove(const QString &recordKey)
{
    const QByteArray key = recordKey.toUtf8();
    const auto at = locate(key);
    if (at != m_records.end() && at->key == key)
        m_records.erase(at);
}
