#pragma once

// Screen readers on Linux hear a combo box by the text it shows ("1 Dec
// 2026, combo box"); ours are heard by their captions ("From", "Project ID"),
// with the shown text as their value. Installed once, before any window.
void installAccessibleCombos();
