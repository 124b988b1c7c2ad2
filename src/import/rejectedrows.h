#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

// The rows an import refused, every one of them: row number and reason kept
// at hand, the rows themselves written aside as they come (memory stays
// small however many there are), to be saved as CSV with a reason column.
class RejectedRows
{
public:
    struct Row {
        qint64 row = 0;
        QString reason;
    };

    void start(const QStringList &captions);
    void add(qint64 row, const QStringList &cells, const QString &reason);
    const QList<Row> &rows() const { return m_rows; }
    qsizetype count() const { return m_rows.size(); }

    // The file's captions and "Row" and "Reason", then each refused row as
    // it was read, with its row number and reason: CSV in UTF-8, ready to be
    // fixed and imported again.
    bool save(const QString &path, QString &error);

private:
    QList<Row> m_rows;
    QStringList m_captions;
    QTemporaryFile m_spool;
};
