#pragma once

#include <QString>
#include <QStringList>

// The files an output must never replace: the open data folder's record
// files with their logs and journals, its pick lists, its server settings,
// and the program's settings file. An export typed over one of them would
// turn the live store into CSV text.

// Guards the files of `dataFolder` (and the settings file) from now on, in
// place of the folder guarded before.
void GuardDataFolder(const QString &dataFolder);
// The files guarded now, as absolute paths.
QStringList GuardedFiles();

// Empty when `file` (the absolute path an output would write, its links
// already followed) is none of the guarded files and shares no file
// (device and inode) with one; otherwise why nothing is written there,
// naming `target` as the user gave it.
QString GuardedFileError(const QString &file, const QString &target);
