#include "listfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace ListFile {

QStringList folderFileNames()
{
    return {QStringLiteral("activit.dat"), QStringLiteral("rates.dat"), QStringLiteral("status.dat")};
}

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F.
QString fromWindows1252(const QByteArray &bytes)
{
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto c = quint8(byte);
        text += (c >= 0x80 && c < 0xA0) ? QChar(high[c - 0x80]) : QChar(c);
    }
    return text;
}

namespace {

QString decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? fromWindows1252(bytes) : text;
}

// A file this program wrote: exactly its number of lines, each one entry
// between quotes. Each line is then one entry, whatever it holds ("5\" x 7\",
// glossy" has a quote before a comma).
std::optional<QStringList> parseOwnFormat(const QString &text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.size() != LineCount + 1 || !lines.last().isEmpty())
        return std::nullopt;
    lines.removeLast();
    QStringList entries;
    for (const QString &line : std::as_const(lines)) {
        if (line.size() < 2 || !line.startsWith(u'"') || !line.endsWith(u'"') || line.contains(u'\n'))
            return std::nullopt;
        if (line.size() > 2)
            entries.append(line.mid(1, line.size() - 2));
    }
    return entries;
}

} // namespace

QStringList parse(const QByteArray &bytes)
{
    const QString text = decode(bytes);
    if (std::optional<QStringList> own = parseOwnFormat(text))
        return *own;
    QStringList entries;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isSeparator = [](QChar c) { return c == u',' || c == u'\r' || c == u'\n'; };
    while (i < n) {
        // Blanks before a field are not part of it.
        while (i < n && (text.at(i) == u' ' || text.at(i) == u'\t'))
            ++i;
        QString field;
        if (i < n && text.at(i) == u'"') {
            // The closing quote is the next one that ends the field, so that
            // an entry holding a quote (written unescaped) reads back whole.
            qsizetype close = text.indexOf(u'"', i + 1);
            while (close >= 0 && close + 1 < n && !isSeparator(text.at(close + 1)))
                close = text.indexOf(u'"', close + 1);
            const qsizetype end = close < 0 ? n : close;
            field = text.mid(i + 1, end - i - 1);
            i = end + 1;
            while (i < n && !isSeparator(text.at(i)))
                ++i; // anything after the closing quote up to the separator
        } else {
            const qsizetype start = i;
            while (i < n && !isSeparator(text.at(i)))
                ++i;
            field = text.mid(start, i - start).trimmed();
        }
        if (!field.isEmpty())
            entries.append(field);
        // One separator ends the field; CR LF counts as one line end.
        if (i < n && text.at(i) == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        ++i;
    }
    return entries;
}

QStringList read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

QByteArray format(const QStringList &entries)
{
    QByteArray bytes;
    for (int n = 0; n < LineCount; ++n) {
        bytes += '"';
        if (n < entries.size())
            bytes += entries[n].toUtf8();
        bytes += "\"\r\n";
    }
    return bytes;
}

bool write(const QString &path, const QStringList &entries)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(format(entries));
    return file.commit();
}

void sort(QStringList &entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

} // namespace ListFile
