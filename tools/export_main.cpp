// quillmark-export: the opportunity list from a shell or a scheduled job.
#include "exportcommand.h"

#include <common/showntext.h>
#include <store/file/readsnapshot.h>

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // A scheduled job has no display; the PDF needs none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        out << ExportCommand::Usage;
        return 0;
    }
    QString error;
    const std::optional<ExportCommand::Options> options = ExportCommand::parse(arguments, error);
    if (!options) {
        err << "quillmark-export: " << shownText(error) << "\n\n" << ExportCommand::Usage;
        return 1;
    }
    QGuiApplication app(argc, argv);
    // A private copy of a file it reads holds customer data: it goes with
    // the program when it is stopped.
    ReadSnapshot::removeOwnCopiesOnSignal();
    const QString failure = ExportCommand::run(*options);
    if (!failure.isEmpty()) {
        err << "quillmark-export: " << shownText(failure) << Qt::endl;
        return 1;
    }
    return 0;
}
