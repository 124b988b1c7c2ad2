#pragma once

#include <QString>
#include <QStringList>

// A pick-list file ("status.dat", "activit.dat", "rates.dat"): exactly 501
// lines ended by CR LF, each an entry between double quotes, empty entries
// past the end of the list.
namespace ListFile {

constexpr int LineCount = 501;

// The pick lists a data folder holds: "activit.dat", "rates.dat", "status.dat".
QStringList folderFileNames();

// The non-empty entries of the file, in file order. A field runs to a comma
// or a line end; a quoted field runs to the next quote and may hold commas.
// UTF-8 when the bytes are valid UTF-8, else Windows-1252. A missing or
// unreadable file gives no entries.
QStringList read(const QString &path);
QStringList parse(const QByteArray &bytes);

// Writes entries 0 to 500 in UTF-8, replacing the file as a whole (a crash
// never leaves half a list). False when the file could not be written.
bool write(const QString &path, const QStringList &entries);
QByteArray format(const QStringList &entries);

// Text in Windows-1252, the code page files written on Windows are in.
QString fromWindows1252(const QByteArray &bytes);

// The lists' own order: alphabetical without regard to case.
void sort(QStringList &entries);

} // namespace ListFile
