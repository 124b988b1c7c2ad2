/*
 * Opens a path as a TableFile and describes what was found, for the preview. A name ending in
 * .xlsx or .ods, in any letter case, gets a workbook reader; any other name gets a CSV reader. For
 * CSV, the user's encoding and delimiter replace the detected ones after opening when they are
 * set. For a workbook, only the sheet choice applies.
 */
#include "tablefile.h"

#include "workbookreader.h"

#include <QCoreApplication>

bool IsWorkbookName(const QString &path)
{
    return path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ||
           path.endsWith(QStringLiteral(".ods"), Qt::CaseInsensitive);
}

QString TableFile::description() const
{
    if (!csv)
        return QCoreApplication::translate("TableFile", "sheet %1").arg(sheet);
    const QChar d = csv->delimiter();
    // Any delimiter other than a semicolon or a tab is named comma.
    const QString delimiter = d == u';'    ? QCoreApplication::translate("TableFile", "semicolon")
                              : d == u'\t' ? QCoreApplication::translate("TableFile", "tab")
                                           : QCoreApplication::translate("TableFile", "comma");
    QString encoding = CsvReader::encodingName(csv->encoding());
    if (csv->encoding() == CsvReader::Encoding::Windows1252)
        encoding =
            QCoreApplication::translate("TableFile", "Windows-1252 (the bytes are not UTF-8)");
    return encoding + QStringLiteral(", ") + delimiter;
}

std::optional<TableFile> OpenTableFile(const QString &path, const TableChoice &choice,
                                       QString &error)
{
    TableFile file;
    if (IsWorkbookName(path)) {
        auto book = std::make_unique<WorkbookReader>();
        if (!book->open(path, choice.sheet, error))
            return std::nullopt;
        // Copied before the reader is moved into file.table, since `book` is empty after the move.
        file.sheets = book->sheets();
        file.sheet = book->sheet();
        file.table = std::move(book);
        return file;
    }
    auto csv = std::make_unique<CsvReader>();
    if (!csv->open(path, error))
        return std::nullopt;
    if (choice.encoding)
        csv->setEncoding(*choice.encoding);
    if (!choice.delimiter.isNull())
        csv->setDelimiter(choice.delimiter);
    // Taken before the move. The pointer stays valid because moving the unique_ptr does not move
    // the reader it owns.
    file.csv = csv.get();
    file.table = std::move(csv);
    return file;
}
