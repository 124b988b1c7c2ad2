#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

class GridModel;

// The conversation with a spreadsheet program: a topic, then cells poked one
// by one under their R1C1 names, one command, and the close. A Windows build
// may speak DDE here; the portable one (SheetBookLink) builds a workbook.
class SpreadsheetLink
{
public:
    virtual ~SpreadsheetLink() = default;
    // Whether a program for spreadsheets is there at all; asked first.
    virtual bool findProgram() = 0;
    virtual bool launch() = 0;
    virtual void setTopic(const QString &topic) = 0;
    virtual void open() = 0;
    virtual void setItem(const QString &item) = 0;
    virtual void poke(const QString &value) = 0;
    virtual void execute(const QString &command) = 0;
    // Ends the conversation; false, with `error`, when its result could not be handed over.
    virtual bool close(QString &error) = 0;
    // After a failed close: whether the program to hand it to could not be started.
    virtual bool programFailed() const { return false; }
};

// The launch failure message, with its two blanks after the first full stop.
inline QString SpreadsheetLaunchFailedText()
{
    return QCoreApplication::translate(
        "SpreadsheetLink",
        "Excel Launch Failed.  Please check your File Association or try re-installing EXCEL");
}

enum class SpreadsheetResult { Sent, NotLaunched, NotHandedOver };

// Sends the grid as shown: captions to row 1, each grid row to the next,
// columns 1 to 9 (hidden ones too) and the owner's while it is shown, empty
// cells skipped; then the auto-format command, then the close. Nothing is
// sent when no program can be found or started; NotLaunched also when the
// program failed to start at the close.
// `processEvents` runs once before the command.
SpreadsheetResult SendToSpreadsheet(const GridModel &grid, SpreadsheetLink &link, QString &error,
                                    const std::function<void()> &processEvents = {});
