#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class RecordCells;

// The list grid: rows under the ten column captions, and an eleventh, the
// owner's, on a team's server folder whose opportunities have owners. Grid rows are counted
// as the list counts them: row 0 is the caption row (the view's header),
// rows 1 to n the opportunities, and the last row the total row. Model row
// r is grid row r + 1.
//
// A row is a kept record, whose cells are made when asked for, or a row of
// texts of its own (the total row; lists made by hand). Every reader goes
// through cellText() (or data()), so every path shows the same texts.
// Besides the rows, the grid keeps the current cell, column widths in
// twips, hidden flags and bold cells, which the sort, the column chooser,
// the editor and the output all read.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The columns of every list; the owner's comes after them.
    static constexpr int ColumnCount = 10;
    static constexpr int MaxColumns = 11;
    enum Column {
        RecordRef = 0,
        Customer = 1,
        ProjectId = 2,
        Status = 3,
        Date = 4,
        Item = 5,
        Comments = 6,
        Qty = 7,
        UnitPrice = 8,
        ItemTotal = 9,
        Owner = 10 // only where the opportunities have owners; hidden at first
    };
    using Row = std::array<QString, MaxColumns>;
    // A row as the grid holds it: a record's index, or TextRow | a place in
    // the grid's own texts.
    using RowRef = quint32;
    static constexpr RowRef TextRow = 0x80000000u;

    explicit GridModel(QObject *parent = nullptr);
    ~GridModel() override;

    static QString caption(int column);
    // The caption in the user's language, for the header and printouts.
    static QString shownCaption(int column);
    static int designWidth(int column); // twips
    static Qt::Alignment alignment(int column);

    // The owner's column is offered where the opportunities have owners;
    // elsewhere the grid has the ten columns alone.
    void setOwnerColumn(bool offered);
    bool hasOwnerColumn() const { return m_ownerColumn; }
    // One past the last column that outputs, copies and the search list
    // (from column 1): the owner's is among them while it is shown.
    int listedColumnEnd() const { return m_ownerColumn && !m_hidden[Owner] ? Owner + 1 : Owner; }

    // Grid coordinates (row 0 = captions).
    int gridRowCount() const { return int(m_rows.size()) + 1; }
    QString cellText(int gridRow, int column) const;
    void setCellText(int gridRow, int column, const QString &text);
    // The kept record a grid row shows, if it shows one.
    std::optional<quint32> recordAt(int gridRow) const;
    // What record rows read their cells from (none while the grid has none).
    const RecordCells *cells() const { return m_cells.get(); }
    std::shared_ptr<RecordCells> sharedCells() const { return m_cells; }

    // Replaces every data row at once (one model reset): rows of texts.
    void setRows(std::vector<Row> rows);
    void appendRow(const Row &row = Row());
    void removeRow(int gridRow);
    // Runs `change` on the rows inside one model reset; `cells` (when given)
    // is what record rows read from from then on.
    template <typename F> void changeRows(F &&change, std::shared_ptr<RecordCells> cells = {})
    {
        beginResetModel();
        if (cells)
            m_cells = std::move(cells);
        change(m_rows);
        m_sortedColumn = -1;
        m_bold.clear();
        dropUnusedTexts();
        endResetModel();
    }
    const std::vector<RowRef> &rowRefs() const { return m_rows; }

    // The column and order (SortOrderCode) the rows were last sorted by;
    // column -1 while they stand as listed.
    int sortedColumn() const { return m_sortedColumn; }
    int sortedOrder() const { return m_sortedOrder; }
    void setSortedBy(int column, int order)
    {
        m_sortedColumn = column;
        m_sortedOrder = order;
    }

    // The sum the total row shows, and the sum of the amounts' sizes: while
    // that fits, no amount dropped out of the sum and it may be changed by
    // what changed.
    struct Total {
        qint64 sum = 0;
        quint64 magnitude = 0;
        bool exact = false;
    };
    const Total &total() const { return m_total; }
    void setTotal(const Total &total) { m_total = total; }

    // Changes that keep the rest of the list (selection, scroll) as it is.
    // The current cell stays on its row.
    void insertRecordRow(int gridRow, quint32 record);
    void removeRecordRow(int gridRow);
    void recordRowChanged(int gridRow);

    int currentRow() const { return m_currentRow; }
    int currentColumn() const { return m_currentColumn; }
    void setCurrentCell(int gridRow, int column);

    bool isColumnHidden(int column) const { return m_hidden[column]; }
    void setColumnHidden(int column, bool hidden);
    int columnWidth(int column) const { return m_widths[column]; }
    void setColumnWidth(int column, int twips);

    bool isBold(int gridRow, int column) const;
    void setBold(int gridRow, int column, bool bold);

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    void currentCellChanged(int gridRow, int column);
    void columnStateChanged(int column);

private:
    static quint64 cellId(int gridRow, int column) { return (quint64(gridRow) << 8) | quint64(column); }
    RowRef addText(Row row);
    void moveBoldMarks(int fromGridRow, int by);
    void dropUnusedTexts();

    std::vector<RowRef> m_rows;
    std::vector<Row> m_texts;
    std::shared_ptr<RecordCells> m_cells;
    int m_sortedColumn = -1;
    int m_sortedOrder = 0;
    Total m_total;
    int m_currentRow = 0;
    int m_currentColumn = 1;
    std::array<bool, MaxColumns> m_hidden{};
    std::array<int, MaxColumns> m_widths{};
    QHash<quint64, bool> m_bold;
    bool m_ownerColumn = false;
};
