#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// quillmark-export: the list of a data directory, filtered and sorted as
// the window does it, written as a printed report (PDF), a Lotus worksheet,
// a workbook or CSV; or the history of the opportunities it lists, as CSV.
namespace ExportCommand {

struct Options {
    QString dataDirectory;
    std::optional<QString> customer; // none: every customer
    QString from;                    // ISO dates, empty when not given
    QString thru;
    QString project;
    QString status;
    int sortColumn = 1; // grid column
    bool descending = false;
    bool subtotals = false;
    QString format; // pdf, wks, xlsx, csv
    QString output;
    bool history = false; // the listed opportunities' history (CSV) instead of the list
    bool owner = false;   // the Owner column after the nine (a folder whose opportunities have owners)
    bool mirror = false;  // a server folder read from this user's local copy, not from the server
};

extern const char Usage[];

// Reads the arguments (without the program name); on a bad one, `error`
// names it and its value.
std::optional<Options> parse(const QStringList &arguments, QString &error);

// Runs the export; an empty text on success, else the reason. Nothing is
// created or changed in the data directory, and a failure leaves no output file.
QString run(const Options &options);

} // namespace ExportCommand
