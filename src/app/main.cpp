// quillmark: the host starts it with "DATA_DIR|CUSTOMER_KEY|text|rest".
#include "commandline.h"
#include "datafolderchoice.h"
#include "messageboxprompts.h"
#include "report.h"
#include "shutdownsignals.h"
#include "translations.h"

#include <store/vmx.h>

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

// Why the window system could not be reached, from Qt's own warnings while
// it tried; Qt's fatal message after them says only that it failed.
QByteArray displayProblem;
bool startingDisplay = true;

void sayNoDisplay(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (startingDisplay && type == QtWarningMsg && context.category
        && std::strncmp(context.category, "qt.qpa", 6) == 0 && displayProblem.isEmpty())
        displayProblem = message.toLocal8Bit();
    if (!startingDisplay || type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        return;
    }
    const char *display = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    QByteArray reason = displayProblem;
    if ((!display || !*display) && (!wayland || !*wayland))
        reason = "DISPLAY is not set";
    else if (reason.isEmpty())
        reason = message.section(u'\n', 0, 0).toLocal8Bit();
    std::fprintf(stderr, "quillmark: No display could be reached (%s)\n", reason.constData());
    std::_Exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    // Answered without a display and without touching any file.
    bool anyText = false;
    for (int i = 1; i < argc; ++i)
        anyText = anyText || *argv[i];
    if (!anyText)
        return 0; // started without a command line: nothing to do
    if (argc == 2) {
        const ProgramRequest asked = ReadProgramArguments({QString::fromLocal8Bit(argv[1])});
        if (asked.kind == ProgramRequest::Version) {
            std::printf("quillmark %s\n", QUILLMARK_VERSION);
            return 0;
        }
        if (asked.kind == ProgramRequest::Help) {
            std::fputs(Help, stdout);
            return 0;
        }
    }

    // Qt takes its own options (-style, -stylesheet, -platform ...) first;
    // the rest is the host's command line.
    const QtMessageHandler qtHandler = qInstallMessageHandler(sayNoDisplay);
    QApplication app(argc, argv);
    startingDisplay = false;
    qInstallMessageHandler(qtHandler);
    const ProgramRequest request = ReadProgramArguments(QCoreApplication::arguments().mid(1));
    // The arguments joined by single blanks are the host's one command line.
    CommandLine commandLine = request.host;
    if (request.kind == ProgramRequest::Host && commandLine.kind == CommandLine::Empty)
        return 0; // started without a command line: nothing to do
    if (request.kind == ProgramRequest::Host && commandLine.kind == CommandLine::Invalid) {
        std::fprintf(stderr, "quillmark: %s\n", qPrintable(commandLine.reason));
        return 2;
    }

    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    QApplication::setDesktopFileName(QStringLiteral(QUILLMARK_APP_ID));
    QApplication::setWindowIcon(Report::programIcon());
    InstallTranslations(app, QLocale(), TranslationFolders(QCoreApplication::applicationDirPath()));
    // The window reads a server folder from its local mirror; the tools
    // (programs of their own) go on working on the server itself.
    VmxUseMirrors(true);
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
