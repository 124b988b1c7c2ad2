/*
 * Works out, in twips, where the main window's panels go for a client size. The resize steps
 * depend on one another in order: the grid width sets the filter and bottom bar widths, and the
 * bar's top sets the grid height. bottomFrameShown and shownGrid then clip what the client area
 * can hold.
 */
#include "mainlayout.h"

#include <algorithm>
#include <limits>

namespace {

// A step's result, or nothing when it would be negative (or past what a
// length holds): that step then leaves its panel as it was.
bool fits(qint64 length)
{
    return length >= 0 && length <= std::numeric_limits<int>::max();
}

} // namespace

void MainLayout::resize(int clientWidth, int clientHeight)
{
    client = QSize(clientWidth, clientHeight);
    // For example, a client width of 9675 gives a grid width of 9635.
    const qint64 gridWidth = qint64(clientWidth) - Gap;
    if (fits(gridWidth))
        grid.setWidth(int(gridWidth));
    // For example, a grid width of 9635 gives a filter width of 5750.
    if (fits(qint64(grid.width()) - FilterLeft))
        filterFrame.setWidth(grid.width() - FilterLeft);
    bottomFrame.setWidth(grid.width());
    const qint64 barTop = qint64(clientHeight) - BottomHeight;
    if (fits(barTop))
        bottomFrame.moveTop(int(barTop));
    // The bar has to move first. A client height of 6660 puts the bar top at 5805, so the grid
    // height is 5805 - 2100 - 40 = 3665.
    const qint64 gridHeight = qint64(bottomFrame.top()) - GridTop - Gap;
    if (fits(gridHeight))
        grid.setHeight(int(gridHeight));
    editorPanel = QRect(0, 0, grid.width(), grid.height());
}

bool MainLayout::bottomFrameShown() const
{
    return bottomFrame.top() >= GridTop + Gap
           && qint64(bottomFrame.top()) + bottomFrame.height() <= client.height();
}

QRect MainLayout::shownGrid() const
{
    const qint64 floor = bottomFrameShown() ? qint64(bottomFrame.top()) - Gap : qint64(client.height());
    QRect shown = grid;
    if (qint64(shown.top()) + shown.height() > floor)
        shown.setHeight(int(std::max<qint64>(floor - shown.top(), 0)));
    return shown;
}
