#pragma once

#include "gridmodel.h"

#include <QAccessible>
#include <QTableView>

// The list grid on screen: a QTableView over the GridModel that follows the
// model's column widths, hidden flags and current cell, and reports every
// mouse press with the grid row under the pointer (0 on the caption row).
class GridView : public QTableView
{
    Q_OBJECT

public:
    explicit GridView(GridModel *model, QWidget *parent = nullptr);
    GridModel *grid() const { return m_grid; }

    // Sets the model's columns to their design widths, the date and the
    // amounts widened so that a four-digit-year date and amounts up to
    // 9,999,999.99 fit in this font and locale. Saved widths come after.
    void fitDefaultWidths();

    // Widens Qty, Unit Price and Item Total to their widest text, the caption
    // and the total row included, so that no amount is cut. A column is never
    // made narrower here: a user's wider width stays, and a width dragged
    // narrower lasts until the list is read again.
    void fitAmountColumns();
    // The pixels a cell needs around its text.
    int cellPadding() const;

    // The grid rows selected, in grid numbering.
    QList<int> selectedGridRows() const;

    // Makes the cell current and its row the selection, as a keyboard move
    // does: in sight, and told to a screen reader while the grid has the focus.
    void moveTo(int gridRow, int column);
    // `column`, or where it is hidden the nearest shown column, left first;
    // -1 when none shows.
    int shownColumnNear(int column) const;

Q_SIGNALS:
    void gridPressed(int gridRow, int column);
    void deletePressed();
    // Enter or F2 on a cell: the keyboard's double click.
    void openPressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;

private:
    // Tells a screen reader of `index` by the grid's own accessible cells.
    void tellReader(QAccessible::Event type, const QModelIndex &index);
    void applyColumn(int column);
    void showCurrentCell();
    void captionPressed(int column);

    GridModel *m_grid;
    bool m_applying = false;
};
