#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// quillmark-import: opportunities from a CSV file or a workbook into a data
// directory (files or a server folder), the imports made so far, and the
// undo of one.
namespace ImportCommand
{

extern const char Usage[];

// Runs the command (arguments without the program name); the exit status.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace ImportCommand
