#pragma once

#include "spreadsheetlink.h"

#include <QLocale>
#include <QUrl>

#include <map>

// A worksheet made of poked cells, typed as a spreadsheet types what is
// typed into it: numbers, amounts in the currency form and dates in the
// short form become numeric cells with a matching number format; anything
// else stays text. Written as an .xlsx workbook.
class SheetBook
{
public:
    struct Typed {
        enum Kind { Text, Number, Currency, Date };
        Kind kind = Text;
        double number = 0; // a date as its serial day number
    };
    static Typed type(const QString &text, const QLocale &locale = QLocale());
    // The number formats of typed cells, in the workbook's own notation.
    static QString currencyFormat(const QLocale &locale = QLocale());
    static QString dateFormat(const QLocale &locale = QLocale());

    // Row and column from 1, as the R1C1 names count them.
    void setCell(int row, int column, const QString &text);
    // The auto-format command: a bold first row and columns fitted to their texts.
    void setAutoFormat(bool on) { m_autoFormat = on; }
    bool write(const QString &path, QString &error, const QLocale &locale = QLocale()) const;

private:
    std::map<std::pair<int, int>, QString> m_cells;
    bool m_autoFormat = false;
};

// The portable spreadsheet link: collects the pokes into a SheetBook and on
// close writes "Book1.xlsx" into a new temporary folder and opens it with
// the desktop's program for spreadsheets, started by its own command.
class SheetBookLink : public SpreadsheetLink
{
public:
    SheetBookLink();
    SheetBookLink(const SheetBookLink &) = delete;
    SheetBookLink &operator=(const SheetBookLink &) = delete;

    // Seams for tests: how the program is found, and how the file is opened
    // (false, with the reason, when the program cannot be started).
    std::function<bool()> hasProgram;
    std::function<bool(const QUrl &, QString &error)> openFile;
    // Set: the workbook is saved here (under a temporary name, then renamed)
    // and opened by nobody.
    QString savePath;
    QString writtenFile() const { return m_written; }

    bool findProgram() override { return hasProgram && hasProgram(); }
    bool launch() override { return true; } // the program starts when the file opens
    void setTopic(const QString &topic) override;
    void open() override;
    void setItem(const QString &item) override;
    void poke(const QString &value) override;
    void execute(const QString &command) override;
    bool close(QString &error) override;
    bool programFailed() const override { return m_programFailed; }

private:
    QString m_entry; // the desktop entry of the program for workbooks
    SheetBook m_book;
    QString m_bookName = QStringLiteral("Book1");
    int m_row = 0;
    int m_column = 0;
    QString m_written;
    bool m_programFailed = false;
};
