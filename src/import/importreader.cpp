/*
 * Runs the reading of an import table on a worker thread, which the caller's thread consumes. The
 * worker first reads every row to vote on the date column's order, spooling the rows where reading
 * again is costly and rewinding otherwise. It then waits for readRows, parses rows into chunks and
 * passes them through a bounded queue guarded by one mutex and condition variable. The caller
 * calls start, then waitForDates, then readRows, then next until it returns null; stop may come at
 * any time and the destructor calls it.
 */
#include "importreader.h"

#include <QCoreApplication>

#include <chrono>

namespace
{

// Rows handed over at a time, and chunks read ahead at most: enough to keep
// both threads busy, little enough to keep a large file's memory small.
constexpr size_t ChunkRows = 256;
constexpr size_t ChunksAhead = 16;

} // namespace

// A non-empty key wins over the name: the lookup must give exactly one entry whose key equals the
// text as given, or the row is refused. With a name, several matches refuse, and none refuses
// unless addMissing, which sets missing instead. With both fields empty or unmapped, there is no
// refusal and missing stays false.
RowCustomer RowCustomer::find(const ImportRow &row, const CustomerMatch &customers,
                              bool addMissing)
{
    RowCustomer out;
    const std::optional<QString> &keyText = row[ImportField::CustomerKey];
    const std::optional<QString> &nameText = row[ImportField::Customer];
    if (keyText && !keyText->isEmpty()) {
        out.match = customers.find(*keyText);
        if (out.match.found != CustomerMatch::Found::One || out.match.key != *keyText)
            out.refusal = QCoreApplication::translate("Importer", "No customer in the telephone book has the key %1.").arg(*keyText);
    } else if (nameText && !nameText->isEmpty()) {
        out.match = customers.find(*nameText);
        if (out.match.found == CustomerMatch::Found::Several)
            out.refusal =
                QCoreApplication::translate("Importer", "More than one customer in the telephone book is called %1.").arg(*nameText);
        else if (out.match.found == CustomerMatch::Found::None && !addMissing)
            out.refusal = QCoreApplication::translate("Importer", "No customer in the telephone book is called %1.").arg(*nameText);
        else
            out.missing = out.match.found == CustomerMatch::Found::None;
    }
    return out;
}

ImportReader::ImportReader(TableSource &table, const QList<ImportField> &mapping,
                           const QLocale &locale)
    : m_table(table), m_mapping(mapping), m_locale(locale)
{
}

ImportReader::~ImportReader()
{
    stop();
}

// The flag is set under the mutex before notifying, so no waiter can check it between the change
// and the notify and then sleep through it; joining only a joinable thread lets stop run again
// from the destructor.
void ImportReader::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ImportReader::start()
{
    m_thread = std::thread([this] { run(); });
}

void ImportReader::run()
{
    QStringList cells;
    readVote(cells);
    std::unique_lock lock(m_mutex);
    m_voted = true;
    m_changed.notify_all();
    // The worker parks here after the dates' pass until readRows is asked, stop is asked or that
    // pass failed; in the last two cases it marks itself done so next returns null.
    m_changed.wait(lock, [this] { return m_rowsAsked || stopping() || !m_error.isEmpty(); });
    if (stopping() || !m_error.isEmpty()) {
        m_done = true;
        m_changed.notify_all();
        return;
    }
    lock.unlock();
    readTable(cells);
    lock.lock();
    m_done = true;
    m_changed.notify_all();
}

void ImportReader::readVote(QStringList &cells)
{
    const qsizetype dateColumn = m_mapping.indexOf(ImportField::SaleDate);
    // Without a mapped date column there is no vote and no first pass, and the rows are read
    // straight on from the row after the captions.
    if (dateColumn < 0)
        return;
    bool spooling = m_table.costlyToReadAgain() && m_spool.open();
    while (!stopping() && m_table.next(cells)) {
        m_vote.add(cells.value(dateColumn));
        spooling = spooling && m_spool.add(m_table.rowNumber(), cells);
        // Progress is updated when the row number is a multiple of 4096; this pass fills only 0 to
        // 0.2 of the range.
        if ((m_table.rowNumber() & 4095) == 0)
            m_progress = m_table.progress() * 0.2;
    }
    QString failed = m_table.error();
    if (!stopping() && failed.isEmpty()) {
        if (spooling && m_spool.finish())
            m_rows = &m_spool;
        // Else from the first row again, past the captions.
        else if (!m_table.rewind() || !m_table.next(cells))
            failed = m_table.error().isEmpty() ? QCoreApplication::translate("Importer", "The file holds no table.") : m_table.error();
    }
    if (!failed.isEmpty()) {
        const std::lock_guard lock(m_mutex);
        m_error = failed;
    }
}

void ImportReader::readTable(QStringList &cells)
{
    const ImportValues::DateOrder order = m_vote.order();
    std::vector<ReadRow> chunk;
    chunk.reserve(ChunkRows);
    while (!stopping() && m_rows->next(cells)) {
        if (ImportRow::isBlank(cells))
            continue;
        ReadRow read;
        read.number = m_rows->rowNumber();
        read.row = ImportRow::read(cells, m_mapping, order, m_locale);
        if (read.row.isTotalRow())
            continue;
        // The customer is matched and the record built ahead only with a CustomerMatch and a row
        // read without error; the record is made only for a row neither refused nor missing, with
        // an empty key when the match is not a single entry.
        if (m_customers && read.row.error.isEmpty()) {
            read.customer = RowCustomer::find(read.row, *m_customers, m_addMissing);
            if (read.customer->refusal.isEmpty() && !read.customer->missing) {
                const CustomerMatch::Result &match = read.customer->match;
                OpportunityRecord record;
                const bool one = match.found == CustomerMatch::Found::One;
                if (const std::optional<QString> problem = read.row.applyTo(
                        record, one ? match.key : QString(), match.name, m_locale))
                    read.addedProblem = *problem;
                read.added = std::move(record);
            }
        }
        read.cells = std::move(cells);
        cells = QStringList();
        chunk.push_back(std::move(read));
        if (chunk.size() >= ChunkRows) {
            // Rows fill the range from 0.2 to 1; a false publish means stop was asked, and the
            // thread returns at once.
            m_progress = 0.2 + m_rows->progress() * 0.8;
            if (!publish(chunk))
                return;
        }
    }
    if (!chunk.empty())
        publish(chunk);
    const std::lock_guard lock(m_mutex);
    if (!m_rows->error().isEmpty())
        m_error = m_rows->error();
}

bool ImportReader::publish(std::vector<ReadRow> &chunk)
{
    // Chunks the caller has finished are swapped out under the lock into this local and freed when
    // it leaves scope, after the lock is released.
    std::vector<std::vector<ReadRow>> spent;
    {
        std::unique_lock lock(m_mutex);
        // At most ChunksAhead chunks wait unread; the worker blocks here until the caller takes
        // one or stop is asked.
        m_changed.wait(lock, [this] { return m_chunks.size() < ChunksAhead || stopping(); });
        if (stopping())
            return false;
        m_chunks.push_back(std::move(chunk));
        spent.swap(m_spent);
        m_changed.notify_all();
    }
    chunk = {};
    chunk.reserve(ChunkRows);
    return true;
}

bool ImportReader::waitForDates(const std::function<bool(double)> &keepGoing)
{
    std::unique_lock lock(m_mutex);
    // Polls every 50 ms so keepGoing is asked with the progress outside the lock; its false stops
    // the worker and returns false. An empty keepGoing never stops. A failed dates' pass also
    // gives false.
    while (!m_voted) {
        if (m_changed.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_voted; }))
            break;
        lock.unlock();
        const bool going = !keepGoing || keepGoing(progress());
        lock.lock();
        if (!going) {
            m_stop = true;
            m_changed.notify_all();
            return false;
        }
    }
    return m_error.isEmpty();
}

void ImportReader::readRows(const CustomerMatch *customers, bool addMissing)
{
    const std::lock_guard lock(m_mutex);
    m_customers = customers;
    m_addMissing = addMissing;
    m_rowsAsked = true;
    m_changed.notify_all();
}

ReadRow *ImportReader::next()
{
    // On an exhausted chunk the previous one moves to m_spent, which is why the returned pointer
    // holds only until the following call; null comes only once the worker is done and every
    // queued chunk is taken.
    if (m_at >= m_current.size()) {
        std::unique_lock lock(m_mutex);
        if (!m_current.empty())
            m_spent.push_back(std::move(m_current));
        m_current.clear();
        m_changed.wait(lock, [this] { return !m_chunks.empty() || m_done; });
        if (m_chunks.empty())
            return nullptr;
        m_current = std::move(m_chunks.front());
        m_chunks.pop_front();
        m_at = 0;
        m_changed.notify_all();
    }
    return &m_current[m_at++];
}

QString ImportReader::error() const
{
    const std::lock_guard lock(m_mutex);
    return m_error;
}
