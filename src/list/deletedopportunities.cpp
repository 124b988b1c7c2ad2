/*
 * Shows a folder's deletion history as a read-only table and puts a chosen deletion back into the
 * opportunity file. setDeleted rebuilds each record from its history entry once, keeping m_records
 * in step with m_entries row by row so that data() and recordOf() read by row. When and Who come
 * from the entry itself. The other columns map to fixed stored field numbers and are shown through
 * the field texts.
 */
#include "deletedopportunities.h"

#include <store/opportunityhistory.h>

DeletedModel::DeletedModel(FieldTexts texts, QObject *parent)
    : QAbstractTableModel(parent), m_texts(std::move(texts))
{
}

void DeletedModel::setDeleted(QList<HistoryEntry> newestFirst)
{
    // The reset brackets the rebuild, so a view never reads the new rows against the old records.
    beginResetModel();
    m_entries = std::move(newestFirst);
    m_records.clear();
    m_records.reserve(m_entries.size());
    for (const HistoryEntry &entry : std::as_const(m_entries))
        m_records.append(RecordAsDeleted(entry));
    endResetModel();
}

int DeletedModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int DeletedModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

namespace
{

// The stored field each column shows (counted from 1); 0 for When and Who.
int fieldOfColumn(int column)
{
    switch (column) {
    case DeletedModel::Customer:
        return 1;
    case DeletedModel::Status:
        return 3;
    case DeletedModel::Item:
        return 4;
    case DeletedModel::Comment:
        return 5;
    case DeletedModel::SaleDate:
        return 6;
    case DeletedModel::Amount:
        return 9;
    default:
        return 0;
    }
}

} // namespace

QVariant DeletedModel::data(const QModelIndex &index, int role) const
{
    // Only the display role is served; all other roles, and rows past the end, give an empty
    // value.
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return QVariant();
    const HistoryEntry &entry = m_entries[index.row()];
    switch (index.column()) {
    case When:
        return HistoryTexts::whenText(entry.at);
    case Who:
        return HistoryTexts::whoText(entry.who);
    default: {
        const int field = fieldOfColumn(index.column());
        // fieldOfColumn gives 0 for a column it does not know, and that shows as empty.
        return field ? m_texts.text(field, m_records[index.row()].value(field)) : QVariant();
    }
    }
}

QVariant DeletedModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == When)
        return tr("Deleted");
    if (section == Who)
        return tr("Deleted By");
    const int field = fieldOfColumn(section);
    return field ? HistoryTexts::fieldCaption(field) : QVariant();
}

RestoredOpportunity RestoreDeleted(OpportunityFile &file, const HistoryEntry &deletion,
                                   const QDateTime &now)
{
    const OpportunityRecord record = RecordAsDeleted(deletion);
    RestoredOpportunity restored;
    restored.recordKey = deletion.recordKey;
    // The old key is tried first. Only KeyExists leads to a new key; any other result is returned
    // as it is.
    restored.result = file.putBack(deletion.recordKey, record, ChangeKind::Restore());
    if (restored.result == Vmx::KeyExists) {
        restored.newKey = true;
        // Cleared so the old key is not reported as where the record now is if add fails.
        restored.recordKey.clear();
        restored.result = file.add(record, restored.recordKey, now, ChangeKind::Restore());
    }
    return restored;
}
