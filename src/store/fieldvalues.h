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
// The two areas hold the same values as the store keeps them.
bool same(const Layout &layout, const RecordArea &a, const RecordArea &b);

} // namespace FieldValues
