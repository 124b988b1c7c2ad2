#pragma once

// Menu items that show a state (a column shown, the sort direction, the
// overlay in force) as a screen reader should meet them: as check boxes,
// or radio buttons where one of a group is chosen, that say "checked" and
// "not checked". Qt's own menu item tells only a check mark that is set,
// so a reader cannot tell an unchecked toggle from a command. Installed
// once, before any window.
void installAccessibleMenuItems();
