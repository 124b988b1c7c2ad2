#pragma once

#include "layout.h"

#include <QByteArray>
#include <QVariant>

// How field values are kept in a store, whichever engine holds them: arrays
// as one encoded value (nothing when all of it is empty).
namespace FieldValues {

bool isEmpty(const QVariant &value);
QByteArray encodeArray(const QVariant &value);
// `empty` when there are no bytes (shared, not built anew).
QVariant decodeArray(const char *data, qsizetype size, const QVariant &empty);
// One stored column of a record as either engine hands it over: the bytes
// of a text or an array (none: empty), the number of any other field.
struct Column {
    const char *data = nullptr;
    qsizetype size = 0;
    qint64 number = 0;
};
// A field's value from its stored column. Scans decode into the same area
// over and over: a text is written into the string already there.
void decode(const FieldSpec &spec, const Column &column, const QVariant &empty, QVariant &value);
// The two areas hold the same values as the store keeps them.
bool same(const Layout &layout, const RecordArea &a, const RecordArea &b);

} // namespace FieldValues
