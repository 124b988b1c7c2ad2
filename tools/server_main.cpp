// quillmark-server: sets up a data folder on a database server, moves
// records between it and a local data directory, and prunes the history.
#include "servertool.h"

#include <store/server/serverconfig.h>

#include <QCoreApplication>
#include <QTextStream>

namespace {

const char Usage[] =
    "Usage:\n"
    "  quillmark-server create FOLDER\n"
    "  quillmark-server push LOCAL_DIR FOLDER [--merge [--skip-conflicts]] [--owner ROLE]\n"
    "  quillmark-server sharing FOLDER owned|shared [--team TEAM]\n"
    "  quillmark-server pull FOLDER LOCAL_DIR\n"
    "  quillmark-server prune-history DATA_DIR --before YYYY-MM-DD\n"
    "  quillmark-server --help | --version\n"
    "\n"
    "FOLDER is a data directory whose record files live on a PostgreSQL server: it\n"
    "holds quillmark-server.conf, which names the server (group [Server], key\n"
    "connection, a libpq connection string) and the schema (key schema) that holds\n"
    "the folder's tables \"Quorrins\" and \"~phone.isd\". LOCAL_DIR is a data directory\n"
    "that holds the two as files.\n"
    "\n"
    "create makes the opportunity table and the telephone book in the schema where\n"
    "they are missing (and the schema, where it is missing), and says of each\n"
    "whether it was created or was there already. A role that may not create them\n"
    "is told which right it lacks. The opportunity table keeps the history of every\n"
    "write; create gives one made by an earlier release its history (the table's\n"
    "owner must do this once: the members' programs cannot).\n"
    "\n"
    "push copies the records of LOCAL_DIR's two files into FOLDER's tables, making\n"
    "missing tables first, in one transaction: on any failure nothing is copied.\n"
    "It refuses tables that hold records already, unless --merge is given. A merge\n"
    "of a folder made by pull writes what LOCAL_DIR changed since the pull, field\n"
    "by field over what colleagues changed on the server meanwhile: pull keeps the\n"
    "records as pulled beside LOCAL_DIR (in .NAME.pulled), and for each record the\n"
    "three versions decide. A field only one side changed takes that side's value;\n"
    "new records are added, records deleted here are deleted on the server. A field\n"
    "both sides changed to different values, or a record changed on one side and\n"
    "deleted on the other, is a conflict: each is named with both values, and the\n"
    "push is refused (nothing is written) so that no one's change is lost unseen;\n"
    "with --skip-conflicts the rest is written and those records are left as the\n"
    "server holds them. After a merge the records as pulled are brought up to what\n"
    "the server took, so that the next merge starts from there. A merge of a folder\n"
    "that pull did not make adds the records whose key the server lacks and keeps\n"
    "the others as the server has them (the first such keys are named). LOCAL_DIR\n"
    "is only read; nothing is created in it.\n"
    "The opportunities copied belong to the role that copies them; a manager of\n"
    "the team may give them to a member with --owner ROLE.\n"
    "\n"
    "sharing makes FOLDER's opportunities owned (each member sees and changes only\n"
    "their own; the team's managers see and change all and may hand one to another\n"
    "member; its readers see all and change nothing) or shared (every member sees\n"
    "and changes every one: the default). TEAM is the team's name given to\n"
    "quillmark-server-roles.sql, whose roles TEAM_write, TEAM_manage and TEAM_read\n"
    "say who is which; it is kept, and must be named once. Only the schema's owner\n"
    "may run it. The database holds every member to it, psql included.\n"
    "\n"
    "pull copies FOLDER's tables into new files \"Quorrins\" and \"~phone.isd\" in\n"
    "LOCAL_DIR (made when missing), all as of one moment: a backup, or a copy to\n"
    "work on apart from the team (the program's own window needs none to work\n"
    "offline). It refuses a LOCAL_DIR that holds either file. The files are made\n"
    "whole in a hidden folder inside LOCAL_DIR and moved into place at the end, so\n"
    "a failure leaves neither. A copy of them as pulled goes to .NAME.pulled beside\n"
    "LOCAL_DIR (NAME being LOCAL_DIR's own name), replacing the last one: the base\n"
    "of a merging push.\n"
    "\n"
    "prune-history drops the history of the opportunities of DATA_DIR (a folder of\n"
    "files or a server folder) made before the start of the day given, in local\n"
    "time, all or nothing, and says how many changes went. Deleted opportunities\n"
    "can be restored only while their delete is in the history.\n"
    "\n"
    "Long copies report every 10,000 records on standard error.\n"
    "Exit status: 0 when done, 1 on failure, 2 on a wrong command line.\n";

} // namespace

int main(int argc, char *argv[])
{
    // The application object is built first so that arguments() is available; mid(1) drops the
    // program's own name.
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // --help or -h anywhere wins over everything else, even over an otherwise wrong command line,
    // and exits 0 before any check.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << Usage;
        return 0;
    }
    if (args.contains(QStringLiteral("--version"))) {
        out << "quillmark-server " << QUILLMARK_VERSION << Qt::endl;
        return 0;
    }
    // --merge is taken out only after push; for any other command it stays in args and the option
    // scan below rejects it. merges counts how often it was removed: given twice, merges is 2 and
    // wellFormed is false.
    const qsizetype merges =
        !args.isEmpty() && args[0] == u"push" ? args.removeAll(QStringLiteral("--merge")) : 0;
    const bool merge = merges == 1;
    // --skip-conflicts is removed the same way; wellFormed accepts it only once and only together
    // with a single --merge.
    const qsizetype skips =
        !args.isEmpty() && args[0] == u"push" ? args.removeAll(QStringLiteral("--skip-conflicts")) : 0;
    // An option with a value, anywhere after its command: false when it is given without one.
    auto takeValue = [&args](const char *command, const QString &option, QString &value) {
        // For another command nothing is taken and true is returned, so --owner given to sharing
        // stays in args and the option scan rejects it.
        if (args.isEmpty() || args[0] != QLatin1String(command))
            return true;
        const qsizetype at = args.indexOf(option);
        if (at < 0)
            return true;
        // A following argument that starts with '-' or is empty counts as no value, so "--owner
        // --merge" does not take --merge as the role.
        if (at + 1 >= args.size() || args[at + 1].startsWith(u'-') || args[at + 1].isEmpty())
            return false;
        value = args[at + 1];
        // The option and its value are both removed, so the positional counts in wellFormed see
        // only the command's own arguments.
        args.remove(at, 2);
        return true;
    };
    QString owner;
    QString team;
    // Only the first occurrence of each option is taken; a second one stays in args and fails the
    // option scan.
    const bool valuesGiven = takeValue("push", QStringLiteral("--owner"), owner)
                             && takeValue("sharing", QStringLiteral("--team"), team);
    // prune-history DATA_DIR --before DATE, the option anywhere after the command.
    QDate before;
    if (!args.isEmpty() && args[0] == u"prune-history") {
        const qsizetype at = args.indexOf(QStringLiteral("--before"));
        // at > 0 skips the command's own position. A trailing --before without a value is left in
        // args and rejected by the option scan. Without --before, before stays invalid and
        // wellFormed fails prune-history.
        if (at > 0 && at + 1 < args.size()) {
            before = QDate::fromString(args[at + 1], Qt::ISODate);
            // On top of the ISO parse, the argument must be exactly the ten characters of
            // YYYY-MM-DD. This error exits 2 with its own message ahead of the usage text.
            if (!before.isValid() || args[at + 1].size() != 10) {
                err << "quillmark-server: --before \"" << args[at + 1]
                    << "\": not a date in ISO form (2030-12-31)\n\n"
                    << Usage;
                return 2;
            }
            args.remove(at, 2);
        }
    }
    // The counts hold after the options are removed: create and prune-history take one argument;
    // push, pull and sharing take two; sharing's second must be owned or shared.
    const bool wellFormed =
        merges <= 1 && (skips == 0 || (skips == 1 && merge)) && valuesGiven &&
        ((args.size() == 2 && args[0] == u"create") ||
         (args.size() == 3 && args[0] == u"sharing" && (args[2] == u"owned" || args[2] == u"shared")) ||
                        (args.size() == 3 && (args[0] == u"push" || args[0] == u"pull")) ||
                        (args.size() == 2 && args[0] == u"prune-history" && before.isValid()));
    // Any argument still starting with '-' is an option nothing above consumed (misplaced,
    // repeated or unknown), so the line is refused even when the counts fit.
    bool option = false;
    for (const QString &arg : std::as_const(args))
        option = option || arg.startsWith(u'-');
    if (!wellFormed || option) {
        err << Usage;
        return 2;
    }

    // The first callback writes plain lines to standard output; the second prefixes the program's
    // name and writes to standard error.
    const ServerTool::Output output{
        [&out](const QString &line) { out << line << Qt::endl; },
        [&err](const QString &line) { err << "quillmark-server: " << line << Qt::endl; },
    };
    // Each call returns empty text on success, else a failure that may span several lines. args[1]
    // and args[2] keep command-line order, so push gets LOCAL_DIR first and pull gets FOLDER
    // first.
    QString failure;
    if (args[0] == u"create")
        failure = ServerTool::create(args[1], output);
    else if (args[0] == u"prune-history")
        failure = ServerTool::pruneHistory(args[1], before, output);
    else if (args[0] == u"push")
        failure = ServerTool::push(args[1], args[2], merge, output, owner,
                                   skips == 1 ? ServerTool::Conflicts::SkipRecords
                                              : ServerTool::Conflicts::RefusePush);
    else if (args[0] == u"sharing")
        failure = ServerTool::sharing(args[1], args[2] == u"owned", team, output);
    else
        failure = ServerTool::pull(args[1], args[2], output);
    if (!failure.isEmpty()) {
        // Each line of a multi-line failure gets its own prefix; a refused merge, for example,
        // lists one conflicting field per line.
        for (const QString &line : failure.split(u'\n'))
            err << "quillmark-server: " << line << Qt::endl;
        return 1;
    }
    return 0;
}
