/*
 * Finds which opportunity field each column of an imported table holds, by its caption, and turns
 * such a mapping to text and back. Captions are compared folded to letters and digits, first
 * against a table of known captions, then against the list's captions as translated, then against
 * each field's own translated caption; anything else is skipped. fromCaptions lets each field go
 * to the first column that matches it only, and signature hashes a header's captions as they are.
 */
#include "importmapping.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHash>

#include <array>

namespace ImportMapping
{

namespace
{

// Letters and digits only, folded: "Deal_Title", "deal title" and
// "DEAL-TITLE" are the same caption.
QString folded(const QString &caption)
{
    QString out;
    // Case folding, then only what isLetterOrNumber accepts, letters of any script included: "Unit
    // Price" gives "unitprice".
    for (const QChar c : caption.toCaseFolded())
        if (c.isLetterOrNumber())
            out += c;
    return out;
}

// One field and all the captions that name it.
struct Known {
    ImportField field;
    const char *captions; // separated by '/'
};

// The list's and the editor's captions first, then other programs'.
constexpr std::array<Known, 11> KnownCaptions{{
    {ImportField::RecordKey, "Record_Number/Record Key/Key/Record ID/Opportunity ID/Deal ID"},
    {ImportField::Customer,
     "Customer/Prospect/Customer, "
     "Prospect/Customer/Prospect/Client/Organization/Organisation/Company/"
     "Company Name/Account/Account Name/Organization Name/Contact/Contact Name"},
    {ImportField::CustomerKey, "Customer Key/Customer ID/Customer Number/Phone Book Key"},
    {ImportField::ProjectId, "Project Id/Project ID/Project/Pipeline"},
    {ImportField::Status, "Status/Sales Status/Stage/Deal Stage/Pipeline Stage/Opportunity Stage"},
    {ImportField::SaleDate, "Date/Estimated Sale Date/Expected Close Date/Close Date/Closing "
                            "Date/Expected Close/Sale Date/Due Date"},
    {ImportField::Item, "Item/Item Being Sold/Deal Title/Deal Name/Opportunity "
                        "Name/Opportunity/Name/Title/Product/Deal"},
    {ImportField::Comment, "Comments/Comment/Notes/Note/Description/Details"},
    {ImportField::Qty, "Qty/Item Qty/Quantity/Units/Count"},
    {ImportField::UnitPrice, "Unit Price/Price/Unit Cost/Rate/List Price"},
    {ImportField::ItemTotal, "Item Total/Item Amount/Amount/Value/Deal Value/Total/Opportunity "
                             "Amount/Expected Revenue/Revenue"},
}};

// The list's captions in the user's language, by the list's own translation.
constexpr std::array<std::pair<ImportField, const char *>, 10> ListCaptions{{
    {ImportField::Customer, "Customer/Prospect"},
    {ImportField::ProjectId, "Project Id"},
    {ImportField::Status, "Status"},
    {ImportField::SaleDate, "Date"},
    {ImportField::Item, "Item"},
    {ImportField::Comment, "Comments"},
    {ImportField::Qty, "Qty"},
    {ImportField::UnitPrice, "Unit Price"},
    {ImportField::ItemTotal, "Item Total"},
    {ImportField::Skip, "Owner"},
}};

const QHash<QString, ImportField> &captionTable()
{
    // Built once, on the first call, and kept for the program's life.
    static const QHash<QString, ImportField> table = [] {
        QHash<QString, ImportField> t;
        for (const Known &known : KnownCaptions) {
            // "Customer/Prospect" is one caption and also two: both are kept.
            const QString all = QString::fromLatin1(known.captions);
            // section(u'/', 0, 1) is the first two captions with their slash, "Customer/Prospect"
            // for the customer; this insert replaces any field already under that key.
            t.insert(folded(all.section(u'/', 0, 1)), known.field);
            for (const QString &caption : all.split(u'/'))
                if (!t.contains(folded(caption)))
                    t.insert(folded(caption), known.field);
        }
        // A column captioned "Owner" is found here as skipped, so the later steps never match it
        // to a field.
        t.insert(folded(QStringLiteral("Owner")), ImportField::Skip);
        return t;
    }();
    return table;
}

} // namespace

QString fieldCaption(ImportField field)
{
    switch (field) {
    case ImportField::Skip:
        return QCoreApplication::translate("ImportMapping", "(skip)");
    case ImportField::RecordKey:
        return QCoreApplication::translate("ImportMapping", "Record Key");
    case ImportField::Customer:
        return QCoreApplication::translate("ImportMapping", "Customer, Prospect");
    case ImportField::CustomerKey:
        return QCoreApplication::translate("ImportMapping", "Customer Key");
    case ImportField::ProjectId:
        return QCoreApplication::translate("ImportMapping", "Project ID");
    case ImportField::Status:
        return QCoreApplication::translate("ImportMapping", "Sales Status");
    case ImportField::SaleDate:
        return QCoreApplication::translate("ImportMapping", "Estimated Sale Date");
    case ImportField::Item:
        return QCoreApplication::translate("ImportMapping", "Item Being Sold");
    case ImportField::Comment:
        return QCoreApplication::translate("ImportMapping", "Comment");
    case ImportField::Qty:
        return QCoreApplication::translate("ImportMapping", "Item Qty");
    case ImportField::UnitPrice:
        return QCoreApplication::translate("ImportMapping", "Unit Price");
    case ImportField::ItemTotal:
        return QCoreApplication::translate("ImportMapping", "Item Total");
    }
    return {};
}

ImportField fieldForCaption(const QString &caption)
{
    const QString key = folded(caption);
    // A caption without letters or digits, "---" or an empty one, is skipped.
    if (key.isEmpty())
        return ImportField::Skip;
    const auto known = captionTable().constFind(key);
    if (known != captionTable().constEnd())
        return *known;
    // Translations come from the "GridModel" context, so they change with the user's language
    // while the table above does not.
    for (const auto &[field, english] : ListCaptions)
        if (key == folded(QCoreApplication::translate("GridModel", english)))
            return field;
    // Starts at 1, leaving out the field numbered 0.
    for (int f = 1; f < FieldCount; ++f)
        if (key == folded(fieldCaption(ImportField(f))))
            return ImportField(f);
    return ImportField::Skip;
}

QList<ImportField> fromCaptions(const QStringList &captions)
{
    QList<ImportField> mapping;
    std::array<bool, FieldCount> taken{};
    for (const QString &caption : captions) {
        ImportField field = fieldForCaption(caption);
        // A field already given to an earlier column makes this one skipped: with "Amount" then
        // "Total", both item totals, the second column is skipped. Skip itself can go to any
        // number of columns.
        if (field != ImportField::Skip && taken[size_t(field)])
            field = ImportField::Skip;
        taken[size_t(field)] = true;
        mapping.append(field);
    }
    return mapping;
}

QString signature(const QStringList &captions)
{
    // Joined with 0x1F so that ["ab", "c"] and ["a", "bc"] hash differently; the captions are not
    // folded, so a change of case or spacing changes the 40 hex digits.
    return QString::fromLatin1(
        QCryptographicHash::hash(captions.join(u'\x1f').toUtf8(), QCryptographicHash::Sha1)
            .toHex());
}

QString toText(const QList<ImportField> &mapping)
{
    QStringList parts;
    // Each field as its enum number, so the text depends on the enum's order: fields 3, 0 and 5
    // give "3,0,5".
    for (const ImportField field : mapping)
        parts.append(QString::number(int(field)));
    return parts.join(u',');
}

QList<ImportField> fromText(const QString &text, qsizetype columns)
{
    // Empty parts are dropped, so "1,,2" counts as two columns; an empty list comes back when the
    // count is not `columns` or when any part is not a number in the field range.
    const QStringList parts = text.split(u',', Qt::SkipEmptyParts);
    if (parts.size() != columns)
        return {};
    QList<ImportField> mapping;
    for (const QString &part : parts) {
        bool ok = false;
        const int f = part.toInt(&ok);
        if (!ok || f < 0 || f >= FieldCount)
            return {};
        mapping.append(ImportField(f));
    }
    return mapping;
}

} // namespace ImportMapping
