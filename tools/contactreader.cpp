/*
 * Reads a telephone book export, in CSV or vCard form, from a QIODevice and hands out one Contact
 * per call until the first Problem. LineSource reads the device in pieces, enforces the byte
 * limit, refuses UTF-16, NUL bytes and bad UTF-8, and yields numbered physical lines with their
 * endings. ContactReader::next picks a parser from the first non-blank line, feeds it lines until
 * one completes a contact, and calls finish once at the end of input. CsvParser maps header
 * captions to roles and fills one entry per row; VCardParser unfolds continued lines and keeps
 * only the properties it reads.
 */
#include "contactreader.h"

#include <common/showntext.h>

#include <QBuffer>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace PhoneBookImport {

namespace {

// Whole mebibytes, rounded down: 5 MiB plus one byte (5242881 bytes) shifts to 5 and shows as "5
// MiB".
QString mebibytes(qint64 bytes)
{
    return QStringLiteral("%1 MiB").arg(bytes >> 20);
}

} // namespace

QString inputTooLarge(qint64 maxBytes)
{
    return QStringLiteral("more than %1, larger than any telephone book; nothing was imported")
        .arg(mebibytes(maxBytes));
}

// The input's physical lines, each decoded from UTF-8 on its own (a line
// break byte is never part of a multi-byte character, so a bad line is named).
class LineSource
{
public:
    LineSource(QIODevice &input, qint64 maxBytes) : m_input(input), m_maxBytes(maxBytes) {}

    // The next line without its ending; false at the end or on a problem.
    bool next(QString &text, QString &ending, std::optional<Problem> &problem)
    {
        // The search for a break resumes where the last round stopped, so bytes already scanned
        // are not scanned again after a fill.
        qsizetype scanned = m_pos;
        for (;;) {
            const char *data = m_buffer.constData();
            qsizetype end = scanned;
            while (end < m_buffer.size() && data[end] != '\n' && data[end] != '\r')
                ++end;
            const bool found = end < m_buffer.size();
            // A CR at the end of what was read may be the first half of CR LF.
            if ((found && !(data[end] == '\r' && end + 1 == m_buffer.size() && !m_atEnd)) || m_atEnd) {
                // At the end with no break left, either nothing remains and the lines are over, or
                // the rest is a last line without an ending (endingSize 0).
                if (!found && m_pos == m_buffer.size())
                    return false;
                qsizetype endingSize = 0;
                // CR LF is one two-byte ending; a lone CR or LF is one byte. "a\r\nb" gives "a"
                // with ending "\r\n", then "b" with an empty ending.
                if (found)
                    endingSize = data[end] == '\r' && end + 1 < m_buffer.size() && data[end + 1] == '\n' ? 2 : 1;
                // Counted before decoding, so a problem found in take names this line.
                ++m_number;
                const bool decoded = take(QByteArrayView(data + m_pos, end - m_pos), text, problem);
                ending = QString::fromLatin1(data + end, endingSize);
                m_pos = end + endingSize;
                return decoded;
            }
            // Checked before reading more, so a line with no break cannot grow the buffer without
            // bound; the line is not counted yet, hence m_number + 1.
            if (end - m_pos > MaxFieldBytes) {
                problem = Problem{m_number + 1, QStringLiteral("a line longer than %1, longer than any field of a contact")
                                                    .arg(mebibytes(MaxFieldBytes))};
                return false;
            }
            scanned = end;
            // Consumed bytes are dropped and scanned is shifted by the same amount, so it still
            // marks the start of the unscanned tail.
            if (m_pos > 0) {
                m_buffer.remove(0, m_pos);
                scanned -= m_pos;
                m_pos = 0;
            }
            if (!fill(problem))
                return false;
        }
    }

    int number() const { return m_number; }

private:
    bool fill(std::optional<Problem> &problem)
    {
        constexpr qsizetype Piece = 256 << 10;
        const qsizetype had = m_buffer.size();
        // Grow by one piece, read into the new tail, then shrink to what arrived; a failed read
        // (-1) adds nothing.
        m_buffer.resize(had + Piece);
        const qint64 got = m_input.read(m_buffer.data() + had, Piece);
        m_buffer.resize(had + std::max<qint64>(got, 0));
        if (got < 0) {
            // A read error belongs to no line, so the line is given as 0.
            problem = Problem{0, m_input.errorString()};
            return false;
        }
        if (got == 0)
            m_atEnd = true;
        // The total counts every byte read, so the input is refused as soon as it passes the
        // limit, at most one piece beyond it.
        m_total += got;
        // Never past the limit: an endless input (a device) is refused before
        // it takes long.
        if (m_total > m_maxBytes) {
            problem = Problem{0, inputTooLarge(m_maxBytes)};
            return false;
        }
        // The byte-order-mark check waits until three bytes are buffered and then runs only once.
        if (m_first && m_buffer.size() >= 3) {
            m_first = false;
            // A UTF-8 byte-order mark is skipped by starting the first line after it.
            if (m_buffer.startsWith("\xef\xbb\xbf"))
                m_pos = 3;
            else if (m_buffer.startsWith("\xff\xfe") || m_buffer.startsWith("\xfe\xff")) {
                problem = Problem{1, QStringLiteral("the file is UTF-16 text; save it as UTF-8")};
                return false;
            }
        }
        return true;
    }

    bool take(QByteArrayView bytes, QString &text, std::optional<Problem> &problem)
    {
        if (bytes.size() > MaxFieldBytes) {
            problem = Problem{m_number, QStringLiteral("a line longer than %1, longer than any field of a contact")
                                            .arg(mebibytes(MaxFieldBytes))};
            return false;
        }
        if (std::memchr(bytes.data(), 0, size_t(bytes.size()))) {
            problem = Problem{m_number, QStringLiteral("a NUL character, which no entry of the telephone book can keep")};
            return false;
        }
        bool ascii = true;
        for (const char byte : bytes)
            ascii = ascii && quint8(byte) < 0x80;
        // ASCII bytes decode the same as Latin-1, so only lines with a byte at 0x80 or above need
        // the UTF-8 decoder.
        if (ascii) {
            text = QString::fromLatin1(bytes);
            return true;
        }
        // Stateless, so this line decodes on its own and an invalid sequence shows in hasError for
        // this line alone.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = decoder.decode(bytes);
        if (decoder.hasError()) {
            problem = Problem{m_number, QStringLiteral("the file is not UTF-8 text")};
            return false;
        }
        return true;
    }

    QIODevice &m_input;
    const qint64 m_maxBytes;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qint64 m_total = 0;
    int m_number = 0;
    bool m_atEnd = false;
    bool m_first = true;
};

// Turns lines into contacts for one format.
class ContactParser
{
public:
    virtual ~ContactParser() = default;
    // One physical line; true when it completes `contact`.
    virtual bool line(const QString &text, const QString &ending, int number, Contact &contact,
                      std::optional<Problem> &problem) = 0;
    // The end of the input; true when it completes `contact`.
    virtual bool finish(Contact &contact, std::optional<Problem> &problem) = 0;
};

namespace {

// RoleCount also marks a column the program does not read, and sizes the per-role tables.
enum Role { LastName, FirstName, Company, Overlay, Key, RoleCount };

// The captions address books export, reduced to lower-case letters and digits.
Role roleOf(const QString &caption)
{
    // Only letters and digits are kept, lower-cased: "Family-Name" becomes "familyname",
    // "Organization 1 - Name" becomes "organization1name"; anything not in the table maps to
    // RoleCount.
    QString name;
    for (const QChar c : caption) {
        if (c.isLetterOrNumber())
            name += c.toLower();
    }
    static const QHash<QString, Role> roles{
        {QStringLiteral("lastname"), LastName},
        {QStringLiteral("familyname"), LastName},
        {QStringLiteral("surname"), LastName},
        {QStringLiteral("firstname"), FirstName},
        {QStringLiteral("givenname"), FirstName},
        {QStringLiteral("company"), Company},
        {QStringLiteral("companyname"), Company},
        {QStringLiteral("organization"), Company},
        {QStringLiteral("organisation"), Company},
        {QStringLiteral("organizationname"), Company},
        {QStringLiteral("organisationname"), Company},
        {QStringLiteral("organization1name"), Company},
        {QStringLiteral("overlay"), Overlay},
        {QStringLiteral("key"), Key},
    };
    return roles.value(name, RoleCount);
}

QString fieldTooLong()
{
    return QStringLiteral("a field longer than %1; no contact has one that long").arg(mebibytes(MaxFieldBytes));
}

// CSV by the usual rules: commas between fields, double quotes around a field
// that holds commas, quotes or line breaks, and a doubled quote for a quote.
class CsvParser : public ContactParser
{
public:
    bool line(const QString &text, const QString &ending, int number, Contact &contact,
              std::optional<Problem> &problem) override
    {
        // A row starts only when no quoted field is open and nothing of a row is collected; only
        // then is a blank line skipped and the row's first line kept for messages.
        if (!m_quoted && m_fields.isEmpty() && !m_fieldStarted) {
            // A blank line is no row.
            if (text.isEmpty())
                return false;
            m_rowLine = number;
        }
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (m_quoted) {
                // Inside quotes a doubled quote adds one quote and skips the second; a single
                // quote ends quoting, and later text joins the same field, so "ab"c gives abc,
                // while a further quote counts as inside an unquoted field.
                if (c == u'"') {
                    if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                        add(c);
                        ++i;
                    } else {
                        m_quoted = false;
                    }
                } else {
                    add(c);
                }
            } else if (c == u'"' && !m_fieldStarted) {
                m_quoted = true;
                m_fieldStarted = true;
            } else if (c == u',') {
                endField();
            } else if (c == u'"') {
                problem = Problem{number, QStringLiteral("a quote inside an unquoted field")};
                return false;
            } else {
                add(c);
                m_fieldStarted = true;
            }
            // Measured in UTF-16 units of the kept text and reported at the row's first line;
            // fields that are not kept stay empty.
            if (m_field.size() > MaxFieldBytes) {
                problem = Problem{m_rowLine, fieldTooLong()};
                return false;
            }
        }
        if (m_quoted) {
            // A line ending inside quotes adds its own ending (LF, CR or CR LF) to the field and
            // the row goes on with the next line; an empty ending means the input ended, so the
            // quote is unclosed.
            if (ending.isEmpty()) {
                problem = Problem{m_rowLine, QStringLiteral("a quoted field is not closed")};
                return false;
            }
            for (const QChar c : ending)
                add(c);
            return false;
        }
        return endRow(contact, problem);
    }

    // Rows always complete inside line, so finish never yields a contact; it only reports an open
    // quote, or no header row, which also covers an empty input.
    bool finish(Contact &, std::optional<Problem> &problem) override
    {
        if (m_quoted)
            problem = Problem{m_rowLine, QStringLiteral("a quoted field is not closed")};
        else if (!m_headerRead)
            problem = Problem{1, QStringLiteral("no header row")};
        return false;
    }

private:
    // Fields of columns the program does not read are not stored, so they stay empty and take no
    // memory.
    void add(QChar c)
    {
        if (m_keep)
            m_field += c;
    }

    void endField()
    {
        m_fields.append(m_field);
        m_field.clear();
        m_fieldStarted = false;
        // Decides for the next field, whose index is now m_fields.size(). Header "Last
        // Name,Notes,First Name,Company" gives roles LastName, RoleCount, FirstName, Company;
        // after the first field the index is 1, Notes, which is dropped. Before the header is
        // read, and past its columns, every field is kept.
        m_keep = !m_headerRead || m_fields.size() >= m_roleOfColumn.size()
                 || m_roleOfColumn[m_fields.size()] != RoleCount;
    }

    bool endRow(Contact &contact, std::optional<Problem> &problem)
    {
        endField();
        QStringList fields;
        // The swap leaves m_fields empty, which line uses to see that the next row starts.
        fields.swap(m_fields);
        // The next row starts again at column 0.
        m_keep = !m_headerRead || m_roleOfColumn.value(0) != RoleCount;
        if (!m_headerRead)
            return readHeader(fields, problem);
        // With the count equal to the header's, every index stored in m_column lies within fields.
        if (fields.size() != m_roleOfColumn.size()) {
            problem = Problem{m_rowLine, QStringLiteral("%1 fields where the header has %2")
                                             .arg(fields.size())
                                             .arg(m_roleOfColumn.size())};
            return false;
        }
        contact = Contact();
        contact.line = m_rowLine;
        contact.entry.lastName = fields[m_column[LastName]];
        contact.entry.firstName = fields[m_column[FirstName]];
        contact.entry.company = fields[m_column[Company]];
        if (m_column[Overlay] >= 0)
            contact.entry.overlay = fields[m_column[Overlay]];
        if (m_column[Key] >= 0)
            contact.entry.key = fields[m_column[Key]].trimmed();
        return true;
    }

    bool readHeader(const QStringList &captions, std::optional<Problem> &problem)
    {
        // Overlay and key may be missing; -1 in m_column marks a role without a column.
        std::fill(std::begin(m_column), std::end(m_column), -1);
        for (int i = 0; i < captions.size(); ++i) {
            Role role = roleOf(captions[i]);
            // The first of two columns for one thing counts.
            if (role != RoleCount && m_column[role] >= 0)
                role = RoleCount;
            if (role != RoleCount)
                m_column[role] = i;
            m_roleOfColumn.append(role);
        }
        const struct {
            Role role;
            const char *what;
        } required[] = {{LastName, "the last name (\"LastName\", \"Last Name\", \"Family Name\" or \"Surname\")"},
                        {FirstName, "the first name (\"FirstName\", \"First Name\" or \"Given Name\")"},
                        {Company, "the company (\"Company\" or \"Organization\")"}};
        for (const auto &[role, what] : required) {
            if (m_column[role] < 0) {
                problem = Problem{m_rowLine, QStringLiteral("the header row has no column for %1; its columns are %2")
                                                 .arg(QLatin1String(what), foundColumns(captions))};
                return false;
            }
        }
        m_headerRead = true;
        m_keep = m_roleOfColumn.value(0) != RoleCount;
        // The header row is no contact, so this returns false even when the header is accepted.
        return false;
    }

    // At most 20 captions, each cut to 60 characters and passed through shownText, then a count of
    // the rest: 25 captions end with "and 5 more".
    static QString foundColumns(const QStringList &captions)
    {
        constexpr int Shown = 20;
        QStringList quoted;
        for (int i = 0; i < captions.size() && i < Shown; ++i)
            quoted.append(u'"' + shownText(captions[i].left(60)) + u'"');
        if (captions.size() > Shown)
            quoted.append(QStringLiteral("and %1 more").arg(captions.size() - Shown));
        return quoted.join(QStringLiteral(", "));
    }

    bool m_headerRead = false;
    int m_column[RoleCount] = {-1, -1, -1, -1, -1};
    QList<Role> m_roleOfColumn;
    QStringList m_fields;
    QString m_field;
    bool m_quoted = false;
    bool m_fieldStarted = false;
    bool m_keep = true; // the current field is one that is read
    int m_rowLine = 1;
};

// A backslash takes the next character literally, except n or N, which become a line break: "a\,b"
// gives "a,b". A backslash as the last character is kept.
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
    // Escaped pairs are copied whole so an escaped separator does not split, and each part is
    // unescaped afterwards: "Doe\;Jr;John" gives "Doe;Jr" and "John". An empty value gives one
    // empty part.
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

// The property a content line names: "item1.N;CHARSET=UTF-8:..." is "N".
QString propertyName(const QString &content, qsizetype colon)
{
    // Upper-cased, so property names compare without regard to case.
    return content.left(colon).section(u';', 0, 0).toUpper().section(u'.', -1);
}

class VCardParser : public ContactParser
{
public:
    // A logical line waits in m_pending until the next physical line shows it is not continued; so
    // each call handles the logical line before this one, and finish handles the last.
    bool line(const QString &text, const QString &, int number, Contact &contact,
              std::optional<Problem> &problem) override
    {
        // A line that starts with a blank or tab continues the one before.
        if ((text.startsWith(u' ') || text.startsWith(u'\t')) && m_pendingLine > 0) {
            // The first character, the folding blank or tab, is dropped; continuations of an
            // ignored property are not kept at all.
            if (!m_pendingIgnored) {
                m_pending += QStringView(text).mid(1);
                if (m_pending.size() > MaxFieldBytes) {
                    problem = Problem{m_pendingLine, fieldTooLong()};
                    return false;
                }
            }
            return false;
        }
        // Any problem from the previous logical line ends reading before this line is stored.
        const bool complete = m_pendingLine > 0 && takePending(contact, problem);
        if (problem)
            return false;
        m_pending = text;
        m_pendingLine = number;
        // What the program does not read (a photo, folded over many lines) is
        // not kept.
        const qsizetype colon = text.indexOf(u':');
        // Only these properties are handled inside a card. m_card reflects lines already handled,
        // so the line after BEGIN:VCARD is the first that can be ignored; outside a card nothing
        // is ignored, so stray lines reach takePending and are reported.
        static const QStringList read{QStringLiteral("BEGIN"), QStringLiteral("END"), QStringLiteral("N"),
                                      QStringLiteral("FN"), QStringLiteral("ORG"), QStringLiteral("CATEGORIES")};
        m_pendingIgnored = colon >= 0 && m_card && !read.contains(propertyName(text, colon));
        return complete;
    }

    bool finish(Contact &contact, std::optional<Problem> &problem) override
    {
        // The last logical line may be END:VCARD and complete a card; a card still open after it
        // is an error at its BEGIN line.
        const bool complete = m_pendingLine > 0 && takePending(contact, problem);
        m_pendingLine = 0;
        if (!problem && m_card)
            problem = Problem{m_card->line, QStringLiteral("a card without END:VCARD")};
        return complete && !problem;
    }

private:
    bool takePending(Contact &contact, std::optional<Problem> &problem)
    {
        const QString content = std::move(m_pending);
        const int number = m_pendingLine;
        // Cleared after the move so m_pending is empty in a known state.
        m_pending.clear();
        // Lines holding only blanks are skipped.
        if (content.trimmed().isEmpty())
            return false;
        const qsizetype colon = content.indexOf(u':');
        if (colon < 0) {
            problem = Problem{number, QStringLiteral("a line without \":\"")};
            return false;
        }
        const QString name = propertyName(content, colon);
        if (m_pendingIgnored && m_card)
            return false;
        const QString value = content.mid(colon + 1);
        // The value is trimmed and compared without regard to case.
        if (name == u"BEGIN" && value.trimmed().compare(u"VCARD", Qt::CaseInsensitive) == 0) {
            if (m_card) {
                problem = Problem{number, QStringLiteral("BEGIN:VCARD inside a card")};
                return false;
            }
            // A new card resets the name state so nothing carries over from the card before.
            m_card = Contact();
            m_card->line = number;
            m_formattedName.clear();
            m_haveName = false;
            return false;
        }
        if (!m_card) {
            problem = Problem{number, QStringLiteral("a line outside BEGIN:VCARD and END:VCARD")};
            return false;
        }
        // Any END property closes the open card. With no usable N and no company, FN becomes the
        // last name: FN:Jane Doe alone gives lastName "Jane Doe".
        if (name == u"END") {
            if (!m_haveName && m_card->entry.company.isEmpty())
                m_card->entry.lastName = m_formattedName;
            const PhoneBookRecord &entry = m_card->entry;
            if (entry.lastName.isEmpty() && entry.firstName.isEmpty() && entry.company.isEmpty()) {
                problem = Problem{m_card->line, QStringLiteral("a card without a name or a company (it ends on line %1)")
                                                    .arg(number)};
                return false;
            }
            contact = *m_card;
            m_card.reset();
            return true;
        }
        if (name == u"N") {
            // Component 0 is the last name and 1 the first; later ones are dropped, and a later N
            // line replaces an earlier one.
            const QStringList parts = splitVCard(value, u';');
            m_card->entry.lastName = parts.value(0);
            m_card->entry.firstName = parts.value(1);
            m_haveName = !m_card->entry.lastName.isEmpty() || !m_card->entry.firstName.isEmpty();
        } else if (name == u"FN") {
            m_formattedName = unescapeVCard(value);
        } else if (name == u"ORG") {
            // Only the first unit of ORG, and the first category, trimmed, as the overlay.
            m_card->entry.company = splitVCard(value, u';').value(0);
        } else if (name == u"CATEGORIES") {
            m_card->entry.overlay = splitVCard(value, u',').value(0).trimmed();
        }
        return false;
    }

    QString m_pending; // the logical line read last, unfolded so far
    // 0 means nothing is pending; physical lines are numbered from 1.
    int m_pendingLine = 0;
    bool m_pendingIgnored = false;
    std::optional<Contact> m_card;
    QString m_formattedName;
    bool m_haveName = false;
};

} // namespace

ContactReader::ContactReader(QIODevice &input, qint64 maxInputBytes)
    : m_lines(std::make_unique<LineSource>(input, maxInputBytes))
{
}

ContactReader::~ContactReader() = default;

bool ContactReader::next(Contact &contact)
{
    // Once a problem or the end is reached, every call returns false; the problem stays for the
    // caller.
    if (m_problem || m_done)
        return false;
    QString text;
    QString ending;
    while (m_lines->next(text, ending, m_problem)) {
        if (!m_parser) {
            // The format is told by the first line that is not blank.
            const QString start = text.trimmed();
            // Leading blank lines are skipped and never reach a parser.
            if (start.isEmpty())
                continue;
            if (start.startsWith(QStringLiteral("BEGIN:VCARD"), Qt::CaseInsensitive))
                m_parser = std::make_unique<VCardParser>();
            else
                m_parser = std::make_unique<CsvParser>();
        }
        if (m_parser->line(text, ending, m_lines->number(), contact, m_problem))
            return true;
        if (m_problem)
            return false;
    }
    if (m_problem)
        return false;
    // An input with no non-blank line gets a CSV parser, so finish reports that it has no header
    // row.
    if (!m_parser)
        m_parser = std::make_unique<CsvParser>();
    // Set before finish so finish runs only once.
    m_done = true;
    return m_parser->finish(contact, m_problem);
}

Parsed parse(const QByteArray &bytes)
{
    // QBuffer takes a non-const array, hence the copy; the limit is the input's own size (at least
    // 1), so the size check never refuses it.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    ContactReader reader(buffer, std::max<qint64>(bytes.size(), 1));
    Parsed parsed;
    Contact contact;
    // Contacts read before the first problem are kept together with that problem.
    while (reader.next(contact))
        parsed.contacts.append(contact);
    parsed.problem = reader.problem();
    return parsed;
}

} // namespace PhoneBookImport
