/*
 * Plain helpers behind the Edit menu's row commands. They take grid rows as the selection gives
 * them, where row 0 is the caption row and the last grid row is the total row. Copying and
 * counting work on their own sorted copy without duplicates, so a row that is selected twice is
 * counted once. Rows to delete come back last first, so removing them in that order keeps the
 * indexes that remain valid.
 */
#include "rowcommands.h"

#include <algorithm>

#include <QCoreApplication>
#include <QLocale>

QString DeleteQuestion()
{
    return QCoreApplication::translate(
        "RowCommands",
        "You are about to permenently delete the selected record(s).  Is this really "
        "what you want to do?");
}

QString CopyRowsText(const GridModel &grid, QList<int> selectedRows)
{
    std::sort(selectedRows.begin(), selectedRows.end());
    // unique drops only adjacent repeats, which is why the list is sorted first.
    selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
    QString text;
    for (int row : std::as_const(selectedRows)) {
        // Skips the caption row; the total row, being below gridRowCount, is copied like a data
        // row.
        if (row < 1 || row >= grid.gridRowCount())
            continue;
        // Column 0, the row reference, is never copied.
        for (int c = 1; c < grid.listedColumnEnd(); ++c) {
            text += grid.cellText(row, c);
            text += u'\t';
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

QString CopySummary(const GridModel &grid, const QList<int> &selectedRows)
{
    const int totalRow = grid.gridRowCount() - 1;
    int opportunities = 0;
    bool total = false;
    QList<int> rows = selectedRows;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : std::as_const(rows)) {
        if (row >= 1 && row < totalRow)
            ++opportunities;
        // The total row counts only when it lies below the caption row. For example, with 5 grid
        // rows a selection of {2, 2, 4} gives 1 opportunity and the total row.
        total = total || (row == totalRow && row >= 1);
    }
    if (opportunities == 0 && !total)
        return NothingSelectedText();
    const QString count = QLocale().toString(opportunities);
    if (total) {
        return opportunities == 1
                   ? QCoreApplication::translate("RowCommands", "1 opportunity and the total row copied")
                   : QCoreApplication::translate("RowCommands", "%1 opportunities and the total row copied").arg(count);
    }
    return opportunities == 1 ? QCoreApplication::translate("RowCommands", "1 opportunity copied")
                              : QCoreApplication::translate("RowCommands", "%1 opportunities copied").arg(count);
}

QString NothingSelectedText()
{
    return QCoreApplication::translate("RowCommands", "No opportunity is selected");
}

QList<int> RowsToDelete(const GridModel &grid, const QList<int> &selectedRows, int currentRow)
{
    // The rows that look selected, and only they; with none, the current row
    // (which the window selects before it asks).
    const int totalRow = grid.gridRowCount() - 1;
    auto isData = [totalRow](int row) { return row >= 1 && row < totalRow; };
    QList<int> rows;
    for (int row : selectedRows) {
        if (isData(row) && !rows.contains(row))
            rows.append(row);
    }
    // The current row stands in only when nothing at all is selected; a selection holding just the
    // caption or total row deletes nothing.
    if (rows.isEmpty() && selectedRows.isEmpty() && isData(currentRow))
        rows.append(currentRow);
    // Highest first: removing row 3 before row 5 would shift row 5 to row 4.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    return rows;
}

QPair<QString, QString> SplitRowReference(const QString &reference)
{
    const qsizetype bar = reference.indexOf(u'|');
    // Without a bar, the whole text is the record key and the customer key is empty.
    if (bar < 0)
        return {reference, QString()};
    return {reference.left(bar), reference.mid(bar + 1)};
}
