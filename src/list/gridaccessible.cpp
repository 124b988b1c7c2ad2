/*
 * Presents a GridView to screen readers as a table whose columns are the shown model columns in
 * header order, leaving out RecordRef and hidden columns. The factory set up by install() builds
 * one GridTable per GridView. The table makes GridCell objects on demand, registers them with
 * QAccessible and caches their ids by row and column, dropping all of them when rows come, go or
 * are reset. Child indexes put the caption cells (row -1) first and then each model row, and the
 * view's focus and selection events use the same numbering through childIndex. Each cell also
 * serves its Name text through the read-only text interface.
 */
#include "gridaccessible.h"

#include "gridview.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHash>
#include <QHeaderView>
#include <QPointer>

namespace {

// Shared by the last row's cells (their Description) and by the table's rowDescription for that
// row.
const QString TotalRow = QCoreApplication::translate("GridAccessible", "Total row");

// The model columns a reader meets, left to right as shown.
QList<int> shownColumns(const GridView *view)
{
    QList<int> columns;
    const QHeaderView *header = view->horizontalHeader();
    // Walks sections by visual position so the list follows columns the user dragged; logicalIndex
    // turns each visual slot back into a model column.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (column != GridModel::RecordRef && !view->isColumnHidden(column))
            columns.append(column);
    }
    return columns;
}

int indexOf(const GridView *view, int row, int column)
{
    const QList<int> columns = shownColumns(view);
    const int at = int(columns.indexOf(column));
    // With shown columns [1, 2, 3, 5], model row 2 and column 5 (position 3) give (2 + 1) * 4 + 3
    // = 15; caption row -1 and column 1 give 0; a column not shown gives -1.
    return at < 0 ? -1 : (row + 1) * int(columns.size()) + at;
}

bool isTotalRow(const GridView *view, int row)
{
    // The total row is always the model's last row; with no rows the comparison is against -1,
    // which the row >= 0 test already excludes.
    return row >= 0 && row == view->model()->rowCount() - 1;
}

// A cell, or the caption cell of a column (row -1). Its text is offered
// as read-only text too, so that a reader can spell it or read it by word.
class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface, public QAccessibleTextInterface
{
public:
    // The view is held through a QPointer, so a cell that outlives its view reports itself invalid
    // instead of touching a deleted widget.
    GridCell(GridView *view, int row, int column) : m_view(view), m_row(row), m_column(column) {}

    bool isValid() const override
    {
        // Only upper bounds are checked, so the caption row -1 passes, while a cell whose row was
        // removed fails once rowCount shrinks below it.
        return m_view && m_row < m_view->model()->rowCount() && m_column < m_view->model()->columnCount();
    }
    QObject *object() const override { return nullptr; }
    // The parent is the view's own table interface, which Qt obtains through the factory installed
    // below.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return m_row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name) {
            // Caption cells read the translated header caption; data cells read the same display
            // text the view paints.
            return m_row < 0 ? m_view->model()->headerData(m_column, Qt::Horizontal).toString()
                             : index().data(Qt::DisplayRole).toString();
        }
        // Only cells of the total row carry a description; every other text kind is empty.
        if (t == QAccessible::Description && isTotalRow(m_view, m_row))
            return TotalRow;
        return {};
    }
    // The grid cannot be edited through a reader, so written text is ignored.
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        if (m_row < 0) {
            const QHeaderView *header = m_view->horizontalHeader();
            // sectionViewportPosition already allows for horizontal scrolling; the section is then
            // mapped from header-viewport to screen coordinates, which accessibility rects use.
            const QRect section(header->sectionViewportPosition(m_column), 0, header->sectionSize(m_column),
                                header->height());
            return QRect(header->viewport()->mapToGlobal(section.topLeft()), section.size());
        }
        const QRect cell = m_view->visualRect(index());
        return QRect(m_view->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        // RecordRef counts as hidden even if the view shows it, matching shownColumns.
        const bool hidden = m_column == GridModel::RecordRef || m_view->isColumnHidden(m_column);
        if (m_row < 0) {
            // Caption cells report only visibility; they cannot be selected or focused.
            s.invisible = hidden || !m_view->horizontalHeader()->isVisible();
            return s;
        }
        // Showing: in a shown column, and scrolled into the view.
        const QRect cell = m_view->visualRect(index());
        // A cell is invisible when its column is hidden, the view is not shown, visualRect gives
        // an empty rect, or the cell is scrolled outside the viewport.
        s.invisible = hidden || !m_view->isVisible() || !cell.isValid() || !m_view->viewport()->rect().intersects(cell);
        const QItemSelectionModel *selection = m_view->selectionModel();
        s.selected = selection->isSelected(index());
        s.focused = selection->currentIndex() == index();
        s.selectable = true;
        s.focusable = true;
        // Mirrors the view's selection mode, as the table's state does.
        s.extSelectable = m_view->selectionMode() == QAbstractItemView::ExtendedSelection;
        s.multiSelectable = m_view->selectionMode() == QAbstractItemView::MultiSelection;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return nullptr;
    }

    // QAccessibleTextInterface: the cell's text, read only, no caret.
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // Offsets index the Name text; an end past the text is clipped by mid, so for "Qty" offsets 1
    // to 10 give "ty", while a start past the end or a reversed range gives nothing.
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = text(QAccessible::Name);
        if (startOffset < 0 || endOffset < startOffset || startOffset > all.size())
            return {};
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(text(QAccessible::Name).size()); }
    QRect characterRect(int offset) const override
    {
        const QString all = text(QAccessible::Name);
        if (offset < 0 || offset >= all.size())
            return {};
        // Positions are worked out from font metrics rather than from painting, using the header
        // font for captions.
        const QFontMetrics metrics = m_row < 0 ? m_view->horizontalHeader()->fontMetrics() : m_view->fontMetrics();
        const QRect cell = rect();
        // Half the cell padding is taken as the gap between the cell edge and its text.
        const int margin = m_view->cellPadding() / 2;
        // As the cell draws it: amounts from the right edge, the rest from the left.
        const int left = GridModel::alignment(m_column) & Qt::AlignRight
                             ? cell.right() - margin - metrics.horizontalAdvance(all)
                             : cell.left() + margin;
        // For a right-aligned amount with cell.right() 200, margin 5 and text width 40, the text
        // starts at 155; if the first two characters measure 20, character 2 starts at x 175.
        return QRect(left + metrics.horizontalAdvance(all.left(offset)), cell.top(),
                     metrics.horizontalAdvance(all.at(offset)), cell.height());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        // Linear scan over every character, recomputing each rect; a point outside all of them
        // gives -1.
        for (int i = 0; i < characterCount(); ++i) {
            if (characterRect(i).contains(point))
                return i;
        }
        return -1;
    }
    void scrollToSubstring(int, int) override
    {
        // Only data cells can be scrolled to; captions sit in the fixed header.
        if (isValid() && m_row >= 0)
            m_view->scrollTo(index());
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override
    {
        // Caption cells are never selected.
        return isValid() && m_row >= 0 && m_view->selectionModel()->isSelected(index());
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    // The position among shown columns, not the model column; -1 when the column is hidden.
    int columnIndex() const override { return isValid() ? int(shownColumns(m_view).indexOf(m_column)) : -1; }
    int rowIndex() const override { return isValid() ? m_row : -1; }
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        QAccessibleInterface *table = parent();
        const int at = columnIndex();
        if (!table || m_row < 0 || at < 0)
            return {};
        // Caption cells take child indexes 0 to n - 1, so the child at this cell's column position
        // is its caption.
        return {table->child(at)};
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    QAccessibleInterface *table() const override { return parent(); }

    int row() const { return m_row; }
    int column() const { return m_column; }

private:
    QModelIndex index() const { return m_view->model()->index(m_row, m_column); }

    // Cells keep only the view and a place; their text and state are read afresh on each call.
    QPointer<GridView> m_view;
    int m_row;
    int m_column;
};

// The view's own accessible interface: QAccessibleWidget supplies name and geometry, and this
// class adds the table model and owns the registered cell interfaces.
class GridTable : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit GridTable(GridView *view) : QAccessibleWidget(view, QAccessible::Table) {}
    // Registered cells would otherwise stay in QAccessible's cache after the table is gone.
    ~GridTable() override { forgetCells(); }

    GridView *view() const { return static_cast<GridView *>(widget()); }

    QAccessible::State state() const override
    {
        // Shift and Ctrl with the arrows select several rows.
        QAccessible::State s = QAccessibleWidget::state();
        // Any mode other than single selection lets several rows be selected.
        s.multiSelectable = view()->selectionMode() != QAbstractItemView::SingleSelection;
        s.extSelectable = view()->selectionMode() == QAbstractItemView::ExtendedSelection;
        return s;
    }

    // Children: the caption cells, then each row's cells.
    int childCount() const override { return int(shownColumns(view()).size()) * (view()->model()->rowCount() + 1); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<int> columns = shownColumns(view());
        if (index < 0 || columns.isEmpty() || index >= childCount())
            return nullptr;
        // Inverse of indexOf: with four shown columns, index 15 gives row 15 / 4 - 1 = 2 and
        // column columns[3]; indexes 0 to 3 give the caption row -1.
        return cell(index / int(columns.size()) - 1, columns[index % columns.size()]);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Interfaces that are not GridCells, such as the view's scroll bars, get -1.
        const auto *cell = child ? dynamic_cast<const GridCell *>(child) : nullptr;
        return cell ? childIndex(cell->row(), cell->column()) : -1;
    }

    int childIndex(int row, int column) const { return indexOf(view(), row, column); }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Takes screen coordinates; a point over a hidden or RecordRef column maps to childIndex
        // -1, and child(-1) returns nullptr.
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(childIndex(index.row(), index.column())) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        // The view's current index, even when it sits in a hidden column, where childIndex gives
        // -1 and so no focus child.
        const QModelIndex current = view()->currentIndex();
        return current.isValid() ? child(childIndex(current.row(), current.column())) : nullptr;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    // Here column is a position among shown columns, unlike the model columns that cells store.
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        const QList<int> columns = shownColumns(view());
        if (row < 0 || row >= rowCount() || column < 0 || column >= columns.size())
            return nullptr;
        return cell(row, columns[column]);
    }
    int columnCount() const override { return int(shownColumns(view()).size()); }
    int rowCount() const override { return view()->model()->rowCount(); }
    // Uses the same shown-column positions as cellAt and columnCount.
    QString columnDescription(int column) const override
    {
        const QList<int> columns = shownColumns(view());
        return column >= 0 && column < columns.size()
                   ? view()->model()->headerData(columns[column], Qt::Horizontal).toString()
                   : QString();
    }
    // Only the total row has a description.
    QString rowDescription(int row) const override { return isTotalRow(view(), row) ? TotalRow : QString(); }

    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        // With whole-row selection the selected indexes include hidden and RecordRef columns; the
        // childIndex test drops those.
        for (const QModelIndex &index : view()->selectionModel()->selectedIndexes()) {
            if (childIndex(index.row(), index.column()) >= 0)
                cells.append(cell(index.row(), index.column()));
        }
        return cells;
    }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        for (const QModelIndex &index : view()->selectionModel()->selectedRows())
            rows.append(index.row());
        // Rows come in selection-range order and are sorted ascending.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    // Whole rows are selected, never columns.
    QList<int> selectedColumns() const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    bool isColumnSelected(int) const override { return false; }
    // Rows are top-level, so the parent is the root index.
    bool isRowSelected(int row) const override { return view()->selectionModel()->isRowSelected(row, {}); }
    // Select and Deselect both go through an index in column 0 with the Rows flag, so the whole
    // row changes; a row outside the model returns false.
    bool selectRow(int row) override { return selectRows(row, QItemSelectionModel::Select); }
    bool unselectRow(int row) override { return selectRows(row, QItemSelectionModel::Deselect); }
    bool selectColumn(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    // Cached cells are keyed by position, so after rows move a cached id would describe another
    // record; every change except DataChanged deletes them all, and they are made again on demand.
    void modelChange(QAccessibleTableModelChangeEvent *event) override
    {
        // Cells stand for places, which move when rows come or go.
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
            forgetCells();
    }

private:
    QAccessibleInterface *cell(int row, int column) const
    {
        // row + 1 maps the caption row -1 to 0 and keeps keys non-negative; columns fit in the low
        // 8 bits. Row 2, column 5 gives (3 << 8) | 5 = 773.
        const qint64 key = (qint64(row + 1) << 8) | column;
        // A cached id is turned back into its interface, so the same cell object is returned for
        // as long as the cache holds it.
        if (const auto id = m_cells.constFind(key); id != m_cells.cend())
            return QAccessible::accessibleInterface(*id);
        auto *made = new GridCell(view(), row, column);
        // The new interface is registered with QAccessible, which from then on owns it; only its
        // id is kept here.
        m_cells.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    void forgetCells()
    {
        // Each cached cell is deleted through QAccessible, which owns it, before the ids are
        // forgotten.
        for (const QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
    }

    bool selectRows(int row, QItemSelectionModel::SelectionFlag flag)
    {
        // An index in column 0 with the Rows flag selects or deselects across every column of that
        // row.
        const QModelIndex index = view()->model()->index(row, 0);
        if (!index.isValid())
            return false;
        view()->selectionModel()->select(index, flag | QItemSelectionModel::Rows);
        return true;
    }

    // Mutable because cells are created and cached from const lookups such as child and cellAt.
    mutable QHash<qint64, QAccessible::Id> m_cells;
};

// Qt asks each factory about every object; returning nullptr for anything other than a GridView
// leaves those objects to Qt's default interfaces.
QAccessibleInterface *grids(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<GridView *>(object))
        return new GridTable(view);
    return nullptr;
}

} // namespace

namespace GridAccessible {

void install()
{
    // Each GridView calls install from its constructor; the flag keeps the factory from being
    // installed more than once.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(grids);
        installed = true;
    }
}

int childIndex(const GridView *view, const QModelIndex &index)
{
    // Same numbering as GridTable's children, so events name the cell a reader finds through
    // child().
    return index.isValid() ? indexOf(view, index.row(), index.column()) : -1;
}

} // namespace GridAccessible
