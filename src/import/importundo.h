#pragma once

#include <QList>
#include <QString>

// Undoes an import: removes the opportunities it added and puts back the
// values it replaced, all in one transaction, except where someone changed
// them since (those are kept as they are, and listed).
struct ImportUndoOutcome {
    bool ok = false;
    QString error;
    qint64 removed = 0;
    qint64 restored = 0;
    // One line per opportunity kept because it changed since the import
    // (or is gone, or is another member's).
    QStringList kept;
};

ImportUndoOutcome UndoImport(const QString &dataDirectory, const QString &importId);
