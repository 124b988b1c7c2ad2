/*
 * Turns a list of history entries, newest first, into flat table rows for a view. setHistory
 * builds m_rows, which maps each table row to an entry and to either one of its fields or the
 * owner marker. data, entryOf and fieldOf read through that map, and canPutBack, canRestoreRecord
 * and recordAfter answer for a row the dialog's owner has chosen. Every lookup indexes m_rows
 * directly, so a row number must come from the current reset.
 */
#include "historymodel.h"

#include <store/opportunityhistory.h>

#include <algorithm>

HistoryModel::HistoryModel(FieldTexts texts, QObject *parent)
    : QAbstractTableModel(parent), m_texts(std::move(texts))
{
}

void HistoryModel::setHistory(QList<HistoryEntry> newestFirst)
{
    // The whole row map is rebuilt, so this is a reset rather than row inserts; views drop their
    // indexes between begin and end.
    beginResetModel();
    m_entries = std::move(newestFirst);
    m_rows.clear();
    for (qsizetype e = 0; e < m_entries.size(); ++e) {
        const QList<HistoryField> &fields = m_entries[e].fields;
        std::vector<Row> rows;
        // A change with either owner value set gets an owner row. It comes before that change's
        // field rows because it goes straight into m_rows, while the field rows wait in `rows` to
        // be sorted.
        if (!m_entries[e].ownerBefore.isEmpty() || !m_entries[e].ownerAfter.isEmpty())
            m_rows.push_back({e, OwnerRow});
        for (qsizetype f = 0; f < fields.size(); ++f) {
            // Fields without a caption (the spare field, or any number outside 1 to 9) get no row.
            if (!HistoryTexts::fieldCaption(fields[f].field).isEmpty())
                rows.push_back({e, f});
        }
        // In the editor's order of the stored fields, whatever order the store gave.
        std::sort(rows.begin(), rows.end(), [&fields](const Row &a, const Row &b) {
            // Orders by stored field number: fields stored as 5, 2, 8 list as 2, 5, 8.
            return fields[a.field].field < fields[b.field].field;
        });
        m_rows.insert(m_rows.end(), rows.begin(), rows.end());
    }
    endResetModel();
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int HistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

const HistoryField &HistoryModel::fieldOf(int row) const
{
    // Owner rows share one default-built field, so callers get a reference without checking for
    // the owner case first.
    static const HistoryField none;
    const Row &at = m_rows[size_t(row)];
    return at.field == OwnerRow ? none : m_entries[at.entry].fields[at.field];
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return QVariant();
    const HistoryEntry &entry = entryOf(index.row());
    const HistoryField &field = fieldOf(index.row());
    switch (index.column()) {
    case When:
        return HistoryTexts::whenText(entry.at);
    case Who:
        return HistoryTexts::whoText(entry.who);
    case Kind:
        return HistoryTexts::kindText(entry.kind);
    case Field:
        return isOwnerRow(index.row()) ? HistoryTexts::ownerCaption()
                                       : HistoryTexts::fieldCaption(field.field);
    case Before:
        return isOwnerRow(index.row()) ? entry.ownerBefore
                                       : m_texts.text(field.field, field.before);
    case After:
        return isOwnerRow(index.row()) ? entry.ownerAfter : m_texts.text(field.field, field.after);
    default:
        return QVariant();
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case When:
        return tr("When");
    case Who:
        return tr("Who");
    case Kind:
        return tr("Change");
    case Field:
        return tr("Field");
    case Before:
        return tr("Before");
    case After:
        return tr("After");
    default:
        return QVariant();
    }
}

bool HistoryModel::canPutBack(int row) const
{
    return row >= 0 && row < rowCount() && fieldOf(row).before.isValid();
}

bool HistoryModel::canRestoreRecord(int row) const
{
    return row >= 0 && row < rowCount() && entryOf(row).kind != ChangeKind::Delete();
}

OpportunityRecord HistoryModel::recordAfter(int row, const OpportunityRecord &asRead) const
{
    // Hands RecordAfterChange the whole history and the row's change, and it works back from the
    // record as read.
    return RecordAfterChange(asRead, m_entries, entryOf(row).change);
}
