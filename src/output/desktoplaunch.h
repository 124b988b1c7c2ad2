#pragma once

#include <QString>
#include <QStringList>

// Opens a file with the program the desktop associates with its kind, by
// starting that program's own command: xdg-open counts a launch as done once
// it has started itself, and may wait for the program to end, so a program
// that cannot start would go unnoticed.
namespace DesktopLaunch {

// The desktop entry file (an absolute path) of the default program for
// `mimeType`; empty when there is none or its entry cannot be found.
QString defaultEntry(const QString &mimeType);

// The desktop entry file for a desktop file id ("libreoffice-calc.desktop")
// in the applications folders; empty when there is none.
QString locateEntry(const QString &desktopId);

// The command that opens `file`: the entry's Exec key split into a program
// and its arguments, with the file for its field codes. Empty when the entry
// cannot be read, has no Exec key, or its TryExec program is not there.
QStringList command(const QString &entryPath, const QString &file);

// Starts the entry's program on `file`, on its own. False, with the reason
// in `error`, when it cannot be started.
bool open(const QString &entryPath, const QString &file, QString &error);

} // namespace DesktopLaunch
