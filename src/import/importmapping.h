#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The opportunity fields a column of a file can fill.
enum class ImportField {
    Skip,
    RecordKey,   // the record key, to update the opportunity it names
    Customer,    // a name or company of the telephone book, or its key
    CustomerKey, // the telephone book's ten-digit key
    ProjectId,
    Status,
    SaleDate,
    Item,
    Comment,
    Qty,
    UnitPrice,
    ItemTotal,
};

namespace ImportMapping
{

constexpr int FieldCount = int(ImportField::ItemTotal) + 1;

// The field's caption in the user's language, as the mapping shows it.
QString fieldCaption(ImportField field);
// The field a column caption names: this program's own captions (list and
// editor, in English or the user's language) and the usual ones of
// spreadsheets and other programs, in any letter case. Skip when none.
ImportField fieldForCaption(const QString &caption);

// A field for each column, from its caption; a field named twice fills
// from its first column only.
QList<ImportField> fromCaptions(const QStringList &captions);

// What a mapping is remembered by: the file's captions, in order.
QString signature(const QStringList &captions);
QString toText(const QList<ImportField> &mapping);
QList<ImportField> fromText(const QString &text, qsizetype columns);

} // namespace ImportMapping
