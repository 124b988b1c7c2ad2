#pragma once

#include "importmapping.h"
#include "importvalues.h"

#include <store/opportunityrecord.h>

#include <QLocale>
#include <QStringList>

#include <array>
#include <optional>

// One row of a file as the mapped fields read it, before a customer is
// found: the texts taken from the apostrophe a spreadsheet needs, dates and
// amounts read. A field not mapped has no value.
struct ImportRow {
    std::array<std::optional<QString>, ImportMapping::FieldCount> text;
    std::optional<QString> saleDate; // as stored: the day number
    std::optional<qint64> unitPrice;
    std::optional<qint64> itemTotal; // none also when the cell is empty
    QString error;

    const std::optional<QString> &operator[](ImportField field) const
    {
        return text[size_t(field)];
    }

    static ImportRow read(const QStringList &cells, const QList<ImportField> &mapping,
                          ImportValues::DateOrder dateOrder, const QLocale &locale);
    // Every cell empty: a blank line.
    static bool isBlank(const QStringList &cells);
    // The list's total row ("Total ..." and the sum) as the exporter writes it.
    bool isTotalRow() const;

    // The mapped fields put onto `base`, Item Total computed from quantity
    // and price as the editor does where the file gives none; then the
    // editor's checks. The reason when they fail.
    std::optional<QString> applyTo(OpportunityRecord &base, const QString &customerKey,
                                   const QString &customerName, const QLocale &locale) const;
};
