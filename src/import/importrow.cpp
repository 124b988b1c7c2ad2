/*
 * Turns a file row's cells into an ImportRow and then onto an opportunity record. read walks the
 * mapping column by column: it cleans each cell, checks text, reads dates and amounts, and keeps
 * only the first error found. applyTo copies the mapped fields onto a record, works out the item
 * amount and runs the result through the editor's form checks.
 */
#include "importrow.h"

#include "importer.h"

#include <common/daynumber.h>
#include <common/money.h>
#include <editor/opportunityform.h>

#include <QCoreApplication>

namespace
{

QString tr(const char *text)
{
    return QCoreApplication::translate("Importer", text);
}

// Qty counts as text here: only the date and the two amounts skip unguarding and the pipe check.
bool isTextField(ImportField field)
{
    return field != ImportField::SaleDate && field != ImportField::UnitPrice &&
           field != ImportField::ItemTotal;
}

} // namespace

bool ImportRow::isBlank(const QStringList &cells)
{
    for (const QString &cell : cells)
        if (!cell.trimmed().isEmpty())
            return false;
    return true;
}

bool ImportRow::isTotalRow() const
{
    const QString totalText = QCoreApplication::translate("Sorting", "Total ...");
    const std::optional<QString> &customer = (*this)[ImportField::Customer];
    // The translated caption and the English one both match, so a list exported in either language
    // is recognised; any item, date, project or quantity text keeps the row.
    if (!customer || (*customer != totalText && *customer != u"Total ..."))
        return false;
    for (const ImportField f :
         {ImportField::Item, ImportField::SaleDate, ImportField::ProjectId, ImportField::Qty})
        if ((*this)[f] && !(*this)[f]->isEmpty())
            return false;
    return true;
}

ImportRow ImportRow::read(const QStringList &cells, const QList<ImportField> &mapping,
                          ImportValues::DateOrder dateOrder, const QLocale &locale)
{
    ImportRow row;
    for (qsizetype c = 0; c < mapping.size(); ++c) {
        const ImportField field = mapping.at(c);
        if (field == ImportField::Skip)
            continue;
        // A row shorter than the mapping gives an empty cell for its missing columns.
        QString cell = cells.value(c);
        if (isTextField(field))
            cell = ImportValues::unguarded(cell);
        // Comments keep their spaces; every other field is trimmed.
        if (field != ImportField::Comment)
            cell = cell.trimmed();
        row.text[size_t(field)] = cell;
        const QString caption = ImportMapping::fieldCaption(field);
        // Only the first problem in a row is kept: each check runs only while error is still
        // empty.
        if (row.error.isEmpty() && isTextField(field) && cell.contains(u'|'))
            row.error = tr("%1: the 'Pipe' ( | ) character is a reserved character.").arg(caption);
        const int longest =
            field == ImportField::Comment ? Importer::MaxCommentLength : Importer::MaxTextLength;
        if (row.error.isEmpty() && cell.size() > longest)
            row.error = tr("%1 is longer than %2 characters.").arg(caption).arg(longest);
        if (field == ImportField::SaleDate && !cell.isEmpty()) {
            const QDate date = ImportValues::parseDate(cell, dateOrder, locale);
            if (date.isValid())
                row.saleDate = DayNumber::saleDateText(date);
            else if (row.error.isEmpty())
                row.error = tr("%1 is not a date: %2").arg(caption, cell);
        } else if (field == ImportField::SaleDate) {
            // An empty mapped date is kept as an empty text, while an unmapped one stays without a
            // value.
            row.saleDate = QString();
        }
        if ((field == ImportField::UnitPrice || field == ImportField::ItemTotal) &&
            !cell.isEmpty()) {
            const std::optional<qint64> amount = ImportValues::parseMoney(cell, locale);
            // An amount that does not read stores no value, and the error is kept if it is the
            // row's first.
            if (!amount && row.error.isEmpty())
                row.error = tr("%1 is not an amount: %2").arg(caption, cell);
            (field == ImportField::UnitPrice ? row.unitPrice : row.itemTotal) = amount;
        } else if (field == ImportField::UnitPrice) {
            // An empty unit price reads as 0, while an empty item total stays without a value.
            row.unitPrice = 0;
        }
    }
    return row;
}

std::optional<QString> ImportRow::applyTo(OpportunityRecord &record, const QString &customerKey,
                                          const QString &customerName, const QLocale &locale) const
{
    // Only mapped fields overwrite the record; an unmapped one leaves the base's value in place.
    auto take = [this](ImportField field, QString &into) {
        if (const std::optional<QString> &value = (*this)[field])
            into = *value;
    };
    take(ImportField::ProjectId, record.projectId);
    take(ImportField::Status, record.salesStatus);
    take(ImportField::Item, record.itemSold);
    take(ImportField::Comment, record.commentText);
    take(ImportField::Qty, record.quantity);
    if (saleDate)
        record.saleDate = *saleDate;
    if (unitPrice)
        record.unitPrice = *unitPrice;

    // The editor's form of the values, through the editor's checks.
    OpportunityForm form;
    // The form's customer is empty without a key; otherwise it is the name, or the key when no
    // name is given.
    form.customer =
        customerKey.isEmpty() ? QString() : (customerName.isEmpty() ? customerKey : customerName);
    form.projectId = record.projectId;
    form.status = record.salesStatus;
    form.item = record.itemSold;
    form.comment = record.commentText;
    form.qty = record.quantity;
    const std::optional<qint64> day = DayNumber::parse(record.saleDate);
    form.saleDate = day ? DayNumber::toDate(*day).toString(Qt::ISODate) : QString();
    form.unitPrice = Money::formatPlain(record.unitPrice, locale);
    // The item amount, in order: the file's total when it read; a refusal when the cell had text
    // that did not read; a recomputed amount when quantity or price is mapped; else the base
    // record's own amount.
    if (itemTotal) {
        form.amount = Money::formatPlain(*itemTotal, locale);
    } else if ((*this)[ImportField::ItemTotal] && !(*this)[ImportField::ItemTotal]->isEmpty()) {
        return tr("Not a valid Item Amount.");
    } else if ((*this)[ImportField::Qty] || (*this)[ImportField::UnitPrice]) {
        // No amount in the file: quantity times price, as the editor makes it.
        const std::optional<QString> amount = RecalcAmount(form.qty, form.unitPrice, locale);
        if (!amount)
            return tr("Qty times Unit Price does not fit an amount.");
        form.amount = *amount;
    } else {
        form.amount = Money::formatPlain(record.itemAmount, locale);
    }
    if (const std::optional<OpportunityForm::Problem> problem = form.check(locale))
        return problem->message;
    // Rebuilt from the checked form, keeping the base's spare value.
    record = form.record(customerKey, record.spare, locale);
    return std::nullopt;
}
