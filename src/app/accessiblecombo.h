#pragma once

// Qt's own accessible combo box, which on Linux names a box by the text it
// shows (its caption reaches the reader as the labelled-by relation of the
// buddy label), lists its items as a child list, and opens its pop-up; with
// the focus action added, which Qt's leaves out, so that a reader can move
// the focus to a box. Installed once, before any window.
void installAccessibleCombos();
