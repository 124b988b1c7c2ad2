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
    ++m_generation;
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
    m_ids.insert(QByteArray(utf8.data(), utf8.size()), id);
    return id;
}

int KeptOpportunities::intern(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return intern(QByteArrayView(utf8));
}

void KeptOpportunities::append(const Vmx::RawRecord &raw)
{
    KeptOpportunity kept;
    kept.recordKey = QString::fromUtf8(raw.key());
    const QByteArrayView comment = raw.text(Comment);
    if (!comment.isEmpty())
        kept.comment = QString::fromUtf8(comment);
    kept.customer = intern(raw.text(Customer));
    kept.project = intern(raw.text(Project));
    kept.status = intern(raw.text(Status));
    kept.item = intern(raw.text(Item));
    kept.quantity = intern(raw.text(Quantity));
    kept.saleDate = intern(raw.text(SaleDate));
    kept.unitPrice = raw.number(UnitPrice);
    kept.itemAmount = raw.number(ItemAmount);
    m_records.push_back(std::move(kept));
}

KeptOpportunity KeptOpportunities::keep(const QString &recordKey, const OpportunityRecord &record)
{
    KeptOpportunity kept;
    kept.recordKey = recordKey;
    kept.comment = record.commentText;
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

void KeptOpportunities::put(const QString &recordKey, const OpportunityRecord &record)
{
    const QByteArray key = recordKey.toUtf8();
    const auto at = std::lower_bound(m_records.begin(), m_records.end(), key,
                                     [](const KeptOpportunity &kept, const QByteArray &k) {
                                         return kept.recordKey.toUtf8() < k;
                                     });
    if (at != m_records.end() && at->recordKey == recordKey)
        *at = keep(recordKey, record);
    else
        m_records.insert(at, keep(recordKey, record));
    ++m_generation;
}

void KeptOpportunities::remove(const QString &recordKey)
{
    const auto at = std::find_if(m_records.begin(), m_records.end(),
                                 [&recordKey](const KeptOpportunity &kept) { return kept.recordKey == recordKey; });
    if (at != m_records.end())
        m_records.erase(at);
    ++m_generation;
}

OpportunityRecord KeptOpportunities::record(const KeptOpportunity &kept) const
{
    OpportunityRecord r;
    r.customerKey = text(kept.customer);
    r.projectId = text(kept.project);
    r.salesStatus = text(kept.status);
    r.itemSold = text(kept.item);
    r.commentText = kept.comment;
    r.saleDate = text(kept.saleDate);
    r.quantity = text(kept.quantity);
    r.unitPrice = kept.unitPrice;
    r.itemAmount = kept.itemAmount;
    return r;
}
