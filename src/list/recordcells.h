#pragma once

#include <store/keptopportunities.h>

#include <QLocale>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// How the list shows a kept record: each column's text, made when a cell is
// asked for (a screen shows some 40 rows), and the number behind each text,
// so that sorting, searching and totalling work once per distinct text.
class RecordCells
{
public:
    // The cells keep the records alive: a grid may outlive the file it was filled from.
    RecordCells(std::shared_ptr<const KeptOpportunities> records, QLocale locale);

    const KeptOpportunities &records() const { return *m_keep; }
    bool holds(quint32 record) const;
    // Rows are placed anew in the records' present layout.
    void adoptLayout() { m_layout = m_records.layout(); }
    QString text(quint32 record, int column) const;

    // A number that stands for the column's text: equal numbers, equal
    // texts. A text number for the text columns, money units for the
    // amounts.
    qint64 value(quint32 record, int column) const;
    QString textOfValue(int column, qint64 value) const;
    // Whether value() numbers texts of the kept records' table (so that a
    // caller can index a vector by them) rather than amounts.
    static bool valuesAreTextIds(int column);

    // `compute(index, record)` for the record of each row that shows one,
    // `none` for the others. A long list visits the records in their own
    // order, one pass through memory however the rows are sorted; a short
    // one row by row. The answer is kept by the calling thread and valid
    // until the next call for the same type: memory the system hands out
    // anew is paid for page by page on first touch, which at a million rows
    // costs more than the pass itself.
    template <typename T, typename F>
    std::vector<T> &perRow(const std::vector<quint32> &rows, T none, F compute) const
    {
        constexpr quint32 TextRow = 0x80000000u;
        static thread_local std::vector<T> out;
        out.assign(rows.size(), none);
        const std::vector<KeptOpportunity> &kept = m_records.records();
        if (m_records.layout() != m_layout)
            return out;
        if (rows.size() * 8 < kept.size()) {
            for (size_t i = 0; i < rows.size(); ++i) {
                if (!(rows[i] & TextRow) && rows[i] < kept.size() && kept[rows[i]].isLive())
                    out[i] = compute(rows[i], kept[rows[i]]);
            }
            return out;
        }
        static thread_local std::vector<T> byRecord;
        static thread_local std::vector<bool> shown;
        byRecord.assign(kept.size(), none);
        shown.assign(kept.size(), false);
        for (const quint32 ref : rows) {
            if (!(ref & TextRow) && ref < kept.size())
                shown[ref] = true;
        }
        for (size_t r = 0; r < kept.size(); ++r) {
            if (shown[r] && kept[r].isLive())
                byRecord[r] = compute(quint32(r), kept[r]);
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!(rows[i] & TextRow) && rows[i] < kept.size())
                out[i] = byRecord[rows[i]];
        }
        return out;
    }

    // Customers' display names, by the customer's text number.
    void setName(int customer, const QString &name);
    bool hasName(int customer) const;

private:
    std::shared_ptr<const KeptOpportunities> m_keep;
    const KeptOpportunities &m_records;
    quint64 m_layout;
    QLocale m_locale;
    std::vector<std::optional<QString>> m_names;
    mutable std::vector<std::optional<QString>> m_dates; // shown sale dates, by text number
};
