#pragma once

#include "gridmodel.h"

// Sort directions as the list stores them.
enum SortOrderCode : qint16 { SortAscending = 3, SortDescending = 4 };

// Sorts the data rows on the grid's current column (the "Date" column by
// calendar date, every other column in the generic order: as numbers where
// both cells read as numbers, else as text) and rebuilds the total row.
// Leaves the current cell on "Item Total" of the opportunity that was
// current, or of the first one when none was (the total row only when the
// list is empty).
void SortThem(GridModel &grid, int order);

// For a list sorted by SortThem (or as listed, in record order) whose data
// rows are grid rows 1 to `dataRows`: whether a row stands where the sort
// would put it, and the grid row before which a record's row goes.
bool IsInSortedPlace(const GridModel &grid, int gridRow, int dataRows);
int SortedPlace(const GridModel &grid, quint32 record, int dataRows);

// The sum of "Item Total" over grid rows 1 to `dataRows`, as the total row
// shows it; and the total row (the last) set to it again.
GridModel::Total ListTotal(const GridModel &grid, int dataRows);
void UpdateTotalRow(GridModel &grid);
// The total row set to `total` (kept as the grid's).
void ShowTotal(GridModel &grid, const GridModel::Total &total);

// Appends the total row: "Total ..." in column 1 (unless "Item Total" is
// hidden), bold, and the exact sum of "Item Total" in the currency form.
void AddTotalRow(GridModel &grid);

// What the list holds, in a line for the status bar: "5 opportunities,
// total $4,300.00" (the total row's sum; "1 opportunity" alone).
QString ListSummary(const GridModel &grid);
