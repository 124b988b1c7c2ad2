#pragma once

#include "importlog.h"
#include "importmapping.h"
#include "importvalues.h"
#include "rejectedrows.h"
#include "tablesource.h"

#include <store/opportunityrecord.h>

#include <QList>
#include <QLocale>
#include <QString>

#include <functional>

struct ImportOptions {
    enum class Mode { Add, AddOrUpdate, UpdateOnly };
    // What an update finds its opportunity by.
    enum class Match { RecordKey, CustomerItemDate };

    Mode mode = Mode::Add;
    Match match = Match::RecordKey;
    QList<ImportField> mapping; // one per column; missing ones are skipped
    bool addMissingCustomers = false;
    // With rows in error: import the others (else nothing is written).
    bool skipErrorRows = false;
    QString fileName; // as the import is remembered

    static QString modeName(Mode mode);
    static std::optional<Mode> modeFromName(const QString &name);
};

// One row as it would be stored, for the preview.
struct ImportPreviewRow {
    enum Action { Add, Update, Unchanged };
    qint64 row = 0;
    Action action = Add;
    QString recordKey; // the opportunity it updates
    QString customerName;
    OpportunityRecord record;
};

struct ImportOutcome {
    bool ok = false; // read to the end (and written, when asked to)
    bool cancelled = false;
    QString error; // why it was not
    QString warning; // what went wrong although it was written
    ImportCounts counts;
    QList<ImportPreviewRow> preview;
    // What the preview tells of a date column: read in the locale's order
    // because every date could be read both ways.
    QString dateNote;
    QString importId; // the import as remembered, once written
    qint64 customersAdded = 0;
};

// Reads a table into a data directory's opportunities: a preview that
// writes nothing, or the import itself, all its rows in one transaction.
class Importer
{
public:
    Importer(const QString &dataDirectory, const QLocale &locale = QLocale());

    static constexpr int PreviewRows = 20;
    // Longest text a field takes; the comment takes more.
    static constexpr int MaxTextLength = 255;
    static constexpr int MaxCommentLength = 32767;

    // Called now and then with how far the reading is (0 to 1); false cancels.
    std::function<bool(double)> progress;

    ImportOutcome preview(TableSource &table, const ImportOptions &options,
                          RejectedRows *rejected = nullptr);
    ImportOutcome run(TableSource &table, const ImportOptions &options,
                      RejectedRows *rejected = nullptr);

private:
    ImportOutcome go(TableSource &table, const ImportOptions &options, RejectedRows *rejected,
                     bool write);

    QString m_directory;
    QLocale m_locale;
};

// Who the import is remembered as: the login name.
QString ImportWriterName();
