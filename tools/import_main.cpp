// quillmark-import: opportunities from CSV files and workbooks, for scripts.
#include "importcommand.h"

#include <store/file/readsnapshot.h>

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The program name is dropped, so run sees only options and operands.
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Help anywhere among the arguments wins over everything else and exits with status 0.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        out << ImportCommand::Usage;
        return 0;
    }
    // Called before run, so it is in place for the whole command.
    ReadSnapshot::removeOwnCopiesOnSignal();
    return ImportCommand::run(arguments, out, err);
}
