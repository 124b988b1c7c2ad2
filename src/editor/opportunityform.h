#pragma once

#include <store/opportunityrecord.h>

#include <QLocale>
#include <QString>

#include <optional>

// The editor's fields as texts, and what saving makes of them: the checks
// in their order, the record, and the amount that follows quantity and price.
struct OpportunityForm {
    enum Field { None, Customer, ProjectId, Status, Item, Qty, UnitPrice, Amount, SaleDate, Comment };

    QString customer; // the name shown; the key travels separately
    QString projectId;
    QString status;
    QString item;
    QString qty;
    QString unitPrice;
    QString amount = QStringLiteral("0.00");
    QString saleDate;
    QString comment;

    bool operator==(const OpportunityForm &) const = default;

    struct Problem {
        QString message;
        Field field = None;
    };

    // The checks in their order; the first that fails is returned. Applies
    // the defaults on the way: "Misc" for an empty project ID (before the
    // later checks), "0.00" for an empty amount.
    std::optional<Problem> check(const QLocale &locale = QLocale());

    // The record for the checked fields. `spare` is kept from the record read.
    OpportunityRecord record(const QString &customerKey, const QString &spare,
                             const QLocale &locale = QLocale()) const;

    // Fills the fields from a stored record, as Edit shows it.
    void show(const OpportunityRecord &record, const QString &customerName,
              const QLocale &locale = QLocale());
    // Sets the one field that stored field `field` (counted from 1) shows,
    // as show() sets it; the others keep what they hold.
    void showField(int field, const OpportunityRecord &record, const QString &customerName,
                   const QLocale &locale = QLocale());
};

// The quantity as the start of its text reads: digits with a period, blanks
// ignored; 0 when it does not start with a number.
double QuantityValue(const QString &text);

// Quantity times unit price in the currency form; empty when the price is
// not a number or the product does not fit (the amount is then left alone).
std::optional<QString> RecalcAmount(const QString &qty, const QString &unitPrice,
                                    const QLocale &locale = QLocale());
