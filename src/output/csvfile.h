#pragma once

#include <QByteArray>
#include <QString>

class GridModel;

// A text a spreadsheet would take for a formula: it starts with =, +, -,
// @, a tab or a carriage return (after any apostrophes, which a spreadsheet
// would take for its own) and is not a plain number. The CSV writes it
// behind an apostrophe, the mark that keeps a cell's text as typed.
bool CsvTextNeedsGuard(const QString &text);

// Appends one field, quoted where RFC 4180 needs it, in UTF-8, behind an
// apostrophe where CsvTextNeedsGuard() says so.
void AppendCsvField(QByteArray &out, const QString &text);

// The list as CSV (RFC 4180): UTF-8, CRLF line ends, the captions of
// columns 1 to 9 (and the owner's while it is shown) first, then every row
// as the grid shows it, the total last.
QByteArray CsvBytes(const GridModel &grid);
// Written under a temporary name and renamed into place. False with the
// reason in `error`.
bool WriteCsvFile(const QString &path, const GridModel &grid, QString &error);
