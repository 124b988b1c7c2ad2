/*
 * Reads a delimited text table from a file on disk, one row per call. open() settles the encoding
 * from a byte-order mark, or by decoding the whole file as UTF-8, then guesses the delimiter from
 * the first decoded characters and rewinds. next() parses rows from a buffer that fill() tops up
 * in decoded chunks. Changing the encoding or delimiter rewinds to the first row, and a parse
 * error stops every later next() until a rewind.
 */
#include "csvreader.h"

#include <editor/listfile.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <array>

namespace
{

// Bytes read per fill; the buffer holds the unread rest of one chunk plus the next.
constexpr qint64 ChunkBytes = 256 * 1024;
// How much of the start is tested for binary bytes and shown to the delimiter guess.
constexpr qint64 SniffBytes = 64 * 1024;

QString tr(const char *text)
{
    return QCoreApplication::translate("CsvReader", text);
}

// Bytes no text file holds: NUL, and the control characters other than
// tab, line feed, form feed and carriage return.
bool looksBinary(const QByteArray &start)
{
    qsizetype controls = 0;
    for (const char byte : start) {
        const auto c = quint8(byte);
        if (c == 0)
            return true;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f')
            ++controls;
    }
    // More than one in a hundred: in a full 64 KiB sniff the limit is 655, so 656 stray control
    // bytes mark the file binary; an empty start passes.
    return controls > start.size() / 100;
}

} // namespace

QString CsvReader::encodingName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case Encoding::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case Encoding::Utf16BE:
        return QStringLiteral("UTF-16BE");
    case Encoding::Windows1252:
        return QStringLiteral("Windows-1252");
    }
    return {};
}

bool CsvReader::open(const QString &path, QString &error)
{
    m_file.close();
    m_file.setFileName(path);
    // A FIFO or a device may never end: only a file on disk is read.
    if (!QFileInfo(path).isFile()) {
        error = tr("%1 is not a file.").arg(path);
        return false;
    }
    if (!m_file.open(QIODevice::ReadOnly)) {
        error = m_file.errorString();
        return false;
    }
    const QByteArray start = m_file.read(SniffBytes);
    m_bomSize = 0;
    // A mark decides the encoding and its size is kept so rewind() can skip it.
    if (start.startsWith("\xEF\xBB\xBF")) {
        m_encoding = Encoding::Utf8;
        m_bomSize = 3;
    } else if (start.startsWith("\xFF\xFE")) {
        m_encoding = Encoding::Utf16LE;
        m_bomSize = 2;
    } else if (start.startsWith("\xFE\xFF")) {
        m_encoding = Encoding::Utf16BE;
        m_bomSize = 2;
    } else {
        if (looksBinary(start)) {
            error = tr("%1 is not a table of text (it holds binary data).")
                        .arg(QFileInfo(path).fileName());
            return false;
        }
        // UTF-8 unless some byte of the whole file says otherwise.
        QStringDecoder utf8(QStringDecoder::Utf8);
        m_file.seek(0);
        m_encoding = Encoding::Utf8;
        // Decoding carries over between reads, so a character split across two 1 MiB reads is no
        // error; any invalid sequence makes the whole file Windows-1252.
        while (!m_file.atEnd()) {
            const QString decoded = utf8.decode(m_file.read(1 << 20)); // decoded when converted
            if (utf8.hasError()) {
                m_encoding = Encoding::Windows1252;
                break;
            }
        }
    }
    m_delimiter = u',';
    // The first rewind skips any mark and sets up the decoder; the guess sees only the first
    // chunk, and the second rewind makes the next row read the first.
    if (!rewind()) {
        error = m_error;
        return false;
    }
    fill();
    m_delimiter = findDelimiter(m_buffer.left(SniffBytes));
    rewind();
    error.clear();
    return true;
}

void CsvReader::setEncoding(Encoding encoding)
{
    m_encoding = encoding;
    // The next row is the first again, decoded the new way.
    rewind();
}

void CsvReader::setDelimiter(QChar delimiter)
{
    m_delimiter = delimiter;
    rewind();
}

// The candidate that splits the first lines into the same number of
// fields most often; the header line's count breaks ties.
QChar CsvReader::findDelimiter(const QString &start) const
{
    const std::array<QChar, 3> candidates{u',', u';', u'\t'};
    std::array<QList<int>, 3> counts;
    std::array<int, 3> line{};
    bool quoted = false;
    int lines = 0;
    // Delimiters and line breaks inside quotes are not counted; counting stops after 50 finished
    // lines.
    for (const QChar c : start) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'\n') {
            for (size_t i = 0; i < 3; ++i) {
                counts[i].append(line[i]);
                line[i] = 0;
            }
            if (++lines == 50)
                break;
        } else if (!quoted) {
            for (size_t i = 0; i < 3; ++i)
                line[i] += c == candidates[i];
        }
    }
    // Text without any line break counts as one header line; otherwise an unfinished last line is
    // left out.
    if (lines == 0)
        for (size_t i = 0; i < 3; ++i)
            counts[i].append(line[i]);
    QChar best = u',';
    std::pair<int, int> bestScore{0, 0};
    for (size_t i = 0; i < 3; ++i) {
        const int header = counts[i].value(0);
        if (header == 0)
            continue;
        // Scores compare the number of lines matching the header first, then the header's count;
        // only a strictly better score wins, so ties keep the earlier of comma, semicolon, tab.
        // Example: a;b,c then 1;2 then 3;4, each ending in a line break, gives semicolon (3,1) and
        // comma (1,1), so semicolon. A candidate absent from the header is never chosen; with none
        // present, comma is returned.
        const std::pair<int, int> score{int(counts[i].count(header)), header};
        if (score > bestScore) {
            bestScore = score;
            best = candidates[i];
        }
    }
    return best;
}

bool CsvReader::rewind()
{
    m_error.clear();
    m_buffer.clear();
    m_at = 0;
    m_atEnd = false;
    m_row = 0;
    // A fresh decoder drops any half-decoded character from earlier reads; Windows-1252 needs
    // none.
    switch (m_encoding) {
    case Encoding::Utf8:
        m_decoder = QStringDecoder(QStringDecoder::Utf8);
        break;
    case Encoding::Utf16LE:
        m_decoder = QStringDecoder(QStringDecoder::Utf16LE);
        break;
    case Encoding::Utf16BE:
        m_decoder = QStringDecoder(QStringDecoder::Utf16BE);
        break;
    case Encoding::Windows1252:
        break;
    }
    // The mark is skipped only when the chosen encoding has its width; otherwise reading starts at
    // byte 0 and the mark's bytes read as text.
    const bool bomFits =
        (m_encoding == Encoding::Utf8 && m_bomSize == 3) ||
        (m_encoding != Encoding::Utf8 && m_encoding != Encoding::Windows1252 && m_bomSize == 2);
    if (!m_file.seek(bomFits ? m_bomSize : 0)) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

double CsvReader::progress() const
{
    const qint64 size = m_file.size();
    // Counts bytes already read into the buffer, so it runs ahead of the rows returned; an empty
    // file reports 1.0.
    return size > 0 ? double(m_file.pos()) / double(size) : 1.0;
}

// Moves what is left of the buffer to its start and decodes the next chunk
// after it; false when the file has no more.
bool CsvReader::fill()
{
    if (m_atEnd)
        return false;
    // Dropping the consumed prefix keeps the buffer near one chunk, and m_at restarts at 0.
    m_buffer.remove(0, m_at);
    m_at = 0;
    const QByteArray bytes = m_file.read(ChunkBytes);
    if (bytes.isEmpty()) {
        m_atEnd = true;
        return false;
    }
    if (m_encoding == Encoding::Windows1252)
        m_buffer += ListFile::fromWindows1252(bytes);
    else
        m_buffer += m_decoder.decode(bytes);
    return true;
}

bool CsvReader::next(QStringList &cells)
{
    cells.clear();
    // An error stays set until a rewind, so every later call fails.
    if (!m_error.isEmpty())
        return false;
    QString field;
    bool quoted = false;    // inside quotes
    bool wasQuoted = false; // the field began with a quote
    bool any = false;       // the row has begun
    auto endField = [&] {
        cells.append(field);
        field.clear();
        wasQuoted = false;
        // Checked after appending: a row may hold MaxFields fields and fails on one more.
        if (cells.size() > MaxFields) {
            m_error = tr("Row %1 has more than %2 fields: this is not a table.")
                          .arg(m_row + 1)
                          .arg(MaxFields);
            return false;
        }
        return true;
    };
    for (;;) {
        if (m_at >= m_buffer.size() && !fill()) {
            if (quoted) {
                m_error = tr("A quote opened in row %1 is never closed.").arg(m_row + 1);
                return false;
            }
            // A file ending in a line break gives no empty last row.
            if (!any)
                return false;
            ++m_row;
            return endField();
        }
        any = true;
        // A run of plain characters is appended at once.
        const QChar *data = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        qsizetype end = m_at;
        // Inside quotes only a quote ends a run, so a quoted field may hold delimiters and span
        // lines.
        if (quoted) {
            while (end < size && data[end] != u'"')
                ++end;
        } else {
            while (end < size && data[end] != m_delimiter && data[end] != u'\n' &&
                   data[end] != u'\r' && data[end] != u'"')
                ++end;
        }
        if (end > m_at) {
            field.append(data + m_at, end - m_at);
            m_at = end;
            if (field.size() > MaxFieldLength) {
                m_error = tr("A field in row %1 is longer than %2 characters: this is not a table.")
                              .arg(m_row + 1)
                              .arg(MaxFieldLength);
                return false;
            }
            continue;
        }
        const QChar c = m_buffer.at(m_at++);
        if (quoted) {
            if (c == u'"') {
                // A quote at the buffer's end needs the next chunk to tell a doubled quote from a
                // closing one: "a""b" reads as a"b.
                if (m_at >= m_buffer.size())
                    fill();
                if (m_at < m_buffer.size() && m_buffer.at(m_at) == u'"') {
                    field += c;
                    ++m_at;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == m_delimiter) {
            if (!endField())
                return false;
        } else if (c == u'\n' || c == u'\r') {
            // CR LF is one break, even split across chunks; a lone CR also ends the row.
            if (c == u'\r') {
                if (m_at >= m_buffer.size())
                    fill();
                if (m_at < m_buffer.size() && m_buffer.at(m_at) == u'\n')
                    ++m_at;
            }
            ++m_row;
            return endField();
        } else if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else {
            field += c;
        }
        if (field.size() > MaxFieldLength) {
            m_error = tr("A field in row %1 is longer than %2 characters: this is not a table.")
                          .arg(m_row + 1)
                          .arg(MaxFieldLength);
            return false;
        }
    }
}
