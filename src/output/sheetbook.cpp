/*
 * SheetBook collects cell texts by row and column and writes them as an .xlsx workbook through
 * libxlsxwriter. Texts that read as dates, currency amounts or plain numbers are written as
 * numeric cells, with number formats built from the locale. SheetBookLink takes a command
 * sequence: setTopic names the book, setItem picks an R1C1 cell, poke stores a value there, and
 * execute may turn auto-format on. close writes the book either to savePath through
 * WriteThenRename or into a new temporary folder, which it hands to the desktop's default
 * spreadsheet program. open resets the book and the outcome of the last close.
 */
#include "sheetbook.h"

#include "atomicfile.h"
#include "desktoplaunch.h"

#include <common/dateformats.h>
#include <common/daynumber.h>
#include <common/money.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cerrno>


namespace {

// A text in the workbook's number-format notation: quoted, so that no
// character of a currency mark counts as a format code.
QString quotedFormatText(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Embedded quotes are doubled: a"b becomes "a""b". An empty mark stays empty rather than
    // becoming "".
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

const QString WorkbookType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

} // namespace

SheetBook::Typed SheetBook::type(const QString &text, const QLocale &locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // A short date is tried first, then currency, then a plain number.
    const QDate date = locale.toDate(trimmed, DateFormats::shortDatePattern(locale));
    if (date.isValid())
        return {Typed::Date, double(DayNumber::fromDate(date))};
    if (Money::looksLikeCurrency(trimmed, locale)) {
        // A text that looks like currency but does not parse stays text and is not tried as a
        // plain number.
        if (const std::optional<qint64> units = Money::parse(trimmed, locale))
            return {Typed::Currency, double(*units) / Money::UnitsPerWhole};
        return {};
    }
    bool ok = false;
    const double number = locale.toDouble(trimmed, &ok);
    // Infinities and NaN stay text.
    if (ok && std::isfinite(number))
        return {Typed::Number, number};
    return {};
}

QString SheetBook::currencyFormat(const QLocale &locale)
{
    const QString positive = quotedFormatText(Money::currencyPrefix(locale)) + QStringLiteral("#,##0.00")
                             + quotedFormatText(Money::currencySuffix(locale));
    // The positive section, then the same in parentheses for negatives: with prefix "$" and no
    // suffix, "$"#,##0.00;("$"#,##0.00).
    return positive + QStringLiteral(";(") + positive + u')';
}

QString SheetBook::dateFormat(const QLocale &locale)
{
    // Qt's pattern letters to the workbook's: M months, d days, y years;
    // quoted literal text stays literal.
    QString pattern = DateFormats::shortDatePattern(locale);
    // "M/d/yyyy" becomes "m/d/yyyy".
    pattern.replace(u'M', u'm');
    pattern.replace(u'\'', u'"');
    return pattern;
}

void SheetBook::setCell(int row, int column, const QString &text)
{
    // Cells at row or column 0 are dropped, so a poke after an item that did not match stores
    // nothing.
    if (row >= 1 && column >= 1)
        m_cells[{row, column}] = text;
}

bool SheetBook::write(const QString &path, QString &error, const QLocale &locale) const
{
    lxw_workbook *workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook) {
        error = QCoreApplication::translate("SheetBook", "%1 cannot be created").arg(path);
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    const QByteArray currencyCode = currencyFormat(locale).toUtf8();
    const QByteArray dateCode = dateFormat(locale).toUtf8();
    // Eight formats are made once and picked by whether the cell is in the bold header row and by
    // its Typed kind.
    lxw_format *formats[2][4] = {}; // [header row][kind]
    for (int header = 0; header < 2; ++header) {
        for (int kind = 0; kind < 4; ++kind) {
            lxw_format *format = workbook_add_format(workbook);
            if (header)
                format_set_bold(format);
            if (kind == Typed::Currency)
                format_set_num_format(format, currencyCode.constData());
            else if (kind == Typed::Date)
                format_set_num_format(format, dateCode.constData());
            formats[header][kind] = format;
        }
    }
    std::map<int, int> widths; // column: characters
    for (const auto &[place, text] : m_cells) {
        const auto [row, column] = place;
        const Typed typed = type(text, locale);
        // Row 1 is bold only with auto-format on.
        lxw_format *format = formats[m_autoFormat && row == 1 ? 1 : 0][typed.kind];
        if (typed.kind == Typed::Text) {
            const QByteArray utf8 = text.toUtf8();
            worksheet_write_string(sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), utf8.constData(), format);
        } else {
            worksheet_write_number(sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), typed.number, format);
        }
        // The width counts the characters of the text as given, not as the cell will display it.
        widths[column] = std::max(widths[column], int(text.size()));
    }
    if (m_autoFormat) {
        for (const auto &[column, characters] : widths)
            worksheet_set_column(sheet, lxw_col_t(column - 1), lxw_col_t(column - 1), std::min(characters + 2, 80), nullptr);
    }
    // errno is cleared so that a value found after the close comes from the close.
    errno = 0;
    const lxw_error result = workbook_close(workbook);
    const int cause = errno;
    if (result != LXW_NO_ERROR) {
        // The library names only its zip step; a full disk is said as such.
        error = QStringLiteral("%1: %2").arg(path, cause == ENOSPC || cause == EDQUOT
                                                       ? FileErrorText(cause)
                                                       : QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    return true;
}

SheetBookLink::SheetBookLink()
    : hasProgram([this] {
          // m_entry is set only here, so hasProgram must run before openFile for a launch to find
          // the program.
          m_entry = DesktopLaunch::defaultEntry(WorkbookType);
          return !m_entry.isEmpty();
      }),
      openFile([this](const QUrl &url, QString &error) { return DesktopLaunch::open(m_entry, url.toLocalFile(), error); })
{
}

void SheetBookLink::setTopic(const QString &topic)
{
    // "EXCEL|BOOK1": the book's name after the bar.
    const QString book = topic.section(u'|', 1);
    if (!book.isEmpty())
        m_bookName = book.left(1).toUpper() + book.mid(1).toLower();
}

void SheetBookLink::open()
{
    m_book = SheetBook();
    m_written.clear();
    m_programFailed = false;
}

void SheetBookLink::setItem(const QString &item)
{
    static const QRegularExpression r1c1(QStringLiteral("^R(\\d+)C(\\d+)$"));
    const QRegularExpressionMatch match = r1c1.match(item);
    // An item not in R<n>C<n> form sets row and column to 0, so the next poke is dropped.
    m_row = match.hasMatch() ? match.captured(1).toInt() : 0;
    m_column = match.hasMatch() ? match.captured(2).toInt() : 0;
}

void SheetBookLink::poke(const QString &value)
{
    m_book.setCell(m_row, m_column, value);
}

void SheetBookLink::execute(const QString &command)
{
    // Any command beginning "[FORMAT.AUTO(" turns auto-format on; the others are ignored.
    if (command.startsWith(QStringLiteral("[FORMAT.AUTO(")))
        m_book.setAutoFormat(true);
}

bool SheetBookLink::close(QString &error)
{
    if (!savePath.isEmpty()) {
        // A failed write leaves its reason in `error`.
        error = WriteThenRename(savePath, [this](const QString &path) {
            QString failure;
            return m_book.write(path, failure) ? QString() : failure;
        });
        if (!error.isEmpty())
            return false;
        m_written = savePath;
        return true;
    }
    // A folder of its own: the spreadsheet program reads the file after we
    // have let go of it, so it stays.
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("quillmark-XXXXXX")));
    if (!folder.isValid()) {
        error = folder.errorString();
        return false;
    }
    // Auto-removal is off, so the folder outlives this QTemporaryDir while the program reads the
    // file.
    folder.setAutoRemove(false);
    const QString path = folder.filePath(m_bookName + QStringLiteral(".xlsx"));
    if (!m_book.write(path, error))
        return false;
    // With no openFile the book is written and kept but not opened.
    if (openFile && !openFile(QUrl::fromLocalFile(path), error)) {
        // Nobody will read it: the user may save the workbook elsewhere.
        m_programFailed = true;
        // The folder is deleted when the program could not be started, as nothing will read the
        // file.
        folder.remove();
        return false;
    }
    m_written = path;
    return true;
}
