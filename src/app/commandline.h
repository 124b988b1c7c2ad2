#pragma once

#include <QString>
#include <QStringList>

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

// What the program's arguments ask for. The host's line keeps its meaning
// whole: the program's own words are only lines that the host's form
// refuses (no "|" in them).
struct ProgramRequest {
    enum Kind { Host, Version, Help, Open };
    Kind kind = Host;
    CommandLine host; // Host
    QString folder;   // Open: the data folder named, if any
};

// `arguments` without the program's name.
ProgramRequest ReadProgramArguments(const QStringList &arguments);
