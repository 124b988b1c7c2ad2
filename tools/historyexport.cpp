/*
 * Writes the change history of the opportunities a grid lists as CSV, inside the writer callback
 * that WriteThenRename is given. WriteHistoryCsv walks the grid's rows in order, asks the
 * OpportunityFile for each record's history and turns each entry into one or more lines.
 * ValueTexts turns stored field values into the texts the list's columns show, adding customer
 * names to the caller's CustomerNameCache as it finds them. columnOf maps a stored field number to
 * its grid column, and fieldCaption names that column. Writing stops at the first failed write,
 * and the failure's text is returned.
 */
#include "historyexport.h"

#include <common/dateformats.h>
#include <common/daynumber.h>
#include <common/money.h>
#include <list/gridmodel.h>
#include <output/atomicfile.h>
#include <output/csvfile.h>

#include <QLocale>

namespace {

// The list column that shows a stored field; 0 for the one it never shows.
int columnOf(int field)
{
    // Fields are numbered from 1, so field n sits at index n-1; the last stored field has no list
    // column and maps to 0.
    static const int columns[OpportunityRecord::FieldCount] = {
        GridModel::Customer, GridModel::ProjectId, GridModel::Status,    GridModel::Item,      GridModel::Comments,
        GridModel::Date,     GridModel::Qty,       GridModel::UnitPrice, GridModel::ItemTotal, 0};
    // Numbers out of range, such as 0 or FieldCount+1, also give 0, so they get the "Spare"
    // caption and their value as plain text.
    return field >= 1 && field <= OpportunityRecord::FieldCount ? columns[field - 1] : 0;
}

// A field with no column, including one with an out-of-range number, is captioned "Spare" rather
// than left blank.
QString fieldCaption(int field)
{
    const int column = columnOf(field);
    return column != 0 ? GridModel::caption(column) : QStringLiteral("Spare");
}

// Keeps a lookup counter and a flag across calls, so a single instance should serve a whole
// export, as WriteHistoryCsv uses it.
class ValueTexts
{
public:
    ValueTexts(PhoneBook &book, CustomerNameCache &names) : m_book(book), m_names(names) {}

    // A field's value as the list shows it in the field's column; no value, no text.
    QString text(int field, const QVariant &value)
    {
        // An invalid QVariant, meaning a field with no value before or after the change, gives an
        // empty cell.
        if (!value.isValid())
            return {};
        switch (columnOf(field)) {
        case GridModel::Customer: return customerName(value.toString());
        case GridModel::Date: {
            // A date whose day-number text does not parse is shown as stored rather than dropped.
            const std::optional<qint64> day = DayNumber::parse(value.toString());
            return day ? DateFormats::shortDate(DayNumber::toDate(*day), m_locale) : value.toString();
        }
        // The unit price is shown without a currency sign and the item total with one; both come
        // from the stored integer in the locale.
        case GridModel::UnitPrice: return Money::formatPlain(value.toLongLong(), m_locale);
        case GridModel::ItemTotal: return Money::formatCurrency(value.toLongLong(), m_locale);
        default: return value.toString();
        }
    }

private:
    // A key the telephone book does not know is shown as the key: the
    // history outlives entries of the book.
    QString customerName(const QString &key)
    {
        if (key.isEmpty())
            return key;
        // Names already cached, from the list or from earlier lookups, are used first and never
        // count as lookups.
        if (const auto known = m_names.constFind(key); known != m_names.cend())
            return *known;
        // The list named its own customers; the history may name many more,
        // and past a few the book is read once rather than a key at a time.
        if (++m_lookups > FewLookups && !m_wholeBookRead && m_book.isOpen()) {
            m_wholeBookRead = true;
            // Entries that are already cached keep their name, and an empty display name is not
            // stored, so such a key falls through to showing itself.
            m_book.forEachEntry([this](const PhoneBookRecord &entry) {
                const QString name = CustomerDisplayName(entry, QStringLiteral("LF"));
                if (!name.isEmpty() && !m_names.contains(entry.key))
                    m_names.insert(entry.key, name);
            });
            if (const auto known = m_names.constFind(key); known != m_names.cend())
                return *known;
        }
        // After a whole-book pass, a key still missing from the cache is shown as the key without
        // another read; a closed book also yields the key.
        PhoneBookRecord entry;
        QString name = key;
        if (!m_wholeBookRead && m_book.isOpen() && m_book.read(key, entry)) {
            name = CustomerDisplayName(entry, QStringLiteral("LF"));
            if (name.isEmpty())
                name = key;
        }
        // The result, even the bare key, is cached, so the same key never costs a second lookup.
        m_names.insert(key, name);
        return name;
    }

    static constexpr int FewLookups = 8;
    int m_lookups = 0;
    bool m_wholeBookRead = false;

    PhoneBook &m_book;
    CustomerNameCache &m_names;
    QLocale m_locale;
};

// The stored time is converted to local time, then shown as the short date, a space, and the
// default locale's short time.
QString whenText(const QDateTime &at)
{
    const QDateTime local = at.toLocalTime();
    return DateFormats::shortDate(local.date()) + u' ' + QLocale().toString(local.time(), QLocale::ShortFormat);
}

} // namespace

// All the work happens inside the callback, and its text is this function's result; failures name
// `output`, not the path the callback receives.
QString WriteHistoryCsv(const QString &output, const GridModel &grid, OpportunityFile &file, PhoneBook &book,
                        CustomerNameCache &names)
{
    ValueTexts values(book, names);
    return WriteThenRename(output, [&](const QString &path) {
        OutputFile out;
        if (!out.open(path))
            return out.failureText(output);
        // One buffer is reused for every line.
        QByteArray line;
        // Joins the fields with commas, escapes each with AppendCsvField and ends the line with
        // CRLF; it gives true only when every byte was written.
        auto writeLine = [&](const QStringList &fields) {
            line.clear();
            for (qsizetype i = 0; i < fields.size(); ++i) {
                if (i > 0)
                    line += ',';
                AppendCsvField(line, fields[i]);
            }
            line += "\r\n";
            return out.write(line) == line.size();
        };
        // Once `writing` is false, the && skips every later writeLine and the row loop ends.
        bool writing = writeLine({QStringLiteral("key"), QStringLiteral("when"), QStringLiteral("who"),
                                  QStringLiteral("kind"), QStringLiteral("field"), QStringLiteral("old"),
                                  QStringLiteral("new")});
        QList<HistoryEntry> entries;
        // Starts at row 1 and skips rows that have no record.
        for (int row = 1; row < grid.gridRowCount() && writing; ++row) {
            if (!grid.recordAt(row))
                continue; // the total row
            // The row's reference is "record key|customer key".
            const QString key = grid.cellText(row, GridModel::RecordRef).section(u'|', 0, 0);
            // `entries` is refilled for each row; a failed history read ends the whole export with
            // the key and the file's error text.
            if (file.history(key, entries) != Vmx::Ok)
                return QStringLiteral("the history of %1: %2").arg(key, file.errorText());
            for (const HistoryEntry &entry : std::as_const(entries)) {
                // The first four cells are shared by every line of this entry.
                const QStringList change{key, whenText(entry.at), entry.who, entry.kind};
                // A hand-over changes no field: its line names the owners.
                if (!entry.ownerBefore.isEmpty() || !entry.ownerAfter.isEmpty())
                    writing = writing
                              && writeLine(change + QStringList{GridModel::caption(GridModel::Owner), entry.ownerBefore,
                                                                entry.ownerAfter});
                else if (entry.fields.isEmpty())
                    writing = writing && writeLine(change + QStringList{QString(), QString(), QString()});
                // This also runs after an owner line, so an entry with an owner change and two
                // changed fields writes three lines.
                for (const HistoryField &changed : entry.fields)
                    writing = writing
                              && writeLine(change
                                           + QStringList{fieldCaption(changed.field),
                                                         values.text(changed.field, changed.before),
                                                         values.text(changed.field, changed.after)});
            }
        }
        // A failed write or a failed finish both report through failureText.
        if (!writing || !out.finish())
            return out.failureText(output);
        return QString();
    });
}
