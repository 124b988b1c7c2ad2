#include "boardcolumnmodel.h"

#include <common/money.h>
#include <list/gridmodel.h>
#include <list/recordcells.h>

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

BoardColumnModel::BoardColumnModel(QObject *parent) : QAbstractListModel(parent) {}

namespace {

bool sameCards(const std::vector<BoardData::Card> &a, const std::vector<BoardData::Card> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const BoardData::Card &x, const BoardData::Card &y) {
        return x.record == y.record && x.marks == y.marks && x.amount == y.amount;
    });
}

} // namespace

void BoardColumnModel::setColumn(const BoardData::Column &column, std::shared_ptr<const RecordCells> cells)
{
    // The same records may show new texts (a changed item, a renamed customer).
    const bool same = cells == m_cells && sameCards(column.cards, m_column.cards);
    if (same) {
        m_column.stage = column.stage;
        m_column.count = column.count;
        m_column.sum = column.sum;
        m_column.weighted = column.weighted;
        m_column.marked = column.marked;
        if (!m_column.cards.empty())
            Q_EMIT dataChanged(index(0), index(int(m_column.cards.size()) - 1));
        return;
    }
    beginResetModel();
    m_column = column;
    m_cells = std::move(cells);
    endResetModel();
}

int BoardColumnModel::rowOf(quint32 record) const
{
    for (size_t i = 0; i < m_column.cards.size(); ++i) {
        if (m_column.cards[i].record == record)
            return int(i);
    }
    return -1;
}

QString BoardColumnModel::statusCaption(const QString &status)
{
    return status.isEmpty() ? tr("(no status)") : status;
}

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
    const QString cards = m_column.count == 1 ? tr("1 card") : tr("%1 cards").arg(m_column.count);
    return tr("%1: %2, %3, weighted %4 at %5%")
        .arg(statusCaption(m_column.stage.status), cards, Money::formatCurrency(m_column.sum, locale),
             Money::formatCurrency(m_column.weighted, locale))
        .arg(m_column.stage.probability);
}

int BoardColumnModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_column.cards.size());
}

QVariant BoardColumnModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_column.cards.size()) || !m_cells)
        return {};
    const BoardData::Card &card = m_column.cards[size_t(index.row())];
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
        parts.removeAll(QString());
        return parts.join(QLatin1String(", "));
    }
    default:
        return {};
    }
}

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
    quint32 record = 0;
    in >> record;
    if (rowOf(record) < 0)
        Q_EMIT cardDropped(record);
    // The card moves once the save has gone through and the list shows it;
    // the view removes nothing itself.
    return false;
}
