/*
 * Builds the printed report's table from the grid as texts. The widths and the format come from
 * the grid's column widths, with Comments taking what is left of the page. Then come a caption row
 * and one text per grid row, with a subtotal row and an empty row put in whenever the grouping
 * column changes value. Cells are joined by "|" and rows end with "§", and SplitRowText takes a
 * row apart again for the painter. Grid columns count from 1, while widths and cells count from 0.
 */
#include "reporttable.h"

#include <common/dateformats.h>
#include <common/money.h>
#include <list/gridmodel.h>

#include <QCoreApplication>
#include <QStringList>

namespace {

const QChar CellSeparator = u'|';
const QChar RowEnd = u'§';

QString rowText(const GridModel &grid, int gridRow, int columns)
{
    QString text;
    // Three columns holding "a", "b" and "c" give "a|b|c§".
    for (int c = 1; c <= columns; ++c) {
        if (c > 1)
            text += CellSeparator;
        text += grid.cellText(gridRow, c);
    }
    return text + RowEnd;
}

} // namespace

QString SignedWidthText(int twips)
{
    return twips < 0 ? QString::number(twips) : u' ' + QString::number(twips);
}

QString ReportFormat(const std::array<int, ReportTable::Columns> &widths, int columns)
{
    QString format;
    for (int i = 0; i < columns; ++i) {
        if (i > 0)
            format += CellSeparator;
        // Qty, Unit Price and Item Total are right-aligned, as in the grid.
        format += i >= 6 && i < ReportTable::OwnerColumn ? QStringLiteral("+>") : QStringLiteral("+");
        format += SignedWidthText(widths[size_t(i)]);
    }
    return format + RowEnd;
}

ReportTable BuildReportTable(const GridModel &grid, const ReportOptions &options, const QLocale &locale)
{
    ReportTable table;
    table.columns = grid.listedColumnEnd() - 1;
    int others = 0;
    for (int c = 1; c <= table.columns; ++c) {
        if (c == GridModel::Comments)
            continue;
        // A hidden column gets width 0, so it is printed empty.
        const int width = grid.isColumnHidden(c) ? 0 : grid.columnWidth(c);
        table.widths[size_t(c - 1)] = width;
        others += width;
    }
    // Comments takes what the others leave of the page, shown or hidden.
    table.widths[GridModel::Comments - 1] = qint16(options.printableWidth - others);
    table.format = ReportFormat(table.widths, table.columns);

    // Every caption, hidden columns too: the header cells stay in line with
    // the format entries (a hidden column prints at width 0).
    QStringList captions;
    for (int c = 1; c <= table.columns; ++c)
        captions << GridModel::shownCaption(c);
    table.header = captions.join(CellSeparator) + RowEnd;

    const int last = grid.gridRowCount() - 1;
    const int group = options.lastClickedColumn;
    // Grouping needs a column in range and the setting exactly "Yes".
    const bool grouping = group > 0 && group <= table.columns && options.printSubTotals == u"Yes";
    // The first group's value comes from grid row 1, and stays empty when there are no rows.
    QString groupValue = grouping && last >= 1 ? grid.cellText(1, group) : QString();
    qint64 groupSum = 0;
    table.rows.reserve(size_t(std::max(last, 0)));
    for (int n = 1; n <= last; ++n) {
        if (grouping) {
            const QString value = grid.cellText(n, group);
            if (value != groupValue) {
                // Eight separators put the label in cell 0 and the sum in cell 8, the Item Total
                // column, leaving cells 1 to 7 empty.
                table.rows.push_back({ReportTable::Row::SubTotal,
                                      QCoreApplication::translate("ReportTable", "SubTotal for: ") +
                                          groupValue + QStringLiteral(" ...||||||||") +
                                          Money::formatCurrency(groupSum, locale) + RowEnd});
                // Nine separators: ten empty cells.
                table.rows.push_back({ReportTable::Row::Empty, QStringLiteral("|||||||||") + RowEnd});
                // The new group's sum starts at 0, and the row that opened it is added next.
                groupSum = 0;
                groupValue = value;
            }
            // A text that is no amount adds nothing; a sum past the range stays as it was.
            if (const std::optional<qint64> amount = Money::parse(grid.cellText(n, GridModel::ItemTotal), locale))
                groupSum = Money::add(groupSum, *amount).value_or(groupSum);
        }
        table.rows.push_back({ReportTable::Row::Body, rowText(grid, n, table.columns)});
    }
    return table;
}

QString PageHeaderText(const QString &title, const QString &fromText, const QString &thruText)
{
    return title + QCoreApplication::translate("ReportTable", "; Date Range: ") + fromText +
           QCoreApplication::translate("ReportTable", " thru ") + thruText;
}

QString PageFooterText(const QDateTime &printedAt, const QLocale &locale)
{
    return QCoreApplication::translate("ReportTable", "Page %d (Printed on: ") +
           DateFormats::generalDate(printedAt, locale) + u')';
}

QStringList SplitRowText(const QString &rowText)
{
    QString text = rowText;
    // The row end is removed only when present, so a text without "§" splits whole.
    if (text.endsWith(RowEnd))
        text.chop(1);
    return text.split(CellSeparator);
}
