#include "mainlayout.h"

void MainLayout::resize(int clientWidth, int clientHeight)
{
    const int gridWidth = clientWidth - Gap;
    if (gridWidth >= 0)
        grid.setWidth(gridWidth);
    if (grid.width() - FilterLeft >= 0)
        filterFrame.setWidth(grid.width() - FilterLeft);
    bottomFrame.setWidth(grid.width());
    if (clientHeight - BottomHeight >= 0)
        bottomFrame.moveTop(clientHeight - BottomHeight);
    const int gridHeight = bottomFrame.top() - GridTop - Gap;
    if (gridHeight >= 0)
        grid.setHeight(gridHeight);
    editorPanel = QRect(0, 0, grid.width(), grid.height());
}
