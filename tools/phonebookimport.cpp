#include "phonebookimport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QStringDecoder>

namespace PhoneBookImport {

namespace {

struct CsvRow {
    QStringList fields;
    int line = 0;
};

// Splits CSV text into rows by the usual rules: commas between fields,
// double quotes around a field that holds commas, quotes or line breaks,
// and a doubled quote for a quote inside one.
std::optional<Problem> splitCsv(const QString &text, QList<CsvRow> &rows)
{
    CsvRow row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    int line = 1;
    row.line = 1;
    auto endField = [&] {
        row.fields.append(field);
        field.clear();
        fieldStarted = false;
    };
    auto endRow = [&] {
        endField();
        // A blank line is no row.
        if (!(row.fields.size() == 1 && row.fields.first().isEmpty()))
            rows.append(row);
        row = CsvRow();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endRow();
            row.line = ++line;
        } else if (c == u'"') {
            return Problem{line, QStringLiteral("a quote inside an unquoted field")};
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted)
        return Problem{row.line, QStringLiteral("a quoted field is not closed")};
    if (fieldStarted || !field.isEmpty() || !row.fields.isEmpty())
        endRow();
    return std::nullopt;
}

QString unescapeVCard(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar n = value.at(++i);
            out += (n == u'n' || n == u'N') ? QChar(u'\n') : n;
        } else {
            out += c;
        }
    }
    return out;
}

// Splits a structured vCard value at unescaped separators.
QStringList splitVCard(const QString &value, QChar separator)
{
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            part += c;
            part += value.at(++i);
        } else if (c == separator) {
            parts.append(unescapeVCard(part));
            part.clear();
        } else {
            part += c;
        }
    }
    parts.append(unescapeVCard(part));
    return parts;
}

} // namespace

Parsed parseCsv(const QString &text)
{
    Parsed parsed;
    QList<CsvRow> rows;
    if (std::optional<Problem> problem = splitCsv(text, rows)) {
        parsed.problem = problem;
        return parsed;
    }
    if (rows.isEmpty()) {
        parsed.problem = Problem{1, QStringLiteral("no header row")};
        return parsed;
    }
    const CsvRow header = rows.takeFirst();
    QHash<QString, int> column;
    for (int i = 0; i < header.fields.size(); ++i)
        column.insert(header.fields[i].trimmed().toLower(), i);
    for (const char *required : {"lastname", "firstname", "company", "overlay"}) {
        if (!column.contains(QLatin1String(required))) {
            parsed.problem = Problem{header.line,
                                     QStringLiteral("the header row has no column %1")
                                         .arg(QLatin1String(required))};
            return parsed;
        }
    }
    const int keyColumn = column.value(QStringLiteral("key"), -1);
    for (const CsvRow &row : std::as_const(rows)) {
        if (row.fields.size() != header.fields.size()) {
            parsed.problem = Problem{row.line, QStringLiteral("%1 fields where the header has %2")
                                                   .arg(row.fields.size())
                                                   .arg(header.fields.size())};
            return parsed;
        }
        Contact contact;
        contact.line = row.line;
        contact.entry.lastName = row.fields[column.value(QStringLiteral("lastname"))];
        contact.entry.firstName = row.fields[column.value(QStringLiteral("firstname"))];
        contact.entry.company = row.fields[column.value(QStringLiteral("company"))];
        contact.entry.overlay = row.fields[column.value(QStringLiteral("overlay"))];
        if (keyColumn >= 0)
            contact.entry.key = row.fields[keyColumn].trimmed();
        parsed.contacts.append(contact);
    }
    return parsed;
}

Parsed parseVCard(const QString &text)
{
    Parsed parsed;
    // Unfold: a line that starts with a blank or tab continues the one before.
    const QStringList physical = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    QList<QPair<int, QString>> lines;
    for (int i = 0; i < physical.size(); ++i) {
        const QString &l = physical[i];
        if ((l.startsWith(u' ') || l.startsWith(u'\t')) && !lines.isEmpty())
            lines.last().second += l.mid(1);
        else
            lines.append({i + 1, l});
    }
    std::optional<Contact> card;
    QString formattedName;
    bool haveName = false;
    for (const auto &[number, content] : std::as_const(lines)) {
        if (content.trimmed().isEmpty())
            continue;
        const qsizetype colon = content.indexOf(u':');
        if (colon < 0) {
            parsed.problem = Problem{number, QStringLiteral("a line without \":\"")};
            return parsed;
        }
        QString name = content.left(colon).section(u';', 0, 0).toUpper();
        name = name.section(u'.', -1); // drop a group prefix ("item1.ORG")
        const QString value = content.mid(colon + 1);
        if (name == u"BEGIN" && value.trimmed().compare(u"VCARD", Qt::CaseInsensitive) == 0) {
            if (card) {
                parsed.problem = Problem{number, QStringLiteral("BEGIN:VCARD inside a card")};
                return parsed;
            }
            card = Contact();
            card->line = number;
            formattedName.clear();
            haveName = false;
            continue;
        }
        if (!card) {
            parsed.problem = Problem{number, QStringLiteral("a line outside BEGIN:VCARD and END:VCARD")};
            return parsed;
        }
        if (name == u"END") {
            if (!haveName && card->entry.company.isEmpty())
                card->entry.lastName = formattedName;
            parsed.contacts.append(*card);
            card.reset();
        } else if (name == u"N") {
            const QStringList parts = splitVCard(value, u';');
            card->entry.lastName = parts.value(0);
            card->entry.firstName = parts.value(1);
            haveName = !card->entry.lastName.isEmpty() || !card->entry.firstName.isEmpty();
        } else if (name == u"FN") {
            formattedName = unescapeVCard(value);
        } else if (name == u"ORG") {
            card->entry.company = splitVCard(value, u';').value(0);
        } else if (name == u"CATEGORIES") {
            card->entry.overlay = splitVCard(value, u',').value(0).trimmed();
        }
    }
    if (card)
        parsed.problem = Problem{card->line, QStringLiteral("a card without END:VCARD")};
    return parsed;
}

Parsed parse(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        // Name the first line that is not UTF-8 (a line break byte is never
        // part of a multi-byte character, so lines decode on their own).
        int line = 0;
        for (const QByteArray &bytesOfLine : bytes.split('\n')) {
            ++line;
            QStringDecoder probe(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = probe.decode(bytesOfLine);
            if (probe.hasError())
                break;
        }
        return Parsed{{}, Problem{line, QStringLiteral("the file is not UTF-8 text")}};
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (text.trimmed().startsWith(QStringLiteral("BEGIN:VCARD"), Qt::CaseInsensitive))
        return parseVCard(text);
    return parseCsv(text);
}

namespace {

// The smallest key above `from` that is free, or none.
std::optional<qint64> freeKeyFrom(qint64 from, const QSet<qint64> &taken)
{
    for (qint64 key = std::max<qint64>(from, 1); key <= MaxCustomerKey; ++key) {
        if (!taken.contains(key))
            return key;
    }
    return std::nullopt;
}

} // namespace

QString assignKeys(PhoneBook &book, const QString &file, QList<Contact> &contacts)
{
    int read = Vmx::Ok;
    const QList<PhoneBookRecord> existing = book.entries(&read);
    if (read != Vmx::Ok)
        return QStringLiteral("%1: %2").arg(PhoneBook::fileName(), book.errorText());
    QSet<qint64> taken;
    qint64 greatest = 0;
    for (const PhoneBookRecord &entry : existing) {
        if (const std::optional<qint64> key = customerKeyNumber(entry.key)) {
            taken.insert(*key);
            greatest = std::max(greatest, *key);
        }
    }
    for (const Contact &contact : std::as_const(contacts)) {
        if (contact.entry.key.isEmpty())
            continue;
        const std::optional<qint64> key = customerKeyNumber(contact.entry.key);
        if (!key)
            return QStringLiteral("%1:%2: the key \"%3\" is not ten digits")
                .arg(file).arg(contact.line).arg(contact.entry.key);
        if (taken.contains(*key))
            return QStringLiteral("%1:%2: the key %3 is in the telephone book already")
                .arg(file).arg(contact.line).arg(contact.entry.key);
        taken.insert(*key);
        greatest = std::max(greatest, *key);
    }
    // New keys follow the greatest one; once the last key is taken, the
    // lowest free ones are used.
    qint64 next = greatest + 1;
    for (Contact &contact : contacts) {
        if (!contact.entry.key.isEmpty())
            continue;
        std::optional<qint64> key = freeKeyFrom(next, taken);
        if (!key)
            key = freeKeyFrom(1, taken);
        if (!key)
            return QStringLiteral("%1:%2: no ten-digit key is left for this entry").arg(file).arg(contact.line);
        taken.insert(*key);
        next = *key + 1;
        contact.entry.key = customerKeyText(*key);
    }
    return QString();
}

QString importFile(const QString &dataDirectory, const QString &file, int *imported)
{
    if (imported)
        *imported = 0;
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(file, input.errorString());
    // Read piece by piece, a pipe as well as a file, and never past the
    // limit: an endless input (a device) is refused before it fills the memory.
    QByteArray bytes;
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = input.read(piece.data(), piece.size());
        if (got < 0)
            return QStringLiteral("%1: %2").arg(file, input.errorString());
        if (got == 0)
            break;
        if (bytes.size() + got > MaxInputBytes)
            return QStringLiteral("%1: more than %2 MiB, larger than any telephone book; nothing was imported")
                .arg(file)
                .arg(MaxInputBytes >> 20);
        bytes.append(piece.constData(), got);
    }
    const Parsed parsed = parse(bytes);
    if (parsed.problem)
        return QStringLiteral("%1:%2: %3").arg(file).arg(parsed.problem->line).arg(parsed.problem->message);

    const QDir dir(dataDirectory);
    if (!dir.exists())
        return QStringLiteral("%1: no such folder").arg(dataDirectory);
    const QString bookPath = dir.filePath(PhoneBook::fileName());

    PhoneBook book;
    int result = book.openForWriting(bookPath);
    if (result == Vmx::NoSuchFile) {
        // Another import may create it at the same moment: that is fine.
        const int created = PhoneBook::create(bookPath);
        const QString why = Vmx::lastErrorText();
        result = book.openForWriting(bookPath);
        if (created != Vmx::Ok && result == Vmx::NoSuchFile)
            return QStringLiteral("%1: %2 (%3)").arg(bookPath, Vmx::resultText(created), why);
    }
    if (result != Vmx::Ok)
        return QStringLiteral("%1: %2").arg(bookPath, book.errorText());

    // The keys in the book are read, checked and given out inside the write
    // transaction, so that a second import at the same time cannot take them.
    // On failure nothing is written; a book this import created stays, empty,
    // since another process may have written to it meanwhile.
    result = book.beginBatch();
    if (result != Vmx::Ok)
        return QStringLiteral("%1: %2").arg(bookPath, book.errorText());
    QList<Contact> contacts = parsed.contacts;
    QString failure = assignKeys(book, file, contacts);
    if (failure.isEmpty()) {
        for (int i = 0; result == Vmx::Ok && i < contacts.size(); ++i)
            result = book.insert(contacts[i].entry);
        if (result == Vmx::Ok)
            result = book.endBatch(true);
        if (result != Vmx::Ok)
            failure = QStringLiteral("%1: %2").arg(bookPath, book.errorText());
    }
    if (!failure.isEmpty()) {
        book.endBatch(false);
        return failure;
    }
    if (imported)
        *imported = int(contacts.size());
    return QString();
}

} // namespace PhoneBookImport
