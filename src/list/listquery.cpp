#include "listquery.h"

#include <common/dateformats.h>
#include <common/daynumber.h>
#include <common/money.h>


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

} // namespace

void AddProjectIdIfNew(QStringList &projectIds, const QString &projectId)
{
    if (!projectIds.contains(projectId))
        projectIds.append(projectId);
}

namespace {

// Display names of the listed customers: asked of the telephone book once,
// until the book changes (the host wrote it) or the name form does.
QString customerName(ListCache &cache, ListSources &sources, const KeptOpportunities &records, int customer)
{
    if (cache.names.size() < size_t(records.textCount()))
        cache.names.resize(size_t(records.textCount()));
    std::optional<std::optional<QString>> &known = cache.names[size_t(customer)];
    if (!known) {
        PhoneBookRecord entry;
        int read = Vmx::Ok;
        if (sources.phoneBook.read(records.text(customer), entry, &read)) {
            known = CustomerDisplayName(entry, sources.displayOption);
            if (!sources.nameCache.contains(entry.key))
                sources.nameCache.insert(entry.key, **known);
        } else if (read == Vmx::ReadError) {
            sources.phoneBookResult = read;
            return QString(); // not known: asked again next time
        } else {
            known = std::optional<QString>();
        }
    }
    return known->value_or(QString());
}

void refreshCache(ListCache &cache, ListSources &sources, const KeptOpportunities &records, const QLocale &locale)
{
    qint64 version = 0;
    const bool versionRead = sources.phoneBook.isOpen() && sources.phoneBook.dataVersion(version) == Vmx::Ok;
    if (!versionRead || cache.bookVersion != version || cache.displayOption != sources.displayOption
        || cache.records != &records) {
        cache.names.clear();
        cache.records = &records;
        cache.bookVersion = versionRead ? std::optional<qint64>(version) : std::nullopt;
        cache.displayOption = sources.displayOption;
    }
    if (cache.locale != locale) {
        cache.locale = locale;
        cache.dates.clear();
        cache.prices.clear();
        cache.amounts.clear();
    }
}

} // namespace

QStringList FillOpportunityList(GridModel &grid, ListSources &sources, const QString &customerSelector,
                                const QString &projectFilter, const ListFilter &filter)
{
    ListCache ownCache;
    ListCache &cache = sources.cache ? *sources.cache : ownCache;
    const QLocale locale;

    sources.phoneBookResult = Vmx::Ok;
    const KeptOpportunities &records = sources.opportunities.keptRecords(&sources.opportunityResult);
    refreshCache(cache, sources, records, locale);

    const bool allCustomers = customerSelector == QLatin1String(ListFilter::AllCustomers);
    const std::optional<int> selected = allCustomers ? std::nullopt : records.find(customerSelector);
    const DateTest dateTest{filter.dateMode, dayOf(filter.fromText), dayOf(filter.thruText)};
    // A filter text no record has lets nothing through.
    const bool anyProject = isAll(projectFilter);
    const bool anyStatus = isAll(filter.statusFilterText);
    const std::optional<int> project = anyProject ? std::nullopt : records.find(projectFilter);
    const std::optional<int> status = anyStatus ? std::nullopt : records.find(filter.statusFilterText);

    // Overdue: dated up to Thru, and in none of the closed statuses.
    const std::optional<qint64> overdueBefore = dayOf(filter.thruText);
    std::vector<bool> closed(size_t(records.textCount()), false);
    for (const QString &status : filter.closedStatuses) {
        if (const std::optional<int> id = records.find(status))
            closed[size_t(*id)] = true;
    }

    QStringList projectIds{QLatin1String(ListFilter::AllText)};
    std::vector<bool> projectSeen(size_t(records.textCount()), false);
    auto money = [&locale](QHash<qint64, QString> &known, qint64 units, bool currency) -> const QString & {
        auto it = known.constFind(units);
        if (it == known.constEnd())
            it = known.insert(units, currency ? Money::formatCurrency(units, locale) : Money::formatPlain(units, locale));
        return *it;
    };

    const bool batch = sources.phoneBook.isOpen() && sources.phoneBook.beginBatch() == Vmx::Ok;
    const std::vector<KeptOpportunity> &kept = records.records();
    // The rows are made in the grid's own list: one model reset, and the
    // list's memory is used again rather than allocated anew.
    grid.changeRows([&](std::vector<GridModel::Row> &rows) {
        rows.clear();
        rows.reserve(kept.size() + 1);
        if (!allCustomers && !selected) {
            rows.emplace_back(); // no such customer: the total row's place only
            return;
        }
        for (size_t i = 0; i < kept.size(); ++i) {
            const KeptOpportunity &record = kept[i];
            if (!allCustomers && record.customer != *selected)
                continue;
            if (!projectSeen[size_t(record.project)]) {
                projectSeen[size_t(record.project)] = true;
                AddProjectIdIfNew(projectIds, records.text(record.project));
            }
            const std::optional<qint64> day = records.day(record.saleDate);
            if (!dateTest.passes(day))
                continue;
            if (filter.overdue && (!day || !overdueBefore || *day > *overdueBefore || closed[size_t(record.status)]))
                continue;
            if (!anyProject && (!project || record.project != *project))
                continue;
            if (!anyStatus && (!status || record.status != *status))
                continue;

            GridModel::Row &row = rows.emplace_back();
            row[GridModel::RecordRef] = record.reference;
            row[GridModel::Customer] = customerName(cache, sources, records, record.customer);
            row[GridModel::ProjectId] = records.text(record.project);
            row[GridModel::Status] = records.text(record.status);
            if (day) {
                auto text = cache.dates.constFind(*day);
                if (text == cache.dates.constEnd())
                    text = cache.dates.insert(*day, DateFormats::shortDate(DayNumber::toDate(*day), locale));
                row[GridModel::Date] = *text;
            } else {
                row[GridModel::Date] = records.text(record.saleDate);
            }
            row[GridModel::Item] = records.text(record.item);
            row[GridModel::Comments] = records.text(record.comment);
            row[GridModel::Qty] = records.text(record.quantity);
            row[GridModel::UnitPrice] = money(cache.prices, record.unitPrice, false);
            row[GridModel::ItemTotal] = money(cache.amounts, record.itemAmount, true);
        }
        rows.emplace_back(); // the total row's place
    });
    if (batch)
        sources.phoneBook.endBatch(true);
    grid.setCurrentCell(1, GridModel::Customer);
    return projectIds;
}
