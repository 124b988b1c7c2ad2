#pragma once

#include <QString>

// The host's command line: "data directory|customer key|text|rest".
struct CommandLine {
    enum Kind { Empty, Valid, Invalid };
    Kind kind = Empty;
    QString dataPath;    // ends with a separator
    QString customerKey; // may be empty
    QString reason;      // why an invalid line is refused
};

// Splits the one command-line text (the arguments joined by single blanks).
CommandLine SplitCommandLine(const QString &text);
