// Start-up without windows: the host's command line, the settings table and
// the layout rules of the main window.
#include "fixtures.h"

#include <app/commandline.h>
#include <app/mainlayout.h>
#include <common/settingsstore.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <csignal>

// Tests the start-up pieces that need no window. They parse the command line and the program
// arguments, read and write settings, and compute the main window's layout. Other tests run the
// built executable as a child process with its own config folder, and check its exit status, its
// output and the files it leaves.
class TestStartupCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Empties the program's settings before each test. The defaults test then sees no values left
    // by settingValues or settingsRoundTrip.
    void init() { QSettings(QStringLiteral("KALVEN"), QStringLiteral("Quorrin32")).clear(); }

    void commandLine_data();
    void commandLine();
    void programArguments_data();
    void programArguments();
    void programRefusesBadStarts_data();
    void programRefusesBadStarts();
    void versionAndHelpNeedNoDisplay_data();
    void versionAndHelpNeedNoDisplay();
    void signalEndsTheProgramAsACloseDoes_data();
    void signalEndsTheProgramAsACloseDoes();
    void helpSaysWhatAnEmptyCustomerKeyLists();
    void noDisplaySaysSo_data();
    void noDisplaySaysSo();
    void qtTakesItsOwnOptions();
    void settingDefaults();
    void settingValues_data();
    void settingValues();
    void settingsRoundTrip();
    void layout_data();
    void layout();

private:
    QTemporaryDir m_config;
};

// setPath must come before any QSettings object is built. With UserScope native files sent to
// m_config, every QSettings and SettingsStore in this process reads and writes there.
void TestStartupCore::initTestCase()
{
    // Never the user's own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
}

// The host's line is "folder|customer|text|rest". The folder must be followed by a bar and must
// not be empty. A customer or text, once present, needs its own closing bar, and anything after
// the third bar is kept as it is, bars included. The data path always ends with a separator:
// "C:\DATA" gets "/" added, "C:\DATA\" and "/data/" stay as given. An empty line is a kind of its
// own, not an error.
void TestStartupCore::commandLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("dataPath");
    QTest::addColumn<QString>("customer");
    const int valid = CommandLine::Valid, invalid = CommandLine::Invalid;
    QTest::newRow("empty") << "" << int(CommandLine::Empty) << "" << "";
    QTest::newRow("Windows folder") << "C:\\DATA|0000001234||" << valid << "C:\\DATA/" << "0000001234";
    QTest::newRow("ends with backslash") << "C:\\DATA\\|0000001234||" << valid << "C:\\DATA\\" << "0000001234";
    QTest::newRow("ends with slash") << "/data/|0000001234|x|" << valid << "/data/" << "0000001234";
    QTest::newRow("no customer") << "/data|" << valid << "/data/" << "";
    QTest::newRow("customer, then bar") << "/data|0000001234|" << valid << "/data/" << "0000001234";
    QTest::newRow("rest keeps its bars") << "/my data|0000001234|x|a | b" << valid << "/my data/" << "0000001234";
    QTest::newRow("no bar after the folder") << "/data" << invalid << "" << "";
    QTest::newRow("no bar after the customer") << "/data|0000001234" << invalid << "" << "";
    QTest::newRow("no bar after field 3") << "/data|0000001234|x" << invalid << "" << "";
    QTest::newRow("empty folder") << "|0000001234||" << invalid << "" << "";
}

// A reason is given exactly when the line is invalid; valid and empty lines carry none.
void TestStartupCore::commandLine()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, dataPath);
    QFETCH(QString, customer);
    const CommandLine line = SplitCommandLine(text);
    QCOMPARE(int(line.kind), kind);
    QCOMPARE(line.dataPath, dataPath);
    QCOMPARE(line.customerKey, customer);
    QCOMPARE(line.reason.isEmpty(), kind != CommandLine::Invalid);
}

// The arguments are joined with single spaces into one host line, so {"/my", "data|..."} reads as
// "/my data|...". "--open" is an option only as the first argument with at most one folder after
// it and no bar in that folder. "--open|..." and "--open x|..." are host lines whose folder starts
// with "--open". "--version" and "--help" count only when they stand alone, so a repeated "--help"
// falls back to being an invalid host line.
void TestStartupCore::programArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("hostKind");
    QTest::addColumn<QString>("dataPath");
    const int host = ProgramRequest::Host, open = ProgramRequest::Open;
    const int valid = CommandLine::Valid, invalid = CommandLine::Invalid, empty = CommandLine::Empty;
    QTest::newRow("empty") << QStringList{} << host << "" << empty << "";
    QTest::newRow("one empty argument") << QStringList{""} << host << "" << empty << "";
    QTest::newRow("host's line") << QStringList{"/data|0000000001||"} << host << "" << valid << "/data/";
    QTest::newRow("host's line in pieces") << QStringList{"/my", "data|0000000001||"} << host << "" << valid
                                           << "/my data/";
    QTest::newRow("host's folder named --open") << QStringList{"--open|0000000001||"} << host << "" << valid
                                                << "--open/";
    QTest::newRow("--open then a host's line") << QStringList{"--open", "x|0000000001||"} << host << "" << valid
                                               << "--open x/";
    QTest::newRow("--open") << QStringList{"--open"} << open << "" << empty << "";
    QTest::newRow("--open DIR") << QStringList{"--open", "/my data"} << open << "/my data" << empty << "";
    QTest::newRow("--open with two folders") << QStringList{"--open", "/a", "/b"} << host << "" << invalid << "";
    QTest::newRow("--open later") << QStringList{"/a", "--open"} << host << "" << invalid << "";
    QTest::newRow("--version") << QStringList{"--version"} << int(ProgramRequest::Version) << "" << empty << "";
    QTest::newRow("--help") << QStringList{"--help"} << int(ProgramRequest::Help) << "" << empty << "";
    QTest::newRow("--help twice") << QStringList{"--help", "--help"} << host << "" << invalid << "";
}

void TestStartupCore::programArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, kind);
    QFETCH(QString, folder);
    QFETCH(int, hostKind);
    QFETCH(QString, dataPath);
    // request.folder is filled only for Open, and request.host holds the parsed host line for
    // every kind. For "--open" its kind is Empty.
    const ProgramRequest request = ReadProgramArguments(arguments);
    QCOMPARE(int(request.kind), kind);
    QCOMPARE(request.folder, folder);
    QCOMPARE(int(request.host.kind), hostKind);
    QCOMPARE(request.host.dataPath, dataPath);
}

// An empty start ends with status 0, while a malformed one ends with status 2. A bar after --open
// makes the start malformed too.
void TestStartupCore::programRefusesBadStarts_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("no command line") << QStringList{} << 0;
    QTest::newRow("one empty argument") << QStringList{""} << 0;
    QTest::newRow("--open with a bar") << QStringList{"--open", "/tmp/data|0000000001"} << 2;
    QTest::newRow("no bar") << QStringList{"/tmp/somewhere"} << 2;
    QTest::newRow("no bar after the customer") << QStringList{"/tmp/data|0000000001"} << 2;
}

// The expected answer is compared as the start of standard output. For version it is built by
// joining the string literals with the version macro.
void TestStartupCore::versionAndHelpNeedNoDisplay_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("answer");
    QTest::newRow("version") << "--version" << "quillmark " QUILLMARK_VERSION;
    QTest::newRow("help") << "--help" << "Usage: quillmark DATA_DIR|CUSTOMER_KEY|TEXT|REST";
}

// Every display variable is removed, so the child can only pass if --version and --help answer
// before any display is opened. A fresh XDG_CONFIG_HOME that is still empty afterwards shows that
// no settings were written.
void TestStartupCore::versionAndHelpNeedNoDisplay()
{
    QFETCH(QString, argument);
    QFETCH(QString, answer);
    QTemporaryDir config;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUILLMARK_EXE), {argument});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(QString::fromUtf8(program.readAllStandardOutput()).startsWith(answer));
    QCOMPARE(QDir(config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// simplified() folds line breaks and runs of spaces, so the sentences are found however the help
// text is wrapped. The last check makes sure a wording that says the opposite is absent.
void TestStartupCore::helpSaysWhatAnEmptyCustomerKeyLists()
{
    QProcess program;
    program.start(QStringLiteral(QUILLMARK_EXE), {QStringLiteral("--help")});
    QVERIFY(program.waitForFinished(20000));
    const QString help = QString::fromUtf8(program.readAllStandardOutput()).simplified();
    // An empty key lists the records without a customer, not every customer.
    QVERIFY2(help.contains(QStringLiteral("With an empty key the list holds the opportunities whose customer key is "
                                          "empty (normally none)")),
             qPrintable(help));
    QVERIFY2(help.contains(QStringLiteral("\"Show All Opportunities for All Prospects\" then lists those of every "
                                          "customer")),
             qPrintable(help));
    QVERIFY2(!help.contains(QStringLiteral("empty: every customer")), qPrintable(help));
}

// With the offscreen platform and a runtime folder the child could start a window, yet each row
// must end normally with the expected status. Standard error holds exactly one line for a refused
// start and nothing for an empty one, and the config folder stays empty.
void TestStartupCore::programRefusesBadStarts()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    // Ends before any window, file or setting is touched.
    QTemporaryDir config;
    QTemporaryDir runtime; // as a session has one: Qt would warn without
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUILLMARK_EXE), arguments);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    const QByteArray err = program.readAllStandardError();
    // One newline means exactly one message line; a refused start that printed extra warnings
    // would fail here.
    QCOMPARE(err.count('\n'), status == 0 ? 0 : 1);
    QCOMPARE(QDir(config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestStartupCore::signalEndsTheProgramAsACloseDoes_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// A logout or kill: the window's place is written, the files are closed
// (their logs folded in and gone), and the program ends normally.
void TestStartupCore::signalEndsTheProgramAsACloseDoes()
{
    QFETCH(int, signalNumber);
    QTemporaryDir config;
    QTemporaryDir data;
    Fixtures::writePhoneBook(data.path(), {{"0000000001", "Smith", "Acme", "", "John"}});
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUILLMARK_EXE), {data.path() + QStringLiteral("|0000000001||")});
    QVERIFY(program.waitForStarted());
    const QString log = QDir(data.path()).filePath(OpportunityFile::fileName() + QStringLiteral("-wal"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(log), 20000);
    QTest::qWait(500); // into its event loop
    ::kill(pid_t(program.processId()), signalNumber);
    QVERIFY(program.waitForFinished(20000));
    // Ending by the signal itself would be a crash exit. A normal exit with code 0 means the
    // program caught the signal and closed.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // ScreenWidth in the config file shows that the window's place was written.
    const QString settings = QDir(config.path()).filePath(QStringLiteral("KALVEN/Quorrin32.conf"));
    QVERIFY2(Fixtures::readAll(settings).contains("ScreenWidth"), qPrintable(settings));
    // Files and hidden files are both listed, so a log or lock file of either kind left behind
    // makes the list longer than these two.
    const QStringList left = QDir(data.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, (QStringList{OpportunityFile::fileName(), PhoneBook::fileName()}));
}

// With DISPLAY unset the cause is named exactly. For a display with no server behind it only the
// opening bracket is expected, so any cause text is accepted.
void TestStartupCore::noDisplaySaysSo_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("reason");
    QTest::newRow("DISPLAY not set") << "" << "(DISPLAY is not set)";
    QTest::newRow("no server on the display named") << ":97" << "(";
}

// Without a display the program says so and ends with status 1, not with
// Qt's abort and a core dump.
void TestStartupCore::noDisplaySaysSo()
{
    QFETCH(QString, display);
    QFETCH(QString, reason);
    QTemporaryDir config;
    QTemporaryDir data;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("DISPLAY"));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUILLMARK_EXE), {data.path() + QStringLiteral("|0000000001||")});
    QVERIFY(program.waitForFinished(20000));
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QVERIFY2(err.contains(QStringLiteral("quillmark: No display could be reached ") + reason), qPrintable(err));
}

// Qt's own options are Qt's: what is left is the host's command line.
void TestStartupCore::qtTakesItsOwnOptions()
{
    QTemporaryDir config;
    QTemporaryDir data;
    Fixtures::writePhoneBook(data.path(), {{"0000000001", "Smith", "Acme", "", "John"}});
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUILLMARK_EXE), {QStringLiteral("-style"), QStringLiteral("fusion"),
                                                 data.path() + QStringLiteral("|0000000001||")});
    QVERIFY(program.waitForStarted());
    // The files opened in the folder named: no message about a folder
    // called "-style fusion ..." stands in the way.
    const QString log = QDir(data.path()).filePath(OpportunityFile::fileName() + QStringLiteral("-wal"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(log), 20000);
    // The 500 ms gives the child time to reach its event loop, as in the signal test, before
    // SIGTERM ends it.
    QTest::qWait(500);
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

// On empty settings every option has its default. A default passed to text() is returned as it was
// given. Numbers and column values have no default and read as std::nullopt.
void TestStartupCore::settingDefaults()
{
    SettingsStore store;
    Options options;
    options.read(store);
    QCOMPARE(options.printSubTotals, QStringLiteral("Yes"));
    QCOMPARE(options.newTransAuto, QStringLiteral("No"));
    QCOMPARE(options.remainTrans, QStringLiteral("No"));
    QCOMPARE(options.displayOption, QStringLiteral("LF"));
    QCOMPARE(store.text(SettingsStore::SortDirection, QStringLiteral("A")), QStringLiteral("A"));
    QCOMPARE(store.number(QLatin1String(SettingsStore::ScreenWidth)), std::nullopt);
    QCOMPARE(store.columnWidth(1), std::nullopt);
    QCOMPARE(store.columnHidden(1), std::nullopt);
}

// The same stored text is read as a number and as a hidden flag; -1 in either column means the
// value reads as absent. Numbers are trimmed and rounded, so "1499.6" gives 1500. Words and empty
// text read as absent. The flag takes only "True" and "False", spelled exactly: "true" and "Yes"
// read as absent.
void TestStartupCore::settingValues_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("number");  // -1: absent
    QTest::addColumn<int>("hidden");  // -1: absent, 0, 1
    QTest::newRow("whole") << "1500" << 1500 << -1;
    QTest::newRow("decimal") << "1499.6" << 1500 << -1;
    QTest::newRow("blanks") << " 1500 " << 1500 << -1;
    QTest::newRow("word") << "wide" << -1 << -1;
    QTest::newRow("empty") << "" << -1 << -1;
    QTest::newRow("True") << "True" << -1 << 1;
    QTest::newRow("False") << "False" << -1 << 0;
    QTest::newRow("lower case") << "true" << -1 << -1;
    QTest::newRow("Yes") << "Yes" << -1 << -1;
}

// The scope ends the QSettings object, so the values are written before SettingsStore reads them.
// Keys are "Main/" plus the column number and ColWidth or ColHidden, here column 4.
void TestStartupCore::settingValues()
{
    QFETCH(QString, stored);
    QFETCH(int, number);
    QFETCH(int, hidden);
    {
        QSettings raw(QStringLiteral("KALVEN"), QStringLiteral("Quorrin32"));
        raw.setValue(QStringLiteral("Main/ScreenWidth"), stored);
        raw.setValue(QStringLiteral("Main/4ColWidth"), stored);
        raw.setValue(QStringLiteral("Main/4ColHidden"), stored);
    }
    SettingsStore store;
    // The -1 markers from the table become std::nullopt, and a hidden value of 1 becomes true.
    const std::optional<int> expected = number < 0 ? std::nullopt : std::optional<int>(number);
    QCOMPARE(store.number(QLatin1String(SettingsStore::ScreenWidth)), expected);
    QCOMPARE(store.columnWidth(4), expected);
    const std::optional<bool> flag = hidden < 0 ? std::nullopt : std::optional<bool>(hidden == 1);
    QCOMPARE(store.columnHidden(4), flag);
}

// The writing store is synced and destroyed in its own scope. A fresh SettingsStore then reads the
// file back, as a later run would.
void TestStartupCore::settingsRoundTrip()
{
    {
        SettingsStore store;
        store.setText(SettingsStore::DisplayOption, QStringLiteral("C"));
        store.setNumber(QLatin1String(SettingsStore::ScreenLeft), -300);
        store.setColumn(9, 1234, true);
        store.sync();
    }
    // The file holds texts under "Main", as a user or another program reads them.
    QSettings raw(QStringLiteral("KALVEN"), QStringLiteral("Quorrin32"));
    // Values are stored as text: a flag as "True", a number in decimal, and the display option
    // under its long key name.
    QCOMPARE(raw.value(QStringLiteral("Main/9ColHidden")).toString(), QStringLiteral("True"));
    QCOMPARE(raw.value(QStringLiteral("Main/9ColWidth")).toString(), QStringLiteral("1234"));
    QCOMPARE(raw.value(QStringLiteral("Main/Telephone Book Display Option")).toString(), QStringLiteral("C"));
    SettingsStore store;
    QCOMPARE(store.number(QLatin1String(SettingsStore::ScreenLeft)), std::optional<int>(-300));
    QCOMPARE(store.columnWidth(9), std::optional<int>(1234));
    QCOMPARE(store.columnHidden(9), std::optional<bool>(true));
}

// In the design row the client area is 9610 by 6615. The grid is 40 narrower (9570) and starts at
// y 2100. The bottom bar is 855 high and ends at the bottom (y 6615 - 855 = 5760). The grid fills
// down to 40 above the bar (5760 - 40 - 2100 = 3620). The filter frame starts at x 3885 and runs
// to the grid's right edge (9570 - 3885 = 5685). The wider and taller rows follow the same sums.
void TestStartupCore::layout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("grid");
    QTest::addColumn<int>("filterWidth");
    QTest::addColumn<QRect>("bottom");
    // What shows: the bottom bar, and how much of the grid.
    QTest::addColumn<bool>("bottomShown");
    QTest::addColumn<int>("shownGridHeight");
    QTest::newRow("design") << 9610 << 6615 << QRect(0, 2100, 9570, 3620) << 5685 << QRect(0, 5760, 9570, 855) << true << 3620;
    QTest::newRow("1000 wider") << 10610 << 6615 << QRect(0, 2100, 10570, 3620) << 6685 << QRect(0, 5760, 10570, 855) << true << 3620;
    QTest::newRow("500 taller") << 9610 << 7115 << QRect(0, 2100, 9570, 4120) << 5685 << QRect(0, 6260, 9570, 855) << true << 4120;
    // Narrower than the filter frame's left edge: it keeps its last width.
    QTest::newRow("narrow") << 3000 << 6615 << QRect(0, 2100, 2960, 3620) << 5685 << QRect(0, 5760, 2960, 855) << true << 3620;
    // Too low for the grid: the bar still moves, the grid keeps its (designed) height;
    // shown is the grid down to the client's bottom edge, and no bar over it.
    QTest::newRow("low") << 9610 << 2500 << QRect(0, 2100, 9570, 3690) << 5685 << QRect(0, 1645, 9570, 855) << false << 400;
    // At zero, one twip and negative sizes nothing is moved: grid and bar keep the design row's
    // places, the bar is not shown and no grid shows.
    QTest::newRow("nothing") << 0 << 0 << QRect(0, 2100, 9570, 3620) << 5685 << QRect(0, 5760, 9570, 855) << false << 0;
    // No minimum size: a tiny or absurd client area gives no negative length.
    QTest::newRow("one twip") << 1 << 1 << QRect(0, 2100, 9570, 3620) << 5685 << QRect(0, 5760, 9570, 855) << false << 0;
    // 40 by 2995 is just the gaps: the grid gets width 0 and height 2995 - 855 - 2140 = 0, while
    // the bar sits at y 2140 and is shown.
    QTest::newRow("the gaps alone") << 40 << 2995 << QRect(0, 2100, 0, 0) << 5685 << QRect(0, 2140, 0, 855) << true << 0;
    QTest::newRow("negative") << -500 << -500 << QRect(0, 2100, 9570, 3620) << 5685 << QRect(0, 5760, 9570, 855) << false << 0;
    QTest::newRow("least int") << INT_MIN << INT_MIN << QRect(0, 2100, 9570, 3620) << 5685
                               << QRect(0, 5760, 9570, 855) << false << 0;
    // At INT_MAX every length is found by subtracting from the size, never by adding to it, so
    // nothing overflows. The bar's top is INT_MAX - 855, and the grid height is INT_MAX - 855 -
    // 2140.
    QTest::newRow("largest int") << INT_MAX << INT_MAX << QRect(0, 2100, INT_MAX - 40, INT_MAX - 855 - 2140)
                                 << INT_MAX - 40 - 3885 << QRect(0, INT_MAX - 855, INT_MAX - 40, 855) << true << INT_MAX - 855 - 2140;
}

// The filter frame's left edge is 3885 in every row. shownGrid is the grid's rectangle with only
// its height replaced by the visible part.
void TestStartupCore::layout()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QRect, grid);
    QFETCH(int, filterWidth);
    QFETCH(QRect, bottom);
    MainLayout layout;
    layout.resize(width, height);
    QCOMPARE(layout.grid, grid);
    QCOMPARE(layout.filterFrame.width(), filterWidth);
    QCOMPARE(layout.filterFrame.left(), 3885);
    QCOMPARE(layout.bottomFrame, bottom);
    QFETCH(bool, bottomShown);
    QFETCH(int, shownGridHeight);
    QCOMPARE(layout.bottomFrameShown(), bottomShown);
    QCOMPARE(layout.shownGrid(), QRect(grid.topLeft(), QSize(grid.width(), shownGridHeight)));
    // The editor panel covers the grid exactly.
    QCOMPARE(layout.editorPanel, QRect(0, 0, grid.width(), grid.height()));
}

QTEST_GUILESS_MAIN(TestStartupCore)
#include "tst_startupcore.moc"
