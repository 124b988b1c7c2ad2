#include "csvfile.h"

#include "atomicfile.h"

#include <list/gridmodel.h>
#include <list/recordcells.h>

#include <QHash>

#include <array>
#include <optional>
#include <vector>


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
    // A column repeats its texts: a record row's field is encoded once per
    // distinct number behind it.
    const RecordCells *cells = grid.cells();
    std::array<std::vector<std::optional<QByteArray>>, GridModel::ColumnCount> byTextId;
    std::array<QHash<qint64, QByteArray>, GridModel::ColumnCount> byValue;
    auto field = [&](int row, int column) -> QByteArray {
        const std::optional<quint32> record = grid.recordAt(row);
        if (!record || !cells || !cells->holds(*record)) {
            QByteArray bytes;
            appendField(bytes, grid.cellText(row, column));
            return bytes;
        }
        const qint64 value = cells->value(*record, column);
        if (RecordCells::valuesAreTextIds(column)) {
            std::vector<std::optional<QByteArray>> &known = byTextId[size_t(column)];
            if (known.size() <= size_t(value))
                known.resize(size_t(cells->records().textCount()));
            std::optional<QByteArray> &bytes = known[size_t(value)];
            if (!bytes) {
                bytes.emplace();
                appendField(*bytes, cells->textOfValue(column, value));
            }
            return *bytes;
        }
        QHash<qint64, QByteArray> &known = byValue[size_t(column)];
        auto it = known.constFind(value);
        if (it == known.constEnd()) {
            QByteArray bytes;
            appendField(bytes, cells->textOfValue(column, value));
            it = known.insert(value, bytes);
        }
        return *it;
    };
    for (int row = 0; row < rows; ++row) {
        for (int column = 1; column < GridModel::ColumnCount; ++column) {
            if (column > 1)
                out += ',';
            if (row == 0)
                appendField(out, grid.cellText(row, column));
            else
                out += field(row, column);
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
