/*
 * Parses a layout template into one FieldSpec per field and makes each field's empty value once,
 * so that later copies share it. It answers questions about indexed fields and checks whether a
 * record area matches the layout. For an array field, accepts() compares list buffers through
 * isUntouchedEmpty() and skips a copy of the empty array that was never written to. cutKey()
 * shortens a text to an index width counted in characters rather than UTF-16 units. A template
 * that cannot be parsed gives no Layout at all.
 */
#include "layout.h"

std::optional<Layout> Layout::parse(const QString &layoutTemplate)
{
    Layout layout;
    layout.m_source = layoutTemplate;
    FieldSpec pending;
    bool havePending = false;
    const qsizetype n = layoutTemplate.size();
    // Reads decimal digits at i and moves i past them, stopping once the value reaches 100000. A
    // longer number leaves a digit behind, which the loop then refuses. Gives -1 when no digit
    // follows, so "x$" fails the width check.
    auto readNumber = [&](qsizetype &i) -> int {
        qint64 value = 0;
        const qsizetype start = i;
        while (i < n && layoutTemplate.at(i).isDigit() && value < 100000)
            value = value * 10 + layoutTemplate.at(i++).digitValue();
        return i == start ? -1 : int(value);
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = layoutTemplate.at(i);
        if (c == u',' || c.isSpace()) {
            // A marker must sit directly before its type: "x5 $" is refused, while "x5$, $" gives
            // two fields.
            if (havePending)
                return std::nullopt;
            ++i;
        } else if (c == u'x' || c == u'X') {
            ++i;
            const int width = readNumber(i);
            // An index marker must come first and only once. "x5A3$" reaches the type check below,
            // but "A3x5$" is refused here.
            if (width <= 0 || pending.indexWidth != 0 || pending.arrayCount != 0)
                return std::nullopt;
            pending.indexWidth = width;
            havePending = true;
        } else if (c == u'A' || c == u'a') {
            ++i;
            const int count = readNumber(i);
            if (count <= 0 || pending.arrayCount != 0)
                return std::nullopt;
            pending.arrayCount = count;
            havePending = true;
        } else if (c == u'$' || c == u'@' || c == u'%') {
            // The type character closes the field. For "x12$", pending has indexWidth 12 and
            // becomes a Text field indexed 12 wide.
            pending.type = c == u'$' ? FieldSpec::Text
                           : c == u'@' ? FieldSpec::Currency
                                       : FieldSpec::Int16;
            if (pending.indexWidth != 0 && pending.arrayCount != 0)
                return std::nullopt; // an array cannot be an index
            layout.m_fields.append(pending);
            pending = FieldSpec();
            havePending = false;
            ++i;
        } else {
            return std::nullopt;
        }
    }
    // A template that ends on a marker, or that holds no field at all, is refused.
    if (havePending || layout.m_fields.isEmpty())
        return std::nullopt;
    for (int field = 1; field <= layout.fieldCount(); ++field)
        layout.m_empty.append(layout.makeEmptyValue(field));
    return layout;
}

bool Layout::hasIndex(int index) const
{
    // Index 0 always exists. Index n exists only for an indexed field n.
    return index == 0 || (index >= 1 && index <= fieldCount() && m_fields[index - 1].indexWidth > 0);
}

int Layout::indexWidth(int index) const
{
    return index >= 1 && index <= fieldCount() ? m_fields[index - 1].indexWidth : 0;
}

QList<int> Layout::indexes() const
{
    QList<int> result;
    for (int i = 0; i < fieldCount(); ++i) {
        if (m_fields[i].indexWidth > 0)
            result.append(i + 1);
    }
    return result;
}

static QVariant emptyScalar(FieldSpec::Type type)
{
    switch (type) {
    case FieldSpec::Text:
        return QString();
    case FieldSpec::Currency:
        return qint64(0);
    case FieldSpec::Int16:
        return int(0);
    }
    return {};
}

QVariant Layout::emptyValue(int field) const
{
    return m_empty.at(field - 1);
}

bool Layout::isUntouchedEmpty(int field, const QVariant &value) const
{
    const QVariant &empty = m_empty.at(field - 1);
    if (value.typeId() != QMetaType::QVariantList || empty.typeId() != QMetaType::QVariantList)
        return false;
    // A copy of a QVariantList shares its buffer until it is written to, so equal data pointers
    // mean the area still holds the very empty array made in parse(). Any write detaches the copy
    // and makes this false.
    return static_cast<const QVariantList *>(value.constData())->constData()
           == static_cast<const QVariantList *>(empty.constData())->constData();
}

QVariant Layout::makeEmptyValue(int field) const
{
    const FieldSpec &spec = m_fields.at(field - 1);
    if (spec.arrayCount == 0)
        return emptyScalar(spec.type);
    QVariantList items;
    items.reserve(spec.arrayCount);
    for (int i = 0; i < spec.arrayCount; ++i)
        items.append(emptyScalar(spec.type));
    return items;
}

static bool scalarFits(FieldSpec::Type type, const QVariant &value)
{
    switch (type) {
    case FieldSpec::Text:
        return value.typeId() == QMetaType::QString;
    case FieldSpec::Currency:
        // A string is refused even though it can convert, so currency must arrive as a number.
        return value.canConvert<qint64>() && value.typeId() != QMetaType::QString;
    case FieldSpec::Int16: {
        bool ok = false;
        const int v = value.toInt(&ok);
        // Only values within the signed 16-bit range pass. For example, 40000 converts but is
        // refused.
        return ok && value.typeId() != QMetaType::QString && v >= -32768 && v <= 32767;
    }
    }
    return false;
}

bool Layout::accepts(const RecordArea &area) const
{
    if (area.size() != m_fields.size())
        return false;
    for (int i = 0; i < fieldCount(); ++i) {
        const FieldSpec &spec = m_fields[i];
        if (spec.arrayCount == 0) {
            if (!scalarFits(spec.type, area[i]))
                return false;
            continue;
        }
        if (area[i].typeId() != QMetaType::QVariantList)
            return false;
        // An untouched empty array already has arrayCount values of the right type, so its items
        // are not checked again.
        if (isUntouchedEmpty(i + 1, area[i]))
            continue;
        // Looked at in place, not copied: asked for at every write.
        const QVariantList &items = *static_cast<const QVariantList *>(area[i].constData());
        if (items.size() != spec.arrayCount)
            return false;
        for (const QVariant &item : items) {
            if (!scalarFits(spec.type, item))
                return false;
        }
    }
    return true;
}

QString cutKey(const QString &text, int width)
{
    // A text no longer than width in UTF-16 units cannot hold more than width characters, so it is
    // returned whole.
    if (text.size() <= width)
        return text;
    // Count characters, not UTF-16 units, so a surrogate pair is never split.
    qsizetype units = 0;
    // A high surrogate with a unit after it counts as one character of two units. For "a😀b" with
    // width 2, units grows 1 then 3, which gives "a😀".
    for (int chars = 0; chars < width && units < text.size(); ++chars)
        units += (text.at(units).isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
    return text.left(units);
}
