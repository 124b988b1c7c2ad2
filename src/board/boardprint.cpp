// The board on paper: a landscape page with every column side by side,
// headed on each page by its status, count and sums; the cards run on to
// as many pages as the longest column needs.
#include "boardcolumnmodel.h"
#include "boardwindow.h"

#include <common/money.h>
#include <list/gridmodel.h>
#include <list/recordcells.h>

#include <QPagedPaintDevice>
#include <QPainter>

// Does nothing when the painter cannot start on the device or when there is no column or no cell
// source to read texts from.
void BoardWindow::print(QPagedPaintDevice &device) const
{
    QPainter painter(&device);
    if (!painter.isActive())
        return;
    const std::vector<BoardData::Column> &columns = m_data->columns();
    if (columns.empty() || !m_cells)
        return;
    const QRect page = painter.viewport();
    QFont font = painter.font();
    font.setPointSizeF(7);
    painter.setFont(font);
    const int line = painter.fontMetrics().height();
    // The page width is split evenly by integer division; each column is drawn 4 pixels narrower
    // to leave a gap beside it.
    const int width = page.width() / int(columns.size());
    // Three header lines (caption with count, sum, weighted sum) plus half a line; a card takes
    // two lines plus a third as spacing.
    const int headerHeight = line * 3 + line / 2;
    const int cardHeight = line * 2 + line / 3;
    // Example: a viewport 1000 high with 20-pixel lines gives a header of 70, cards of 46 and
    // (1000 - 70) / 46 = 20 cards a page. At least one card is placed even when the page is too
    // short.
    const int perPage = std::max(1, (page.height() - headerHeight) / cardHeight);
    size_t longest = 0;
    for (const BoardData::Column &column : columns)
        longest = std::max(longest, column.cards.size());
    const QLocale locale;
    // Every page repeats all headers and draws the next perPage cards of each column. With 20 a
    // page and 45 cards in the longest column, pages start at cards 0, 20 and 40. The first page
    // is drawn even when no column has a card.
    for (size_t first = 0, pageNo = 0; first == 0 || first < longest; first += size_t(perPage), ++pageNo) {
        if (pageNo > 0)
            device.newPage();
        for (size_t c = 0; c < columns.size(); ++c) {
            const BoardData::Column &column = columns[c];
            const QRect head(page.left() + int(c) * width, page.top(), width - 4, headerHeight);
            QFont bold = font;
            bold.setBold(true);
            painter.setFont(bold);
            painter.drawText(QRect(head.topLeft(), QSize(head.width(), line)), Qt::AlignLeft,
                             BoardColumnModel::statusCaption(column.stage.status) + QStringLiteral(" (%1)").arg(column.count));
            painter.setFont(font);
            painter.drawText(QRect(head.left(), head.top() + line, head.width(), line), Qt::AlignLeft,
                             Money::formatCurrency(column.sum, locale));
            painter.drawText(QRect(head.left(), head.top() + 2 * line, head.width(), line), Qt::AlignLeft,
                             tr("weighted %1").arg(Money::formatCurrency(column.weighted, locale)));
            painter.drawLine(head.left(), head.bottom() - 2, head.right(), head.bottom() - 2);
            for (int i = 0; i < perPage && first + size_t(i) < column.cards.size(); ++i) {
                const BoardData::Card &card = column.cards[first + size_t(i)];
                const int top = head.bottom() + i * cardHeight;
                const QRect one(head.left(), top, head.width(), line);
                // Taken after the plain font is restored, so eliding measures card text rather
                // than the bold header font.
                const QFontMetrics metrics = painter.fontMetrics();
                QString marks = BoardColumnModel::marksText(card.marks);
                // The customer gets three fifths of the width and the item half, leaving room at
                // the right of each line for the amount and then the marks and date.
                painter.drawText(one, Qt::AlignLeft,
                                 metrics.elidedText(m_cells->text(card.record, GridModel::Customer), Qt::ElideRight,
                                                    head.width() * 3 / 5));
                painter.drawText(one, Qt::AlignRight, m_cells->text(card.record, GridModel::ItemTotal));
                const QRect two = one.translated(0, line);
                painter.drawText(two, Qt::AlignLeft,
                                 metrics.elidedText(m_cells->text(card.record, GridModel::Item), Qt::ElideRight,
                                                    head.width() / 2));
                // Marks, when there are any, go in brackets ahead of the sale date.
                painter.drawText(two, Qt::AlignRight,
                                 (marks.isEmpty() ? QString() : QStringLiteral("[%1] ").arg(marks))
                                     + m_cells->text(card.record, GridModel::Date));
            }
        }
        // With no cards at all, the headers-only page is the only page.
        if (longest == 0)
            break;
    }
}
