// Where the output files go: the window's writers replace nothing but a
// regular file, write through a symbolic link to its file, and name a full
// disk as such.
#include <list/gridmodel.h>
#include <list/sorting.h>
#include <output/atomicfile.h>
#include <output/csvfile.h>
#include <output/sheetbook.h>
#include <output/worksheetfile.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Gives each writer a grid that is not empty: one row with a record reference, a customer and an
// item total, which is then handed to AddTotalRow.
void fill(GridModel &grid)
{
    GridModel::Row row;
    row[GridModel::RecordRef] = QStringLiteral(" 1|0000000001");
    row[GridModel::Customer] = QStringLiteral("Smith");
    row[GridModel::ItemTotal] = QStringLiteral("$1.00");
    grid.setRows({row});
    AddTotalRow(grid);
}

using Writer = bool (*)(const QString &, const GridModel &, QString &);

// lstat, unlike stat, does not follow a symbolic link, so this is true only when the entry at the
// path is itself a pipe and the call succeeded.
bool isFifo(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

} // namespace

// Registers the function-pointer type so it can be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Writer)

class TestOutputFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Shared table: each test whose _data slot calls it runs once with the CSV writer and once
    // with the worksheet writer.
    void writers_data();
    void fifoIsLeftAlone_data() { writers_data(); }
    void fifoIsLeftAlone();
    void linkLeadsToItsFile_data() { writers_data(); }
    void linkLeadsToItsFile();
    void fullDiskIsNamed();
    void workbookOnAFullDiskIsNamed();
    void csvCutShortLeavesTheEarlierFile();
};

void TestOutputFiles::writers_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::newRow("csv") << Writer(&WriteCsvFile);
    QTest::newRow("worksheet") << Writer(&WriteWorksheetFile);
}

// The writer must return false with this exact message, the pipe must still be a pipe rather than
// a regular file put in its place, and it must be the only entry left.
void TestOutputFiles::fifoIsLeftAlone()
{
    QFETCH(Writer, writer);
    GridModel grid;
    fill(grid);
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("Quorrin.csv"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    QString error;
    QVERIFY(!writer(fifo, grid, error));
    QCOMPARE(error, fifo + QStringLiteral(" is a FIFO (a named pipe), not a file; nothing was written"));
    QVERIFY(isFifo(fifo));
    // Hidden and system entries are listed too, so a leftover temporary file beside the pipe would
    // make this comparison fail.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Quorrin.csv")});
}

void TestOutputFiles::linkLeadsToItsFile()
{
    QFETCH(Writer, writer);
    GridModel grid;
    fill(grid);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kept.out"));
    const QString link = dir.filePath(QStringLiteral("link.out"));
    // The target is relative, so it resolves against the link's own folder; kept.out does not
    // exist yet, so the link dangles until the writer creates the file behind it.
    QVERIFY(QFile::link(QStringLiteral("kept.out"), link));
    QString error;
    QVERIFY2(writer(link, grid, error), qPrintable(error));
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo(file).isFile());
    QVERIFY(QFileInfo(file).size() > 0);
    // Exactly the link and its target: the link was not replaced by a regular file, and no
    // temporary file is left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("kept.out"), QStringLiteral("link.out")}));
}

void TestOutputFiles::fullDiskIsNamed()
{
    // /dev/full answers every write with "no space left".
    OutputFile file;
    QVERIFY(file.open(QStringLiteral("/dev/full")));
    QCOMPARE(file.write("report"), qint64(-1));
    QVERIFY(!file.finish());
    // The text names the path passed in, not the device actually written, so a message can name
    // the file the user chose.
    QCOMPARE(file.failureText(QStringLiteral("/home/a/Quorrin.csv")),
             QStringLiteral("/home/a/Quorrin.csv: no space left on the device"));
    QCOMPARE(FileErrorText(EDQUOT), QStringLiteral("the disk quota is used up"));
}

// The same full-disk case through SheetBook::write, whose error text names the path it was given.
void TestOutputFiles::workbookOnAFullDiskIsNamed()
{
    SheetBook book;
    book.setCell(1, 1, QStringLiteral("Customer/Prospect"));
    QString error;
    QVERIFY(!book.write(QStringLiteral("/dev/full"), error));
    QCOMPARE(error, QStringLiteral("/dev/full: no space left on the device"));
}

void TestOutputFiles::csvCutShortLeavesTheEarlierFile()
{
    // A list of several pieces' worth, written where the files may grow only
    // so far: the write fails part of the way, and the earlier file stays.
    GridModel grid;
    GridModel::Row row;
    row[GridModel::Customer] = QStringLiteral("Smith, Jones and Partners");
    row[GridModel::Comments] = QString(40, u'x');
    // Each row holds at least 65 characters (25 of customer, 40 of comments), about 1.95 million
    // over 30000 rows, far past the 256 KiB limit set below.
    grid.setRows(std::vector<GridModel::Row>(30000, row));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorrin.csv"));
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();

    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Only the soft limit is lowered; the hard limit is left alone, so the saved copy can raise it
    // back afterwards.
    const rlimit unlimited = limit;
    limit.rlim_cur = 256 * 1024;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    QString error;
    // Limit and signal are restored right after the write and before any check, because a failing
    // check returns from the test at once and would leave the process limited.
    const bool written = WriteCsvFile(path, grid, error);
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    ::signal(SIGXFSZ, SIG_DFL);

    QVERIFY(!written);
    QVERIFY2(error.startsWith(path + QStringLiteral(": ")), qPrintable(error));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    // Hidden files are listed too, so any partial or temporary file left from the failed write
    // would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Quorrin.csv")});
}

QTEST_GUILESS_MAIN(TestOutputFiles)
#include "tst_outputfiles.moc"
