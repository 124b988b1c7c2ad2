#pragma once

#include <QString>

#include <functional>

// Writes a file that another library makes (a PDF, a workbook) under a
// temporary name beside `target` and renames it into place, so that a
// failure never leaves a half file, nor spoils an earlier one. `write` gets
// the temporary path and answers an empty text, or the reason it failed.
// The file gets the usual permissions (the umask's), not a temporary file's.
QString WriteThenRename(const QString &target, const std::function<QString(const QString &path)> &write);
