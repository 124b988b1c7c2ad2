#pragma once

#include "csvreader.h"
#include "tablesource.h"

#include <QStringList>

#include <memory>
#include <optional>

// What the user chose over what was found in a file.
struct TableChoice {
    QChar delimiter;                             // null: as found
    std::optional<CsvReader::Encoding> encoding; // none: as found
    QString sheet;                               // a workbook's; empty: its first
};

// A file opened as a table: CSV, or a workbook (.xlsx, .ods) by its name.
struct TableFile {
    std::unique_ptr<TableSource> table;
    CsvReader *csv = nullptr; // the same table when it is CSV
    QStringList sheets;       // a workbook's sheets, in order
    QString sheet;            // the one read
    // What was found, as the preview says it ("UTF-8, comma").
    QString description() const;
};

bool IsWorkbookName(const QString &path);
std::optional<TableFile> OpenTableFile(const QString &path, const TableChoice &choice,
                                       QString &error);
