#pragma once

#include "customermatch.h"
#include "importrow.h"
#include "tablespool.h"
#include "tablesource.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// A row's customer: found by its key, or by its name in the telephone book;
// why the row is refused, or that no entry has the name (to be added).
struct RowCustomer {
    CustomerMatch::Result match;
    QString refusal;
    bool missing = false;

    static RowCustomer find(const ImportRow &row, const CustomerMatch &customers,
                            bool addMissing);
};

// One row of the table as read: its cells, the mapped fields read, and
// where that could be done ahead, its customer and the record it adds.
struct ReadRow {
    qint64 number = 0;
    QStringList cells;
    ImportRow row;
    std::optional<RowCustomer> customer;
    std::optional<OpportunityRecord> added; // made from an empty record
    QString addedProblem;                    // why `added` fails the editor's checks
};

// Reads a table on a thread of its own, a few hundred rows ahead of the
// import that writes them: reading, checking and writing share the two
// processors. First the date column's order from all of its values, then
// the rows; blank rows and the list's total row are left out.
class ImportReader
{
public:
    ImportReader(TableSource &table, const QList<ImportField> &mapping, const QLocale &locale);
    ~ImportReader();
    ImportReader(const ImportReader &) = delete;
    ImportReader &operator=(const ImportReader &) = delete;

    // From the row after the captions, which the caller has read.
    void start();
    // Waits for the dates' order; `keepGoing` is asked now and then with
    // how far the reading is (0 to 1) and stops it with false.
    bool waitForDates(const std::function<bool(double)> &keepGoing);
    ImportValues::DateOrder dateOrder() const { return m_vote.order(); }
    bool datesAmbiguous() const { return m_vote.ambiguous(); }
    // Then the rows. With `customers`, which must not change while the rows
    // are read, each row's customer is found and its record made ahead.
    void readRows(const CustomerMatch *customers, bool addMissing);
    // The next row, kept until the following call; none at the end or on a
    // failure of the table.
    ReadRow *next();
    double progress() const { return m_progress.load(std::memory_order_relaxed); }
    // Why the table could not be read to its end; empty at a plain end.
    QString error() const;
    // Stops the reading and waits for its thread.
    void stop();

private:
    void run();
    void readVote(QStringList &cells);
    void readTable(QStringList &cells);
    bool publish(std::vector<ReadRow> &chunk);
    bool stopping() const { return m_stop.load(std::memory_order_relaxed); }

    TableSource &m_table;
    // What the rows are read from: the table, or the rows the dates' pass
    // kept where reading the table again is costly.
    TableSource *m_rows = &m_table;
    TableSpool m_spool;
    const QList<ImportField> m_mapping;
    const QLocale m_locale;
    ImportValues::DateOrderVote m_vote;
    std::atomic<double> m_progress{0};
    std::atomic<bool> m_stop{false};

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_voted = false;
    bool m_rowsAsked = false;
    bool m_done = false;
    const CustomerMatch *m_customers = nullptr;
    bool m_addMissing = false;
    QString m_error;
    std::deque<std::vector<ReadRow>> m_chunks;
    // Chunks written: freed by the reading thread, which has time to spare.
    std::vector<std::vector<ReadRow>> m_spent;
    std::vector<ReadRow> m_current;
    size_t m_at = 0;
    std::thread m_thread;
};
