/*
 * Reads a table of opportunities, resolves each row's customer against the telephone book and its
 * target against the stored opportunities, and either only counts what would happen (a preview) or
 * writes it (a run). go takes the captions from the first row, starts an ImportReader on the rest,
 * opens the opportunities file and the telephone book, builds the match index, waits for the
 * reader to settle the date order, then takes the rows one by one as new, update, unchanged or
 * refused. In a run the opportunities, telephone-book and import-log writes each sit in a batch,
 * and a failure, a cancel or any refused row (unless valid rows may pass) ends them all without
 * commit. The progress callback serves both as the progress report and as the cancel check.
 */
#include "importer.h"

#include "customermatch.h"
#include "importreader.h"
#include "importrow.h"

#include <store/opportunityfile.h>
#include <store/phonebook.h>

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QScopeGuard>

#include <pwd.h>
#include <unistd.h>

namespace
{

// Messages are translated in the "Importer" context, the same context the plural message near the
// end uses.
QString tr(const char *text)
{
    return QCoreApplication::translate("Importer", text);
}

// The customer key, the folded item and the sale date form one hash key; folding the item means
// that letter case, accents or extra blanks in it do not stop a match.
QString matchKey(const QString &customerKey, const QString &item, const QString &saleDate)
{
    return customerKey + u'\x1f' + CustomerMatch::folded(item) + u'\x1f' + saleDate;
}

// Whether this member may change a record of a team's server folder: their
// own, or any for a manager; anyone's where records have no owners.
bool mayChange(const OpportunityFile &file, const QString &recordKey)
{
    if (!file.hasOwners())
        return true;
    const TeamAccess &team = file.team();
    // The read-only check comes before the manager check, so a read-only manager may change
    // nothing.
    if (team.readOnly)
        return false;
    if (team.manager)
        return true;
    const QString owner = file.owner(recordKey);
    // A record with no owner may be changed by any member.
    return owner.isEmpty() || owner == team.me;
}

} // namespace

// These names are stored with the import's log entry and turned back into modes by modeFromName; a
// value outside the enum gives an empty name.
QString ImportOptions::modeName(Mode mode)
{
    switch (mode) {
    case Mode::Add:
        return QStringLiteral("add");
    case Mode::AddOrUpdate:
        return QStringLiteral("update");
    case Mode::UpdateOnly:
        return QStringLiteral("update-only");
    }
    return {};
}

std::optional<ImportOptions::Mode> ImportOptions::modeFromName(const QString &name)
{
    // An unknown name gives nullopt, so a caller can refuse it.
    for (const Mode mode : {Mode::Add, Mode::AddOrUpdate, Mode::UpdateOnly})
        if (modeName(mode) == name)
            return mode;
    return std::nullopt;
}

QString ImportWriterName()
{
    // The effective user's account name, or the USER environment variable when the account lookup
    // returns nothing.
    if (const passwd *entry = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

Importer::Importer(const QString &dataDirectory, const QLocale &locale)
    : m_directory(dataDirectory), m_locale(locale)
{
}

ImportOutcome Importer::preview(TableSource &table, const ImportOptions &options,
                                RejectedRows *rejected)
{
    // A preview goes through every row exactly as an import would, but with write false it opens
    // nothing for writing.
    return go(table, options, rejected, false);
}

ImportOutcome Importer::run(TableSource &table, const ImportOptions &options,
                            RejectedRows *rejected)
{
    return go(table, options, rejected, true);
}

ImportOutcome Importer::go(TableSource &table, const ImportOptions &options, RejectedRows *given,
                           bool write)
{
    ImportOutcome out;
    RejectedRows own;
    // Without a list from the caller, refused rows go into a local one that is dropped on return.
    RejectedRows &rejected = given ? *given : own;
    QStringList cells;
    // A cancel is asked only when a progress callback is set, and only a false return from it
    // cancels.
    auto cancelled = [&](double done) { return progress && !progress(done); };

    // The captions, then the dates' order from all of the column's values.
    if (!table.rewind() || !table.next(cells)) {
        // A table with no first row fails with the table's error, or with a general message when
        // it has none.
        out.error = table.error().isEmpty() ? tr("The file holds no table.") : table.error();
        return out;
    }
    const QStringList captions = cells;
    // The rejected list is started with the captions before any row can be refused.
    rejected.start(captions);
    // An empty mapping in the options is guessed from the captions.
    QList<ImportField> mapping =
        options.mapping.isEmpty() ? ImportMapping::fromCaptions(captions) : options.mapping;
    // The rest of the table is read on a thread of its own: the dates' order
    // from all the date column's values first, while the files open here.
    ImportReader reader(table, mapping, m_locale);
    reader.start();

    // The files: written in one batch each when importing, only read for a preview.
    const QDir dir(m_directory);
    OpportunityFile opportunities;
    // An import needs the opportunities file writable; a preview only reads it and accepts a
    // missing file, which later steps see through isOpen.
    if (write) {
        const OpportunityFile::OpenResult opened =
            opportunities.open(dir.filePath(OpportunityFile::fileName()));
        if (opened.result != Vmx::Ok || opened.readOnly) {
            out.error = opened.readOnly ? tr("%1 can only be read: %2")
                                              .arg(dir.filePath(OpportunityFile::fileName()),
                                                   opened.readOnlyReason)
                                        : opened.errorText;
            return out;
        }
    } else {
        const int opened = opportunities.openForReading(dir.filePath(OpportunityFile::fileName()));
        if (opened != Vmx::Ok && opened != Vmx::NoSuchFile) {
            out.error = opportunities.errorText();
            return out;
        }
    }
    PhoneBook book;
    const QString bookPath = dir.filePath(PhoneBook::fileName());
    const bool writeBook = write && options.addMissingCustomers;
    int bookOpened = Vmx::NoSuchFile;
    // The book is created when missing only when the import will add customers to it; every other
    // case reads a snapshot.
    if (writeBook) {
        bookOpened = book.openForWriting(bookPath);
        if (bookOpened == Vmx::NoSuchFile && PhoneBook::create(bookPath) == Vmx::Ok)
            bookOpened = book.openForWriting(bookPath);
    } else {
        bookOpened = book.openSnapshot(bookPath);
    }
    CustomerMatch customers;
    // The reading thread may look customers up: it stops before they go.
    const auto stopReading = qScopeGuard([&reader] { reader.stop(); });
    // The guard, declared after customers, is destroyed before them, so the reader stops on every
    // return below; a missing book is accepted unless customers are to be written, and rows then
    // meet an empty list.
    if (bookOpened == Vmx::Ok) {
        if (!customers.load(book, out.error))
            return out;
    } else if (bookOpened != Vmx::NoSuchFile || writeBook) {
        out.error = tr("The telephone book %1 cannot be opened: %2")
                        .arg(bookPath, Vmx::resultText(bookOpened));
        return out;
    }

    // What an update finds its opportunity by.
    QHash<QString, QString> byMatch; // match key -> record key
    const bool updating = options.mode != ImportOptions::Mode::Add;
    // Only customer-item-date matching needs this index, built from the live stored records;
    // record-key matching reads each record when its row comes.
    if (updating && opportunities.isOpen()) {
        int read = Vmx::Ok;
        const KeptOpportunities &kept = opportunities.keptRecords(&read);
        if (read != Vmx::Ok) {
            out.error = opportunities.errorText();
            return out;
        }
        if (options.match == ImportOptions::Match::CustomerItemDate) {
            for (const KeptOpportunity &record : kept.records())
                if (record.isLive())
                    byMatch.insert(matchKey(kept.text(record.customer), kept.text(record.item),
                                            kept.text(record.saleDate)),
                                   kept.keyText(record));
        }
    }

    // The reader's callback returns true to go on; a false result counts as a cancel when the
    // reader has no error, else as that error.
    if (!reader.waitForDates([&](double done) { return !cancelled(done); })) {
        out.cancelled = reader.error().isEmpty();
        out.error = reader.error();
        return out;
    }
    // When every date fits both orders the locale's order was used, and the note says which; dates
    // written in both orders get a note that ambiguous ones are errors.
    if (reader.datesAmbiguous())
        out.dateNote =
            ImportValues::localeOrder(m_locale) == ImportValues::DateOrder::DayFirst
                ? tr("Every date could be read either way: read day first, as your dates are.")
                : tr("Every date could be read either way: read month first, as your dates "
                     "are.");
    else if (reader.dateOrder() == ImportValues::DateOrder::Conflicting)
        out.dateNote = tr("The dates are written in both orders: dates that could be read "
                          "either way are errors.");
    // The telephone book changes only where the import adds customers: else
    // each row's customer is found, and its record made, as it is read.
    reader.readRows(options.addMissingCustomers ? nullptr : &customers,
                    options.addMissingCustomers);

    ImportLog log;
    // One id ties every logged change of this import to its entry in the list of imports.
    const QString importId = ImportLog::newId();
    qint64 logged = 0;
    bool failed = false;
    // The files of a server folder share the process's one connection: the
    // telephone book's and the log's writes join the opportunities' batch,
    // one transaction for them all. Files in a folder each have their own.
    bool bookJoined = false;
    bool logJoined = false;
    // A BadArgument result is taken here as joining the batch already open on the shared
    // connection: it counts as success, and a joined part is never ended on its own.
    auto beginOrJoin = [](int begun, bool &joined) {
        joined = begun == Vmx::BadArgument;
        return begun == Vmx::Ok || joined;
    };
    // The log is made, where there is none, before any batch begins.
    if (write && log.open(m_directory, true) != Vmx::Ok) {
        out.error = tr("The list of imports cannot be written: %1").arg(log.errorText());
        return out;
    }
    if (write) {
        opportunities.setChangeKind(ChangeKind::Import());
        // An add-only import begins a load, any update mode a batch; endBatch closes either.
        if ((updating ? opportunities.beginBatch() : opportunities.beginLoad()) != Vmx::Ok) {
            out.error = opportunities.errorText();
            return out;
        }
        // When a later begin fails, the batches already begun are ended without commit, the
        // opportunities' last.
        if (writeBook && !beginOrJoin(book.beginBatch(), bookJoined)) {
            out.error = book.errorText();
            opportunities.endBatch(false);
            return out;
        }
        if (!beginOrJoin(log.begin(), logJoined)) {
            out.error = tr("The list of imports cannot be written: %1").arg(log.errorText());
            if (writeBook && !bookJoined)
                book.endBatch(false);
            opportunities.endBatch(false);
            return out;
        }
    }
    // rollBack does nothing for a preview; in a run it ends each unjoined batch without commit,
    // the opportunities' last.
    auto rollBack = [&] {
        if (!write)
            return;
        if (!logJoined)
            log.end(false);
        if (writeBook && !bookJoined)
            book.endBatch(false);
        opportunities.endBatch(false);
    };

    ReadRow *reading = nullptr;
    // reading always points at the current row when reject is called, so the refused row keeps its
    // number and cells.
    auto reject = [&](const QString &reason) {
        ++out.counts.errors;
        rejected.add(reading->number, reading->cells, reason);
    };
    OpportunityRecord existing;
    // New keys count on from the import's start (a second each).
    const QDateTime started = QDateTime::currentDateTime();
    while ((reading = reader.next())) {
        ReadRow &read = *reading;
        // The mask checks for a cancel once every 1024 row numbers, e.g. at rows 1024 and 2048,
        // which keeps event processing rare; a cancel rolls every batch back.
        if ((read.number & 1023) == 0 && cancelled(reader.progress())) {
            out.cancelled = true;
            rollBack();
            return out;
        }
        const ImportRow &row = read.row;
        // Rows the reader already found faulty are refused with its reason.
        if (!row.error.isEmpty()) {
            reject(row.error);
            continue;
        }

        // The customer: by its key, or by its name in the telephone book.
        const RowCustomer named =
            read.customer ? *read.customer
                          : RowCustomer::find(row, customers, options.addMissingCustomers);
        CustomerMatch::Result customer = named.match;
        if (!named.refusal.isEmpty()) {
            reject(named.refusal);
            continue;
        }
        if (named.missing) {
            const QString &nameText = *row[ImportField::Customer];
            PhoneBookRecord entry;
            // A new customer's key is one past the greatest: "Smith, Ann" gives last name "Smith"
            // and first name "Ann", text without a comma is all last name, and the company always
            // holds the whole text.
            entry.key = customerKeyText(customers.greatestKey() + 1);
            const qsizetype comma = nameText.indexOf(u',');
            entry.lastName = comma < 0 ? nameText : nameText.left(comma).trimmed();
            entry.firstName = comma < 0 ? QString() : nameText.mid(comma + 1).trimmed();
            entry.company = nameText;
            // Only an import writes the book; in a preview the entry lives in the match alone, so
            // later rows naming it find it and the counts agree with an import.
            if (writeBook && book.insert(entry) != Vmx::Ok) {
                out.error = tr("The customer %1 cannot be added to the telephone book: %2")
                                .arg(nameText, book.errorText());
                failed = true;
                break;
            }
            customers.add(entry);
            ++out.customersAdded;
            // Looked up again by its new key, so the result carries the key and the name the list
            // shows.
            customer = customers.find(entry.key);
        }

        // The opportunity it updates, if any.
        QString recordKey;
        bool found = false;
        if (updating) {
            // The row's key is tried as given, then with a leading space ("42", then " 42"); the
            // first that reads fills existing, and an empty key never matches.
            if (options.match == ImportOptions::Match::RecordKey) {
                const QString given = row[ImportField::RecordKey].value_or(QString());
                for (const QString &candidate : {given, QChar(u' ') + given}) {
                    if (!given.isEmpty() && opportunities.isOpen() &&
                        opportunities.read(candidate, existing)) {
                        recordKey = candidate;
                        found = true;
                        break;
                    }
                }
            } else if (customer.found == CustomerMatch::Found::One && row.saleDate &&
                       row[ImportField::Item]) {
                const auto at = byMatch.constFind(
                    matchKey(customer.key, *row[ImportField::Item], *row.saleDate));
                if (at != byMatch.constEnd() && opportunities.read(*at, existing)) {
                    recordKey = *at;
                    found = true;
                }
            }
            if (!found && options.mode == ImportOptions::Mode::UpdateOnly) {
                reject(tr("No opportunity matches this row."));
                continue;
            }
        }

        // A matched row is applied to a copy of the stored record, an unmatched one to an empty
        // record.
        OpportunityRecord record = found ? existing : OpportunityRecord();
        // The row's own customer wins; else a matched record keeps its customer; else the key is
        // empty.
        const QString customerKey = customer.found == CustomerMatch::Found::One ? customer.key
                                    : found ? existing.customerKey
                                            : QString();
        // For a new row the reader may have built the record already, with any problem it found,
        // and applyTo is not run a second time.
        if (!found && read.added) {
            if (!read.addedProblem.isEmpty()) {
                reject(read.addedProblem);
                continue;
            }
            record = std::move(*read.added);
        } else if (const std::optional<QString> problem =
                       row.applyTo(record, customerKey, customer.name, m_locale)) {
            reject(*problem);
            continue;
        }
        ImportPreviewRow::Action action = ImportPreviewRow::Add;
        // A record equal to the stored one is counted unchanged and neither written nor logged.
        if (found && record == existing) {
            ++out.counts.unchanged;
            action = ImportPreviewRow::Unchanged;
        } else if (found) {
            // Ownership is checked only for a real change.
            if (!mayChange(opportunities, recordKey)) {
                reject(tr("This opportunity is another member's: only they may change it."));
                continue;
            }
            if (write) {
                const int updated =
                    opportunities.update(recordKey, record, existing, ChangeKind::Import());
                // Each change is logged under the import's id with a running number from 1,
                // holding the record before and after, so that the import can be undone.
                if (updated != Vmx::Ok || log.addChange(importId, ++logged,
                                                        {ImportChange::Replaced, recordKey,
                                                         existing, record}) != Vmx::Ok) {
                    out.error = updated != Vmx::Ok ? opportunities.errorText() : log.errorText();
                    failed = true;
                    break;
                }
            }
            ++out.counts.updated;
            action = ImportPreviewRow::Update;
        } else {
            if (write) {
                // New records are added with the import's start time, which the comment above ties
                // to their keys.
                const int added =
                    opportunities.add(record, recordKey, started, ChangeKind::Import());
                if (added != Vmx::Ok || log.addChange(importId, ++logged,
                                                      {ImportChange::Added, recordKey,
                                                       OpportunityRecord(), record}) != Vmx::Ok) {
                    out.error = added != Vmx::Ok ? opportunities.errorText() : log.errorText();
                    failed = true;
                    break;
                }
            }
            ++out.counts.added;
        }
        // Rows after it with the same customer, item and date update this one.
        if (updating && options.match == ImportOptions::Match::CustomerItemDate &&
            !recordKey.isEmpty())
            byMatch.insert(matchKey(record.customerKey, record.itemSold, record.saleDate),
                           recordKey);
        // Only the first PreviewRows rows are kept for the preview; an added row shows no record
        // key.
        if (out.preview.size() < PreviewRows)
            out.preview.append({read.number, action,
                                action == ImportPreviewRow::Add ? QString() : recordKey,
                                customer.name, record});
    }
    // An error the reader met fails the whole import even after the loop ends normally.
    if (!failed && !reader.error().isEmpty()) {
        out.error = reader.error();
        failed = true;
    }
    // An import is all or nothing unless valid rows may pass; a preview never fails on refused
    // rows, it only counts them.
    if (!failed && write && out.counts.errors > 0 && !options.skipErrorRows) {
        // %n chooses the singular or plural message by the error count.
        out.error =
            QCoreApplication::translate("Importer", "%n row(s) have errors: nothing was imported.",
                                        nullptr, int(out.counts.errors));
        failed = true;
    }
    if (failed) {
        rollBack();
        return out;
    }
    // A preview ends here with ok set, having begun no batch.
    if (!write) {
        out.ok = true;
        return out;
    }

    // The telephone book first: opportunities never name a customer it lacks.
    // The import's entry in the list of imports is written but commits
    // after the opportunities: the list never names an import whose
    // opportunities did not land (a full disk fails the larger commit).
    ImportRecord remembered;
    remembered.id = importId;
    // The team's name for this member, or the account's user name outside a team.
    remembered.who =
        opportunities.team().me.isEmpty() ? ImportWriterName() : opportunities.team().me;
    remembered.at = QDateTime::currentDateTimeUtc();
    remembered.fileName = options.fileName;
    remembered.mode = ImportOptions::modeName(options.mode);
    remembered.counts = out.counts;
    // A joined book commits with the opportunities' batch, so only a book with its own batch
    // commits here.
    if (writeBook && !bookJoined && book.endBatch(true) != Vmx::Ok) {
        out.error = book.errorText();
        rollBack();
        return out;
    }
    if (log.putImport(remembered) != Vmx::Ok) {
        out.error = tr("The list of imports cannot be written: %1").arg(log.errorText());
        rollBack();
        return out;
    }
    // When the opportunities do not commit, an unjoined log is ended without commit, so the list
    // of imports does not name this import.
    if (opportunities.endBatch(true) != Vmx::Ok) {
        out.error = opportunities.errorText();
        if (!logJoined)
            log.end(false);
        return out;
    }
    // The opportunities are already committed, so a log that fails now is only a warning and the
    // outcome stays ok.
    if (!logJoined && log.end(true) != Vmx::Ok)
        out.warning = tr("The opportunities were imported, but the import cannot be undone: the "
                         "list of imports cannot be written: %1")
                          .arg(log.errorText());
    // The change kind is cleared once the import's writes are committed.
    opportunities.setChangeKind(QString());
    out.importId = importId;
    out.ok = true;
    return out;
}
