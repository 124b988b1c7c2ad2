// quillmark-demo-data: fills a data directory with made-up customers and
// opportunities, for the demo and the benchmarks.
#include <demo/demodata.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

// Parses and checks the options, creates the directory and hands the rest to writeDemoData; it
// exits with 2 for a wrong argument count or a bad option value, 1 when the directory cannot be
// created or the data cannot be written, and 0 otherwise.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a telephone book, opportunities and pick lists into DATA_DIR.\n"
        "The same options (seed and today's date included) give the same data."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("DATA_DIR"), QStringLiteral("The data directory; created when missing."));
    const QCommandLineOption opportunities(QStringLiteral("opportunities"),
                                           QStringLiteral("Number of opportunities (200)."),
                                           QStringLiteral("N"), QStringLiteral("200"));
    const QCommandLineOption customers(QStringLiteral("customers"),
                                       QStringLiteral("Number of telephone-book entries (50)."),
                                       QStringLiteral("M"), QStringLiteral("50"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed (1)."),
                                  QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption today(QStringLiteral("today"),
                                   QStringLiteral("The date sale dates spread around (today), as YYYY-MM-DD."),
                                   QStringLiteral("DATE"));
    parser.addOptions({opportunities, customers, seed, today});
    // QCommandLineParser::process handles --help and unknown options itself and ends the program
    // there.
    parser.process(app);

    QTextStream err(stderr);
    if (parser.positionalArguments().size() != 1) {
        err << parser.helpText();
        return 2;
    }
    DemoDataOptions options;
    // Each toInt or toUInt call clears its flag for text that is not a whole number, so
    // "--customers ten" leaves ok2 false and the check below refuses it.
    bool ok1 = false, ok2 = false, ok3 = false;
    options.opportunities = parser.value(opportunities).toInt(&ok1);
    options.customers = parser.value(customers).toInt(&ok2);
    options.seed = parser.value(seed).toUInt(&ok3);
    // Malformed text such as "2030-13-01" gives an invalid date. The check below tests
    // options.today whether or not --today was given.
    if (parser.isSet(today))
        options.today = QDate::fromString(parser.value(today), Qt::ISODate);
    // Negative counts are refused; zero passes.
    if (!ok1 || !ok2 || !ok3 || options.opportunities < 0 || options.customers < 0
        || !options.today.isValid()) {
        err << "quillmark-demo-data: bad option value\n";
        return 2;
    }
    const QString directory = parser.positionalArguments().first();
    // mkpath also succeeds when the directory already exists.
    if (!QDir().mkpath(directory)) {
        err << "quillmark-demo-data: cannot create " << directory << '\n';
        return 1;
    }
    // An empty string means success; any other text is the reason shown to the user.
    const QString failure = writeDemoData(directory, options);
    if (!failure.isEmpty()) {
        err << "quillmark-demo-data: " << failure << '\n';
        return 1;
    }
    return 0;
}
