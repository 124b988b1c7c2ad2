// The record store's SQL: each statement it prepares, made once per handle
// from the file's layout and kept.
#include "storefile.h"

#include "storesql.h"

#include <sqlite3.h>

namespace {

// Index 0 stands for the record key itself; any other index names the x-column that create() adds
// for that layout index.
QString keyColumn(int index)
{
    return index == 0 ? QStringLiteral("rkey") : QStringLiteral("x%1").arg(index);
}

} // namespace

sqlite3_stmt *StoreFile::statement(Query query, int index, bool keyOnly)
{
    // One cache slot per query, index and keyOnly. For example, index 2 with keyOnly gives
    // (q*1000+2)*2+1 for query value q. Ids stay distinct only while index is between 0 and 999;
    // HistoryField passes its row count here.
    const int id = (int(query) * 1000 + index) * 2 + (keyOnly ? 1 : 0);
    // A missing id yields a null pointer, so the statement is built below. Cached statements
    // belong to m_db, and reopenReader finalizes them before it swaps connections.
    if (sqlite3_stmt *cached = m_statements.value(id))
        return cached;

    const QString key = keyColumn(index);
    // Every result starts with rkey and then the searched key, so with index 0 rkey appears twice.
    // Field i always sits at result column i+1.
    QString columns = QStringLiteral("rkey, ") + key;
    if (!keyOnly) {
        for (int i = 1; i <= m_layout.fieldCount(); ++i)
            columns += QStringLiteral(", f%1").arg(i);
    }
    // rkey breaks ties between equal index keys. The order is then total, and a (key, rkey) pair
    // marks one exact place to resume from.
    const QString order = index == 0 ? QStringLiteral("rkey") : key + QStringLiteral(", rkey");
    const QString descending = index == 0 ? QStringLiteral("rkey DESC")
                                          : key + QStringLiteral(" DESC, rkey DESC");
    // ?1 is the index key, ?2 the record key of the position.
    const QString position = index == 0 ? QStringLiteral("rkey %1 ?2")
                                        : QStringLiteral("(%1, rkey) %2 (?1, ?2)").arg(key);
    // The row-value comparison moves past a place within equal keys. With index 0, only ?2 is
    // bound.
    QString sql;
    switch (query) {
    case Query::Find:
        sql = QStringLiteral("SELECT %1 FROM records WHERE %2 = ?1 ORDER BY %3 LIMIT 1")
                  .arg(columns, key, order);
        break;
    case Query::FromStart:
        sql = QStringLiteral("SELECT %1 FROM records ORDER BY %2").arg(columns, order);
        break;
    case Query::After:
    case Query::FromGap:
    case Query::Before: {
        // After starts strictly past the place, FromGap includes it, and Before walks backwards
        // with LIMIT 1 to get the nearest record ahead of it.
        const QString op = query == Query::After ? QStringLiteral(">")
                           : query == Query::FromGap ? QStringLiteral(">=")
                                                     : QStringLiteral("<");
        sql = QStringLiteral("SELECT %1 FROM records WHERE %2 ORDER BY %3")
                  .arg(columns, position.arg(op),
                       query == Query::Before ? descending + QStringLiteral(" LIMIT 1") : order);
        break;
    }
    case Query::Put:
    case Query::Insert:
    case Query::PutNumbered:
    case Query::InsertNumbered: {
        QString names = QStringLiteral("rkey");
        QString values = QStringLiteral("?1");
        // Parameters run rkey, then fields, then indexes in layout order. With 3 fields and
        // indexes {1, 2}, that is ?1 to ?6, and change is ?7.
        int parameter = 1;
        for (int i = 1; i <= m_layout.fieldCount(); ++i) {
            names += QStringLiteral(", f%1").arg(i);
            values += QStringLiteral(", ?%1").arg(++parameter);
        }
        for (int i : m_layout.indexes()) {
            names += QStringLiteral(", x%1").arg(i);
            values += QStringLiteral(", ?%1").arg(++parameter);
        }
        // A load gives the change number with the record.
        if (query == Query::PutNumbered || query == Query::InsertNumbered) {
            names += QStringLiteral(", change");
            values += QStringLiteral(", ?%1").arg(++parameter);
        }
        // The Put forms replace a record with the same rkey. The Insert forms fail on it through
        // the primary key.
        sql = QStringLiteral("%1 INTO records(%2) VALUES(%3)")
                  .arg(query == Query::Put || query == Query::PutNumbered ? QStringLiteral("INSERT OR REPLACE")
                                                                         : QStringLiteral("INSERT"),
                       names, values);
        break;
    }
    case Query::TellHistory:
        sql = QStringLiteral("UPDATE history_context SET who = ?1, kind = ?2");
        break;
    case Query::UntellHistory:
        sql = QStringLiteral("UPDATE history_context SET who = NULL, kind = NULL");
        break;
    case Query::HistoryEntry:
        sql = QStringLiteral("INSERT INTO history(change, rkey, at, who, kind) VALUES(?1, ?2, ?3, ?4, ?5)");
        break;
    case Query::HistoryField: // `index` rows in one statement, sharing the change ?1
        sql = QStringLiteral("INSERT INTO history_fields(change, field, old, new) VALUES");
        // Each row binds field, old and new at 3*row+2 to 3*row+4. For index 2 this gives (?1, ?2,
        // ?3, ?4), (?1, ?5, ?6, ?7).
        for (int row = 0; row < index; ++row)
            sql += QStringLiteral("%1(?1, ?%2, ?%3, ?%4)").arg(row ? QStringLiteral(", ") : QString()).arg(3 * row + 2).arg(3 * row + 3).arg(3 * row + 4);
        break;
    case Query::Unmark:
        sql = QStringLiteral("DELETE FROM deleted WHERE rkey = ?1");
        break;
    case Query::Delete:
        sql = QStringLiteral("DELETE FROM records WHERE rkey = ?1");
        break;
    case Query::DataVersion: // asked before every list refresh
        sql = QStringLiteral("PRAGMA data_version");
        break;
    case Query::FeedState:
        sql = QStringLiteral("SELECT last, pruned FROM feed");
        break;
    case Query::Changed:
        sql = QStringLiteral("SELECT %1 FROM records WHERE change > ?1 ORDER BY change").arg(columns);
        break;
    case Query::Deleted:
        sql = QStringLiteral("SELECT rkey FROM deleted WHERE change > ?1 ORDER BY change");
        break;
    }
    sqlite3_stmt *stmt = nullptr;
    // On failure nothing is cached, so the next call prepares the statement again. The error stays
    // in m_error.
    if (sqlite3_prepare_v3(m_db, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr)
        != SQLITE_OK) {
        m_error = StoreSql::errorText(m_db);
        return nullptr;
    }
    m_statements.insert(id, stmt);
    return stmt;
}
