#pragma once

#include <QString>

#include <QtGlobal>

class GridModel;
class RecordCells;

// The quick search above the list: the rows shown are those with the text
// in any of their cells, letter case and accents aside.
namespace QuickSearch {

// "Émile" and "EMILE" both give "emile"; "Søren" gives "soren" and
// "Straße" "strasse", as a reader types them.
QString fold(const QString &text);

// Keeps the data rows with `text` in a cell of the listed columns (1 to 9,
// and the owner's while it is shown); the last row (the total row's place)
// stays. An empty text keeps every row.
void keepRowsContaining(GridModel &grid, const QString &text);
// Whether a record's row would be kept for the folded text `needle`, with
// the columns before `columnEnd` listed.
bool recordContains(const RecordCells &cells, quint32 record, const QString &needle, int columnEnd);

} // namespace QuickSearch
