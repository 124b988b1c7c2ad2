#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

// quillmark-server: sets up a data folder whose record files are tables on a
// database server (the folder holds "quillmark-server.conf"), and moves
// records between such a folder and a local data directory.
namespace ServerTool {

// How often a long copy says how far it got.
constexpr qint64 ProgressEvery = 10000;

// Lines for the user: `say` what was done (stdout), `progress` how far a
// copy got (stderr).
struct Output {
    std::function<void(const QString &)> say;
    std::function<void(const QString &)> progress;
};

// Each function returns an empty text on success, else the reason.

// Creates the opportunity table and the telephone book where missing.
QString create(const QString &serverFolder, const Output &output);

// What a merging push does with a record both sides changed in one field
// to different values: refuse the whole push (nothing is written, the
// conflicts are listed), or write the rest and leave those records as the
// server holds them.
enum class Conflicts { RefusePush, SkipRecords };

// Copies the two record files of `localFolder` into the tables of
// `serverFolder` in one transaction: all of it or nothing. Tables that hold
// records already are refused, unless `merge`. A merge of a folder that
// pull made (its records as pulled are kept in pulledBase()) writes what
// the folder changed since, field by field over what the server's side
// changed meanwhile: new records are added, deleted ones deleted, and a
// field both sides changed to different values is a conflict, handled as
// `conflicts` says. A merge of a folder without that base adds the records
// whose key the server lacks and keeps the others as the server has them.
// With `owner` (a manager's right) the opportunities copied are that
// member's; else the role that copies owns them.
QString push(const QString &localFolder, const QString &serverFolder, bool merge, const Output &output,
             const QString &owner = QString(), Conflicts conflicts = Conflicts::RefusePush);

// Where pull keeps the records as it pulled them into `localFolder`: a
// hidden folder beside it (".NAME.pulled"), read by a merging push.
QString pulledBase(const QString &localFolder);

// Makes the folder's opportunities owned by their members (`owned`) or
// shared by all, naming the team whose roles say who is which (empty: the
// team named before). The schema owner's right.
QString sharing(const QString &serverFolder, bool owned, const QString &team, const Output &output);

// Drops the history of the opportunity file of `dataFolder` (a server
// folder or a folder of files) made before the start of `before` in local
// time, all or nothing, and says how many changes went.
QString pruneHistory(const QString &dataFolder, const QDate &before, const Output &output);

// Copies the tables of `serverFolder` into new record files in
// `localFolder`, which must hold neither of them; on failure neither is
// left there. A copy of them as pulled goes to pulledBase(), replacing the
// one there.
QString pull(const QString &serverFolder, const QString &localFolder, const Output &output);

} // namespace ServerTool
