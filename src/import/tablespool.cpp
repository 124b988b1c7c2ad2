/*
 * Writes rows with QDataStream to a temporary file and reads them back as a TableSource. The calls
 * go in order: open(), then add() for each row, then finish(), which records where the data ends
 * and rewinds.
 */
#include "tablespool.h"

#include <QCoreApplication>

bool TableSpool::open()
{
    if (!m_file.open())
        return false;
    m_stream.setDevice(&m_file);
    m_stream.setVersion(QDataStream::Qt_6_0);
    return true;
}

bool TableSpool::add(qint64 row, const QStringList &cells)
{
    m_stream << row << cells;
    return m_stream.status() == QDataStream::Ok;
}

bool TableSpool::finish()
{
    if (m_stream.status() != QDataStream::Ok || !m_file.flush())
        return false;
    // m_size marks the end of what was written, and next() stops there.
    m_size = m_file.pos();
    return rewind();
}

bool TableSpool::rewind()
{
    m_row = 0;
    // Clears a failed read's status so that reading can start over.
    m_stream.resetStatus();
    return m_file.seek(0);
}

bool TableSpool::next(QStringList &cells)
{
    cells.clear();
    if (m_file.pos() >= m_size)
        return false;
    m_stream >> m_row >> cells;
    if (m_stream.status() != QDataStream::Ok) {
        m_error = QCoreApplication::translate("Importer", "The rows read cannot be read again: %1")
                      .arg(m_file.errorString());
        return false;
    }
    return true;
}

double TableSpool::progress() const
{
    return m_size > 0 ? double(m_file.pos()) / double(m_size) : 1.0;
}
