#pragma once

#include "gridmodel.h"

// Sort directions as the list stores them.
enum SortOrderCode : qint16 { SortAscending = 3, SortDescending = 4 };

// Sorts the data rows on the grid's current column (the "Date" column by
// calendar date, every other column in the generic order: as numbers where
// both cells read as numbers, else as text) and rebuilds the total row.
// Leaves the current cell on "Item Total" of the total row.
void SortThem(GridModel &grid, int order);

// Appends the total row: "Total ..." in column 1 (unless "Item Total" is
// hidden), bold, and the exact sum of "Item Total" in the currency form.
void AddTotalRow(GridModel &grid);

// What the list holds, in a line for the status bar: "5 opportunities,
// total $4,300.00" (the total row's sum; "1 opportunity" alone).
QString ListSummary(const GridModel &grid);
