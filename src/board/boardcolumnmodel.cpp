/*
 * Serves one board column to a Qt item view: each row is a card of a shared BoardData column, and
 * the card's texts are fetched from a RecordCells only when the view asks through data().
 * setColumn swaps in a new board snapshot, resetting the model when the cards differ and otherwise
 * only signalling that the shown data changed. Dragging a card packs its record place into mime
 * data. A drop of a card from another column is reported through cardDropped, and the model itself
 * never moves or removes a row.
 */
#include "boardcolumnmodel.h"

#include <common/money.h>
#include <list/gridmodel.h>
#include <list/recordcells.h>

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

BoardColumnModel::BoardColumnModel(QObject *parent) : QAbstractListModel(parent) {}

namespace {

// Cards match when record, marks and amount agree, in the same order and count; the summed flag is
// not compared.
bool sameCards(const std::vector<BoardData::Card> &a, const std::vector<BoardData::Card> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const BoardData::Card &x, const BoardData::Card &y) {
        return x.record == y.record && x.marks == y.marks && x.amount == y.amount;
    });
}

} // namespace

// `column` must index an existing column of `board`, as it is read without a bounds check.
// Example: the same records with one card newly marked Overdue make `same` false and reset the
// model.
void BoardColumnModel::setColumn(std::shared_ptr<const BoardData> board, int column,
                                 std::shared_ptr<const RecordCells> cells)
{
    // Read from the board still held, before m_board is replaced.
    const std::vector<BoardData::Card> &before = cards();
    const bool same = cells == m_cells && sameCards(board->columns()[size_t(column)].cards, before);
    if (same) {
        // The same records may show new texts (a changed item, a renamed customer).
        m_board = std::move(board);
        m_column = column;
        // An empty column has no row range to announce.
        if (!cards().empty())
            Q_EMIT dataChanged(index(0), index(int(cards().size()) - 1));
        return;
    }
    // A different cell source also forces a reset, even when the cards are equal.
    beginResetModel();
    m_board = std::move(board);
    m_column = column;
    m_cells = std::move(cells);
    endResetModel();
}

const BoardData::Column &BoardColumnModel::column() const
{
    // Returned when m_column is past the columns, as with the empty default board before any
    // setColumn, so cards() is then empty.
    static const BoardData::Column none;
    const std::vector<BoardData::Column> &columns = m_board->columns();
    return size_t(m_column) < columns.size() ? columns[size_t(m_column)] : none;
}

// Linear search of the shown cards; -1 when the record is not in this column.
int BoardColumnModel::rowOf(quint32 record) const
{
    const std::vector<BoardData::Card> &shown = cards();
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].record == record)
            return int(i);
    }
    return -1;
}

QString BoardColumnModel::statusCaption(const QString &status)
{
    // Shared by the header, the printed page and the Move to menu, so all three caption a status
    // alike.
    return status.isEmpty() ? tr("(no status)") : status;
}

// Example: marks 3 (Overdue and Stale) give "Overdue, Stale"; 0 gives an empty string.
QString BoardColumnModel::marksText(int marks)
{
    QStringList texts;
    if (marks & BoardData::Overdue)
        texts << tr("Overdue");
    if (marks & BoardData::Stale)
        texts << tr("Stale");
    return texts.join(QLatin1String(", "));
}

QString BoardColumnModel::columnName() const
{
    const QLocale locale;
    const QString cards = column().count == 1 ? tr("1 card") : tr("%1 cards").arg(column().count);
    // The four string arguments fill %1 to %4 in one call, and the following arg fills %5, the
    // lowest marker left, with the stage's probability.
    return tr("%1: %2, %3, weighted %4 at %5%")
        .arg(statusCaption(column().stage.status), cards, Money::formatCurrency(column().sum, locale),
             Money::formatCurrency(column().weighted, locale))
        .arg(column().stage.probability);
}

int BoardColumnModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(cards().size());
}

QVariant BoardColumnModel::data(const QModelIndex &index, int role) const
{
    // Rows past the cards, or a model with no cells yet, give an empty value.
    if (!index.isValid() || index.row() >= int(cards().size()) || !m_cells)
        return {};
    const BoardData::Card &card = cards()[size_t(index.row())];
    // A record the cells do not hold yields nothing for every role, including RecordRole.
    if (!m_cells->holds(card.record))
        return {};
    switch (role) {
    case CustomerRole:
        return m_cells->text(card.record, GridModel::Customer);
    case ItemRole:
        return m_cells->text(card.record, GridModel::Item);
    case AmountRole:
        return m_cells->text(card.record, GridModel::ItemTotal);
    case DateRole:
        return m_cells->text(card.record, GridModel::Date);
    case MarksRole:
        return int(card.marks);
    case RecordRole:
        return card.record;
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        // A card reads as its texts and its marks.
        QStringList parts{m_cells->text(card.record, GridModel::Customer), m_cells->text(card.record, GridModel::Item),
                          m_cells->text(card.record, GridModel::ItemTotal)};
        const QString date = m_cells->text(card.record, GridModel::Date);
        if (!date.isEmpty())
            parts << tr("sale %1").arg(date);
        if (card.marks)
            parts << marksText(card.marks);
        // Drops empty texts, such as a missing customer, so the joined text has no doubled
        // separators.
        parts.removeAll(QString());
        return parts.join(QLatin1String(", "));
    }
    default:
        return {};
    }
}

// Only the list itself accepts drops; cards can be selected and dragged but are not drop targets.
Qt::ItemFlags BoardColumnModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
}

QStringList BoardColumnModel::mimeTypes() const
{
    return {mimeType()};
}

// Only the first index is packed, as one quint32 record place in a QDataStream. Nothing is made
// for an empty list; by Qt's model API the caller takes ownership of the returned object.
QMimeData *BoardColumnModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << indexes.first().data(RecordRole).toUInt();
    mime->setData(mimeType(), bytes);
    return mime;
}

bool BoardColumnModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &) const
{
    return data && data->hasFormat(mimeType());
}

bool BoardColumnModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int, int, const QModelIndex &)
{
    if (action == Qt::IgnoreAction || !data || !data->hasFormat(mimeType()))
        return false;
    QByteArray bytes = data->data(mimeType());
    QDataStream in(&bytes, QIODevice::ReadOnly);
    // Stays 0 when the data is too short to hold a record.
    quint32 record = 0;
    in >> record;
    // A card dropped back onto its own column is found by rowOf, so nothing is emitted.
    if (rowOf(record) < 0)
        Q_EMIT cardDropped(record);
    // The card moves once the save has gone through and the list shows it;
    // the view removes nothing itself.
    return false;
}
