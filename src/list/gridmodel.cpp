/*
 * Holds the list grid's rows as RowRefs: either a kept record number, whose cells come from a
 * shared RecordCells, or TextRow combined with a slot in m_texts. Grid row 0 is the caption row,
 * answered by cellText but not a model row, so model row r is grid row r + 1. Besides the rows,
 * the model keeps bold marks keyed by cellId, the current cell, column widths in twips and hidden
 * flags, and announces changes through columnStateChanged and currentCellChanged. Row inserts and
 * removals shift bold marks and the current row, while resets clear the bold marks and compact
 * m_texts.
 */
#include "gridmodel.h"

#include "recordcells.h"

#include <QFont>

#include <algorithm>

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent)
{
    // Widths start at their design values; RecordRef and Owner start hidden.
    for (int c = 0; c < MaxColumns; ++c)
        m_widths[c] = designWidth(c);
    m_hidden[RecordRef] = true;
    m_hidden[Owner] = true;
}

void GridModel::setOwnerColumn(bool offered)
{
    // Setting the same value again does nothing, so no reset is emitted.
    if (offered == m_ownerColumn)
        return;
    // A reset, because columnCount switches between 10 and 11.
    beginResetModel();
    m_ownerColumn = offered;
    endResetModel();
}

GridModel::~GridModel() = default;

QString GridModel::caption(int column)
{
    static const char *const captions[MaxColumns] = {
        "Record_Number",          QT_TR_NOOP("Customer/Prospect"),
        QT_TR_NOOP("Project Id"), QT_TR_NOOP("Status"),
        QT_TR_NOOP("Date"),       QT_TR_NOOP("Item"),
        QT_TR_NOOP("Comments"),   QT_TR_NOOP("Qty"),
        QT_TR_NOOP("Unit Price"), QT_TR_NOOP("Item Total"),
        QT_TR_NOOP("Owner")};
    // These are untranslated keys; QT_TR_NOOP only marks them. An out-of-range column gives an
    // empty caption.
    return column >= 0 && column < MaxColumns ? QLatin1String(captions[column]) : QString();
}

QString GridModel::shownCaption(int column)
{
    // tr looks up the untranslated key; a caption with no translation comes back unchanged.
    return tr(caption(column).toLatin1().constData());
}

int GridModel::designWidth(int column)
{
    // Twips; RecordRef has no width.
    static const int widths[MaxColumns] = {0, 1600, 850, 850, 1000, 1300, 1150, 450, 850, 1200, 1000};
    return column >= 0 && column < MaxColumns ? widths[column] : 0;
}

Qt::Alignment GridModel::alignment(int column)
{
    const bool right = column == Qty || column == UnitPrice || column == ItemTotal;
    return Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft);
}

QString GridModel::cellText(int gridRow, int column) const
{
    if (column < 0 || column >= MaxColumns)
        return {};
    // Grid row 0 gives the untranslated caption.
    if (gridRow == 0)
        return caption(column);
    if (gridRow < 1 || gridRow > int(m_rows.size()))
        return {};
    const RowRef ref = m_rows[size_t(gridRow - 1)];
    if (ref & TextRow)
        return m_texts[ref & ~TextRow][size_t(column)];
    // A record row reads nothing while no RecordCells is set.
    return m_cells ? m_cells->text(ref, column) : QString();
}

std::optional<quint32> GridModel::recordAt(int gridRow) const
{
    // Text rows and out-of-range rows give no record; otherwise the RowRef itself is the record
    // number.
    if (gridRow < 1 || gridRow > int(m_rows.size()) || (m_rows[size_t(gridRow - 1)] & TextRow))
        return std::nullopt;
    return m_rows[size_t(gridRow - 1)];
}

GridModel::RowRef GridModel::addText(Row row)
{
    m_texts.push_back(std::move(row));
    // The third text appended gets slot 2, so its RowRef is 0x80000002; a record number with the
    // top bit set would be read as a text row.
    return RowRef(m_texts.size() - 1) | TextRow;
}

void GridModel::dropUnusedTexts()
{
    // Rows of texts that left the list (a reset, a removed row) go with it.
    std::vector<Row> used;
    // With m_rows [T5, 7, T2], m_texts is rebuilt as [old 5, old 2] and m_rows becomes [T0, 7,
    // T1]; slots no row refers to are dropped.
    for (RowRef &ref : m_rows) {
        if (ref & TextRow) {
            // A place no row of texts has yet is a new empty row.
            const size_t at = ref & ~TextRow;
            used.push_back(at < m_texts.size() ? std::move(m_texts[at]) : Row());
            ref = RowRef(used.size() - 1) | TextRow;
        }
    }
    m_texts = std::move(used);
}

void GridModel::setCellText(int gridRow, int column, const QString &text)
{
    if (gridRow < 1 || gridRow > int(m_rows.size()) || column < 0 || column >= MaxColumns)
        return;
    RowRef &ref = m_rows[size_t(gridRow - 1)];
    // Before the write, the record's current texts are copied into a new text row, so the other
    // columns keep what they showed; from then on recordAt returns nothing for it.
    if (!(ref & TextRow)) {
        // A record's row written over becomes a row of its own texts.
        Row texts;
        for (int c = 0; c < MaxColumns; ++c)
            texts[size_t(c)] = cellText(gridRow, c);
        ref = addText(std::move(texts));
    }
    m_texts[ref & ~TextRow][size_t(column)] = text;
    const QModelIndex at = index(gridRow - 1, column);
    // Only this cell's display text is reported changed.
    Q_EMIT dataChanged(at, at, {Qt::DisplayRole});
}

void GridModel::setRows(std::vector<Row> rows)
{
    beginResetModel();
    // New rows carry no sort order and no bold marks.
    m_sortedColumn = -1;
    m_rows.clear();
    m_texts = std::move(rows);
    m_rows.reserve(m_texts.size() + 1);
    for (size_t i = 0; i < m_texts.size(); ++i)
        m_rows.push_back(RowRef(i) | TextRow);
    m_bold.clear();
    endResetModel();
}

void GridModel::appendRow(const Row &row)
{
    // Appended rows are always rows of texts.
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.push_back(addText(row));
    endInsertRows();
}

void GridModel::insertRecordRow(int gridRow, quint32 record)
{
    // The position is clamped: grid row 0 or below inserts at the top, and with five rows grid row
    // 9 appends at model row 5.
    const int at = std::clamp(gridRow - 1, 0, int(m_rows.size()));
    beginInsertRows({}, at, at);
    m_rows.insert(m_rows.begin() + at, record);
    // Marks from the new row's grid position onward shift down by one.
    moveBoldMarks(at + 1, +1);
    endInsertRows();
    // Only the model's copy of the current row is adjusted here.
    if (m_currentRow >= at + 1)
        ++m_currentRow; // the view's current index moved along already
}

void GridModel::removeRecordRow(int gridRow)
{
    removeRow(gridRow);
    // Rows below the removed one move up; if the current row itself was the last, it falls back to
    // the new last grid row.
    if (m_currentRow > gridRow)
        --m_currentRow;
    else if (m_currentRow == gridRow && m_currentRow >= gridRowCount())
        m_currentRow = gridRowCount() - 1;
}

void GridModel::recordRowChanged(int gridRow)
{
    if (gridRow < 1 || gridRow > int(m_rows.size()))
        return;
    // Every column of the row is reported, since a record row's cells are all read afresh.
    Q_EMIT dataChanged(index(gridRow - 1, 0), index(gridRow - 1, columnCount() - 1), {Qt::DisplayRole});
}

void GridModel::moveBoldMarks(int fromGridRow, int by)
{
    // Bold marks at and below a row move with their rows; a removed row's go.
    QHash<quint64, bool> moved;
    for (auto it = m_bold.cbegin(); it != m_bold.cend(); ++it) {
        // Decodes cellId: the grid row sits above the low 8 bits and the column in them.
        const int row = int(it.key() >> 8);
        const int column = int(it.key() & 0xff);
        // On insertion at grid row 3, mark (3, 9) becomes (4, 9); on removal at 3, (3, 9) is
        // dropped and (5, 7) becomes (4, 7).
        if (row < fromGridRow)
            moved.insert(it.key(), true);
        else if (by > 0 || row > fromGridRow)
            moved.insert(cellId(row + by, column), true);
    }
    m_bold = moved;
}

void GridModel::removeRow(int gridRow)
{
    if (gridRow < 1 || gridRow > int(m_rows.size()))
        return;
    beginRemoveRows({}, gridRow - 1, gridRow - 1);
    const RowRef ref = m_rows[size_t(gridRow - 1)];
    m_rows.erase(m_rows.begin() + (gridRow - 1));
    // Only the last text slot is freed here; other slots stay in m_texts until a changeRows reset
    // compacts them.
    if ((ref & TextRow) && (ref & ~TextRow) + 1 == m_texts.size())
        m_texts.pop_back(); // the total row, as a sort takes it off
    moveBoldMarks(gridRow, -1);
    endRemoveRows();
}

void GridModel::setCurrentCell(int gridRow, int column)
{
    m_currentRow = gridRow;
    m_currentColumn = column;
    // No bounds check; the signal is emitted even when the cell is unchanged.
    Q_EMIT currentCellChanged(gridRow, column);
}

void GridModel::setColumnHidden(int column, bool hidden)
{
    // Out-of-range columns and unchanged flags are ignored, so no signal is sent.
    if (column < 0 || column >= MaxColumns || m_hidden[column] == hidden)
        return;
    m_hidden[column] = hidden;
    Q_EMIT columnStateChanged(column);
}

void GridModel::setColumnWidth(int column, int twips)
{
    // Negative widths are rejected as well.
    if (column < 0 || column >= MaxColumns || twips < 0 || m_widths[column] == twips)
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
    // Marks on row 0 are stored, but no change is reported, because captions are not model rows.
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
    // Column 10, Owner, exists only while it is offered.
    return parent.isValid() ? 0 : m_ownerColumn ? MaxColumns : ColumnCount;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    // Columns are not checked here; cellText returns nothing for out-of-range ones.
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    // Readers get the same text as the display.
    case Qt::AccessibleTextRole:
        return cellText(index.row() + 1, index.column());
    case Qt::TextAlignmentRole:
        return int(alignment(index.column()));
    case Qt::FontRole:
        // Without a bold mark, no font is returned, and the view keeps its own.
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
    // Only horizontal captions; rows have no header text.
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return shownCaption(section);
    if (role == Qt::TextAlignmentRole)
        return int(alignment(section));
    return {};
}
