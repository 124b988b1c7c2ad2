#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// A record's fields as a layout template declares them: "$" text, "@" currency,
// "%" 16-bit integer, "A<n>" in front of a type an array of n of it, and a
// marker "x" or "X" with a width in front of a field an index of that width.
// Commas between fields are allowed and mean nothing.
struct FieldSpec {
    enum Type { Text, Currency, Int16 };
    Type type = Text;
    int arrayCount = 0; // 0: a single value
    int indexWidth = 0; // 0: not indexed

    bool operator==(const FieldSpec &) const = default;
};

class Layout
{
public:
    static std::optional<Layout> parse(const QString &layoutTemplate);

    const QString &source() const { return m_source; }
    const QList<FieldSpec> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    // Index n (n >= 1) is field n when that field is indexed.
    bool hasIndex(int index) const;
    int indexWidth(int index) const;
    QList<int> indexes() const;

    // Same fields, types and indexes: the commas and spelling of the
    // templates may differ.
    bool sameFieldsAs(const Layout &other) const { return m_fields == other.m_fields; }

    // The value a field holds in an empty record.
    QVariant emptyValue(int field) const;
    // True for an array that is a copy of emptyValue() never written to: an
    // area made from an empty one skips looking at each of its values.
    bool isUntouchedEmpty(int field, const QVariant &value) const;
    // True when the area has one value of the right kind per field.
    bool accepts(const QVariantList &area) const;

private:
    QVariant makeEmptyValue(int field) const;

    QString m_source;
    QList<FieldSpec> m_fields;
    QVariantList m_empty; // each field's empty value, made once and shared
};

// A record area: one value per field, field n at position n - 1. Texts are
// QString, currency qint64, 16-bit integers int, arrays QVariantList.
using RecordArea = QVariantList;

// An index key: the text cut to the width, counted in characters.
QString cutKey(const QString &text, int width);
