#pragma once

class QObject;
class QString;
class QAccessibleInterface;

// How the date picker reads to a screen reader: the window as a dialog, the
// five pictures as buttons with their keys, and the day grid as a list named
// by the month whose items are the days, the selected one focused.
QAccessibleInterface *CalendarAccessibleFactory(const QString &className, QObject *object);

// Tells a reader of the picker's change: the month's name when it moved,
// and the newly selected day as the focused item.
void NotifyCalendarChange(QObject *grid, bool monthChanged);
