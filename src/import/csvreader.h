#pragma once

#include "tablesource.h"

#include <QFile>
#include <QStringDecoder>

#include <memory>

// CSV as spreadsheets and other programs write it: comma, semicolon or tab
// between fields, quoted fields that may hold line breaks, in UTF-8 (with
// or without its byte order mark), UTF-16 with its mark, or Windows-1252
// when the bytes are not UTF-8. Read as a stream.
class CsvReader : public TableSource
{
public:
    enum class Encoding { Utf8, Utf16LE, Utf16BE, Windows1252 };
    static QString encodingName(Encoding encoding);

    // Opens the file and finds its encoding and delimiter. A file that is not
    // a table (binary bytes, not a regular file) is refused with the reason.
    bool open(const QString &path, QString &error);
    Encoding encoding() const { return m_encoding; }
    bool hasByteOrderMark() const { return m_bomSize > 0; }
    QChar delimiter() const { return m_delimiter; }
    // The user's choice over what was found; reading starts again.
    void setEncoding(Encoding encoding);
    void setDelimiter(QChar delimiter);

    bool next(QStringList &cells) override;
    qint64 rowNumber() const override { return m_row; }
    bool rewind() override;
    double progress() const override;
    QString error() const override { return m_error; }

    // Longest field and most fields a row may have: past them, the input is
    // taken for something that is not a table (a quote never closed).
    static constexpr qsizetype MaxFieldLength = 1 << 20;
    static constexpr qsizetype MaxFields = 1000;

private:
    bool fill();
    QChar findDelimiter(const QString &start) const;

    QFile m_file;
    Encoding m_encoding = Encoding::Utf8;
    int m_bomSize = 0;
    QChar m_delimiter = u',';
    QStringDecoder m_decoder;
    QString m_buffer;
    qsizetype m_at = 0;
    bool m_atEnd = false;
    qint64 m_row = 0;
    QString m_error;
};
