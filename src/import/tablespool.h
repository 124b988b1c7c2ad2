#pragma once

#include "tablesource.h"

#include <QDataStream>
#include <QTemporaryFile>

// The rows of a table kept once read, in a temporary file, to be read again
// at a fraction of the cost of parsing a workbook's XML a second time. The
// file goes with the spool.
class TableSpool : public TableSource
{
public:
    // False where no temporary file can be made.
    bool open();
    // False once a write failed (a full temporary folder): the table is to
    // be read again instead.
    bool add(qint64 row, const QStringList &cells);
    // Done adding: reading starts from the first row added.
    bool finish();

    bool next(QStringList &cells) override;
    qint64 rowNumber() const override { return m_row; }
    bool rewind() override;
    double progress() const override;
    QString error() const override { return m_error; }

private:
    QTemporaryFile m_file;
    QDataStream m_stream;
    qint64 m_row = 0;
    qint64 m_size = 0;
    QString m_error;
};
