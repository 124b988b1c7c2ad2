#pragma once

#include "tablesource.h"

#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

#include <memory>

class ZipArchive;
class ZipEntry;

// A sheet of an Excel workbook (.xlsx) or an OpenDocument spreadsheet
// (.ods), read as a table: the sheet's XML streamed out of the zip a row at
// a time. Numbers come as plain numbers, dates as ISO dates, as the import
// reads them.
class WorkbookReader : public TableSource
{
public:
    WorkbookReader();
    ~WorkbookReader() override;

    // Opens the workbook and its sheet `sheet` (empty: the first).
    bool open(const QString &path, const QString &sheet, QString &error);
    const QStringList &sheets() const { return m_sheets; }
    const QString &sheet() const { return m_sheet; }

    bool next(QStringList &cells) override;
    qint64 rowNumber() const override { return m_row; }
    bool rewind() override;
    double progress() const override;
    QString error() const override { return m_error; }
    bool costlyToReadAgain() const override { return true; }

private:
    bool openEntry(const QString &name);
    bool readXlsxBook(const QString &sheet, QString &error);
    bool readOdsSheets(QString &error);
    bool nextXlsx(QStringList &cells);
    bool nextOds(QStringList &cells);
    QString readXlsxCell(QString &reference);

    bool m_ods = false;
    std::unique_ptr<ZipArchive> m_zip;
    std::unique_ptr<ZipEntry> m_entry;
    QXmlStreamReader m_xml;
    QStringList m_sheets;
    QString m_sheet;
    QString m_sheetEntry;     // xlsx: the sheet's part
    QStringList m_shared;     // xlsx: the shared strings
    QList<bool> m_dateStyles; // xlsx: the cell styles that show dates
    qint64 m_row = 0;
    qint64 m_pendingRepeats = 0; // ods: the repeats of the row last given
    QStringList m_repeatedRow;
    QString m_error;
};
