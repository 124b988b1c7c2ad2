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
    QSize client{9675, 6660};

    // Runs the resize steps in their order; each step by itself.
    void resize(int clientWidth, int clientHeight);

    // What of that shows, so that a panel shows whole or not at all (a step
    // that failed leaves a panel where the client area no longer holds it).
    // The bottom bar shows where the client area holds it below the grid's
    // top; the grid reaches down to the bar, or else to the client's bottom
    // edge, never past it, so that its scroll bar stays in sight.
    bool bottomFrameShown() const;
    QRect shownGrid() const;
};
