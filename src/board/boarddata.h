#pragma once

#include "stagesettings.h"

#include <QByteArray>
#include <QDate>

#include <vector>

class GridModel;
class KeptOpportunities;
class OpportunityFile;

namespace BoardMoney {
// An amount weighted by a probability in percent, rounded half away from
// zero to the cent: each opportunity's weighted amount is rounded before
// the column sums them.
qint64 weighted(qint64 units, int probability);
} // namespace BoardMoney

// When each record was last changed: from the history where the file keeps
// one, and then, for every record the change feed brings, the moment it
// was seen. Indexed by the kept records' places; read again from the
// history when the records are laid out anew (a whole read).
class LastChanges
{
public:
    // Reads the history once for `records`; false where the file keeps none
    // (or its store cannot tell): only changes seen from now on are known then.
    bool load(OpportunityFile &file, const KeptOpportunities &records);
    // Per kept record: milliseconds since the epoch (UTC), 0 when unknown.
    // `now` is given to the records changed since the last call.
    const std::vector<qint64> &byRecord(const KeptOpportunities &records, qint64 now);
    bool isCurrent(const KeptOpportunities &records) const;

private:
    std::vector<qint64> m_byRecord;
    quint64 m_layout = 0;
    quint64 m_revision = 0;
};

// The pipeline board's content, made from exactly the rows the list shows:
// a column per stage, a card per opportunity in the list's order, with
// each column's count, sum and weighted sum. Sums take each amount as the
// list's total row does (as shown, to the cent), so that they add up to it.
class BoardData
{
public:
    enum Mark : quint8 { Overdue = 1, Stale = 2 };
    // 16 bytes: a board holds a card per opportunity listed.
    struct Card {
        quint32 record = 0; // a place in the kept records
        quint8 marks = 0;
        bool summed = false; // an amount the list's total holds
        qint64 amount = 0;   // as shown, in money units
    };
    struct Column {
        Stage stage;
        std::vector<Card> cards;
        int count = 0;
        qint64 sum = 0;
        qint64 weighted = 0;
        int marked = 0; // overdue or stale cards among them (even when filtered out)
    };

    struct Options {
        QDate today;
        bool onlyMarked = false; // only overdue and stale cards
        const std::vector<qint64> *lastChanges = nullptr; // LastChanges::byRecord
    };

    // Reads the grid's rows; records come from the grid's cells.
    void build(const GridModel &grid, const StageSettings &stages, const Options &options);

    const std::vector<Column> &columns() const { return m_columns; }
    const KeptOpportunities *records() const { return m_records; }
    qint64 total() const { return m_total; }
    qint64 weightedTotal() const { return m_weighted; }
    // The column and card a record is shown in, if any.
    bool locate(quint32 record, int &column, int &card) const;

private:
    std::vector<Column> m_columns;
    const KeptOpportunities *m_records = nullptr;
    qint64 m_total = 0;
    qint64 m_weighted = 0;
};
