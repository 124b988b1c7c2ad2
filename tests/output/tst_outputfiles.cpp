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

#include <sys/stat.h>

namespace {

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

bool isFifo(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

} // namespace

Q_DECLARE_METATYPE(Writer)

class TestOutputFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writers_data();
    void fifoIsLeftAlone_data() { writers_data(); }
    void fifoIsLeftAlone();
    void linkLeadsToItsFile_data() { writers_data(); }
    void linkLeadsToItsFile();
    void fullDiskIsNamed();
    void workbookOnAFullDiskIsNamed();
};

void TestOutputFiles::writers_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::newRow("csv") << Writer(&WriteCsvFile);
    QTest::newRow("worksheet") << Writer(&WriteWorksheetFile);
}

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
    QVERIFY(QFile::link(QStringLiteral("kept.out"), link));
    QString error;
    QVERIFY2(writer(link, grid, error), qPrintable(error));
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo(file).isFile());
    QVERIFY(QFileInfo(file).size() > 0);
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
    QCOMPARE(file.failureText(QStringLiteral("/home/a/Quorrin.csv")),
             QStringLiteral("/home/a/Quorrin.csv: no space left on the device"));
    QCOMPARE(FileErrorText(EDQUOT), QStringLiteral("the disk quota is used up"));
}

void TestOutputFiles::workbookOnAFullDiskIsNamed()
{
    SheetBook book;
    book.setCell(1, 1, QStringLiteral("Customer/Prospect"));
    QString error;
    QVERIFY(!book.write(QStringLiteral("/dev/full"), error));
    QCOMPARE(error, QStringLiteral("/dev/full: no space left on the device"));
}

QTEST_GUILESS_MAIN(TestOutputFiles)
#include "tst_outputfiles.moc"
