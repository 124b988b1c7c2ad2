#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

class GridModel;

// The Lotus 1-2-3 worksheet (WKS) the list is saved as: a BOF record, one
// text label per grid cell, row by row, and an EOF record.
namespace Worksheet {

// The most worksheet rows a file can hold (rows are 16-bit), the header and
// total rows included: so at most 65,534 opportunities.
constexpr int MaxRow = 65535;
// Up to this row the file is laid out exactly as 1-2-3 wrote it; past it a
// RANGE record after the BOF tells readers the real extent.
constexpr int PlainMaxRow = 32767;

// A label's text in code page 850 (what LibreOffice's Lotus import reads),
// "?" for a character it lacks. The code page has no euro sign and no
// narrow no-break space, which every amount of a euro or French locale
// holds: the no-break spaces become its own (0xFF), and a currency sign it
// lacks becomes the currency's ISO code ("4.655,00 EUR"), so that amounts
// read back whole.
QByteArray encodeLabel(const QString &text, const QLocale &locale = QLocale());

// The same for many labels of one locale.
class LabelEncoder
{
public:
    explicit LabelEncoder(const QLocale &locale = QLocale());
    QByteArray encode(const QString &text) const;

private:
    QString m_symbol; // the locale's currency sign where the code page lacks it
    QString m_code;   // what stands for it
};

} // namespace Worksheet

// Appends one LABEL record: type 0x000F, length n + 7, format byte 0xF5,
// column and row (16-bit, low byte first), the apostrophe, the text, a 0.
void WriteLabelRecord(QByteArray &out, const QString &text, int column, int row);
void WriteLabelRecord(QByteArray &out, const QByteArray &encoded, int column, int row);

// The whole file for the grid as shown (columns 1 to 9, hidden ones too,
// and the owner's while it is shown).
// Empty, with `error` set, when the grid has more rows than a worksheet holds.
QByteArray WorksheetBytes(const GridModel &grid, QString &error);

// Writes the file under a temporary name and renames it into place, so that
// a failure never leaves a half file over an earlier one. False with the
// reason in `error`.
bool WriteWorksheetFile(const QString &path, const GridModel &grid, QString &error);
