/*
 * Streams one sheet of an .xlsx or .ods zip as rows of text. open() reads the list of sheets; for
 * .xlsx it also reads the sheet's part name, the shared strings and which cell styles show dates.
 * rewind() then opens the sheet's XML entry and, for .ods, reads forward to the chosen table. Each
 * next() call pulls one row from the same QXmlStreamReader, and each openEntry() call replaces the
 * entry that reader was on. A failure sets m_error, which keeps next() returning false until
 * rewind() clears it.
 */
#include "workbookreader.h"

#include "zipentry.h"

#include <common/daynumber.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

namespace
{

QString tr(const char *text)
{
    return QCoreApplication::translate("WorkbookReader", text);
}

// Cells past the last one with a value, and empty rows repeated to the
// sheet's end, are not handed on; a value repeated is, up to this many times.
constexpr qint64 MaxRepeats = 100000;
constexpr int MaxColumns = 1000;

// A number as the import reads it in any locale: plain digits with a
// period, never with exactly three decimals (which a locale that groups
// with periods would take for a thousand).
QString plainNumber(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return text;
    // Exponent forms are written out with ten decimals and then trimmed: "1E3" gives
    // "1000.0000000000", which becomes "1000".
    QString out = text.contains(u'E', Qt::CaseInsensitive) ? QString::number(value, 'f', 10) : text;
    // Zeros are trimmed only after a point: "12.300" becomes "12.3", while "1200" keeps its zeros.
    if (out.contains(u'.')) {
        while (out.endsWith(u'0'))
            out.chop(1);
        if (out.endsWith(u'.'))
            out.chop(1);
    }
    const qsizetype point = out.indexOf(u'.');
    // Exactly three decimals get a fourth zero: "2.125" becomes "2.1250".
    if (point >= 0 && out.size() - point - 1 == 3)
        out += u'0';
    return out;
}

// A workbook's number format that shows a date: the built-in ones, or a
// code with a day or a year in it outside quotes and brackets.
bool isDateFormat(int id, const QString &code)
{
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty())
        return false;
    // Quoted text, bracketed parts and backslash-escaped characters are removed first, so a d
    // inside them does not count. For example, "[Red]0.00" is left as "0.00", which has no date
    // letter.
    static const QRegularExpression literal(QStringLiteral(R"("[^"]*"|\[[^\]]*\]|\\.)"));
    const QString bare = QString(code).remove(literal).toLower();
    return bare.contains(u'd') || bare.contains(u'y');
}

// The workbook's escapes of characters XML cannot hold: "_x000D_" for a
// carriage return, "_x005F_" for the underscore that starts one.
QString unescaped(const QString &text)
{
    if (!text.contains(QStringLiteral("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype at = 0;
    // Copies the text between matches, and puts in place of each match the single UTF-16 unit its
    // four hex digits give.
    for (QRegularExpressionMatchIterator it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(at, m.capturedStart() - at);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        at = m.capturedEnd();
    }
    out += QStringView(text).mid(at);
    return out;
}

// Reads the reference's letters in base 26 with A as 1, then subtracts one for a 0-based column:
// "AB12" gives 1×26+2 = 28, so column 27. Reading stops at the first character that is not a
// capital letter, so a reference with no leading capital gives -1.
int columnOf(const QString &reference)
{
    int column = 0;
    for (const QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
    }
    return column - 1;
}

} // namespace

WorkbookReader::WorkbookReader() = default;
WorkbookReader::~WorkbookReader() = default;

// Points m_xml at the named entry of m_zip, which must already be open. m_xml is cleared before
// the replacement destroys the old entry. On failure no entry remains, so progress() gives 1 and
// next() gives false.
bool WorkbookReader::openEntry(const QString &name)
{
    m_xml.clear();
    m_entry = std::make_unique<ZipEntry>(*m_zip);
    if (!m_entry->openEntry(name)) {
        m_entry.reset();
        return false;
    }
    m_xml.setDevice(m_entry.get());
    return true;
}

bool WorkbookReader::open(const QString &path, const QString &sheet, QString &error)
{
    // The lists are emptied because the readers below append to them.
    m_ods = path.endsWith(QStringLiteral(".ods"), Qt::CaseInsensitive);
    m_sheets.clear();
    m_shared.clear();
    m_dateStyles.clear();
    if (!QFileInfo(path).isFile()) {
        error = tr("%1 is not a file.").arg(path);
        return false;
    }
    m_zip = std::make_unique<ZipArchive>();
    if (!m_zip->open(path)) {
        error =
            tr("%1 is not a workbook (it cannot be read as one).").arg(QFileInfo(path).fileName());
        return false;
    }
    // Either reader fills m_sheets; the .xlsx reader also finds the chosen sheet's part here.
    if (!(m_ods ? readOdsSheets(error) : readXlsxBook(sheet, error)))
        return false;
    if (m_sheets.isEmpty()) {
        error = tr("%1 has no sheets.").arg(QFileInfo(path).fileName());
        return false;
    }
    // An empty name picks the first sheet; a name that is not in the list is refused.
    m_sheet = sheet.isEmpty() ? m_sheets.first() : sheet;
    if (!m_sheets.contains(m_sheet)) {
        error = tr("%1 has no sheet %2.").arg(QFileInfo(path).fileName(), sheet);
        return false;
    }
    // Positions the stream at the sheet's start, so next() can be called straight away.
    if (!rewind()) {
        error = m_error;
        return false;
    }
    return true;
}

bool WorkbookReader::readXlsxBook(const QString &sheet, QString &error)
{
    auto broken = [&](const QString &part) {
        error = tr("The workbook's part %1 cannot be read.").arg(part);
        return false;
    };
    // The sheets' names and the parts that hold them.
    QStringList ids;
    if (!openEntry(QStringLiteral("xl/workbook.xml")))
        return broken(QStringLiteral("xl/workbook.xml"));
    // Each sheet element gives a name. Its attribute with the local name id, whatever its prefix,
    // gives the relationship that names the sheet's part.
    while (!m_xml.atEnd()) {
        if (m_xml.readNext() == QXmlStreamReader::StartElement && m_xml.name() == u"sheet") {
            m_sheets.append(m_xml.attributes().value(QStringLiteral("name")).toString());
            for (const QXmlStreamAttribute &a : m_xml.attributes())
                if (a.name() == u"id")
                    ids.append(a.value().toString());
        }
    }
    // The chosen sheet's index in m_sheets is used as its index in ids as well.
    const qsizetype chosen = sheet.isEmpty() ? 0 : m_sheets.indexOf(sheet);
    // An unknown name is left for open() to refuse; only a book with no sheets is reported as
    // broken here.
    if (chosen < 0 || chosen >= ids.size())
        return !m_sheets.isEmpty() || broken(QStringLiteral("xl/workbook.xml"));
    if (!openEntry(QStringLiteral("xl/_rels/workbook.xml.rels")))
        return broken(QStringLiteral("xl/_rels/workbook.xml.rels"));
    while (!m_xml.atEnd()) {
        if (m_xml.readNext() == QXmlStreamReader::StartElement && m_xml.name() == u"Relationship" &&
            m_xml.attributes().value(QStringLiteral("Id")) == ids.at(chosen)) {
            const QString target = m_xml.attributes().value(QStringLiteral("Target")).toString();
            // Targets are relative to xl/ unless they start with a slash: "worksheets/sheet1.xml"
            // becomes "xl/worksheets/sheet1.xml".
            m_sheetEntry = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    }
    if (m_sheetEntry.isEmpty())
        return broken(QStringLiteral("xl/_rels/workbook.xml.rels"));
    // The texts the cells share, each once.
    if (openEntry(QStringLiteral("xl/sharedStrings.xml"))) {
        // This part is optional. Without it m_shared stays empty, and cells that refer to shared
        // strings read as empty.
        QString text;
        int depth = 0; // inside phonetic runs, whose text is no part of the cell's
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                // A text is made by joining the <t> runs of one <si>, so rich text comes out
                // plain. Its position in m_shared is the index that cells refer to.
                if (m_xml.name() == u"si")
                    text.clear();
                else if (m_xml.name() == u"rPh")
                    ++depth;
                else if (m_xml.name() == u"t" && depth == 0)
                    text += m_xml.readElementText();
            } else if (token == QXmlStreamReader::EndElement) {
                if (m_xml.name() == u"si")
                    m_shared.append(unescaped(text));
                else if (m_xml.name() == u"rPh")
                    --depth;
            }
        }
    }
    // Which cell styles show dates.
    if (openEntry(QStringLiteral("xl/styles.xml"))) {
        // Also optional: without styles.xml, no cell is read as a date.
        QHash<int, QString> codes;
        bool inCellXfs = false;
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const QXmlStreamAttributes a = m_xml.attributes();
                // A numFmt code is known only if it appears before the xf that uses it, because
                // both are read in one pass.
                if (m_xml.name() == u"numFmt")
                    codes.insert(a.value(QStringLiteral("numFmtId")).toInt(),
                                 a.value(QStringLiteral("formatCode")).toString());
                else if (m_xml.name() == u"cellXfs")
                    inCellXfs = true;
                else if (inCellXfs && m_xml.name() == u"xf") {
                    // Each xf inside cellXfs adds exactly one entry, so a cell's s attribute
                    // indexes m_dateStyles directly.
                    const int id = a.value(QStringLiteral("numFmtId")).toInt();
                    m_dateStyles.append(isDateFormat(id, codes.value(id)));
                }
            } else if (token == QXmlStreamReader::EndElement && m_xml.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
    }
    return true;
}

bool WorkbookReader::readOdsSheets(QString &error)
{
    // Reads all of content.xml once to list the table names; skipCurrentElement() passes over each
    // table's rows.
    if (!openEntry(QStringLiteral("content.xml"))) {
        error = tr("The spreadsheet's content.xml cannot be read.");
        return false;
    }
    while (!m_xml.atEnd()) {
        if (m_xml.readNext() == QXmlStreamReader::StartElement && m_xml.name() == u"table" &&
            m_xml.namespaceUri().endsWith(u":table:1.0")) {
            m_sheets.append(
                m_xml.attributes()
                    .value(QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0"),
                           QStringLiteral("name"))
                    .toString());
            m_xml.skipCurrentElement();
        }
    }
    // A parse error ends the loop through atEnd(), so it is checked after the loop.
    if (m_xml.hasError()) {
        error = tr("The spreadsheet's content.xml is damaged: %1").arg(m_xml.errorString());
        return false;
    }
    return true;
}

bool WorkbookReader::rewind()
{
    // Clears the state of the last pass, including copies still owed for a repeated .ods row,
    // before reopening the entry from its start.
    m_error.clear();
    m_row = 0;
    m_pendingRepeats = 0;
    if (!openEntry(m_ods ? QStringLiteral("content.xml") : m_sheetEntry)) {
        m_error = tr("The sheet %1 cannot be read.").arg(m_sheet);
        return false;
    }
    // For .xlsx nothing more is needed: nextXlsx() skips to the first row element itself.
    if (!m_ods)
        return true;
    // On to the chosen table.
    while (!m_xml.atEnd()) {
        // Stops right after the chosen table's start element, so nextOds() reads only that table's
        // rows.
        if (m_xml.readNext() == QXmlStreamReader::StartElement && m_xml.name() == u"table" &&
            m_xml.namespaceUri().endsWith(u":table:1.0") &&
            m_xml.attributes().value(
                QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0"),
                QStringLiteral("name")) == m_sheet)
            return true;
    }
    m_error = tr("The sheet %1 cannot be read.").arg(m_sheet);
    return false;
}

double WorkbookReader::progress() const
{
    if (!m_entry)
        return 1.0;
    // The fraction is characters read over the entry's inflated size, capped at 1; a size of 0
    // gives 1.
    const qint64 size = m_entry->inflatedSize();
    return size > 0 ? std::min(1.0, double(m_xml.characterOffset()) / double(size)) : 1.0;
}

bool WorkbookReader::next(QStringList &cells)
{
    cells.clear();
    // An error stays set until rewind(). No entry means there is nothing open to read.
    if (!m_error.isEmpty() || !m_entry)
        return false;
    const bool read = m_ods ? nextOds(cells) : nextXlsx(cells);
    // An XML error is turned into a message only when the row reader has not already set a more
    // specific one.
    if (!read && m_xml.hasError() && m_error.isEmpty())
        m_error = tr("The sheet %1 is damaged: %2").arg(m_sheet, m_xml.errorString());
    return read;
}

QString WorkbookReader::readXlsxCell(QString &reference)
{
    // Attributes are read first, because reading on moves the stream past the start element of the
    // c element.
    const QXmlStreamAttributes a = m_xml.attributes();
    reference = a.value(QStringLiteral("r")).toString();
    const QString type = a.value(QStringLiteral("t")).toString();
    // A cell without an s attribute reads as style 0.
    const int style = a.value(QStringLiteral("s")).toInt();
    QString value;
    QString inlineText;
    // Reads up to the end of the cell: <v> holds the value, and each <t> of an inline string adds
    // its text.
    while (!m_xml.atEnd()) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (m_xml.name() == u"v")
                value = m_xml.readElementText();
            else if (m_xml.name() == u"t")
                inlineText += m_xml.readElementText();
        } else if (token == QXmlStreamReader::EndElement && m_xml.name() == u"c") {
            break;
        }
    }
    // A shared-string index that is out of range gives an empty text.
    if (type == u"s")
        return m_shared.value(value.toInt());
    if (type == u"inlineStr")
        return unescaped(inlineText);
    if (type == u"b")
        return value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    // Formula strings and error values keep their text, and an empty value is an empty cell
    // whatever its style.
    if (type == u"str" || type == u"e" || value.isEmpty())
        return unescaped(value);
    // A number in a date style becomes an ISO date of its whole days. The qint64 cast drops any
    // time of day, so 45000.75 is read as day 45000.
    if (style >= 0 && style < m_dateStyles.size() && m_dateStyles.at(style)) {
        bool ok = false;
        const double serial = value.toDouble(&ok);
        if (ok)
            return DayNumber::toDate(qint64(serial)).toString(Qt::ISODate);
    }
    return plainNumber(value);
}

bool WorkbookReader::nextXlsx(QStringList &cells)
{
    // Skips ahead to the next row element; the end of sheetData means there are no more rows.
    while (!m_xml.atEnd()) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::EndElement && m_xml.name() == u"sheetData")
            return false;
        if (token != QXmlStreamReader::StartElement || m_xml.name() != u"row")
            continue;
        const qint64 number = m_xml.attributes().value(QStringLiteral("r")).toLongLong();
        // The r attribute gives the row's number; without it, the row follows the last one. Rows
        // missing from the XML are not returned as empty rows; they only make the numbering jump.
        m_row = number > 0 ? number : m_row + 1;
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType inner = m_xml.readNext();
            if (inner == QXmlStreamReader::EndElement && m_xml.name() == u"row")
                return true;
            if (inner != QXmlStreamReader::StartElement || m_xml.name() != u"c")
                continue;
            QString reference;
            const QString text = readXlsxCell(reference);
            // A cell without an r attribute goes after the cells read so far.
            const int column = reference.isEmpty() ? int(cells.size()) : columnOf(reference);
            if (column < 0 || column >= MaxColumns) {
                m_error = tr("Row %1 has more than %2 columns: this is not a table.")
                              .arg(m_row)
                              .arg(MaxColumns);
                return false;
            }
            // Columns skipped in the XML become empty cells: cells at A and C give ["a", "", "c"].
            while (cells.size() < column)
                cells.append(QString());
            cells.append(text);
        }
    }
    return false;
}

bool WorkbookReader::nextOds(QStringList &cells)
{
    // Returns the copies a repeated row still owes, one per call, each with the next row number.
    if (m_pendingRepeats > 0) {
        --m_pendingRepeats;
        ++m_row;
        cells = m_repeatedRow;
        return true;
    }
    const QString ns = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    while (!m_xml.atEnd()) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::EndElement && m_xml.name() == u"table")
            return false;
        if (token != QXmlStreamReader::StartElement || m_xml.name() != u"table-row")
            continue;
        const qint64 rows = std::max<qint64>(
            1, m_xml.attributes().value(ns, QStringLiteral("number-rows-repeated")).toLongLong());
        // Empty cells are only counted, and are added just before a later cell that has text. So
        // a, two empty cells, then b gives ["a", "", "", "b"].
        qint64 emptyCells = 0;
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType inner = m_xml.readNext();
            if (inner == QXmlStreamReader::EndElement && m_xml.name() == u"table-row")
                break;
            if (inner != QXmlStreamReader::StartElement ||
                (m_xml.name() != u"table-cell" && m_xml.name() != u"covered-table-cell"))
                continue;
            const QXmlStreamAttributes a = m_xml.attributes();
            const qint64 repeat = std::max<qint64>(
                1, a.value(ns, QStringLiteral("number-columns-repeated")).toLongLong());
            const QString type = a.value(office, QStringLiteral("value-type")).toString();
            QString text;
            QString shown;
            // The cell's paragraphs, with their spaces, tabs and line breaks.
            int paragraphs = 0;
            while (!m_xml.atEnd()) {
                const QXmlStreamReader::TokenType t = m_xml.readNext();
                if (t == QXmlStreamReader::EndElement &&
                    (m_xml.name() == u"table-cell" || m_xml.name() == u"covered-table-cell"))
                    break;
                if (t == QXmlStreamReader::StartElement) {
                    // Paragraphs after the first start on a new line. text:s stands for c spaces,
                    // or one space when c is absent. Annotations are skipped so their text stays
                    // out of the cell.
                    if (m_xml.name() == u"p" && paragraphs++ > 0)
                        shown += u'\n';
                    else if (m_xml.name() == u"s")
                        shown += QString(
                            std::max(
                                1, m_xml.attributes()
                                       .value(QStringLiteral(
                                                  "urn:oasis:names:tc:opendocument:xmlns:text:1.0"),
                                              QStringLiteral("c"))
                                       .toInt()),
                            u' ');
                    else if (m_xml.name() == u"tab")
                        shown += u'\t';
                    else if (m_xml.name() == u"line-break")
                        shown += u'\n';
                    else if (m_xml.name() == u"annotation")
                        m_xml.skipCurrentElement();
                } else if (t == QXmlStreamReader::Characters) {
                    shown += m_xml.text();
                }
            }
            // Typed cells take their stored value instead of the shown text. Numbers go through
            // plainNumber, dates take the first ten characters of date-value, and booleans become
            // TRUE or FALSE.
            if (type == u"float" || type == u"currency" || type == u"percentage")
                text = plainNumber(a.value(office, QStringLiteral("value")).toString());
            else if (type == u"date")
                text = a.value(office, QStringLiteral("date-value")).left(10).toString();
            else if (type == u"boolean")
                text = a.value(office, QStringLiteral("boolean-value")) == u"true"
                           ? QStringLiteral("TRUE")
                           : QStringLiteral("FALSE");
            else
                text = shown;
            if (text.isEmpty()) {
                emptyCells += repeat;
                continue;
            }
            // The limit counts the cells so far, the empty cells still owed and this cell's
            // repeats. m_row + 1 is this row's number, because m_row has not yet been advanced.
            if (cells.size() + emptyCells + repeat > MaxColumns) {
                m_error = tr("Row %1 has more than %2 columns: this is not a table.")
                              .arg(m_row + 1)
                              .arg(MaxColumns);
                return false;
            }
            for (; emptyCells > 0; --emptyCells)
                cells.append(QString());
            for (qint64 r = 0; r < repeat; ++r)
                cells.append(text);
        }
        // A row with no text is not returned, but its repeat count still advances the numbering.
        if (cells.isEmpty()) {
            m_row += rows; // empty rows, often repeated to the sheet's end
            continue;
        }
        ++m_row;
        // With number-rows-repeated set to 3, this call and the next two return the same cells,
        // with row numbers one apart.
        if (rows > 1) {
            m_pendingRepeats = std::min(rows - 1, MaxRepeats);
            m_repeatedRow = cells;
        }
        return true;
    }
    return false;
}
