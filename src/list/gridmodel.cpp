#include "gridmodel.h"

#include <QFont>

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent)
{
    for (int c = 0; c < ColumnCount; ++c)
        m_widths[c] = designWidth(c);
    m_hidden[RecordRef] = true;
}

QString GridModel::caption(int column)
{
    static const char *const captions[ColumnCount] = {
        "Record_Number",          QT_TR_NOOP("Customer/Prospect"),
        QT_TR_NOOP("Project Id"), QT_TR_NOOP("Status"),
        QT_TR_NOOP("Date"),       QT_TR_NOOP("Item"),
        QT_TR_NOOP("Comments"),   QT_TR_NOOP("Qty"),
        QT_TR_NOOP("Unit Price"), QT_TR_NOOP("Item Total")};
    return column >= 0 && column < ColumnCount ? QLatin1String(captions[column]) : QString();
}

QString GridModel::shownCaption(int column)
{
    return tr(caption(column).toLatin1().constData());
}

int GridModel::designWidth(int column)
{
    static const int widths[ColumnCount] = {0, 1600, 850, 850, 1000, 1300, 1150, 450, 850, 1200};
    return column >= 0 && column < ColumnCount ? widths[column] : 0;
}

Qt::Alignment GridModel::alignment(int column)
{
    const bool right = column == Qty || column == UnitPrice || column == ItemTotal;
    return Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft);
}

QString GridModel::cellText(int gridRow, int column) const
{
    if (column < 0 || column >= ColumnCount)
        return {};
    if (gridRow == 0)
        return caption(column);
    if (gridRow < 1 || gridRow > int(m_rows.size()))
        return {};
    return m_rows[gridRow - 1][column];
}

void GridModel::setCellText(int gridRow, int column, const QString &text)
{
    if (gridRow < 1 || gridRow > int(m_rows.size()) || column < 0 || column >= ColumnCount)
        return;
    m_rows[gridRow - 1][column] = text;
    const QModelIndex at = index(gridRow - 1, column);
    Q_EMIT dataChanged(at, at, {Qt::DisplayRole});
}

void GridModel::setRows(std::vector<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_bold.clear();
    endResetModel();
}

void GridModel::appendRow(const Row &row)
{
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.push_back(row);
    endInsertRows();
}

void GridModel::removeRow(int gridRow)
{
    if (gridRow < 1 || gridRow > int(m_rows.size()))
        return;
    beginRemoveRows({}, gridRow - 1, gridRow - 1);
    m_rows.erase(m_rows.begin() + (gridRow - 1));
    // Bold marks below the removed row move up with their rows.
    QHash<quint64, bool> moved;
    for (auto it = m_bold.cbegin(); it != m_bold.cend(); ++it) {
        const int row = int(it.key() >> 8);
        const int column = int(it.key() & 0xff);
        if (row < gridRow)
            moved.insert(it.key(), true);
        else if (row > gridRow)
            moved.insert(cellId(row - 1, column), true);
    }
    m_bold = moved;
    endRemoveRows();
}

void GridModel::setCurrentCell(int gridRow, int column)
{
    m_currentRow = gridRow;
    m_currentColumn = column;
    Q_EMIT currentCellChanged(gridRow, column);
}

void GridModel::setColumnHidden(int column, bool hidden)
{
    if (column < 0 || column >= ColumnCount || m_hidden[column] == hidden)
        return;
    m_hidden[column] = hidden;
    Q_EMIT columnStateChanged(column);
}

void GridModel::setColumnWidth(int column, int twips)
{
    if (column < 0 || column >= ColumnCount || twips < 0 || m_widths[column] == twips)
        return;
    m_widths[column] = twips;
    Q_EMIT columnStateChanged(column);
}

bool GridModel::isBold(int gridRow, int column) const
{
    return m_bold.contains(cellId(gridRow, column));
}

void GridModel::setBold(int gridRow, int column, bool bold)
{
    if (bold)
        m_bold.insert(cellId(gridRow, column), true);
    else
        m_bold.remove(cellId(gridRow, column));
    if (gridRow >= 1) {
        const QModelIndex at = index(gridRow - 1, column);
        Q_EMIT dataChanged(at, at, {Qt::FontRole});
    }
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m_rows[index.row()][index.column()];
    case Qt::TextAlignmentRole:
        return int(alignment(index.column()));
    case Qt::FontRole:
        if (isBold(index.row() + 1, index.column())) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return shownCaption(section);
    if (role == Qt::TextAlignmentRole)
        return int(alignment(section));
    return {};
}
