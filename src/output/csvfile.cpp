#include "csvfile.h"

#include "atomicfile.h"

#include <common/money.h>
#include <list/gridmodel.h>
#include <list/recordcells.h>

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>


bool CsvTextNeedsGuard(const QString &text)
{
    qsizetype at = 0;
    while (at < text.size() && text.at(at) == u'\'')
        ++at;
    if (at == text.size())
        return false;
    const QChar first = text.at(at);
    if (first != u'=' && first != u'+' && first != u'-' && first != u'@' && first != u'\t' && first != u'\r')
        return false;
    if (at > 0)
        return true; // the apostrophe a reader would take off is the text's own
    // A negative amount, in the locale's form or a machine's, stays a number.
    bool number = false;
    QLocale::c().toDouble(text, &number);
    return !number && !Money::parse(text) && !Money::parse(text, QLocale::c());
}

void AppendCsvField(QByteArray &out, const QString &text)
{
    const QByteArray bytes = CsvTextNeedsGuard(text) ? (QChar(u'\'') + text).toUtf8() : text.toUtf8();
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

namespace {

// Hands the CSV text to `sink` in pieces of about PieceBytes; stops at the
// first piece `sink` refuses.
bool WriteCsv(const GridModel &grid, const std::function<bool(QByteArrayView)> &sink)
{
    const int rows = grid.gridRowCount();
    const RecordCells *cells = grid.cells();
    const int columnEnd = grid.listedColumnEnd();
    // A column repeats its texts: a record row's field is encoded once per
    // distinct number behind it, and copied from there for every row.
    std::array<std::vector<std::optional<QByteArray>>, GridModel::MaxColumns> byTextId;
    std::array<QHash<qint64, QByteArray>, GridModel::MaxColumns> byValue;
    auto recordField = [&](quint32 record, int column) -> const QByteArray & {
        const qint64 value = cells->value(record, column);
        if (RecordCells::valuesAreTextIds(column)) {
            std::vector<std::optional<QByteArray>> &known = byTextId[size_t(column)];
            if (known.size() <= size_t(value))
                known.resize(std::max(size_t(value) + 1, size_t(cells->records().textCount())));
            std::optional<QByteArray> &bytes = known[size_t(value)];
            if (!bytes) {
                bytes.emplace();
                AppendCsvField(*bytes, cells->textOfValue(column, value));
            }
            return *bytes;
        }
        QHash<qint64, QByteArray> &known = byValue[size_t(column)];
        auto it = known.find(value);
        if (it == known.end()) {
            QByteArray bytes;
            AppendCsvField(bytes, cells->textOfValue(column, value));
            it = known.insert(value, bytes);
        }
        return *it;
    };

    // Written through a cursor into a piece with room made ahead: a million
    // rows of nine fields are too many appends to check one by one, and a
    // piece at a time never holds the whole text in memory.
    constexpr qsizetype PieceBytes = 1 << 20;
    QByteArray out(PieceBytes, Qt::Uninitialized);
    qsizetype used = 0;
    auto put = [&](const char *data, qsizetype size) {
        if (used + size > out.size())
            out.resize(std::max(out.size() * 2, used + size));
        std::memcpy(out.data() + used, data, size_t(size));
        used += size;
    };
    QByteArray textField;
    const std::vector<KeptOpportunity> *kept = cells ? &cells->records().records() : nullptr;
    constexpr int Ahead = 16; // rows: records lie in key order, rows in the list's
    for (int row = 0; row < rows; ++row) {
        if (kept && row + Ahead < rows) {
            if (const std::optional<quint32> later = grid.recordAt(row + Ahead); later && *later < kept->size())
                __builtin_prefetch(kept->data() + *later);
        }
        const std::optional<quint32> record = row == 0 ? std::nullopt : grid.recordAt(row);
        const bool fromRecord = record && cells && cells->holds(*record);
        for (int column = 1; column < columnEnd; ++column) {
            if (column > 1)
                put(",", 1);
            if (fromRecord) {
                const QByteArray &bytes = recordField(*record, column);
                put(bytes.constData(), bytes.size());
            } else {
                textField.clear();
                AppendCsvField(textField, grid.cellText(row, column));
                put(textField.constData(), textField.size());
            }
        }
        put("\r\n", 2);
        if (used >= PieceBytes) {
            if (!sink(QByteArrayView(out.constData(), used)))
                return false;
            used = 0;
        }
    }
    return used == 0 || sink(QByteArrayView(out.constData(), used));
}

} // namespace

QByteArray CsvBytes(const GridModel &grid)
{
    QByteArray bytes;
    WriteCsv(grid, [&](QByteArrayView piece) {
        bytes.append(piece);
        return true;
    });
    return bytes;
}

bool WriteCsvFile(const QString &path, const GridModel &grid, QString &error)
{
    error = WriteThenRename(path, [&](const QString &temporary) {
        OutputFile file;
        const bool written = file.open(temporary) && WriteCsv(grid, [&](QByteArrayView piece) {
            return file.write(piece.data(), piece.size()) == piece.size();
        });
        if (!written || !file.finish())
            return file.failureText(path);
        return QString();
    });
    return error.isEmpty();
}
