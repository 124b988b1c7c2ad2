/*
 * Turns kept opportunity records into the list's cell texts in two steps. value() maps a record
 * and column to a number, and textOfValue() turns that number into the shown text, so callers can
 * cache one result per number rather than per row. text() joins the two, after holds() checks that
 * the record is still live in the layout the rows were placed in. Customer names come only from
 * setName(). Sale dates are formatted once per text number and kept in m_dates.
 */
#include "recordcells.h"

#include "gridmodel.h"

#include <common/dateformats.h>
#include <common/daynumber.h>
#include <common/money.h>

RecordCells::RecordCells(std::shared_ptr<const KeptOpportunities> records, QLocale locale)
    : m_keep(std::move(records)), m_records(*m_keep), m_layout(m_records.layout()), m_locale(std::move(locale))
{
}

// A row placed before the records were laid out again gets empty text until adoptLayout() is
// called, even when its index is still in range.
bool RecordCells::holds(quint32 record) const
{
    // Rows placed in another layout of the records no longer point at theirs.
    return m_records.layout() == m_layout && record < m_records.records().size()
           && m_records.records()[record].isLive();
}

bool RecordCells::valuesAreTextIds(int column)
{
    // Only these three columns give numbers that are not text numbers: the two amounts give money
    // units, and the record reference gives the record's own index.
    return column != GridModel::UnitPrice && column != GridModel::ItemTotal && column != GridModel::RecordRef;
}

qint64 RecordCells::value(quint32 record, int column) const
{
    const KeptOpportunity &kept = m_records.records()[record];
    switch (column) {
    case GridModel::Customer: return kept.customer;
    case GridModel::ProjectId: return kept.project;
    case GridModel::Status: return kept.status;
    case GridModel::Date: return kept.saleDate;
    case GridModel::Item: return kept.item;
    case GridModel::Comments: return kept.comment;
    case GridModel::Qty: return kept.quantity;
    case GridModel::UnitPrice: return kept.unitPrice;
    case GridModel::ItemTotal: return kept.itemAmount;
    case GridModel::Owner: return kept.owner;
    default: return record; // the record reference: one per record
    }
}

QString RecordCells::textOfValue(int column, qint64 value) const
{
    switch (column) {
    case GridModel::Customer: {
        const auto at = size_t(value);
        // A customer whose name was never set shows as empty, not as its stored key text.
        return at < m_names.size() && m_names[at] ? *m_names[at] : QString();
    }
    case GridModel::Date: {
        const auto at = size_t(value);
        // The cache is sized to the records' text count on first use, so each later date is
        // formatted once and read back from here.
        if (at >= m_dates.size())
            m_dates.resize(size_t(m_records.textCount()));
        std::optional<QString> &shown = m_dates[at];
        if (!shown) {
            const std::optional<qint64> day = m_records.day(int(value));
            // A text that reads as a day is shown in the locale's short date form; any other text
            // is shown as it is stored.
            shown = day ? DateFormats::shortDate(DayNumber::toDate(*day), m_locale) : m_records.text(int(value));
        }
        return *shown;
    }
    case GridModel::UnitPrice: return Money::formatPlain(value, m_locale);
    case GridModel::ItemTotal: return Money::formatCurrency(value, m_locale);
    case GridModel::RecordRef: {
        const KeptOpportunity &kept = m_records.records()[size_t(value)];
        // Record key, then "|", then the customer's text; SplitRowReference takes these apart
        // again at that first bar.
        return m_records.keyText(kept) + u'|' + m_records.text(kept.customer);
    }
    case GridModel::Owner:
        // Records of a folder of files have none: their number stands for nothing.
        return m_records.hasOwners() ? m_records.text(int(value)) : QString();
    default: return m_records.text(int(value));
    }
}

QString RecordCells::text(quint32 record, int column) const
{
    if (!holds(record) || column < 0 || column >= GridModel::MaxColumns)
        return {};
    return textOfValue(column, value(record, column));
}

void RecordCells::setName(int customer, const QString &name)
{
    // Grows to at least the text count, so that setting further names rarely resizes. For example,
    // with 500 texts customer 7 gives 500 slots, and customer 600 gives 601.
    if (m_names.size() <= size_t(customer))
        m_names.resize(size_t(m_records.textCount()) > size_t(customer) ? size_t(m_records.textCount()) : size_t(customer) + 1);
    m_names[size_t(customer)] = name;
}

bool RecordCells::hasName(int customer) const
{
    // A name that was set to an empty string still counts as set.
    return size_t(customer) < m_names.size() && m_names[size_t(customer)].has_value();
}
