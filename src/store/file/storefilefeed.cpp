// The change feed: change numbers on records, markers for deletes, the
// upgrade that adds them to a file of the last release, and reading what
// changed after a given change number.
#include "storefile.h"

#include <QScopeGuard>

#include "readsnapshot.h"
#include "storesql.h"
#include <store/vmx.h>

using StoreSql::exec;

// The numbering is done by triggers inside the file, so that every writer
// numbers its writes, a program of the last release included: it knows
// nothing of the feed, and its puts and deletes still reach every reader.
QString StoreFile::feedSchema(const Layout &layout)
{
    QString columns = QStringLiteral("rkey");
    for (int i = 1; i <= layout.fieldCount(); ++i)
        columns += QStringLiteral(", f%1").arg(i);
    return QStringLiteral(
               "ALTER TABLE records ADD COLUMN change INTEGER NOT NULL DEFAULT 0;"
               "CREATE INDEX records_change ON records(change);"
               "CREATE TABLE deleted(rkey TEXT NOT NULL PRIMARY KEY, change INTEGER NOT NULL) WITHOUT ROWID;"
               "CREATE INDEX deleted_change ON deleted(change);"
               // `last`: the newest change number; `pruned`: markers up to it are gone.
               "CREATE TABLE feed(last INTEGER NOT NULL, pruned INTEGER NOT NULL);"
               "INSERT INTO feed VALUES(0, 0);"
               "CREATE TRIGGER records_added AFTER INSERT ON records BEGIN"
               " UPDATE feed SET last = last + 1;"
               " UPDATE records SET change = (SELECT last FROM feed) WHERE rkey = NEW.rkey;"
               " DELETE FROM deleted WHERE rkey = NEW.rkey;"
               " END;"
               "CREATE TRIGGER records_updated AFTER UPDATE OF %1 ON records BEGIN"
               " UPDATE feed SET last = last + 1;"
               " UPDATE records SET change = (SELECT last FROM feed) WHERE rkey = NEW.rkey;"
               " END;"
               "CREATE TRIGGER records_deleted AFTER DELETE ON records BEGIN"
               " UPDATE feed SET last = last + 1;"
               " INSERT OR REPLACE INTO deleted VALUES(OLD.rkey, (SELECT last FROM feed));"
               " END;"
               "INSERT INTO store_info VALUES('change feed', '1');")
        .arg(columns);
}

int StoreFile::addFeed(sqlite3 *db, const Layout &layout, QString &error)
{
    // One write transaction: a program killed halfway leaves the file as it
    // was, and of two programs opening it at once only one upgrades it.
    if (!exec(db, QStringLiteral("BEGIN IMMEDIATE"), error))
        return Vmx::CannotWrite;
    sqlite3_stmt *stmt = nullptr;
    bool present = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM store_info WHERE name = 'change feed'", -1, &stmt, nullptr)
        == SQLITE_OK)
        present = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    QString ignored;
    if (!present && !exec(db, feedSchema(layout), error)) {
        exec(db, QStringLiteral("ROLLBACK"), ignored);
        return Vmx::CannotWrite;
    }
    if (!exec(db, QStringLiteral("COMMIT"), error)) {
        exec(db, QStringLiteral("ROLLBACK"), ignored);
        return Vmx::CannotWrite;
    }
    return Vmx::Ok;
}

int StoreFile::readFeedState(qint64 &last, qint64 &pruned)
{
    sqlite3_stmt *stmt = statement(Query::FeedState, 0, true);
    const int rc = stmt ? sqlite3_step(stmt) : SQLITE_ERROR;
    if (rc == SQLITE_ROW) {
        last = sqlite3_column_int64(stmt, 0);
        pruned = sqlite3_column_int64(stmt, 1);
    } else {
        m_error = StoreSql::errorText(m_db);
    }
    if (stmt)
        sqlite3_reset(stmt);
    return rc == SQLITE_ROW ? Vmx::Ok : Vmx::ReadError;
}

int StoreFile::changesSince(qint64 after, const std::function<void(const Vmx::RawRecord &)> &changed,
                            const std::function<void(QByteArrayView key)> &deleted, qint64 &last)
{
    stopStream();
    const auto released = qScopeGuard([this] { releaseReader(); });
    if (const int refreshed = refreshReader(); refreshed != Vmx::Ok)
        return refreshed;
    if (!m_hasFeed) {
        m_error = QStringLiteral("the file keeps no change feed");
        return Vmx::NotPossible;
    }
    // One read transaction: the changes and `last` belong to one state.
    const bool own = !m_inBatch;
    if (own && sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m_error = StoreSql::errorText(m_db);
        return Vmx::ReadError;
    }
    qint64 pruned = 0;
    int result = readFeedState(last, pruned);
    // A reader ahead of the file read another file (one put back from a copy).
    if (result == Vmx::Ok && (after < pruned || after > last)) {
        m_error = QStringLiteral("the changes after %1 are no longer kept").arg(after);
        result = Vmx::TooOld;
    }
    if (result == Vmx::Ok && after < last) {
        for (Query query : {Query::Changed, Query::Deleted}) {
            sqlite3_stmt *stmt = statement(query, 0, false);
            if (!stmt) {
                result = Vmx::ReadError;
                break;
            }
            sqlite3_bind_int64(stmt, 1, after);
            const Vmx::RawRecord record(stmt);
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                if (query == Query::Changed)
                    changed(record);
                else
                    deleted(record.key());
            }
            if (rc != SQLITE_DONE) {
                m_error = StoreSql::errorText(m_db);
                result = Vmx::ReadError;
            }
            sqlite3_reset(stmt);
            if (result != Vmx::Ok)
                break;
        }
    }
    if (own)
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    return result;
}

int StoreFile::pruneMarkers(qint64 keep)
{
    if (m_readOnly) {
        m_error = QStringLiteral("the file is open for reading only");
        return Vmx::CannotWrite;
    }
    if (!m_hasFeed || keep < 0)
        return m_hasFeed ? Vmx::BadArgument : Vmx::Ok;
    stopStream();
    // Most opens find nothing to prune: that is seen without a write.
    sqlite3_stmt *count = nullptr;
    bool more = true;
    if (sqlite3_prepare_v2(m_db, "SELECT count(*) > ?1 FROM deleted", -1, &count, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(count, 1, keep);
        more = sqlite3_step(count) != SQLITE_ROW || sqlite3_column_int(count, 0) != 0;
    }
    sqlite3_finalize(count);
    if (!more)
        return Vmx::Ok;
    const QString sql = QStringLiteral(
                            "UPDATE feed SET pruned = max(pruned, coalesce((SELECT change FROM deleted"
                            " ORDER BY change DESC LIMIT 1 OFFSET %1), 0));"
                            "DELETE FROM deleted WHERE change <= (SELECT pruned FROM feed);")
                            .arg(keep);
    const bool own = !m_inBatch;
    if (own && !exec(m_db, QStringLiteral("BEGIN IMMEDIATE"), m_error))
        return Vmx::CannotWrite;
    const bool done = exec(m_db, sql, m_error) && (!own || exec(m_db, QStringLiteral("COMMIT"), m_error));
    if (!done && own) {
        QString ignored;
        exec(m_db, QStringLiteral("ROLLBACK"), ignored);
    }
    return done ? Vmx::Ok : Vmx::CannotWrite;
}
