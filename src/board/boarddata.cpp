#include "boarddata.h"

#include <common/daynumber.h>
#include <common/money.h>
#include <list/gridmodel.h>
#include <list/recordcells.h>
#include <store/opportunityfile.h>

#include <algorithm>

namespace BoardMoney {

qint64 weighted(qint64 units, int probability)
{
    // In whole cents: the list shows and sums amounts to the cent.
    const qint64 cents = units / 100;
    const qint64 scaled = cents * probability;
    const qint64 rounded = (scaled + (scaled >= 0 ? 50 : -50)) / 100;
    return rounded * 100;
}

} // namespace BoardMoney

bool LastChanges::load(OpportunityFile &file, const KeptOpportunities &records)
{
    const std::vector<KeptOpportunity> &kept = records.records();
    m_byRecord.assign(kept.size(), 0);
    m_layout = records.layout();
    m_revision = records.revision();
    // The history answers in record-key order, the order the records are kept in.
    size_t next = 0;
    const int read = file.lastChanges([&](QByteArrayView key, qint64 at) {
        while (next < kept.size() && records.key(kept[next]).compare(key) < 0)
            ++next;
        if (next < kept.size() && kept[next].isLive() && records.key(kept[next]) == key)
            m_byRecord[next] = at;
    });
    return read == Vmx::Ok;
}

bool LastChanges::isCurrent(const KeptOpportunities &records) const
{
    return m_layout == records.layout();
}

const std::vector<qint64> &LastChanges::byRecord(const KeptOpportunities &records, qint64 now)
{
    const KeptOpportunities::Since since = records.changesSince(m_layout, m_revision);
    if (since.newLayout) {
        // Laid out anew without a fresh read of the history: nothing is known.
        m_byRecord.assign(records.records().size(), 0);
    } else {
        m_byRecord.resize(records.records().size(), 0);
        for (const KeptOpportunities::Change &change : since.changed)
            m_byRecord[change.index] = now;
    }
    m_layout = records.layout();
    m_revision = records.revision();
    return m_byRecord;
}

void BoardData::build(const GridModel &grid, const StageSettings &stages, const Options &options)
{
    m_columns.clear();
    m_total = 0;
    m_weighted = 0;
    const RecordCells *cells = grid.cells();
    m_records = cells ? &cells->records() : nullptr;
    if (!m_records) {
        for (const Stage &stage : stages.arrange({}))
            m_columns.push_back(Column{stage, {}, 0, 0, 0, 0});
        return;
    }
    const KeptOpportunities &records = *m_records;
    const std::vector<KeptOpportunity> &kept = records.records();
    const std::vector<GridModel::RowRef> &rows = grid.rowRefs();

    // Passes go through the records in their own order (one pass through
    // memory, however the list is sorted), each card made at its row's place.
    // Kept by the calling thread from one build to the next: memory the
    // system hands out anew is paid for page by page on first touch.
    static thread_local std::vector<qint32> rowOf;
    rowOf.assign(kept.size(), -1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const GridModel::RowRef ref = rows[i];
        if (!(ref & GridModel::TextRow) && ref < kept.size() && kept[ref].isLive() && cells->holds(ref))
            rowOf[ref] = qint32(i);
    }
    // The columns: the stages, then the statuses the rows hold besides.
    std::vector<int> columnOf(size_t(records.textCount()), -1);
    QStringList found;
    for (size_t r = 0; r < kept.size(); ++r) {
        if (rowOf[r] >= 0 && columnOf[size_t(kept[r].status)] == -1) {
            columnOf[size_t(kept[r].status)] = -2;
            found << records.text(kept[r].status);
        }
    }
    const std::vector<Stage> arranged = stages.arrange(found);
    for (const Stage &stage : arranged)
        m_columns.push_back(Column{stage, {}, 0, 0, 0, 0});
    for (const QString &status : std::as_const(found)) {
        const auto at = std::find_if(arranged.begin(), arranged.end(), [&](const Stage &s) { return s.status == status; });
        columnOf[size_t(*records.find(status))] = int(at - arranged.begin());
    }

    constexpr quint32 NoCard = 0xffffffffu;
    static thread_local std::vector<quint32> columnAt; // per row: its card's column
    static thread_local std::vector<quint32> slotAt;   // per row: its card's place in that column
    columnAt.assign(rows.size(), NoCard);
    slotAt.resize(rows.size());
    const bool dated = options.today.isValid();
    const qint64 today = dated ? DayNumber::fromDate(options.today) : 0;
    const qint64 todayMs = dated ? options.today.startOfDay().toMSecsSinceEpoch() : 0;
    constexpr qint64 DayMs = 24 * 60 * 60 * 1000;
    auto marksOf = [&](size_t r, const Column &column) {
        quint8 marks = 0;
        const KeptOpportunity &record = kept[r];
        if (dated && !column.stage.isClosing()) {
            const std::optional<qint64> day = records.day(record.saleDate);
            if (day && *day < today)
                marks |= Overdue;
        }
        // Not changed on any of the last `staleDays` days before today.
        const qint64 at = options.lastChanges && r < options.lastChanges->size() ? (*options.lastChanges)[r] : 0;
        if (dated && column.stage.staleDays > 0 && at > 0 && at < todayMs - (column.stage.staleDays - 1) * DayMs)
            marks |= Stale;
        return marks;
    };
    for (size_t r = 0; r < kept.size(); ++r) {
        if (rowOf[r] < 0)
            continue;
        const int c = columnOf[size_t(kept[r].status)];
        Column &column = m_columns[size_t(c)];
        const quint8 marks = marksOf(r, column);
        if (marks)
            ++column.marked;
        if (!options.onlyMarked || marks)
            columnAt[size_t(rowOf[r])] = quint32(c);
    }
    // Each card's place in its column, in the list's order.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (columnAt[i] != NoCard)
            slotAt[i] = quint32(m_columns[columnAt[i]].count++);
    }
    for (Column &column : m_columns)
        column.cards.resize(size_t(column.count));
    for (size_t r = 0; r < kept.size(); ++r) {
        if (rowOf[r] < 0 || columnAt[size_t(rowOf[r])] == NoCard)
            continue;
        Column &column = m_columns[columnAt[size_t(rowOf[r])]];
        Card &card = column.cards[slotAt[size_t(rowOf[r])]];
        card.record = quint32(r);
        card.marks = marksOf(r, column);
        if (const std::optional<qint64> shown = Money::currencyShown(kept[r].itemAmount)) {
            card.summed = true;
            card.amount = *shown;
        }
    }
    // The sums as the total row adds the amounts up, in the list's order.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (columnAt[i] == NoCard)
            continue;
        Column &column = m_columns[columnAt[i]];
        Card &card = column.cards[slotAt[i]];
        if (!card.summed)
            continue;
        // An amount that would overflow the total drops out of it.
        if (const std::optional<qint64> total = Money::add(m_total, card.amount)) {
            const qint64 weighted = BoardMoney::weighted(card.amount, column.stage.probability);
            m_total = *total;
            column.sum += card.amount;
            column.weighted += weighted;
            m_weighted += weighted;
        } else {
            card.summed = false;
            card.amount = 0;
        }
    }
}

bool BoardData::locate(quint32 record, int &column, int &card) const
{
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const std::vector<Card> &cards = m_columns[c].cards;
        for (size_t i = 0; i < cards.size(); ++i) {
            if (cards[i].record == record) {
                column = int(c);
                card = int(i);
                return true;
            }
        }
    }
    return false;
}
