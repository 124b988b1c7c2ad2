#include "listquery.h"

#include "quicksearch.h"
#include "recordcells.h"
#include "sorting.h"

#include <common/dateformats.h>
#include <common/daynumber.h>
#include <common/money.h>

#include <algorithm>
#include <limits>

#include <optional>

namespace {

std::optional<qint64> dayOf(const QString &text)
{
    const QDate date = DateFormats::parse(text);
    if (!date.isValid())
        return std::nullopt;
    return DayNumber::fromDate(date);
}

// The date test; a bound that is no date lets every record pass.
struct DateTest {
    int mode;
    std::optional<qint64> from;
    std::optional<qint64> thru;

    bool passes(const std::optional<qint64> &day) const
    {
        if (!day)
            return true;
        switch (mode) {
        case ListFilter::DateRange:
            return !from || !thru || (*from <= *day && *day <= *thru);
        case ListFilter::Future:
            return !from || *day >= *from;
        case ListFilter::Past:
            return !thru || *day <= *thru;
        default:
            return true;
        }
    }
};

bool isAll(const QString &text)
{
    return text.isEmpty() || text == QLatin1String(ListFilter::AllText);
}

// The list's filter, turned once into numbers the kept records carry: text
// numbers, day numbers. A filter text no record has lets nothing through.
struct RecordTest {
    const KeptOpportunities &records;
    bool allCustomers;
    std::optional<int> customer;
    DateTest dates;
    bool anyProject;
    std::optional<int> project;
    bool anyStatus;
    std::optional<int> status;
    bool overdue;
    std::optional<qint64> overdueBefore;
    std::vector<bool> closed;

    RecordTest(const KeptOpportunities &kept, const QString &customerSelector, const QString &projectFilter,
               const ListFilter &filter)
        : records(kept), allCustomers(customerSelector == QLatin1String(ListFilter::AllCustomers)),
          customer(allCustomers ? std::nullopt : kept.find(customerSelector)),
          dates{filter.dateMode, dayOf(filter.fromText), dayOf(filter.thruText)}, anyProject(isAll(projectFilter)),
          project(anyProject ? std::nullopt : kept.find(projectFilter)), anyStatus(isAll(filter.statusFilterText)),
          status(anyStatus ? std::nullopt : kept.find(filter.statusFilterText)), overdue(filter.overdue),
          overdueBefore(dayOf(filter.thruText)), closed(size_t(kept.textCount()), false)
    {
        // Overdue: dated up to Thru, and in none of the closed statuses.
        for (const QString &text : filter.closedStatuses) {
            if (const std::optional<int> id = kept.find(text))
                closed[size_t(*id)] = true;
        }
    }
    bool listsNone() const { return !allCustomers && !customer; }
    bool ofCustomer(const KeptOpportunity &record) const
    {
        return record.isLive() && (allCustomers || record.customer == *customer);
    }
    // The filter proper, for a record of the listed customers.
    bool passes(const KeptOpportunity &record) const
    {
        const std::optional<qint64> day = records.day(record.saleDate);
        if (!dates.passes(day))
            return false;
        if (overdue && (!day || !overdueBefore || *day > *overdueBefore
                        || (size_t(record.status) < closed.size() && closed[size_t(record.status)])))
            return false;
        if (!anyProject && (!project || record.project != *project))
            return false;
        return anyStatus || (status && record.status == *status);
    }
};

// Display names of the listed customers: asked of the telephone book once,
// until the book changes (the host wrote it) or the name form does.
void nameCustomer(RecordCells &cells, ListSources &sources, const KeptOpportunities &records, int customer)
{
    if (cells.hasName(customer))
        return;
    PhoneBookRecord entry;
    int read = Vmx::Ok;
    if (sources.phoneBook.read(records.text(customer), entry, &read)) {
        const QString name = CustomerDisplayName(entry, sources.displayOption);
        cells.setName(customer, name);
        if (!sources.nameCache.contains(entry.key))
            sources.nameCache.insert(entry.key, name);
    } else if (read == Vmx::ReadError) {
        sources.phoneBookResult = read; // not known: asked again next time
    } else {
        cells.setName(customer, QString());
    }
}

// Up to this many customers are asked for one by one (a customer's own list
// stays one look-up); more are named from one read of the whole book, which
// a server answers in one statement rather than a round trip each.
constexpr size_t FewCustomers = 8;

void nameCustomers(RecordCells &cells, ListSources &sources, const KeptOpportunities &records,
                   const std::vector<int> &customers)
{
    if (customers.size() <= FewCustomers) {
        for (const int customer : customers)
            nameCustomer(cells, sources, records, customer);
        return;
    }
    QHash<QString, int> wanted;
    wanted.reserve(qsizetype(customers.size()));
    for (const int customer : customers) {
        if (!cells.hasName(customer))
            wanted.insert(records.text(customer), customer);
    }
    if (wanted.isEmpty())
        return;
    const int read = sources.phoneBook.forEachEntry([&](const PhoneBookRecord &entry) {
        const auto found = wanted.constFind(entry.key);
        if (found == wanted.constEnd())
            return;
        const QString name = CustomerDisplayName(entry, sources.displayOption);
        cells.setName(*found, name);
        if (!sources.nameCache.contains(entry.key))
            sources.nameCache.insert(entry.key, name);
    });
    if (read == Vmx::ReadError) {
        // Those the read did not reach are asked again next time.
        sources.phoneBookResult = read;
        return;
    }
    // Not in the book (or no book): no name.
    for (const int customer : std::as_const(wanted)) {
        if (!cells.hasName(customer))
            cells.setName(customer, QString());
    }
}

// The cells the grid's rows read, kept while the records, the locale, the
// telephone book and the name form stay what they were.
std::shared_ptr<RecordCells> cellsFor(ListCache &cache, ListSources &sources, const KeptOpportunities &records)
{
    const QLocale locale;
    qint64 version = 0;
    const bool isOpen = sources.phoneBook.isOpen();
    const bool versionRead = isOpen && sources.phoneBook.dataVersion(version) == Vmx::Ok;
    // A book that cannot be read just now (its server went away) keeps the
    // names already shown.
    const std::optional<qint64> bookVersion = versionRead ? std::optional<qint64>(version)
                                              : isOpen    ? cache.bookVersion
                                                          : std::nullopt;
    if (!cache.cells || &cache.cells->records() != &records || cache.bookVersion != bookVersion
        || cache.displayOption != sources.displayOption || cache.locale != locale) {
        cache.cells = std::make_shared<RecordCells>(sources.opportunities.sharedKeptRecords(), locale);
        cache.bookVersion = bookVersion;
        cache.displayOption = sources.displayOption;
        cache.locale = locale;
    }
    return cache.cells;
}

} // namespace

void AddProjectIdIfNew(QStringList &projectIds, const QString &projectId)
{
    if (!projectIds.contains(projectId))
        projectIds.append(projectId);
}

QStringList FillOpportunityList(GridModel &grid, ListSources &sources, const QString &customerSelector,
                                const QString &projectFilter, const ListFilter &filter)
{
    ListCache ownCache;
    ListCache &cache = sources.cache ? *sources.cache : ownCache;

    sources.phoneBookResult = Vmx::Ok;
    const KeptOpportunities &records = sources.opportunities.keptRecords(&sources.opportunityResult);
    const std::shared_ptr<RecordCells> cells = cellsFor(cache, sources, records);
    const RecordTest test(records, customerSelector, projectFilter, filter);

    QStringList projectIds{QLatin1String(ListFilter::AllText)};
    std::vector<bool> projectSeen(size_t(records.textCount()), false);
    std::vector<bool> customerSeen(size_t(records.textCount()), false);
    std::vector<int> unnamed;

    const bool batch = sources.phoneBook.isOpen() && sources.phoneBook.beginBatch() == Vmx::Ok;
    const std::vector<KeptOpportunity> &kept = records.records();
    // A row is the record's index: one model reset, and the list's memory is
    // used again rather than allocated anew.
    grid.changeRows(
        [&](std::vector<GridModel::RowRef> &rows) {
            cells->adoptLayout();
            rows.clear();
            if (test.listsNone()) {
                rows.push_back(GridModel::TextRow); // no such customer: the total row's place only
                return;
            }
            rows.reserve(kept.size() + 1);
            for (size_t i = 0; i < kept.size(); ++i) {
                const KeptOpportunity &record = kept[i];
                if (!test.ofCustomer(record))
                    continue;
                if (!projectSeen[size_t(record.project)]) {
                    projectSeen[size_t(record.project)] = true;
                    AddProjectIdIfNew(projectIds, records.text(record.project));
                }
                if (!test.passes(record))
                    continue;
                if (!customerSeen[size_t(record.customer)]) {
                    customerSeen[size_t(record.customer)] = true;
                    if (!cells->hasName(record.customer))
                        unnamed.push_back(record.customer);
                }
                rows.push_back(GridModel::RowRef(i));
            }
            rows.push_back(GridModel::TextRow); // the total row's place
            nameCustomers(*cells, sources, records, unnamed);
        },
        cells);
    if (batch)
        sources.phoneBook.endBatch(true);
    cache.layout = records.layout();
    cache.revision = records.revision();
    // Column 1 current, on the placeholder: no opportunity is stood on yet,
    // and the sort that follows starts on the first.
    grid.setCurrentCell(grid.gridRowCount() - 1, GridModel::Customer);
    return projectIds;
}

CatchUp CatchUpOpportunityList(GridModel &grid, ListSources &sources, const QString &customerSelector,
                               const ListFilter &filter, const QString &searchText)
{
    if (!sources.cache || !grid.cells() || grid.sharedCells() != sources.cache->cells || grid.gridRowCount() < 2)
        return CatchUp::Refill;
    ListCache &cache = *sources.cache;
    sources.phoneBookResult = Vmx::Ok;
    const KeptOpportunities &records = sources.opportunities.keptRecords(&sources.opportunityResult);
    const KeptOpportunities::Since since = records.changesSince(cache.layout, cache.revision);
    // Row by row costs a pass over the rows for each change.
    constexpr size_t MostChanges = 64;
    if (since.newLayout || since.changed.size() > MostChanges || cellsFor(cache, sources, records) != grid.sharedCells())
        return CatchUp::Refill;
    cache.revision = records.revision();
    if (since.changed.empty())
        return CatchUp::UpToDate;

    RecordCells &cells = *cache.cells;
    const RecordTest test(records, customerSelector, filter.projectFilterText, filter);
    const QString needle = QuickSearch::fold(searchText);
    const std::vector<KeptOpportunity> &kept = records.records();
    // The total follows what left the list and what came in, while no
    // amount ever dropped out of it; else it is summed again.
    GridModel::Total total = grid.total();
    auto count = [&total](const KeptOpportunity &record, int sign) {
        const std::optional<qint64> shown = Money::currencyShown(record.itemAmount);
        if (!shown) {
            total.exact = false;
            return;
        }
        const quint64 size = *shown < 0 ? 0 - quint64(*shown) : quint64(*shown);
        if (sign > 0) {
            total.exact = total.exact && total.magnitude + size <= quint64(std::numeric_limits<qint64>::max());
            total.magnitude += size;
            total.sum += *shown;
        } else {
            total.magnitude -= std::min(size, total.magnitude);
            total.sum -= *shown;
        }
    };
    // Rows of changed records that stay listed keep their place where it is
    // still in order; the others leave, and come back in where the sort
    // puts them once every row left stands in order.
    auto rowOf = [&grid](size_t index) {
        const std::vector<GridModel::RowRef> &rows = grid.rowRefs();
        const auto found = std::find(rows.begin(), rows.end(), GridModel::RowRef(index));
        return found == rows.end() ? -1 : int(found - rows.begin()) + 1;
    };
    std::vector<size_t> staying;
    std::vector<size_t> coming;
    for (const KeptOpportunities::Change &change : since.changed) {
        const size_t index = change.index;
        const KeptOpportunity &record = kept[index];
        const bool listed = test.ofCustomer(record) && test.passes(record);
        if (listed)
            nameCustomer(cells, sources, records, record.customer);
        const bool shown = listed && (needle.isEmpty() || QuickSearch::recordContains(cells, quint32(index), needle,
                                                                                         grid.listedColumnEnd()));
        const int gridRow = rowOf(index);
        if (gridRow > 0) {
            if (change.before)
                count(*change.before, -1);
            else
                total.exact = false;
        }
        if (shown)
            count(record, +1);
        if (gridRow > 0 && !shown)
            grid.removeRecordRow(gridRow);
        else if (gridRow > 0)
            staying.push_back(index);
        else if (shown)
            coming.push_back(index);
    }
    for (bool moved = true; moved;) {
        moved = false;
        for (auto it = staying.begin(); it != staying.end();) {
            const int gridRow = rowOf(*it);
            if (IsInSortedPlace(grid, gridRow, grid.gridRowCount() - 2)) {
                ++it;
                continue;
            }
            grid.removeRecordRow(gridRow);
            coming.push_back(*it);
            it = staying.erase(it);
            moved = true;
        }
    }
    for (const size_t index : staying)
        grid.recordRowChanged(rowOf(index));
    for (const size_t index : coming)
        grid.insertRecordRow(SortedPlace(grid, quint32(index), grid.gridRowCount() - 2), quint32(index));
    if (total.exact)
        ShowTotal(grid, total);
    else
        UpdateTotalRow(grid);
    return CatchUp::Patched;
}
