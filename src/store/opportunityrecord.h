#pragma once

#include "layout.h"

#include <QString>

// One sales opportunity as the opportunity file stores it, fields in stored order.
struct OpportunityRecord {
    QString customerKey; // ten digits with leading zeros
    QString projectId;
    QString salesStatus;
    QString itemSold;
    QString commentText;
    QString saleDate;  // whole day number as decimal text
    QString quantity;  // as typed
    qint64 unitPrice = 0;  // ten-thousandths
    qint64 itemAmount = 0; // ten-thousandths
    QString spare;     // never interpreted; kept on rewrite

    RecordArea toArea() const;
    // Reads an area of the opportunity layout; missing fields stay empty.
    static OpportunityRecord fromArea(const RecordArea &area);
    void readFrom(const RecordArea &area);
    // The same, moving the texts out of the area (which a scan then refills).
    void takeFrom(RecordArea &area);

    // Field n, counted from 1 as in the layout, as the file stores it; an
    // invalid value sets the field's empty value.
    QVariant value(int field) const;
    void setValue(int field, const QVariant &value);
    static constexpr int FieldCount = 10;

    bool operator==(const OpportunityRecord &) const = default;
};
