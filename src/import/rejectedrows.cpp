/*
 * Collects an import's refused rows. start() sets the captions and empties both the list and the
 * spool file. add() records each row's number and reason and appends its cells as one CSV line to
 * the spool. save() writes the captions and then copies the spool after them. start() comes first,
 * because it is what opens the spool that add() writes to.
 */
#include "rejectedrows.h"

#include <output/atomicfile.h>
#include <output/csvfile.h>

#include <QCoreApplication>
#include <QFile>

namespace
{

QByteArray csvLine(const QStringList &cells)
{
    QByteArray line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += ',';
        AppendCsvField(line, cells.at(i));
    }
    line += "\r\n";
    return line;
}

} // namespace

void RejectedRows::start(const QStringList &captions)
{
    m_rows.clear();
    m_captions = captions;
    m_spool.close();
    m_spool.open();
    // Truncates whatever an earlier import left in the reopened temporary file.
    m_spool.resize(0);
}

void RejectedRows::add(qint64 row, const QStringList &cells, const QString &reason)
{
    m_rows.append({row, reason});
    QStringList line = cells;
    // Pads short rows so that the row number and reason fall under their own captions.
    while (line.size() < m_captions.size())
        line.append(QString());
    line.append(QString::number(row));
    line.append(reason);
    m_spool.write(csvLine(line));
}

bool RejectedRows::save(const QString &path, QString &error)
{
    // Pushes buffered lines to disk, so the second handle on the same file, opened below, reads
    // all of them.
    m_spool.flush();
    error = WriteThenRename(path, [&](const QString &temporary) {
        QFile out(temporary);
        if (!out.open(QIODevice::WriteOnly))
            return out.errorString();
        QStringList captions = m_captions;
        captions << QCoreApplication::translate("RejectedRows", "Row")
                 << QCoreApplication::translate("RejectedRows", "Reason");
        out.write("\xEF\xBB\xBF");
        out.write(csvLine(captions));
        QFile spool(m_spool.fileName());
        if (!spool.open(QIODevice::ReadOnly))
            return spool.errorString();
        while (!spool.atEnd())
            if (out.write(spool.read(1 << 20)) < 0)
                return out.errorString();
        if (!out.flush())
            return out.errorString();
        return QString();
    });
    return error.isEmpty();
}
