/*
 * Turns field values into stored form and back for any store engine. isEmpty decides what counts
 * as empty: empty text, a zero number, or a list whose items are all empty. encodeArray and
 * decodeArray turn a whole array field into one QDataStream blob and back. decode fills one slot
 * of a record area from a Column, and same compares two areas the way the store keeps them.
 */
#include "fieldvalues.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>

namespace FieldValues {

bool isEmpty(const QVariant &value)
{
    // Looked at in place: a record's arrays hold some hundred values, asked
    // for at every write.
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(value.constData())->isEmpty();
    case QMetaType::QVariantList: {
        const QVariantList &items = *static_cast<const QVariantList *>(value.constData());
        // A list is empty only when every item is; a list with no items is empty too, since all_of
        // over nothing is true.
        return std::all_of(items.begin(), items.end(), isEmpty);
    }
    default:
        // Numbers and any other type count as empty when they convert to 0, so a currency of 0 and
        // an int of 0 are both empty.
        return value.toLongLong() == 0;
    }
}

QByteArray encodeArray(const QVariant &value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Writer and reader both fix the stream version, so bytes encoded here decode with the same
    // format in decodeArray.
    out.setVersion(QDataStream::Qt_6_4);
    out << value.toList();
    return bytes;
}

QVariant decodeArray(const char *data, qsizetype size, const QVariant &empty)
{
    // No bytes means the caller's shared empty value comes back, with no list built.
    if (!data || size <= 0)
        return empty;
    QDataStream in(QByteArray::fromRawData(data, size));
    in.setVersion(QDataStream::Qt_6_4);
    QVariantList items;
    in >> items;
    return items;
}

void decode(const FieldSpec &spec, const Column &column, const QVariant &empty, QVariant &value)
{
    if (spec.arrayCount > 0) {
        value = decodeArray(column.data, column.size, empty);
    } else if (spec.type == FieldSpec::Text) {
        const QString text = QString::fromUtf8(column.data, column.size);
        if (value.typeId() == QMetaType::QString)
            *static_cast<QString *>(value.data()) = text;
        else
            value = text;
    } else if (spec.type == FieldSpec::Currency) {
        // Currency keeps the full 64-bit number; every other numeric field is narrowed to int
        // below.
        value = column.number;
    } else {
        value = int(column.number);
    }
}

bool same(const Layout &layout, const RecordArea &a, const RecordArea &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        const FieldSpec &spec = layout.fields()[i];
        if (spec.arrayCount > 0) {
            // An empty array is stored as nothing and read back as empty values.
            const bool emptyA = isEmpty(a[i]);
            // Two empty arrays are equal without encoding either: an array of [0, ""] and one of
            // no items both count as empty and match.
            if (emptyA != isEmpty(b[i]) || (!emptyA && encodeArray(a[i]) != encodeArray(b[i])))
                return false;
        } else if (spec.type == FieldSpec::Text) {
            if (a[i].toString() != b[i].toString())
                return false;
        } else if (a[i].toLongLong() != b[i].toLongLong()) {
            return false;
        }
    }
    return true;
}

} // namespace FieldValues
