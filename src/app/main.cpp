// quillmark: the host starts it with "DATA_DIR|CUSTOMER_KEY|text|rest".
#include "commandline.h"
#include "messageboxprompts.h"
#include "report.h"
#include "shutdownsignals.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char Help[] =
    "Usage: quillmark DATA_DIR|CUSTOMER_KEY|TEXT|REST\n"
    "       quillmark --help | --version\n"
    "\n"
    "Quillmark keeps the sales opportunities of the customers and prospects of a\n"
    "telephone book. The organiser program starts it with one command line: the\n"
    "data directory holding \"Quorrins\" and \"~phone.isd\", and the key of the\n"
    "customer to list first. With an empty key the list holds the opportunities\n"
    "whose customer key is empty (normally none); \"Show All Opportunities for All\n"
    "Prospects\" then lists those of every customer.\n";

} // namespace

int main(int argc, char *argv[])
{
    // Answered without a display and without touching any file.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("quillmark %s\n", QUILLMARK_VERSION);
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(Help, stdout);
        return 0;
    }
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
    QApplication::setDesktopFileName(QStringLiteral("quillmark"));
    QApplication::setWindowIcon(Report::programIcon());
    Session session;
    MessageBoxPrompts prompts;
    Report report(session, prompts);
    prompts.setOwner(&report);
    // A logout, a shutdown or kill ends the program as a close does.
    ShutdownSignals shutdownSignals;
    QObject::connect(&shutdownSignals, &ShutdownSignals::received, &report, [&report](int) {
        report.endSession();
        // A dialog's own event loop would carry on over closed files.
        if (QApplication::activeModalWidget())
            std::_Exit(0);
        QApplication::exit(0);
    });
    report.startUp(commandLine);
    report.show();
    return app.exec();
}
