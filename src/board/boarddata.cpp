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

bool LastChanges::load(OpportunityFile &file)
{
    m_atByKey.clear();
    m_layout = 0;
    const int read = file.lastChanges(
        [this](QByteArrayView key, qint64 at) { m_atByKey.insert(key.toByteArray(), at); });
    return read == Vmx::Ok;
}

const std::vector<qint64> &LastChanges::byRecord(const KeptOpportunities &records, qint64 now)
{
    const std::vector<KeptOpportunity> &kept = records.records();
    const KeptOpportunities::Since since = records.changesSince(m_layout, m_revision);
    if (since.newLayout) {
        m_byRecord.assign(kept.size(), 0);
        for (size_t i = 0; i < kept.size(); ++i) {
            if (kept[i].isLive())
                m_byRecord[i] = m_atByKey.value(QByteArray::fromRawData(records.key(kept[i]).data(),
                                                                        records.key(kept[i]).size()));
        }
    } else {
        m_byRecord.resize(kept.size(), 0);
        for (const KeptOpportunities::Change &change : since.changed) {
            m_byRecord[change.index] = now;
            if (kept[change.index].isLive())
                m_atByKey.insert(records.key(kept[change.index]).toByteArray(), now);
        }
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
    std::vector<Stage> arranged;
    if (!m_records) {
        arranged = stages.arrange({});
        for (const Stage &stage : arranged)
            m_columns.push_back(Column{stage, {}, 0, 0, 0, 0});
        return;
    }
    const KeptOpportunities &records = *m_records;
    const std::vector<KeptOpportunity> &kept = records.records();
    const std::vector<GridModel::RowRef> &rows = grid.rowRefs();
    auto shows = [&](GridModel::RowRef ref) {
        return !(ref & GridModel::TextRow) && ref < kept.size() && kept[ref].isLive() && cells->holds(ref);
    };

    // The statuses the rows hold, by their text numbers, then a column for each.
    std::vector<int> columnOf(size_t(records.textCount()), -1);
    QStringList found;
    for (const GridModel::RowRef ref : rows) {
        if (!shows(ref))
            continue;
        int &column = columnOf[size_t(kept[ref].status)];
        if (column == -1) {
            column = -2;
            found << records.text(kept[ref].status);
        }
    }
    arranged = stages.arrange(found);
    for (const Stage &stage : arranged)
        m_columns.push_back(Column{stage, {}, 0, 0, 0, 0});
    for (const QString &status : std::as_const(found)) {
        const std::optional<int> id = records.find(status);
        const auto at = std::find_if(arranged.begin(), arranged.end(), [&](const Stage &s) { return s.status == status; });
        if (id)
            columnOf[size_t(*id)] = int(at - arranged.begin());
    }

    const qint64 today = options.today.isValid() ? DayNumber::fromDate(options.today) : 0;
    const qint64 todayMs = options.today.isValid() ? options.today.startOfDay().toMSecsSinceEpoch() : 0;
    constexpr qint64 DayMs = 24 * 60 * 60 * 1000;
    for (const GridModel::RowRef ref : rows) {
        if (!shows(ref))
            continue;
        const KeptOpportunity &record = kept[ref];
        Column &column = m_columns[size_t(columnOf[size_t(record.status)])];
        Card card;
        card.record = ref;
        if (options.today.isValid()) {
            if (!column.stage.isClosing()) {
                const std::optional<qint64> day = records.day(record.saleDate);
                if (day && *day < today)
                    card.marks |= Overdue;
            }
            if (column.stage.staleDays > 0 && options.lastChanges && ref < options.lastChanges->size()) {
                const qint64 at = (*options.lastChanges)[ref];
                // Not changed on any of the last `staleDays` days before today.
                if (at > 0 && at < todayMs - (column.stage.staleDays - 1) * DayMs)
                    card.marks |= Stale;
            }
        }
        if (card.marks)
            ++column.marked;
        if (options.onlyMarked && !card.marks)
            continue;
        // The list's total leaves out what it cannot show or sum.
        if (const std::optional<qint64> shown = Money::currencyShown(record.itemAmount)) {
            const std::optional<qint64> total = Money::add(m_total, *shown);
            if (total) {
                card.summed = true;
                card.amount = *shown;
                card.weighted = BoardMoney::weighted(*shown, column.stage.probability);
                m_total = *total;
                column.sum += card.amount;
                column.weighted += card.weighted;
                m_weighted += card.weighted;
            }
        }
        ++column.count;
        column.cards.push_back(card);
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
