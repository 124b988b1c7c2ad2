/*
 * Splits the host's single command line into a CommandLine. ReadProgramArguments decides whether
 * the arguments are the program's own words or that host line.
 */
#include "commandline.h"

CommandLine SplitCommandLine(const QString &text)
{
    CommandLine line;
    if (text.isEmpty())
        return line;
    // From here on, every early return reports Invalid with a reason; only an empty text stays
    // Empty.
    line.kind = CommandLine::Invalid;

    const qsizetype firstBar = text.indexOf(u'|');
    if (firstBar < 0) {
        line.reason = QStringLiteral("expected \"DATA_DIR|CUSTOMER_KEY|...\": no \"|\" after the data directory");
        return line;
    }
    QString dataPath = text.left(firstBar);
    if (dataPath.isEmpty()) {
        line.reason = QStringLiteral("the data directory is empty");
        return line;
    }
    if (!dataPath.endsWith(u'/') && !dataPath.endsWith(u'\\'))
        dataPath += u'/';

    // Fields 2 and 3 each end at the next "|"; field 4 is the rest.
    QString rest = text.mid(firstBar + 1);
    // Traced: "D:/data|K1|note|x" gives the data path "D:/data/" and the key "K1". "D:/data|"
    // gives an empty key and is still valid. "D:/data|K1" fails with no "|" after "K1".
    QString fields[2];
    for (QString &field : fields) {
        if (rest.isEmpty())
            break;
        const qsizetype bar = rest.indexOf(u'|');
        if (bar < 0) {
            line.reason = QStringLiteral("no \"|\" after \"%1\"").arg(rest);
            return line;
        }
        field = rest.left(bar);
        rest = rest.mid(bar + 1);
    }
    line.kind = CommandLine::Valid;
    line.dataPath = dataPath;
    line.customerKey = fields[0];
    return line;
}

ProgramRequest ReadProgramArguments(const QStringList &arguments)
{
    ProgramRequest request;
    const QString first = arguments.value(0);
    if (arguments.size() == 1 && first == u"--version")
        request.kind = ProgramRequest::Version;
    else if (arguments.size() == 1 && (first == u"--help" || first == u"-h"))
        request.kind = ProgramRequest::Help;
    else if (first == u"--open" && arguments.size() <= 2 && !arguments.join(u' ').contains(u'|')) {
        // "--open" is taken only with at most one folder and no "|" anywhere. Otherwise the joined
        // words go to SplitCommandLine as a host line; version and help count only as the sole
        // argument.
        request.kind = ProgramRequest::Open;
        request.folder = arguments.value(1);
    } else
        request.host = SplitCommandLine(arguments.join(u' '));
    return request;
}
