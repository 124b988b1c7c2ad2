#pragma once
// Reading the server's answers, shared by the store's parts.
#include <QByteArrayView>

#include <libpq-fe.h>

// A value of a result as its bytes (binary results: as the server sends them).
inline QByteArrayView valueOf(const PGresult *result, int row, int column)
{
    return QByteArrayView(PQgetvalue(result, row, column), PQgetlength(result, row, column));
}
