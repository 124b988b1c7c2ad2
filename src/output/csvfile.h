#pragma once

#include <QByteArray>
#include <QString>

class GridModel;

// Appends one field, quoted where RFC 4180 needs it, in UTF-8.
void AppendCsvField(QByteArray &out, const QString &text);

// The list as CSV (RFC 4180): UTF-8, CRLF line ends, the captions of
// columns 1 to 9 (and the owner's while it is shown) first, then every row
// as the grid shows it, the total last.
QByteArray CsvBytes(const GridModel &grid);
// Written under a temporary name and renamed into place. False with the
// reason in `error`.
bool WriteCsvFile(const QString &path, const GridModel &grid, QString &error);
