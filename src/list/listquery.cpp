#include "listquery.h"

#include <common/dateformats.h>
#include <common/daynumber.h>
#include <common/money.h>

#include <QSet>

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

QStringList FillOpportunityList(GridModel &grid, ListSources &sources, const QString &customerSelector,
                                const QString &projectFilter, const ListFilter &filter)
{
    const bool allCustomers = customerSelector == QLatin1String(ListFilter::AllCustomers);
    const DateTest dateTest{filter.dateMode, dayOf(filter.fromText), dayOf(filter.thruText)};
    const bool anyProject = isAll(projectFilter);
    const bool anyStatus = isAll(filter.statusFilterText);
    const QLocale locale;

    QStringList projectIds{QLatin1String(ListFilter::AllText)};
    QSet<QString> seenProjects;
    // One telephone-book read per customer per fill; texts that repeat are
    // formatted once.
    QHash<QString, std::optional<QString>> names;
    QHash<qint64, QString> dateTexts;
    // Amounts repeat from row to row: each is formatted once.
    QHash<qint64, QString> prices;
    QHash<qint64, QString> amounts;
    auto money = [&locale](QHash<qint64, QString> &known, qint64 units, bool currency) -> QString {
        auto it = known.constFind(units);
        if (it == known.constEnd())
            it = known.insert(units, currency ? Money::formatCurrency(units, locale)
                                              : Money::formatPlain(units, locale));
        return *it;
    };
    std::vector<GridModel::Row> rows;
    rows.reserve(grid.rows().size());
    // Let go of the last list before reading the next: one list in memory at a time.
    grid.setRows({});

    auto visit = [&](const QString &recordKey, const OpportunityRecord &record) {
        const QString &customerKey = allCustomers ? record.customerKey : customerSelector;
        if (!seenProjects.contains(record.projectId)) {
            seenProjects.insert(record.projectId);
            AddProjectIdIfNew(projectIds, record.projectId);
        }
        const std::optional<qint64> day = DayNumber::parse(record.saleDate);
        if (!dateTest.passes(day))
            return;
        if (!anyProject && record.projectId != projectFilter)
            return;
        if (!anyStatus && record.salesStatus != filter.statusFilterText)
            return;

        auto name = names.find(customerKey);
        if (name == names.end()) {
            PhoneBookRecord entry;
            std::optional<QString> found;
            int read = Vmx::Ok;
            if (sources.phoneBook.read(customerKey, entry, &read)) {
                found = CustomerDisplayName(entry, sources.displayOption);
                if (!sources.nameCache.contains(entry.key))
                    sources.nameCache.insert(entry.key, *found);
            } else if (read == Vmx::ReadError) {
                sources.phoneBookResult = read;
            }
            name = names.insert(customerKey, found);
        }

        GridModel::Row row;
        QString &reference = row[GridModel::RecordRef];
        reference.reserve(recordKey.size() + 1 + customerKey.size());
        reference.append(recordKey).append(u'|').append(customerKey);
        row[GridModel::Customer] = name->value_or(QString());
        row[GridModel::ProjectId] = record.projectId;
        row[GridModel::Status] = record.salesStatus;
        if (day) {
            auto text = dateTexts.find(*day);
            if (text == dateTexts.end())
                text = dateTexts.insert(*day, DateFormats::shortDate(DayNumber::toDate(*day), locale));
            row[GridModel::Date] = *text;
        } else {
            row[GridModel::Date] = record.saleDate;
        }
        row[GridModel::Item] = record.itemSold;
        row[GridModel::Comments] = record.commentText;
        row[GridModel::Qty] = record.quantity;
        row[GridModel::UnitPrice] = money(prices, record.unitPrice, false);
        row[GridModel::ItemTotal] = money(amounts, record.itemAmount, true);
        rows.push_back(std::move(row));
    };
    sources.phoneBookResult = Vmx::Ok;
    const bool batch = sources.phoneBook.beginBatch() == Vmx::Ok;
    sources.opportunityResult = allCustomers ? sources.opportunities.scanAll(visit)
                                             : sources.opportunities.scanCustomer(customerSelector, visit);
    if (batch)
        sources.phoneBook.endBatch(true);

    rows.emplace_back(); // the total row's place
    grid.setRows(std::move(rows));
    grid.setCurrentCell(1, GridModel::Customer);
    return projectIds;
}
