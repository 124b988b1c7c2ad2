/*
 * Turns the editor's texts into a stored record and back again. check validates in a fixed order
 * and fills defaults, and record then converts the checked texts, so record should only follow a
 * check that returned no problem. show and showField go the other way, formatting a stored record
 * for the fields. QuantityValue and RecalcAmount keep the amount in step with quantity and price
 * as they are typed.
 */
#include "opportunityform.h"

#include <common/dateformats.h>
#include <common/daynumber.h>
#include <common/money.h>

#include <QCoreApplication>

#include <iterator>

std::optional<OpportunityForm::Problem> OpportunityForm::check(const QLocale &locale)
{
    // A customer of exactly "~All~" is refused as if it were empty.
    if (customer.isEmpty() || customer == u"~All~")
        return Problem{
            QCoreApplication::translate("OpportunityForm", "Customer, Prospect must be supplied."),
            Customer};
    // Set before the later checks, so a form that fails on its date still holds "Misc" as its
    // project ID afterwards.
    if (projectId.isEmpty())
        projectId = QStringLiteral("Misc");
    if (saleDate.isEmpty())
        return Problem{
            QCoreApplication::translate("OpportunityForm", "Transaction Date must be supplied."),
            SaleDate};
    if (!DateFormats::parse(saleDate, locale).isValid())
        return Problem{QCoreApplication::translate("OpportunityForm", "Not a valid date."),
                       SaleDate};
    if (item.isEmpty())
        return Problem{
            QCoreApplication::translate("OpportunityForm", "Item being sold must be supplied."),
            Item};
    // An empty unit price is allowed, and record() stores it as 0.
    if (!unitPrice.isEmpty() && !Money::parseTyped(unitPrice, locale))
        return Problem{QCoreApplication::translate("OpportunityForm", "Not a valid Unit Price."),
                       UnitPrice};
    if (amount.isEmpty())
        amount = QStringLiteral("0.00");
    // An amount that is no number (or does not fit) would be stored as 0 or
    // as another record's value: refuse it like the price.
    if (!Money::parseTyped(amount, locale))
        return Problem{QCoreApplication::translate("OpportunityForm", "Not a valid Item Amount."),
                       Amount};
    return std::nullopt;
}

OpportunityRecord OpportunityForm::record(const QString &customerKey, const QString &spare,
                                          const QLocale &locale) const
{
    OpportunityRecord r;
    r.customerKey = customerKey;
    r.projectId = projectId;
    r.salesStatus = status;
    r.itemSold = item;
    r.commentText = comment;
    r.saleDate = DayNumber::saleDateText(DateFormats::parse(saleDate, locale));
    r.quantity = qty;
    // value_or(0) only matters if check was skipped; after a passing check, both texts parse.
    r.unitPrice = unitPrice.isEmpty() ? 0 : Money::parseTyped(unitPrice, locale).value_or(0);
    r.itemAmount = Money::parseTyped(amount, locale).value_or(0);
    r.spare = spare;
    return r;
}

void OpportunityForm::show(const OpportunityRecord &r, const QString &customerName, const QLocale &locale)
{
    customer = customerName;
    projectId = r.projectId;
    status = r.salesStatus;
    item = r.itemSold;
    comment = r.commentText;
    const std::optional<qint64> day = DayNumber::parse(r.saleDate);
    // A stored date that is not a day number is shown as stored rather than blanked.
    saleDate = day ? DateFormats::shortDate(DayNumber::toDate(*day), locale) : r.saleDate;
    qty = r.quantity;
    unitPrice = Money::formatCurrency(r.unitPrice, locale);
    amount = Money::formatCurrency(r.itemAmount, locale);
}

void OpportunityForm::showField(int field, const OpportunityRecord &r, const QString &customerName,
                                const QLocale &locale)
{
    OpportunityForm shown;
    shown.show(r, customerName, locale);
    // Indexed by stored field number minus one, which is not the order of the Field enum: field 6
    // copies saleDate and field 7 copies qty. Numbers outside 1 to 9 change nothing.
    QString OpportunityForm::*const members[] = {&OpportunityForm::customer, &OpportunityForm::projectId,
                                                 &OpportunityForm::status,   &OpportunityForm::item,
                                                 &OpportunityForm::comment,  &OpportunityForm::saleDate,
                                                 &OpportunityForm::qty,      &OpportunityForm::unitPrice,
                                                 &OpportunityForm::amount};
    if (field >= 1 && field <= int(std::size(members)))
        this->*members[field - 1] = shown.*members[field - 1];
}

double QuantityValue(const QString &text)
{
    QString number;
    bool point = false;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t')
            continue;
        // A sign counts only as the first character kept; a sign after a digit ends the number.
        if ((c == u'-' || c == u'+') && number.isEmpty())
            number += c; // a sign before the first digit
        else if (c.isDigit() && c.unicode() < 128)
            number += c;
        else if (c == u'.' && !point) {
            point = true;
            number += c;
        } else
            break;
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0.0;
}

std::optional<QString> RecalcAmount(const QString &qty, const QString &unitPrice, const QLocale &locale)
{
    // An empty price counts as 0, so the amount becomes zero in the currency form; a price that
    // does not parse gives no amount.
    const std::optional<qint64> price = unitPrice.isEmpty() ? std::optional<qint64>(0)
                                                            : Money::parseTyped(unitPrice, locale);
    if (!price)
        return std::nullopt;
    // No value when Money::multiply gives none, which the caller takes as leaving the amount field
    // as it is.
    const std::optional<qint64> amount = Money::multiply(*price, QuantityValue(qty));
    if (!amount)
        return std::nullopt;
    return Money::formatCurrency(*amount, locale);
}
