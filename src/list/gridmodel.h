#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

#include <array>
#include <vector>

// The list grid: rows of cell texts under the ten column captions. Grid rows
// are counted as the list counts them: row 0 is the caption row (the view's
// header), rows 1 to n the opportunities, and the last row the total row.
// Model row r is grid row r + 1. Besides the texts, the grid keeps the
// current cell, column widths in twips, hidden flags and bold cells, which
// the sort, the column chooser, the editor and the output all read.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int ColumnCount = 10;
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
        ItemTotal = 9
    };
    using Row = std::array<QString, ColumnCount>;

    explicit GridModel(QObject *parent = nullptr);

    static QString caption(int column);
    // The caption in the user's language, for the header and printouts.
    static QString shownCaption(int column);
    static int designWidth(int column); // twips
    static Qt::Alignment alignment(int column);

    // Grid coordinates (row 0 = captions).
    int gridRowCount() const { return int(m_rows.size()) + 1; }
    QString cellText(int gridRow, int column) const;
    void setCellText(int gridRow, int column, const QString &text);

    // Replaces every data row at once (one model reset).
    void setRows(std::vector<Row> rows);
    const std::vector<Row> &rows() const { return m_rows; }
    void appendRow(const Row &row = Row());
    void removeRow(int gridRow);
    // Runs `change` on the rows inside one model reset.
    template <typename F> void changeRows(F &&change)
    {
        beginResetModel();
        change(m_rows);
        m_bold.clear();
        endResetModel();
    }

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

    std::vector<Row> m_rows;
    int m_currentRow = 0;
    int m_currentColumn = 1;
    std::array<bool, ColumnCount> m_hidden{};
    std::array<int, ColumnCount> m_widths{};
    QHash<quint64, bool> m_bold;
};
