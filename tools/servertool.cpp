/*
 * Implements the server tool's commands over RecordFile handles. create makes the two tables, push
 * copies or merges a local folder's files into a server folder, sharing sets the opportunity
 * table's ownership mode, pruneHistory trims that table's history, and pull copies the tables into
 * new local files. The commands share the fixed pair from tables(), the opportunity table first,
 * plus the folder checks, ensureTable and the copy helpers. push and pull rely on the handles of
 * one server folder sharing a connection, so beginBatch on the first opened handle covers both
 * tables, and every failure path ends that batch without committing. Results come back as text,
 * empty on success, while notes and progress go through Output.
 */
#include "servertool.h"

#include "servermerge.h"

#include <store/opportunityfile.h>
#include <store/phonebook.h>
#include <store/recordfile.h>
#include <store/server/serverconfig.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <array>
#include <optional>

namespace ServerTool {

namespace {

// One table's file name, the layout template used to open or create it, and whether it keeps a
// history of writes.
struct Table {
    QString name;
    QString layout;
    bool history; // keeps the history of its writes
};

// The opportunity file first: a push that fails in the telephone book has
// written opportunities already, and must take them back.
std::array<Table, 2> tables()
{
    // push, pull and create go through index 0 then 1; sharing and pruneHistory use index 0 as the
    // opportunity table.
    return {Table{OpportunityFile::fileName(), OpportunityFile::layoutTemplate(), true},
            Table{PhoneBook::fileName(), PhoneBook::layoutTemplate(), false}};
}

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// For results of calls that have no handle to hold error text, such as RecordFile::create, the
// store's last error detail is added in parentheses when there is one.
QString storeMessage(int result)
{
    const QString detail = Vmx::lastErrorText();
    return detail.isEmpty() ? Vmx::resultText(result)
                            : QStringLiteral("%1 (%2)").arg(Vmx::resultText(result), detail);
}

QString checkServerFolder(const QString &folder)
{
    // Checked in order: an existing directory, the server configuration file, then whether a
    // configuration for its opportunity table can be read. The first failure is returned.
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("%1: there is no such folder").arg(native(folder));
    if (!ServerConfig::isServerFolder(folder)) {
        return QStringLiteral("%1 holds no %2: its record files are not on a server")
            .arg(native(folder), ServerConfig::fileName());
    }
    QString error;
    if (!ServerConfig::forRecordFile(QDir(folder).filePath(OpportunityFile::fileName()), &error))
        return error;
    return {};
}

QString checkLocalFolder(const QString &folder)
{
    // Refuses only a server folder. A missing local folder passes here, since pull creates it and
    // push checks it separately.
    if (ServerConfig::isServerFolder(folder)) {
        return QStringLiteral("%1 holds %2: give a local data directory")
            .arg(native(folder), ServerConfig::fileName());
    }
    return {};
}

// Creates the table when it is missing; `created` tells whether it was,
// `historyAdded` whether it was given its history now. The history is given
// by whoever runs this, the table's owner as a rule: the members' programs
// then find it there, and may write.
QString ensureTable(const QString &folder, const Table &table, bool &created, bool &historyAdded)
{
    created = false;
    historyAdded = false;
    const QString path = QDir(folder).filePath(table.name);
    RecordFile file;
    // The table is opened read-only first so that an existing table is not changed. Any result
    // other than Ok or NoSuchFile is a failure.
    const int opened = file.open(path, Vmx::ModeReadOnly, table.layout);
    if (opened != Vmx::Ok && opened != Vmx::NoSuchFile)
        return QStringLiteral("%1: %2").arg(quoted(table.name), file.errorText());
    // An existing table needs nothing more when it keeps no history, or already has both a history
    // and owners. An existing telephone book therefore returns with both flags false.
    if (opened == Vmx::Ok && (!table.history || (file.hasHistory() && file.hasOwners())))
        return {};
    // Closed before it is created or reopened for writing.
    file.close();
    if (opened == Vmx::NoSuchFile) {
        const int made = RecordFile::create(path, table.layout);
        if (made != Vmx::Ok)
            return QStringLiteral("%1: %2").arg(quoted(table.name), storeMessage(made));
        created = true;
    }
    // A newly made telephone book returns here with created true and historyAdded false.
    if (!table.history)
        return {};
    // keepHistory and keepOwners run on a new opportunity table as well, so historyAdded is also
    // true right after every create. That is why create() mentions the history only when !created.
    if (file.open(path, Vmx::ModeReadWrite, table.layout) != Vmx::Ok || file.keepHistory() != Vmx::Ok
        || file.keepOwners() != Vmx::Ok)
        return QStringLiteral("%1: %2").arg(quoted(table.name), file.errorText());
    historyAdded = true;
    return {};
}

// Whether the file holds any record: Ok or NotFound, else the read's failure.
int firstRecord(RecordFile &file)
{
    // A failing bof is returned unchanged. Otherwise get's result is returned: Ok means at least
    // one record, NotFound an empty file.
    int result = file.bof(0);
    if (result != Vmx::Ok)
        return result;
    QString indexKey;
    QString recordKey;
    RecordArea area;
    return file.get(0, Vmx::OpNext, QString(), indexKey, recordKey, area);
}

// added counts records inserted; kept counts keys the target already held under merge; keptKeys
// holds at most the first KeysNamed of them.
struct Copied {
    qint64 added = 0;
    qint64 kept = 0;
    QStringList keptKeys; // the first few, to name them
};

// Inserts every record of `from` into `to` in record-key order. With `merge`
// a key `to` holds already is kept there, else it fails the copy. Failures
// name the file or table they happened in as `fromName` and `toName` say.
QString copyRecords(RecordFile &from, const QString &fromName, RecordFile &to,
                    const QString &toName, bool merge, const QString &name, const Output &output,
                    Copied &copied)
{
    constexpr int KeysNamed = 20;
    int result = from.bof(0);
    QString indexKey;
    QString recordKey;
    RecordArea area;
    while (result == Vmx::Ok &&
           (result = from.get(0, Vmx::OpNext, QString(), indexKey, recordKey, area)) == Vmx::Ok) {
        const int inserted = to.insert(recordKey, area);
        // Without merge, an existing key fails the copy like any other error.
        if (inserted == Vmx::KeyExists && merge) {
            ++copied.kept;
            if (copied.keptKeys.size() < KeysNamed)
                copied.keptKeys.append(recordKey);
        } else if (inserted != Vmx::Ok) {
            return QStringLiteral("%1, record %2: %3").arg(toName, recordKey, to.errorText());
        } else {
            ++copied.added;
        }
        // A progress line goes out each time added plus kept reaches a multiple of ProgressEvery.
        const qint64 done = copied.added + copied.kept;
        if (done % ProgressEvery == 0)
            output.progress(QStringLiteral("%1: %2 records").arg(quoted(name)).arg(done));
    }
    // The loop stops at the first result other than Ok. Only NotFound, the end of the file, counts
    // as done; a failing bof also lands here and names the source.
    if (result != Vmx::NotFound)
        return QStringLiteral("%1: %2").arg(fromName, from.errorText());
    return {};
}

QString copiedText(const QString &name, const Copied &copied)
{
    // For example, 1 added and 25 kept gives: "T": 1 record copied, 25 kept as the server holds
    // them (keys k1, ..., k20, ...). The trailing ", ..." appears only when more were kept than
    // named.
    QString text =
        QStringLiteral("%1: %2 %3 copied")
            .arg(quoted(name))
            .arg(copied.added)
            .arg(copied.added == 1 ? QStringLiteral("record") : QStringLiteral("records"));
    if (copied.kept > 0) {
        text +=
            QStringLiteral(", %1 kept as the server holds them (keys %2%3)")
                .arg(copied.kept)
                .arg(copied.keptKeys.join(QStringLiteral(", ")),
                     copied.kept > copied.keptKeys.size() ? QStringLiteral(", ...") : QString());
    }
    return text;
}

} // namespace

QString create(const QString &serverFolder, const Output &output)
{
    if (QString error = checkServerFolder(serverFolder); !error.isEmpty())
        return error;
    // A failure in one table does not stop the other. Every failure is collected and all are
    // returned joined by newlines, while each table that succeeded is still reported.
    QStringList failures;
    for (const Table &table : tables()) {
        bool created = false;
        bool historyAdded = false;
        const QString failure = ensureTable(serverFolder, table, created, historyAdded);
        if (!failure.isEmpty())
            failures.append(failure);
        else
            output.say(QStringLiteral("%1: %2%3")
                           .arg(quoted(table.name),
                                created ? QStringLiteral("created") : QStringLiteral("there already"),
                                historyAdded && !created ? QStringLiteral(", keeps a history and its owners from now on")
                                                         : QString()));
    }
    return failures.join(u'\n');
}

QString pulledBase(const QString &localFolder)
{
    // The path is made absolute and cleaned so the last component is the folder's real name. For
    // example, /home/a/work/ gives /home/a/.work.pulled.
    const QFileInfo folder(QDir::cleanPath(QDir(localFolder).absolutePath()));
    return folder.dir().filePath(u'.' + folder.fileName() + QStringLiteral(".pulled"));
}

QString push(const QString &localFolder, const QString &serverFolder, bool merge, const Output &output,
             const QString &owner, Conflicts conflicts)
{
    // Checks run in order: the server folder, then that the local folder is not a server folder,
    // then that it exists.
    if (QString error = checkServerFolder(serverFolder); !error.isEmpty())
        return error;
    if (QString error = checkLocalFolder(localFolder); !error.isEmpty())
        return error;
    if (!QFileInfo(localFolder).isDir())
        return QStringLiteral("%1: there is no such folder").arg(native(localFolder));

    const auto all = tables();
    // Opened for reading only, creating nothing beside the files.
    std::array<RecordFile, 2> from;
    QStringList notes;
    for (size_t i = 0; i < all.size(); ++i) {
        const QString path = QDir(localFolder).filePath(all[i].name);
        // A local file that is missing becomes a note, printed only after the commit.
        const int opened = from[i].open(path, Vmx::ModeSnapshot, all[i].layout);
        if (opened == Vmx::NoSuchFile)
            notes.append(QStringLiteral("%1: not in %2, nothing to copy")
                             .arg(quoted(all[i].name), native(localFolder)));
        else if (opened != Vmx::Ok)
            return QStringLiteral("%1: %2").arg(native(path), from[i].errorText());
    }
    if (!from[0].isOpen() && !from[1].isOpen()) {
        return QStringLiteral("%1 holds neither %2 nor %3")
            .arg(native(localFolder), quoted(all[0].name), quoted(all[1].name));
    }
    // The records as pulled, where pull left them: the base of the merge.
    std::array<RecordFile, 2> base;
    // Bases are opened only with merge, and only for a table whose local file is open and whose
    // base exists. Otherwise base[i] stays closed and copyRecords adds only the keys the server
    // lacks.
    for (size_t i = 0; i < all.size() && merge; ++i) {
        const QString path = QDir(pulledBase(localFolder)).filePath(all[i].name);
        if (from[i].isOpen() && QFileInfo::exists(path)
            && base[i].open(path, Vmx::ModeSnapshot, all[i].layout) != Vmx::Ok)
            return QStringLiteral("%1: %2").arg(native(path), base[i].errorText());
    }

    // Tables are made outside the copy's transaction: one made for a copy
    // that fails stays, empty.
    std::array<RecordFile, 2> to;
    RecordFile *transaction = nullptr;
    for (size_t i = 0; i < all.size(); ++i) {
        if (!from[i].isOpen())
            continue;
        bool created = false;
        bool historyAdded = false;
        // Only tables that have a local file are ensured, so a missing local file never creates a
        // server table.
        if (QString failure = ensureTable(serverFolder, all[i], created, historyAdded);
            !failure.isEmpty())
            return failure;
        if (created)
            notes.append(QStringLiteral("%1: created").arg(quoted(all[i].name)));
        if (to[i].open(QDir(serverFolder).filePath(all[i].name), Vmx::ModeReadWrite,
                       all[i].layout) != Vmx::Ok)
            return QStringLiteral("%1: %2").arg(quoted(all[i].name), to[i].errorText());
        // The first opened target carries the transaction. At least one local file is open by now,
        // so transaction is not null below.
        if (!transaction)
            transaction = &to[i];
        if (all[i].history) {
            to[i].setChangeKind(ChangeKind::Import());
            to[i].setNewOwner(owner);
        }
    }
    // The handles of one server folder share their connection: one
    // transaction takes in the writes through both.
    if (transaction->beginBatch() != Vmx::Ok)
        return transaction->errorText();
    // Rolls back every write made through both handles and appends the note for the user.
    auto fail = [&](const QString &why) {
        transaction->endBatch(false);
        return why + QStringLiteral("\nNothing was copied.");
    };

    // Checked inside the transaction, before anything is copied.
    for (size_t i = 0; i < all.size() && !merge; ++i) {
        if (!from[i].isOpen())
            continue;
        const int first = firstRecord(to[i]);
        if (first == Vmx::Ok) {
            return fail(
                QStringLiteral("%1 on the server holds records already; --merge adds to them")
                    .arg(quoted(all[i].name)));
        }
        if (first != Vmx::NotFound)
            return fail(QStringLiteral("%1: %2").arg(quoted(all[i].name), to[i].errorText()));
    }
    std::array<Copied, 2> copied;
    std::array<MergeCounts, 2> merged;
    QStringList conflictLines;
    for (size_t i = 0; i < all.size(); ++i) {
        if (!from[i].isOpen())
            continue;
        // One state of the local file, however long the copy takes.
        if (from[i].beginBatch() != Vmx::Ok)
            return fail(QStringLiteral("%1: %2").arg(native(localFolder), from[i].errorText()));
        const QString fromName = native(QDir(localFolder).filePath(all[i].name));
        // A field-by-field merge runs only when a base was opened; otherwise the plain copy runs,
        // with merge deciding whether existing keys are kept or fail.
        const QString failure =
            base[i].isOpen()
                ? mergeRecords(base[i], native(QDir(pulledBase(localFolder)).filePath(all[i].name)), from[i],
                               fromName, to[i], all[i].name, all[i].history, merged[i])
                : copyRecords(from[i], fromName, to[i], quoted(all[i].name), merge, all[i].name, output, copied[i]);
        // The local batch only pinned a state for reading, so it is ended without committing.
        from[i].endBatch(false);
        if (!failure.isEmpty())
            return fail(failure);
        // Conflicts from both tables are gathered before anything is decided.
        conflictLines += merged[i].conflicts;
    }
    // With RefusePush any conflict rolls back everything. With SkipRecords the commit goes ahead
    // and the conflicts are listed afterwards.
    if (!conflictLines.isEmpty() && conflicts == Conflicts::RefusePush) {
        return fail(QStringLiteral("Both sides changed these fields since the pull, to different values:\n")
                    + conflictLines.join(u'\n')
                    + QStringLiteral("\nSettle them in %1 (give a field the server's value, or change it on the "
                                     "server), or push with --skip-conflicts to write the rest.")
                          .arg(native(localFolder)));
    }
    // Notes and counts are printed only after the commit, so a failed push shows only its failure.
    if (transaction->endBatch(true) != Vmx::Ok)
        return transaction->errorText() + QStringLiteral("\nNothing was copied.");
    for (const QString &note : std::as_const(notes))
        output.say(note);
    for (size_t i = 0; i < all.size(); ++i) {
        if (base[i].isOpen())
            output.say(mergedText(all[i].name, merged[i]));
        else if (from[i].isOpen())
            output.say(copiedText(all[i].name, copied[i]));
    }
    for (const QString &line : std::as_const(conflictLines))
        output.say(QStringLiteral("left as the server holds it: ") + line);
    for (size_t i = 0; i < all.size(); ++i) {
        if (!base[i].isOpen())
            continue;
        // Closed first because settleBase reopens the file for writing. A failure to update it is
        // only reported, and the push still succeeds.
        base[i].close();
        const QString path = QDir(pulledBase(localFolder)).filePath(all[i].name);
        if (const QString failure = settleBase(path, all[i].layout, merged[i]); !failure.isEmpty())
            output.say(QStringLiteral("%1: the records as pulled cannot be brought up to date (%2): the next "
                                      "push --merge takes this folder's changes for new ones again")
                           .arg(native(path), failure));
    }
    return {};
}

QString sharing(const QString &serverFolder, bool owned, const QString &team, const Output &output)
{
    if (QString error = checkServerFolder(serverFolder); !error.isEmpty())
        return error;
    // Only the opportunity table is set, and it is ensured first so that sharing also works on a
    // folder that has none yet.
    const Table table = tables()[0];
    bool created = false;
    bool historyAdded = false;
    if (QString failure = ensureTable(serverFolder, table, created, historyAdded); !failure.isEmpty())
        return failure;
    RecordFile file;
    if (file.open(QDir(serverFolder).filePath(table.name), Vmx::ModeReadWrite, table.layout) != Vmx::Ok
        || file.setSharing(owned, team) != Vmx::Ok)
        return QStringLiteral("%1: %2").arg(quoted(table.name), file.errorText());
    output.say(owned ? QStringLiteral("%1: owned: each member sees and changes their own opportunities, the "
                                      "managers all of them; the readers see all")
                           .arg(quoted(table.name))
                     : QStringLiteral("%1: shared: every member sees and changes every opportunity")
                           .arg(quoted(table.name)));
    return {};
}

QString pruneHistory(const QString &dataFolder, const QDate &before, const Output &output)
{
    if (!QFileInfo(dataFolder).isDir())
        return QStringLiteral("%1: there is no such folder").arg(native(dataFolder));
    const QString path = QDir(dataFolder).filePath(OpportunityFile::fileName());
    // A server table is named by its quoted table name, a local file by its native path.
    const QString name = ServerConfig::isServerFolder(dataFolder) ? quoted(OpportunityFile::fileName())
                                                                  : native(path);
    // Looked for first: an open for writing would create a missing one.
    {
        // Scoped so that the read-only handle is closed before OpportunityFile opens the same
        // file.
        RecordFile present;
        const int opened = present.open(path, Vmx::ModeReadOnly, OpportunityFile::layoutTemplate());
        if (opened == Vmx::NoSuchFile)
            return QStringLiteral("%1: there is no opportunity file here").arg(name);
        if (opened != Vmx::Ok)
            return QStringLiteral("%1: %2").arg(name, present.errorText());
    }
    OpportunityFile file;
    const OpportunityFile::OpenResult opened = file.open(path);
    if (opened.result != Vmx::Ok)
        return QStringLiteral("%1: %2").arg(name, opened.errorText);
    // A file opened only for reading is refused, with the reason the open gave.
    if (opened.readOnly)
        return QStringLiteral("%1 cannot be written: %2").arg(name, opened.readOnlyReason);
    qint64 dropped = 0;
    // startOfDay is local midnight. For example, 2030-12-31 drops the changes made before that day
    // began.
    if (file.pruneHistory(before.startOfDay(), dropped) != Vmx::Ok)
        return QStringLiteral("%1: %2\nNothing was dropped.").arg(name, file.errorText());
    output.say(QStringLiteral("%1: %2 %3 made before %4 dropped")
                   .arg(name)
                   .arg(dropped)
                   .arg(dropped == 1 ? QStringLiteral("change") : QStringLiteral("changes"),
                        before.toString(Qt::ISODate)));
    return {};
}

QString pull(const QString &serverFolder, const QString &localFolder, const Output &output)
{
    if (QString error = checkServerFolder(serverFolder); !error.isEmpty())
        return error;
    if (QString error = checkLocalFolder(localFolder); !error.isEmpty())
        return error;
    const auto all = tables();
    for (const Table &table : all) {
        const QFileInfo there(QDir(localFolder).filePath(table.name));
        // isSymLink also catches a dangling link, which exists() reports as missing.
        if (there.exists() || there.isSymLink())
            return QStringLiteral("%1 holds %2 already: pull into a folder without it")
                .arg(native(localFolder), quoted(table.name));
    }

    std::array<RecordFile, 2> from;
    RecordFile *transaction = nullptr;
    QStringList notes;
    for (size_t i = 0; i < all.size(); ++i) {
        const int opened = from[i].open(QDir(serverFolder).filePath(all[i].name), Vmx::ModeReadOnly,
                                        all[i].layout);
        // A table missing on the server becomes a note; the first one that opens carries the
        // transaction.
        if (opened == Vmx::NoSuchFile)
            notes.append(
                QStringLiteral("%1: not on the server, nothing to copy").arg(quoted(all[i].name)));
        else if (opened != Vmx::Ok)
            return QStringLiteral("%1: %2").arg(quoted(all[i].name), from[i].errorText());
        else if (!transaction)
            transaction = &from[i];
    }
    if (!transaction)
        return QStringLiteral("The server holds neither %1 nor %2")
            .arg(quoted(all[0].name), quoted(all[1].name));

    // madeFolder lets fail remove only a folder this pull made; rmdir removes it only when it is
    // empty.
    const bool madeFolder = !QFileInfo::exists(localFolder);
    if (madeFolder && !QDir().mkpath(localFolder))
        return QStringLiteral("%1: the folder cannot be created").arg(native(localFolder));
    std::optional<QTemporaryDir> work;
    auto fail = [&](const QString &why) {
        // The temporary folder and any files in it are removed before the rmdir, so a folder made
        // here is empty again and can go.
        work.reset();
        if (madeFolder)
            QDir().rmdir(localFolder);
        return why;
    };
    // The files are made whole beside their place and only then moved in.
    work.emplace(QDir(localFolder).filePath(QStringLiteral(".quillmark-pull-XXXXXX")));
    if (!work->isValid())
        return fail(QStringLiteral("%1: %2").arg(native(localFolder), work->errorString()));

    // Both tables as of one moment: their handles share one transaction.
    if (transaction->beginBatch() != Vmx::Ok)
        return fail(transaction->errorText());
    std::array<Copied, 2> copied;
    QString failure;
    // The loop stops at the first failure.
    for (size_t i = 0; i < all.size() && failure.isEmpty(); ++i) {
        if (!from[i].isOpen())
            continue;
        const QString path = work->filePath(all[i].name);
        // Named by its place: the working folder is gone when the user reads it.
        const QString shown = native(QDir(localFolder).filePath(all[i].name));
        const int created = RecordFile::create(path, all[i].layout);
        if (created != Vmx::Ok) {
            failure = QStringLiteral("%1: %2").arg(shown, storeMessage(created));
            break;
        }
        RecordFile to;
        if (to.open(path, Vmx::ModeReadWrite, all[i].layout) != Vmx::Ok ||
            to.beginBatch() != Vmx::Ok) {
            failure = QStringLiteral("%1: %2").arg(shown, to.errorText());
            break;
        }
        // merge is false, so a key repeated in the source fails the copy instead of being kept.
        failure = copyRecords(from[i], quoted(all[i].name), to, shown, false, all[i].name, output,
                              copied[i]);
        // Each new local file is committed through its own batch.
        if (failure.isEmpty() && to.endBatch(true) != Vmx::Ok)
            failure = QStringLiteral("%1: %2").arg(shown, to.errorText());
    }
    // The server batch was only read through, so it is ended without committing whether or not the
    // copy succeeded.
    transaction->endBatch(false);
    if (!failure.isEmpty())
        return fail(failure);

    // The records as pulled, for a merging push later: made whole beside
    // the folder, and put in place of the last base once the files are in.
    const QString basePath = pulledBase(localFolder);
    std::optional<QTemporaryDir> base;
    // The new base is built in a temporary folder beside the final base path.
    base.emplace(basePath + QStringLiteral("-XXXXXX"));
    if (!base->isValid())
        return fail(QStringLiteral("%1: %2").arg(native(basePath), base->errorString()));
    for (size_t i = 0; i < all.size(); ++i) {
        // Copied from the finished working files before they are moved, so the base matches what
        // goes into the folder.
        if (from[i].isOpen() && !QFile::copy(work->filePath(all[i].name), base->filePath(all[i].name)))
            return fail(QStringLiteral("%1: the copy as pulled cannot be written")
                            .arg(native(QDir(basePath).filePath(all[i].name))));
    }

    QStringList moved;
    for (size_t i = 0; i < all.size(); ++i) {
        if (!from[i].isOpen())
            continue;
        const QString target = QDir(localFolder).filePath(all[i].name);
        // QFile::rename never replaces a file that appeared meanwhile.
        if (!QFile::rename(work->filePath(all[i].name), target)) {
            // A failed move removes the files already moved, so the folder is left with neither;
            // fail then removes the temporary folders.
            for (const QString &done : std::as_const(moved))
                QFile::remove(done);
            return fail(QStringLiteral("%1: the file cannot be put in place").arg(native(target)));
        }
        moved.append(target);
    }
    // The old base is removed only once both files are in place. If the rename then fails, no base
    // is left and the note says so.
    QDir(basePath).removeRecursively();
    // After the rename the temporary folder's path no longer exists, so automatic removal is
    // turned off.
    if (QDir().rename(base->path(), basePath))
        base->setAutoRemove(false);
    else
        notes.append(QStringLiteral("%1: the copy as pulled cannot be put in place: push --merge will not merge "
                                    "field by field").arg(native(basePath)));
    for (const QString &note : std::as_const(notes))
        output.say(note);
    for (size_t i = 0; i < all.size(); ++i) {
        if (from[i].isOpen())
            output.say(copiedText(all[i].name, copied[i]));
    }
    return {};
}

} // namespace ServerTool
