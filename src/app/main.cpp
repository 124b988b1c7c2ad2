// quillmark: the host starts it with "DATA_DIR|CUSTOMER_KEY|text|rest".
#include "commandline.h"
#include "messageboxprompts.h"
#include "report.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The arguments joined by single blanks are the host's one command line.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine commandLine = SplitCommandLine(args.join(u' '));
    if (commandLine.kind == CommandLine::Empty)
        return 0; // started without a command line: nothing to do
    if (commandLine.kind == CommandLine::Invalid) {
        std::fprintf(stderr, "quillmark: %s\n", qPrintable(commandLine.reason));
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    Session session;
    MessageBoxPrompts prompts;
    Report report(session, prompts);
    prompts.setOwner(&report);
    report.startUp(commandLine);
    report.show();
    return app.exec();
}
