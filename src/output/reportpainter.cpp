/*
 * Lays out a ReportTable once, in the constructor, and then paints it page by page. layOut splits
 * each row text into cells and widens the date and amount columns to their widest text. It gives
 * Comments what remains of the printable width, measures row heights (comments may wrap), and
 * records the first row of each page in m_pageStarts. paint and paintPage then only read that
 * state. Widths are kept in twips (1440 to the inch) and converted to device units with the
 * device's logical DPI. A stopped layout leaves m_pageStarts empty, so pageCount is 0 and nothing
 * is painted.
 */
#include "reportpainter.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace {

// Never cut: the date and the amounts (Qty, Unit Price, Item Total).
constexpr int WholeColumns[] = {3, 6, 7, 8};
constexpr int CommentsColumn = 5;
const QColor SubTotalShade(255, 255, 204); // a light yellow that prints legibly

QTextOption wrapping(Qt::Alignment alignment)
{
    QTextOption option(alignment);
    // Breaks at word boundaries, but a word wider than the line is broken inside rather than
    // running past the cell.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// A caption may break after a slash ("Customer/" "Prospect").
QString breakableCaption(const QString &caption)
{
    return QString(caption).replace(u'/', QStringLiteral("/\u200B"));
}

} // namespace

int ReportPainter::wrappedHeight(const QString &text, const QFont &font, int width) const
{
    // Laid out on the device, so line heights match the printer's resolution.
    QTextLayout layout(text, font, &m_device);
    layout.setTextOption(wrapping(Qt::AlignLeft));
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    // Rounded up so that wrapped text is not clipped: three lines of 13.4 units give 40.2, which
    // becomes 41.
    return int(std::ceil(height));
}

ReportPainter::ReportPainter(Job job, QPagedPaintDevice &device, const Progress &progress)
    : m_job(std::move(job)), m_device(device)
{
    // A DPI of at least 1 keeps every twip conversion from dividing by zero.
    m_dpi = std::max(device.logicalDpiX(), 1);
    m_cellFont = QFont(QStringLiteral("Arial"));
    m_cellFont.setStyleHint(QFont::SansSerif);
    m_cellFont.setPointSizeF(8.25);
    m_boldFont = m_cellFont;
    m_boldFont.setBold(true);
    m_headerFont = m_cellFont;
    m_headerFont.setPointSizeF(10);
    m_headerFont.setBold(true);
    m_footerFont = m_cellFont;
    m_footerFont.setPointSizeF(8);
    layOut(progress);
}

int ReportPainter::printableWidth(const QPagedPaintDevice &device)
{
    // 4800 device units at 600 dpi give 4800 * 1440 / 600 = 11520 twips; the product is taken in
    // 64 bits so that it cannot overflow.
    return int(qint64(device.width()) * 1440 / std::max(device.logicalDpiX(), 1));
}

int ReportPainter::toDevice(int twips) const
{
    // Truncates: 45 twips at 600 dpi give 18 units (18.75).
    return int(qint64(twips) * m_dpi / 1440);
}

void ReportPainter::layOut(const Progress &progress)
{
    // Three passes over the rows: cells, widths, heights.
    const qint64 total = 3 * qint64(m_job.table.rows.size());
    qint64 done = 0;
    qint64 told = 0;
    auto goOn = [&](qint64 step) {
        done += step;
        // The callback is called only after 2048 steps have passed since the last call; when it
        // answers false, the page list is cleared so that no pages remain.
        if (!progress || done - told < 2048)
            return true;
        told = done;
        if (progress(done, total))
            return true;
        m_stopped = true;
        m_pageStarts.clear();
        return false;
    };
    // The first call, at 0, lets the caller stop before any work is done.
    if (progress && !progress(0, total)) {
        m_stopped = true;
        return;
    }
    const QFontMetricsF cell(m_cellFont, &m_device);
    const QFontMetricsF bold(m_boldFont, &m_device);
    m_padding = toDevice(45);
    // One line is the font's height plus 20 twips above and 20 below.
    m_lineHeight = int(std::ceil(cell.height())) + 2 * toDevice(20);

    m_cells.reserve(m_job.table.rows.size());
    for (const ReportTable::Row &row : m_job.table.rows) {
        const QStringList parts = SplitRowText(row.text);
        std::array<QString, ReportTable::Columns> cells;
        // A row with fewer parts leaves its trailing cells empty, and parts past Columns are
        // dropped.
        for (int c = 0; c < ReportTable::Columns && c < parts.size(); ++c)
            cells[size_t(c)] = parts[c];
        m_cells.push_back(std::move(cells));
        if (!goOn(1))
            return;
    }
    const QStringList format = SplitRowText(m_job.table.format);
    for (int c = 0; c < ReportTable::Columns; ++c)
        m_rightAligned[size_t(c)] = format.value(c).startsWith(QStringLiteral("+>"));

    // Dates and amounts are never cut: their columns take their widest text.
    m_widths = m_job.table.widths;
    const QStringList captions = SplitRowText(m_job.table.header);
    for (int c : WholeColumns) {
        if (m_widths[size_t(c)] <= 0)
            continue; // hidden in the grid
        qreal widest = bold.horizontalAdvance(captions.value(c));
        for (size_t r = 0; r < m_cells.size(); ++r) {
            // The total row, the last, prints bold like the subtotals.
            const bool boldRow = m_job.table.rows[r].kind != ReportTable::Row::Body || r + 1 == m_cells.size();
            const QFontMetricsF &metrics = boldRow ? bold : cell;
            widest = std::max(widest, metrics.horizontalAdvance(m_cells[r][size_t(c)]));
        }
        // Each of the four columns reports a quarter of the rows: 250 steps each for 1000 rows.
        if (!goOn(qint64(m_cells.size()) / 4)) // a quarter of the pass for each of the four columns
            return;
        // The widest text plus padding, converted back to twips, plus 1 to absorb truncation in
        // toDevice: (300 + 2 * 18) * 1440 / 600 = 806.4, which rounds up to 807 and becomes 808.
        const int needed = int(std::ceil((widest + 2 * m_padding) * 1440 / m_dpi)) + 1;
        // A column is only ever widened, never narrowed.
        m_widths[size_t(c)] = std::max(m_widths[size_t(c)], needed);
    }
    // Comments takes what is left; when nothing is, the text columns give way.
    const int printable = printableWidth(m_device);
    int others = 0;
    for (int c = 0; c < ReportTable::Columns; ++c) {
        if (c != CommentsColumn)
            others += std::max(m_widths[size_t(c)], 0);
    }
    m_widths[CommentsColumn] = std::max(printable - others, 0);
    if (others > printable) {
        int textColumns = 0;
        for (int c = 0; c < CommentsColumn; ++c)
            textColumns += std::max(m_widths[size_t(c)], 0);
        const int room = std::max(textColumns - (others - printable), 0);
        // On overflow, each column left of Comments shrinks in proportion: with printable 10000,
        // others 11000 and those columns totalling 6000, room is 5000 and a 1200 column becomes
        // 1000.
        for (int c = 0; c < CommentsColumn && textColumns > 0; ++c)
            m_widths[size_t(c)] = int(qint64(std::max(m_widths[size_t(c)], 0)) * room / textColumns);
    }
    int left = 0;
    for (int c = 0; c < ReportTable::Columns; ++c) {
        m_widths[size_t(c)] = std::max(m_widths[size_t(c)], 0);
        // Each left edge is converted from the running sum in twips, so rounding does not build up
        // from column to column.
        m_lefts[size_t(c)] = toDevice(left);
        left += m_widths[size_t(c)];
    }

    // Row heights: one line, more where a comment wraps.
    const int commentsWidth = toDevice(m_widths[CommentsColumn]) - 2 * m_padding;
    m_rows.resize(m_cells.size());
    for (size_t r = 0; r < m_cells.size(); ++r) {
        int height = m_lineHeight;
        const QString &comment = m_cells[r][CommentsColumn];
        // Only body rows wrap, and the costly layout runs only for comments wider than their cell.
        if (m_job.table.rows[r].kind == ReportTable::Row::Body && commentsWidth > 0 && !comment.isEmpty()
            && cell.horizontalAdvance(comment) > commentsWidth) {
            height = std::max(height, wrappedHeight(comment, m_cellFont, commentsWidth) + 2 * toDevice(20));
        }
        m_rows[r].height = height;
        if (!goOn(1))
            return;
    }

    // Pages: the page header on top, the footer at the bottom, the captions
    // once before the first row.
    const QFontMetricsF header(m_headerFont, &m_device);
    const QFontMetricsF footer(m_footerFont, &m_device);
    // The body starts 180 twips below the header text and ends 180 twips above the footer text.
    m_bodyTop = int(std::ceil(header.height())) + toDevice(180);
    m_bodyBottom = m_device.height() - int(std::ceil(footer.height())) - toDevice(180);
    // Captions wrap (after a slash too) rather than lose their ends.
    int captionLines = m_lineHeight;
    const QStringList captionTexts = SplitRowText(m_job.table.header);
    for (int c = 0; c < ReportTable::Columns; ++c) {
        const int w = toDevice(m_widths[size_t(c)]) - 2 * m_padding;
        if (w > 0)
            captionLines = std::max(captionLines, wrappedHeight(breakableCaption(captionTexts.value(c)), m_boldFont, w)
                                                      + 2 * toDevice(20));
    }
    // A 60-twip gap follows the captions; paintCaptions subtracts it again to place its rule.
    m_captionsHeight = captionLines + toDevice(60);
    m_pageStarts = {0};
    int y = m_bodyTop + m_captionsHeight;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        // A row that would cross the bottom starts a new page, unless the page has nothing yet (y
        // still at m_bodyTop); that lets a row taller than the body print instead of opening empty
        // pages.
        if (y + m_rows[r].height > m_bodyBottom && y > m_bodyTop) {
            m_pageStarts.push_back(r);
            y = m_bodyTop;
        }
        y += m_rows[r].height;
    }
}

bool ReportPainter::paint(const std::function<bool(int page, int pages)> &nextPage,
                         const std::function<void()> &abandon)
{
    QPainter painter;
    if (!painter.begin(&m_device))
        return false;
    const int pages = pageCount();
    for (int page = 0; page < pages; ++page) {
        // The callback gets page numbers counted from 1.
        if (nextPage && !nextPage(page + 1, pages)) {
            if (abandon)
                abandon();
            painter.end();
            return false;
        }
        // Only pages after the first need newPage, since begin opens the first page.
        if (page > 0 && !m_device.newPage())
            return false;
        paintPage(painter, page);
    }
    return painter.end();
}

void ReportPainter::paintPage(QPainter &painter, int page) const
{
    const int pages = pageCount();
    // A page out of range paints nothing, so a preview may ask for any page.
    if (page < 0 || page >= pages)
        return;
    paintPageFrame(painter, page + 1);
    int y = m_bodyTop;
    if (page == 0) {
        paintCaptions(painter, y);
        y += m_captionsHeight;
    }
    // A page ends where the next one starts, and the last page ends at the last row.
    const size_t end = page + 1 < pages ? m_pageStarts[size_t(page) + 1] : m_rows.size();
    for (size_t r = m_pageStarts[size_t(page)]; r < end; ++r) {
        paintRow(painter, r, y);
        y += m_rows[r].height;
    }
}

void ReportPainter::paintPageFrame(QPainter &painter, int page) const
{
    const int width = m_device.width();
    painter.setPen(Qt::black);
    painter.setFont(m_headerFont);
    painter.drawText(QRect(0, 0, width, m_bodyTop), Qt::AlignLeft | Qt::AlignTop, m_job.pageHeader);
    painter.setFont(m_footerFont);
    // The footer gets the page number counted from 1: "Page %d" on page index 2 reads "Page 3".
    const QString footer = QString(m_job.pageFooter).replace(QStringLiteral("%d"), QString::number(page));
    painter.drawText(QRect(0, m_bodyBottom, width, m_device.height() - m_bodyBottom), Qt::AlignHCenter | Qt::AlignBottom,
                     footer);
}

void ReportPainter::paintCaptions(QPainter &painter, int top) const
{
    const int width = m_lefts.back() + toDevice(m_widths.back());
    const int height = m_captionsHeight - toDevice(60);
    // Shaded white, as every table of the report is.
    painter.fillRect(QRect(0, top, width, height), Qt::white);
    painter.setFont(m_boldFont);
    painter.setPen(Qt::black);
    const QStringList captions = SplitRowText(m_job.table.header);
    for (int c = 0; c < ReportTable::Columns; ++c) {
        const int w = toDevice(m_widths[size_t(c)]);
        // Columns with no room inside their padding, hidden ones included, print no caption.
        if (w <= 2 * m_padding)
            continue;
        const QRectF box(m_lefts[size_t(c)] + m_padding, top + toDevice(20), w - 2 * m_padding, height);
        const Qt::Alignment align = m_rightAligned[size_t(c)] ? Qt::AlignRight : Qt::AlignLeft;
        painter.drawText(box, breakableCaption(captions.value(c)), wrapping(align | Qt::AlignTop));
    }
    painter.drawLine(0, top + height, width, top + height);
}

void ReportPainter::paintRow(QPainter &painter, size_t row, int top) const
{
    const ReportTable::Row::Kind kind = m_job.table.rows[row].kind;
    // Empty rows keep their height on the page but draw nothing.
    if (kind == ReportTable::Row::Empty)
        return;
    const auto &cells = m_cells[row];
    const int height = m_rows[row].height;
    const int tableWidth = m_lefts.back() + toDevice(m_widths.back());
    const bool total = row + 1 == m_rows.size();
    if (kind == ReportTable::Row::SubTotal) {
        painter.fillRect(QRect(0, top, tableWidth, height), SubTotalShade);
        painter.setFont(m_boldFont);
        // The label runs across the empty cells up to the sum.
        const QRect label(m_padding, top, m_lefts[8] - 2 * m_padding, height);
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(cells[0], Qt::ElideRight, label.width()));
        const QRect sum(m_lefts[8] + m_padding, top, toDevice(m_widths[8]) - 2 * m_padding, height);
        painter.drawText(sum, Qt::AlignRight | Qt::AlignVCenter, cells[8]);
        return;
    }
    painter.setFont(total ? m_boldFont : m_cellFont);
    if (total)
        painter.drawLine(0, top, tableWidth, top);
    const QFontMetrics metrics = painter.fontMetrics();
    for (int c = 0; c < ReportTable::Columns; ++c) {
        const QString &text = cells[size_t(c)];
        const int w = toDevice(m_widths[size_t(c)]) - 2 * m_padding;
        if (text.isEmpty() || w <= 0)
            continue;
        const QRect box(m_lefts[size_t(c)] + m_padding, top, w, height);
        // Only a comment whose row was made taller than one line is drawn wrapped.
        if (c == CommentsColumn && height > m_lineHeight) {
            painter.drawText(QRectF(box.adjusted(0, toDevice(20), 0, 0)), text, wrapping(Qt::AlignLeft | Qt::AlignTop));
            continue;
        }
        const int advance = metrics.horizontalAdvance(text);
        const int baseline = top + (m_lineHeight + metrics.ascent() - metrics.descent()) / 2;
        if (advance <= w) {
            // QRect's right() is left + width - 1, hence the + 1 when right-aligning.
            const int x = m_rightAligned[size_t(c)] ? box.right() + 1 - advance : box.left();
            painter.drawText(QPoint(x, baseline), text); // the quick path: no layout
        } else {
            // Only text columns come here: amounts have their widths.
            painter.drawText(QPoint(box.left(), baseline), metrics.elidedText(text, Qt::ElideRight, w));
        }
    }
}
