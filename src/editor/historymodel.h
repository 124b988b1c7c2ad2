#pragma once

#include "historytexts.h"

#include <store/history.h>
#include <store/opportunityrecord.h>

#include <QAbstractTableModel>
#include <QList>

#include <vector>

// An opportunity's history as a table, newest change first: one row per
// changed field of each change, every row saying when, who, what kind of
// change, the field, and its value before and after, so that each row reads
// whole on its own (a screen reader reads a row at a time). A hand-over's
// row names the owner before and after it where a field's values stand.
class HistoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { When, Who, Kind, Field, Before, After, ColumnCount };

    explicit HistoryModel(FieldTexts texts, QObject *parent = nullptr);

    // The record's history as the file gives it, newest first.
    void setHistory(QList<HistoryEntry> newestFirst);
    const QList<HistoryEntry> &entries() const { return m_entries; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The change a row belongs to, and its field (counted from 1, as stored;
    // field 0, with no values, on a hand-over's row).
    const HistoryEntry &entryOf(int row) const { return m_entries[m_rows[size_t(row)].entry]; }
    const HistoryField &fieldOf(int row) const;
    bool isOwnerRow(int row) const { return m_rows[size_t(row)].field == OwnerRow; }

    // A field has a value to put back when it had one before the change
    // (not a new record's).
    bool canPutBack(int row) const;
    // The record existed after the change (not after a delete).
    bool canRestoreRecord(int row) const;
    // The record as it was right after the row's change, worked back from
    // `asRead` (the record as the editor read it).
    OpportunityRecord recordAfter(int row, const OpportunityRecord &asRead) const;

private:
    static constexpr qsizetype OwnerRow = -1;
    struct Row {
        qsizetype entry = 0;
        qsizetype field = 0; // in the entry's fields; OwnerRow for the owners of a hand-over
    };

    FieldTexts m_texts;
    QList<HistoryEntry> m_entries;
    std::vector<Row> m_rows;
};
