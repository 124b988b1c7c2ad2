// quillmark: the host starts it with "DATA_DIR|CUSTOMER_KEY|text|rest".
#include "commandline.h"
#include "datafolderchoice.h"
#include "messageboxprompts.h"
#include "report.h"
#include "shutdownsignals.h"
#include "translations.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char Help[] =
    "Usage: quillmark DATA_DIR|CUSTOMER_KEY|TEXT|REST\n"
    "   or: quillmark --open [DATA_DIR]\n"
    "   or: quillmark --help | --version\n"
    "\n"
    "Quillmark keeps the sales opportunities of the customers and prospects of a\n"
    "telephone book. The organiser program starts it with one command line: the\n"
    "data directory holding \"Quorrins\" and \"~phone.isd\", and the key of the\n"
    "customer to list first. With an empty key the list holds the opportunities\n"
    "whose customer key is empty (normally none); \"Show All Opportunities for All\n"
    "Prospects\" then lists those of every customer.\n"
    "\n"
    "--open starts it as the desktop's menu does, where no organiser names a\n"
    "customer: on DATA_DIR, else on the data folder opened so last, else on a\n"
    "folder the user chooses, makes with demo data or makes for contacts to\n"
    "import; the list then shows every customer's opportunities.\n";

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const ProgramRequest request = ReadProgramArguments(arguments);
    // Answered without a display and without touching any file.
    if (request.kind == ProgramRequest::Version) {
        std::printf("quillmark %s\n", QUILLMARK_VERSION);
        return 0;
    }
    if (request.kind == ProgramRequest::Help) {
        std::fputs(Help, stdout);
        return 0;
    }
    // The arguments joined by single blanks are the host's one command line.
    CommandLine commandLine = request.host;
    if (request.kind == ProgramRequest::Host && commandLine.kind == CommandLine::Empty)
        return 0; // started without a command line: nothing to do
    if (request.kind == ProgramRequest::Host && commandLine.kind == CommandLine::Invalid) {
        std::fprintf(stderr, "quillmark: %s\n", qPrintable(commandLine.reason));
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    QApplication::setDesktopFileName(QStringLiteral(QUILLMARK_APP_ID));
    QApplication::setWindowIcon(Report::programIcon());
    InstallTranslations(app, QLocale(), TranslationFolders(QCoreApplication::applicationDirPath()));
    Session session;
    MessageBoxPrompts prompts;
    DataFolderChoice folderChoice(session.settings, prompts);
    if (request.kind == ProgramRequest::Open) {
        // From the desktop's menu: no host names a folder or a customer.
        const std::optional<QString> folder = folderChoice.choose(request.folder);
        if (!folder)
            return 0;
        commandLine = CommandLine{CommandLine::Valid, QDir(*folder).absolutePath() + u'/', QString(), QString()};
    }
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
    if (request.kind == ProgramRequest::Open) {
        report.StartWithAllProspects();
        folderChoice.remember(commandLine.dataPath);
    }
    report.show();
    return app.exec();
}
