/*
 * Runs one spreadsheet conversation over the grid. It finds and starts the program, sets the topic
 * and opens, then pokes every non-empty cell under its R1C1 name. It then runs the auto-format
 * command, closes, and turns the outcome into a SpreadsheetResult.
 */
#include "spreadsheetlink.h"

#include <list/gridmodel.h>

SpreadsheetResult SendToSpreadsheet(const GridModel &grid, SpreadsheetLink &link, QString &error,
                                    const std::function<void()> &processEvents)
{
    if (!link.findProgram() || !link.launch())
        return SpreadsheetResult::NotLaunched;
    link.setTopic(QStringLiteral("EXCEL|BOOK1"));
    link.open();
    const int rows = grid.gridRowCount();
    for (int row = 0; row < rows; ++row) {
        for (int column = 1; column < grid.listedColumnEnd(); ++column) {
            const QString text = grid.cellText(row, column);
            if (text.isEmpty())
                continue;
            // Grid rows count from 0 and columns from 1, so only the row is shifted: row 2, column
            // 3 is named "R3C3".
            link.setItem(QStringLiteral("R%1C%2").arg(row + 1).arg(column));
            link.poke(text);
        }
    }
    if (processEvents)
        processEvents();
    link.execute(QStringLiteral("[FORMAT.AUTO(11,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE)]"));
    if (link.close(error))
        return SpreadsheetResult::Sent;
    return link.programFailed() ? SpreadsheetResult::NotLaunched : SpreadsheetResult::NotHandedOver;
}
