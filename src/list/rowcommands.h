#pragma once

#include "gridmodel.h"

#include <QList>

// The Edit menu's work on the grid's selected rows, without the clipboard
// and the message boxes.

// The confirmation that Delete asks for.
QString DeleteQuestion();

// The selected rows (grid rows) as copied: columns 1 to 9 of each, hidden
// ones too, and the owner's while it is shown; every cell followed by a
// tab, every row by CR LF. The total row is copied when selected; the
// caption row never.
QString CopyRowsText(const GridModel &grid, QList<int> selectedRows);

// What the status text says after a copy of `selectedRows`: "3
// opportunities copied" (the total row, when selected, said apart), or
// that nothing was selected.
QString CopySummary(const GridModel &grid, const QList<int> &selectedRows);
// What Delete and Copy say when no opportunity is selected.
QString NothingSelectedText();

// The rows Delete removes, last first: the selected rows, or the current
// row when none is selected; never the caption or the total row.
QList<int> RowsToDelete(const GridModel &grid, const QList<int> &selectedRows, int currentRow);

// Splits a row's reference (column 0) at its first "|": record key, customer key.
QPair<QString, QString> SplitRowReference(const QString &reference);
