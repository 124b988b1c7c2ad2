#include "csvfile.h"

#include "atomicfile.h"

#include <list/gridmodel.h>


namespace {

void appendField(QByteArray &out, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const bool quoted = bytes.contains(',') || bytes.contains('"') || bytes.contains('\r') || bytes.contains('\n');
    if (!quoted) {
        out += bytes;
        return;
    }
    out += '"';
    for (const char c : bytes) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

QByteArray CsvBytes(const GridModel &grid)
{
    QByteArray out;
    const int rows = grid.gridRowCount();
    out.reserve(qsizetype(rows) * 96);
    for (int row = 0; row < rows; ++row) {
        for (int column = 1; column < GridModel::ColumnCount; ++column) {
            if (column > 1)
                out += ',';
            appendField(out, grid.cellText(row, column));
        }
        out += "\r\n";
    }
    return out;
}

bool WriteCsvFile(const QString &path, const GridModel &grid, QString &error)
{
    const QByteArray bytes = CsvBytes(grid);
    error = WriteBytesThenRename(path, bytes);
    return error.isEmpty();
}
