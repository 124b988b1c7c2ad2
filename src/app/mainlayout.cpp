#include "mainlayout.h"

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
    const qint64 gridWidth = qint64(clientWidth) - Gap;
    if (fits(gridWidth))
        grid.setWidth(int(gridWidth));
    if (fits(qint64(grid.width()) - FilterLeft))
        filterFrame.setWidth(grid.width() - FilterLeft);
    bottomFrame.setWidth(grid.width());
    const qint64 barTop = qint64(clientHeight) - BottomHeight;
    if (fits(barTop))
        bottomFrame.moveTop(int(barTop));
    const qint64 gridHeight = qint64(bottomFrame.top()) - GridTop - Gap;
    if (fits(gridHeight))
        grid.setHeight(int(gridHeight));
    editorPanel = QRect(0, 0, grid.width(), grid.height());
}
