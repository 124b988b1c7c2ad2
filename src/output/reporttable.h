#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <array>
#include <vector>

class GridModel;

// The printed report's table, as texts in the print control's table language:
// cells separated by "|", rows ended by "§", and a format of nine entries
// ("+" for every column, ">" where it is right-aligned, the width in twips),
// ten where the owner's column is shown.
struct ReportTable {
    static constexpr int Columns = 10; // grid columns 1 to 9, and the owner's
    static constexpr int OwnerColumn = 9;
    int columns = 9; // the entries of the texts: 10 with the owner's

    struct Row {
        enum Kind { Body, SubTotal, Empty };
        Kind kind = Body;
        QString text;
    };

    std::array<int, Columns> widths{}; // twips; Comments may be 0 or negative; the owner's 0 when not listed
    QString format;
    QString header;
    std::vector<Row> rows; // every grid row from 1 to the total row, with the subtotal rows
};

struct ReportOptions {
    int printableWidth = 0;    // page width less the margins, in twips
    int lastClickedColumn = 0; // the grouping column; 0: none
    QString printSubTotals;    // the setting: "Yes" groups
};

// " 1800" for 1800, "-300" for -300: a blank where a minus sign would stand.
QString SignedWidthText(int twips);

// "+ 1800|+ 900|...|+> 600|+> 900|+> 1200§", of the first `columns` widths.
QString ReportFormat(const std::array<int, ReportTable::Columns> &widths, int columns = 9);

// The table of the grid as it shows now: widths, format, the header row of
// the captions and the body rows with subtotal and empty rows when grouping.
ReportTable BuildReportTable(const GridModel &grid, const ReportOptions &options,
                             const QLocale &locale = QLocale());

// "Quillmark; Date Range: 3/1/2026 thru ~All~"
QString PageHeaderText(const QString &title, const QString &fromText, const QString &thruText);
// "Page %d (Printed on: 3/10/2026 9:15:00 AM)": "%d" stands for the page number.
QString PageFooterText(const QDateTime &printedAt, const QLocale &locale = QLocale());

// The cells of one row text ("a|b|c§" gives a, b, c).
QStringList SplitRowText(const QString &rowText);
