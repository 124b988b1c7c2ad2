/*
 * Converts an opportunity between its struct and the ten-value area the file stores, in layout
 * order. Single-field access rebuilds a whole area, so each field keeps the type the file stores.
 */
#include "opportunityrecord.h"

RecordArea OpportunityRecord::toArea() const
{
    return RecordArea{customerKey, projectId, salesStatus, itemSold, commentText, saleDate,
                      quantity,    unitPrice, itemAmount,  spare};
}

void OpportunityRecord::readFrom(const RecordArea &area)
{
    // An area shorter than ten values resets the whole record to empty rather than reading part of
    // it.
    if (area.size() < 10) {
        *this = OpportunityRecord();
        return;
    }
    customerKey = area[0].toString();
    projectId = area[1].toString();
    salesStatus = area[2].toString();
    itemSold = area[3].toString();
    commentText = area[4].toString();
    saleDate = area[5].toString();
    quantity = area[6].toString();
    unitPrice = area[7].toLongLong();
    itemAmount = area[8].toLongLong();
    spare = area[9].toString();
}

OpportunityRecord OpportunityRecord::fromArea(const RecordArea &area)
{
    OpportunityRecord record;
    record.readFrom(area);
    return record;
}

void OpportunityRecord::takeFrom(RecordArea &area)
{
    if (area.size() < 10) {
        *this = OpportunityRecord();
        return;
    }
    // A text value is moved out of the area, which the scan then refills; other types are
    // converted.
    auto take = [&area](int i) -> QString {
        QVariant &value = area[i];
        if (value.typeId() != QMetaType::QString)
            return value.toString();
        return std::move(*static_cast<QString *>(value.data()));
    };
    customerKey = take(0);
    projectId = take(1);
    salesStatus = take(2);
    itemSold = take(3);
    commentText = take(4);
    saleDate = take(5);
    quantity = take(6);
    unitPrice = area[7].toLongLong();
    itemAmount = area[8].toLongLong();
    spare = take(9);
}

QVariant OpportunityRecord::value(int field) const
{
    if (field < 1 || field > FieldCount)
        return QVariant();
    // Field n sits at area index n-1, so field 8 is unitPrice.
    return toArea().at(field - 1);
}

void OpportunityRecord::setValue(int field, const QVariant &value)
{
    if (field < 1 || field > FieldCount)
        return;
    RecordArea area = toArea();
    // Fields 8 and 9 are unitPrice and itemAmount, stored as integers; an invalid value clears
    // them to 0 and other fields to empty text.
    const bool money = field == 8 || field == 9;
    area[field - 1] = !value.isValid() ? (money ? QVariant(qint64(0)) : QVariant(QString()))
                      : money         ? QVariant(value.toLongLong())
                                      : QVariant(value.toString());
    readFrom(area);
}
