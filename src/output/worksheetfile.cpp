/*
 * Builds a Lotus WKS worksheet from the grid and writes it to disk. LabelEncoder maps each cell's
 * text to code page 850, and WriteLabelRecord wraps it in a LABEL record. WorksheetBytes frames
 * the records with BOF and EOF, adding a RANGE record for tall grids. WriteWorksheetFile passes
 * the finished bytes to WriteBytesThenRename, and any message it returns becomes the error.
 */
#include "worksheetfile.h"

#include "atomicfile.h"

#include <list/gridmodel.h>

#include <QCoreApplication>

namespace {

// Code page 850, bytes 0x80 to 0xFF.
const char16_t Cp850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// Stores a 16-bit value low byte first, as every type, length, column and row in the records is
// stored: 0x0F05 becomes 0x05 then 0x0F, and bits above 0xFFFF are dropped.
void put16(QByteArray &out, int value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

// One character in code page 850; "?" for one it lacks (and for halves of
// characters outside the Basic Multilingual Plane).
char cp850(QChar c)
{
    const char16_t code = c.unicode();
    if (code < 0x80)
        return char(code);
    // Table index i stands for byte 0x80 + i, so a match at index 3 yields 0x83.
    for (int i = 0; i < 128; ++i) {
        if (Cp850High[i] == code)
            return char(0x80 + i);
    }
    return '?';
}

bool encodable(const QString &text)
{
    // A literal "?" counts as encodable, because cp850 returns "?" both for it and for a character
    // the code page lacks.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return cp850(c) != '?' || c == u'?'; });
}

QByteArray toCp850(const QString &text)
{
    // One byte per UTF-16 unit at first, so a surrogate pair yields two "?" bytes here.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = cp850(text.at(i));
    // A character outside the Basic Multilingual Plane is one "?", not two.
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); })) {
        QByteArray single;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Drops only the byte of a low surrogate that follows a high one, so a pair collapses
            // to one "?" while a stray low surrogate keeps its own.
            if (!text.at(i).isLowSurrogate() || i == 0 || !text.at(i - 1).isHighSurrogate())
                single += bytes[i];
        }
        return single;
    }
    return bytes;
}

} // namespace

namespace Worksheet {

LabelEncoder::LabelEncoder(const QLocale &locale)
{
    const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    const QString code = locale.currencySymbol(QLocale::CurrencyIsoCode);
    // The swap is set up only when the sign cannot be written in the code page and an ISO code
    // exists to replace it; otherwise m_symbol stays empty and encode leaves the sign to become
    // "?".
    if (!symbol.isEmpty() && !encodable(symbol) && !code.isEmpty()) {
        m_symbol = symbol;
        m_code = code;
    }
}

QByteArray LabelEncoder::encode(const QString &text) const
{
    static const QString euro(u'\u20AC');
    QString label = text;
    for (QChar &c : label) {
        // Narrow and figure no-break spaces: the code page's one; the Swiss
        // group mark (a right quotation mark): the apostrophe.
        if (c == u'\u202F' || c == u'\u2007')
            c = u'\u00A0';
        else if (c == u'\u2019')
            c = u'\'';
    }
    if (!m_symbol.isEmpty())
        label.replace(m_symbol, m_code);
    // A euro sign in any other text, such as a comment, as the euro's code.
    if (label.contains(euro))
        label.replace(euro, QStringLiteral("EUR"));
    return toCp850(label);
}

QByteArray encodeLabel(const QString &text, const QLocale &locale)
{
    return LabelEncoder(locale).encode(text);
}

} // namespace Worksheet

void WriteLabelRecord(QByteArray &out, const QString &text, int column, int row)
{
    WriteLabelRecord(out, Worksheet::encodeLabel(text), column, row);
}

void WriteLabelRecord(QByteArray &out, const QByteArray &encoded, int column, int row)
{
    // Caps the text so that the record length n + 7 still fits in 16 bits; a longer label is cut
    // short, not rejected.
    const QByteArray bytes = encoded.left(0xFFFF - 7); // all that the 16-bit length can count
    put16(out, 0x000F);
    put16(out, int(bytes.size()) + 7);
    out += char(0xF5);
    put16(out, column);
    put16(out, row);
    out += '\'';
    out += bytes;
    out += '\0';
}

QByteArray WorksheetBytes(const GridModel &grid, QString &error)
{
    // Row 0 holds the captions, so the last record row equals the row count minus one.
    const int lastRow = grid.gridRowCount() - 1;
    if (lastRow > Worksheet::MaxRow) {
        error = QCoreApplication::translate(
                    "WorksheetFile",
                    "The list has %1 opportunities; a Lotus worksheet holds at most %2. "
                    "Nothing was written.")
                    .arg(lastRow - 1)
                    .arg(Worksheet::MaxRow - 1);
        return {};
    }
    QByteArray out;
    out.reserve(qsizetype(lastRow + 1) * 9 * 20);
    put16(out, 0x0000); // BOF
    put16(out, 2);
    put16(out, 0x0404);
    if (lastRow > Worksheet::PlainMaxRow) {
        put16(out, 0x0006); // RANGE: first column, first row, last column, last row
        put16(out, 8);
        put16(out, 0);
        put16(out, 0);
        // Columns are written from 1, so the last column written is listedColumnEnd() - 1.
        put16(out, grid.listedColumnEnd() - 1);
        put16(out, lastRow);
    }
    // One encoder serves all cells, so the locale's currency sign is looked up once, not once per
    // label.
    const Worksheet::LabelEncoder encoder;
    for (int row = 0; row <= lastRow; ++row) {
        for (int column = 1; column < grid.listedColumnEnd(); ++column) {
            // Row 0 takes the static captions instead of grid text, and every cell, empty or not,
            // gets a record.
            const QString text = row == 0 ? GridModel::caption(column) : grid.cellText(row, column);
            WriteLabelRecord(out, encoder.encode(text), column, row);
        }
    }
    put16(out, 0x0001); // EOF
    put16(out, 0);
    return out;
}

bool WriteWorksheetFile(const QString &path, const GridModel &grid, QString &error)
{
    const QByteArray bytes = WorksheetBytes(grid, error);
    // An empty result means WorksheetBytes refused the grid and already set error; an accepted
    // grid is never empty, since it always carries BOF and EOF.
    if (bytes.isEmpty())
        return false;
    error = WriteBytesThenRename(path, bytes);
    return error.isEmpty();
}
