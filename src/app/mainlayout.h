#pragma once

#include <QRect>

// Where the main window's panels go for a client area, in twips. A step that
// would give a negative width or height leaves its panel as it was.
struct MainLayout {
    static constexpr int GridTop = 2100;
    static constexpr int FilterLeft = 3885;
    static constexpr int BottomHeight = 855;
    static constexpr int Gap = 40;

    QRect filterFrame{3885, 735, 5685, 1275};
    QRect grid{0, 2100, 9570, 3690};
    QRect bottomFrame{0, 5760, 9615, 855};
    QRect editorPanel{0, 0, 7935, 3495}; // inside the grid

    // Runs the resize steps in their order; each step by itself.
    void resize(int clientWidth, int clientHeight);
};
