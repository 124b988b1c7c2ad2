#pragma once

#include <editor/historytexts.h>
#include <store/history.h>
#include <store/opportunityfile.h>

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>

// The opportunities deleted in a folder and not put back, newest first, as
// a table: when and by whom, and the record as it was.
class DeletedModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { When, Who, Customer, Item, Amount, Status, SaleDate, Comment, ColumnCount };

    explicit DeletedModel(FieldTexts texts, QObject *parent = nullptr);

    // The deletions as the file gives them, newest first.
    void setDeleted(QList<HistoryEntry> newestFirst);

    const HistoryEntry &entryOf(int row) const { return m_entries[row]; }
    const OpportunityRecord &recordOf(int row) const { return m_records[row]; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    FieldTexts m_texts;
    QList<HistoryEntry> m_entries;
    QList<OpportunityRecord> m_records;
};

struct RestoredOpportunity {
    int result = Vmx::Ok;
    QString recordKey;   // where it is now
    bool newKey = false; // its old key was taken meanwhile
};

// Puts a deleted opportunity back under its old key, or under a new one
// when another record holds that key now: never over another record. The
// history records it as a restore.
RestoredOpportunity RestoreDeleted(OpportunityFile &file, const HistoryEntry &deletion,
                                   const QDateTime &now = QDateTime::currentDateTime());
