#pragma once

#include "boarddata.h"

#include <QAbstractListModel>
#include <QLocale>

class RecordCells;

// One column of the board as a list model: a row per card, its texts made
// when a view asks for them. Cards are dragged out as their record's place
// and dropped on a column's view to move them there.
class BoardColumnModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { CustomerRole = Qt::UserRole + 1, ItemRole, AmountRole, DateRole, MarksRole, RecordRole };
    static QString mimeType() { return QStringLiteral("application/x-quillmark-card"); }

    explicit BoardColumnModel(QObject *parent = nullptr);

    // Column `column` of `board`, its cards read through `cells`; a model
    // reset only when the cards differ from those shown.
    void setColumn(std::shared_ptr<const BoardData> board, int column, std::shared_ptr<const RecordCells> cells);
    const BoardData::Column &column() const;
    int rowOf(quint32 record) const;
    // What a reader hears for the column: status, count, sums.
    QString columnName() const;
    static QString statusCaption(const QString &status);
    static QString marksText(int marks);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

Q_SIGNALS:
    // A card of another column was dropped here.
    void cardDropped(quint32 record);

private:
    const std::vector<BoardData::Card> &cards() const { return column().cards; }


    std::shared_ptr<const BoardData> m_board = std::make_shared<BoardData>();
    int m_column = 0;
    std::shared_ptr<const RecordCells> m_cells;
};
