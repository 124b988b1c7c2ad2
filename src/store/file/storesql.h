#pragma once

// What the record store's source files share: SQLite's reason for the last
// failure, running a statement text, and how long a call waits.
#include <QString>

#include <sqlite3.h>

namespace StoreSql {

// How long a call waits for another program's write to finish before it fails.
constexpr int BusyTimeoutMs = 5000;

inline QString errorText(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

inline bool exec(sqlite3 *db, const QString &sql, QString &error)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

} // namespace StoreSql
