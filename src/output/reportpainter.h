#pragma once

#include "reporttable.h"

#include <QFont>

#include <functional>

class QPagedPaintDevice;
class QPainter;

// Prints a report table on the pages of a printer or a PDF writer: the page
// header and footer on every page, the table in columns of the given widths
// (right-aligned where the format says ">"), rows breaking onto new pages.
// Amounts and dates are never cut: a Date, Qty, Unit Price or Item Total
// column too narrow for its widest text widens, and Comments gives way (its
// text wraps).
class ReportPainter
{
public:
    struct Job {
        QString pageHeader;
        QString pageFooter; // "%d" stands for the page number
        ReportTable table;
    };

    // Told how far the layout has come (of `total` steps); answering false
    // stops it, and the report then has no pages.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    ReportPainter(Job job, QPagedPaintDevice &device, const Progress &progress = {});

    // The width the table may take on this device's pages, in twips.
    static int printableWidth(const QPagedPaintDevice &device);

    int pageCount() const { return int(m_pageStarts.size()); }
    bool wasStopped() const { return m_stopped; }
    // The columns as laid out, in twips (0: not printed).
    const std::array<int, ReportTable::Columns> &columnWidths() const { return m_widths; }

    // Paints every page. `nextPage` is told each page before it is painted
    // and stops the print by answering false; `abandon` is then called while
    // the job is still open, since ending the painter sends a printer's pages
    // on. False when stopped or failed.
    bool paint(const std::function<bool(int page, int pages)> &nextPage = {},
               const std::function<void()> &abandon = {});

    // Paints page `page` (from 0) with `painter`, in the device's units, on
    // the device or on anything scaled to it (a preview).
    void paintPage(QPainter &painter, int page) const;

private:
    struct Placed {
        int height = 0; // device units
    };
    void layOut(const Progress &progress);
    int toDevice(int twips) const;
    int wrappedHeight(const QString &text, const QFont &font, int width) const;
    void paintPageFrame(QPainter &painter, int page) const;
    void paintRow(QPainter &painter, size_t row, int top) const;
    void paintCaptions(QPainter &painter, int top) const;

    Job m_job;
    QPagedPaintDevice &m_device;
    int m_dpi = 1200;
    QFont m_cellFont;
    QFont m_boldFont;
    QFont m_headerFont;
    QFont m_footerFont;
    std::array<int, ReportTable::Columns> m_widths{};
    std::array<int, ReportTable::Columns> m_lefts{}; // device units
    std::array<bool, ReportTable::Columns> m_rightAligned{};
    std::vector<std::array<QString, ReportTable::Columns>> m_cells;
    std::vector<Placed> m_rows;
    std::vector<size_t> m_pageStarts; // first row of each page
    int m_lineHeight = 0;
    int m_captionsHeight = 0;
    int m_bodyTop = 0;
    int m_bodyBottom = 0;
    int m_padding = 0;
    bool m_stopped = false;
};
