#pragma once

#include <QString>
#include <QStringList>

// A table read a row at a time, whichever file holds it (CSV, a workbook's
// sheet): never the whole file in memory.
class TableSource
{
public:
    virtual ~TableSource() = default;

    // The next row's cells; false at the end, or on a failure (error() says).
    virtual bool next(QStringList &cells) = 0;
    // The row next() read last, from 1 as a spreadsheet counts its rows.
    virtual qint64 rowNumber() const = 0;
    // Reads from the first row again.
    virtual bool rewind() = 0;
    // How far the reading is, from 0 to 1.
    virtual double progress() const = 0;
    // Why the last next() failed; empty at a plain end.
    virtual QString error() const = 0;
    // Reading it again costs about what the first reading did (a workbook's
    // XML): what is to be read twice is better kept.
    virtual bool costlyToReadAgain() const { return false; }
};
