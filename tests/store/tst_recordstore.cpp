// The record library's interface: layouts, opens and their result codes,
// every get operation, independent handles, and failing writes.
#include "fixtures.h"

#include <store/vmx.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Exercises the record library's Vmx calls through a Qt Test class, one temporary folder per test.
// `init` makes the folder and `cleanup` closes every handle that `createAndOpen` recorded in
// `m_handles` before deleting it. A test that closes a handle itself removes it from that list
// first, because a second close returns BadHandle. The `Handle` wrapper keeps what each `VmxGet`
// writes back, so a run of get calls on one `Handle` shows how its position moves. Tests that
// depend on the files in the data folder skip when Fixtures reports a server. `layouts()` expects
// this layout to parse to ten fields, with indexes 1 and 6 of widths 100 and 11.
const QString OpportunityLayout = QStringLiteral("x100$$$$$X11$$@@$");

struct Entry {
    QString recordKey;
    QString indexKey;
};

// All get calls in one place, so the tests read as the operations do.
class Handle
{
public:
    explicit Handle(qint32 h) : handle(h) {}
    // Each call passes the stored handle and the three members below as outputs, so they hold
    // whatever the last get left in them. The key defaults to an empty string, which the full scan
    // in previousAtStartAndFullScanOrder finds with.
    int get(qint16 index, qint16 op, const QString &key = QString())
    {
        return VmxGet(handle, index, op, key, indexKey, recordKey, area);
    }
    qint32 handle;
    QString indexKey;
    QString recordKey;
    // Record fields as the last get filled them; key-only operations leave it as it was, so a
    // value set by a test can show that nothing was read.
    RecordArea area;
};

} // namespace

// QtTest runs each private slot in turn with init before and cleanup after it; each `_data` slot
// supplies the rows its test runs once per row.
class TestRecordStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void layouts_data();
    void layouts();
    void badLayouts_data();
    void badLayouts();

    void openAndCreateResults();
    void notAStore_data();
    void notAStore();
    void unwritableFileOpensReadOnly();
    void unwritableFolderCannotCreate();

    void findAndNextWhileEqual();
    void findMissingKeyPositionsBeforeGreater();
    void keyOnlyOperationsLeaveAreaAlone();
    void previousAtStartAndFullScanOrder();
    void keysAreCutAndCompareBytewise();
    void handlesAreIndependent();

    void textsRoundTrip_data();
    void textsRoundTrip();
    void putAndDeleteFailuresAreReported();
    void aLoadOfNewKeysNeverReplacesATakenOne();
    void rowsHeldByAClosedHandleAreKept();
    void diskFullIsReportedAndEarlierPutsSurvive();

private:
    // "Quorrins" is the store that createAndOpen and most tests use; other names give further
    // files in the same temporary folder.
    QString path(const QString &name = QStringLiteral("Quorrins")) const
    {
        return QDir(m_dir->path()).filePath(name);
    }
    // Creates the store only when the file is missing, so a second call opens the same file again
    // and gives a second handle on it.
    qint32 createAndOpen(const QString &layout = OpportunityLayout, qint16 mode = Vmx::ModeReadWrite);
    void putOpportunity(qint32 handle, const QString &recordKey, const QString &customer);

    // Held by pointer so that init can make a fresh folder for every test and cleanup can remove
    // it after the handles are closed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Handles that cleanup closes; whoever closes one early must also remove it here.
    QList<qint32> m_handles;
};

void TestRecordStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    Fixtures::useServerIfAsked(m_dir->path());
}

void TestRecordStore::cleanup()
{
    // Handles are closed before the folder is reset, so no file is removed while a handle still
    // has it open.
    for (qint32 handle : std::as_const(m_handles))
        VmxClose(handle);
    m_handles.clear();
    m_dir.reset();
}

qint32 TestRecordStore::createAndOpen(const QString &layout, qint16 mode)
{
    // The create result is not checked; a failure shows up in the open below instead.
    if (!QFile::exists(path()))
        VmxCreate(path(), 125, 8192, 0, 0, layout);
    qint32 handle = 0;
    const int result = VmxOpen(path(), 0, mode, handle);
    // A failed open only logs the code and the library's error text; the handle is still recorded
    // and returned, so the test's own checks on it are what fail.
    if (result != Vmx::Ok)
        qWarning() << "open failed" << result << Vmx::lastErrorText();
    m_handles.append(handle);
    return handle;
}

void TestRecordStore::putOpportunity(qint32 handle, const QString &recordKey,
                                     const QString &customer)
{
    // The customer becomes field 0, which index 1 is keyed on, and the second field is "P" plus
    // the record key; findAndNextWhileEqual reads "P 1" back for record " 1".
    const RecordArea area = Fixtures::opportunity(customer, QStringLiteral("P") + recordKey).toArea();
    // A failing QCOMPARE returns only from this helper, not from the calling test.
    QCOMPARE(VmxPut(handle, recordKey, area, 0), int(Vmx::Ok));
}

void TestRecordStore::layouts_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("fields");
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QList<int>>("widths");
    // Ten fields with index 1 of width 100 and index 6 of width 11, matching the constant above.
    QTest::newRow("opportunities") << OpportunityLayout << 10 << QList<int>{1, 6}
                                   << QList<int>{100, 11};
    // The phone book's template has 28 fields and four indexes, the last on field 28.
    QTest::newRow("telephone book") << PhoneBook::layoutTemplate() << 28
                                    << QList<int>{1, 2, 5, 28} << QList<int>{30, 50, 15, 100};
}

void TestRecordStore::layouts()
{
    QFETCH(QString, layout);
    QFETCH(int, fields);
    QFETCH(QList<int>, indexes);
    QFETCH(QList<int>, widths);
    const std::optional<Layout> parsed = Layout::parse(layout);
    QVERIFY(parsed);
    QCOMPARE(parsed->fieldCount(), fields);
    QCOMPARE(parsed->indexes(), indexes);
    for (int i = 0; i < indexes.size(); ++i)
        QCOMPARE(parsed->indexWidth(indexes[i]), widths[i]);
    // Index 0, the record-key index that gets use, is not in indexes() but is expected to exist.
    QVERIFY(parsed->hasIndex(0));
    // An empty record of the layout is accepted by it.
    RecordArea empty;
    // One empty value per field, numbered from 1, gives a record of exactly the field count.
    for (int i = 1; i <= fields; ++i)
        empty.append(parsed->emptyValue(i));
    QVERIFY(parsed->accepts(empty));
    // With one field fewer the same record is refused, so accepts checks the number of fields.
    empty.removeLast();
    QVERIFY(!parsed->accepts(empty));
}

void TestRecordStore::badLayouts_data()
{
    QTest::addColumn<QString>("layout");
    // Each row must fail to parse; only the row name says what is wrong with it.
    QTest::newRow("empty") << "";
    QTest::newRow("marker without width") << "x$";
    QTest::newRow("marker without field") << "$X10";
    QTest::newRow("zero array") << "A0$";
    QTest::newRow("unknown letter") << "$?$";
    QTest::newRow("indexed array") << "X10A2$";
}

void TestRecordStore::badLayouts()
{
    QFETCH(QString, layout);
    QVERIFY(!Layout::parse(layout));
    // A layout that does not parse is refused before anything is written: create gives BadArgument
    // and leaves no file.
    QCOMPARE(VmxCreate(path(), 125, 8192, 0, 0, layout), int(Vmx::BadArgument));
    QVERIFY(!QFile::exists(path()));
}

void TestRecordStore::openAndCreateResults()
{
    qint32 handle = 0;
    // Opening before any create gives NoSuchFile.
    QCOMPARE(VmxOpen(path(), 0, Vmx::ModeReadWrite, handle), int(Vmx::NoSuchFile));
    QCOMPARE(VmxCreate(path(), 125, 8192, 0, 0, OpportunityLayout), int(Vmx::Ok));
    // A mode outside the ones the library knows is refused as BadArgument, and no handle is added
    // to the list.
    QCOMPARE(VmxOpen(path(), 0, 7, handle), int(Vmx::BadArgument));

    // Creating over a file that exists leaves it alone.
    handle = createAndOpen();
    putOpportunity(handle, QStringLiteral(" 1"), QStringLiteral("0000000001"));
    const QByteArray before = Fixtures::readAll(path());
    // A second create gives CannotCreate, and the byte comparison on the next line shows that the
    // file was not touched.
    QCOMPARE(VmxCreate(path(), 125, 8192, 0, 0, OpportunityLayout), int(Vmx::CannotCreate));
    QCOMPARE(Fixtures::readAll(path()), before);
    Handle h(handle);
    // The record put before the failed create is still found.
    QCOMPARE(h.get(0, Vmx::OpFind, QStringLiteral(" 1")), int(Vmx::Ok));

    // A missing folder: no such file, and it cannot be created there.
    const QString missing = path(QStringLiteral("nowhere/Quorrins"));
    QCOMPARE(VmxOpen(missing, 0, Vmx::ModeReadWrite, handle), int(Vmx::NoSuchFile));
    QCOMPARE(VmxCreate(missing, 125, 8192, 0, 0, OpportunityLayout), int(Vmx::CannotCreate));
    QVERIFY(!Vmx::lastErrorText().isEmpty());

    // The handle is taken out of `m_handles` after the close, so that cleanup does not close it a
    // second time.
    QCOMPARE(VmxClose(handle), int(Vmx::Ok));
    m_handles.removeAll(handle);
    QCOMPARE(VmxClose(handle), int(Vmx::BadHandle));
    // `h` still holds the closed number, so its gets report BadHandle too.
    QCOMPARE(h.get(0, Vmx::OpNext), int(Vmx::BadHandle));
}

void TestRecordStore::notAStore_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("random bytes") << "random";
    QTest::newRow("zero-length file") << "empty";
    QTest::newRow("truncated store") << "truncated";
    QTest::newRow("folder") << "folder";
    QTest::newRow("another program's database") << "foreign";
}

void TestRecordStore::notAStore()
{
    // These rows write bytes into the data folder directly, which a server run does not read.
    if (Fixtures::onServer())
        QSKIP("about the files in the data folder");
    QFETCH(QString, kind);
    if (kind == u"random") {
        // 20000 random bytes, more than the 8192 given to create.
        QByteArray bytes(20000, '\0');
        for (char &c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        Fixtures::writeAll(path(), bytes);
    } else if (kind == u"empty") {
        Fixtures::writeAll(path(), QByteArray());
    } else if (kind == u"truncated") {
        const QString full = path(QStringLiteral("full"));
        // A real store is filled and then cut in half, so what is left starts like a store but is
        // incomplete.
        QCOMPARE(VmxCreate(full, 125, 8192, 0, 0, OpportunityLayout), int(Vmx::Ok));
        {
            qint32 handle = 0;
            QCOMPARE(VmxOpen(full, 0, Vmx::ModeReadWrite, handle), int(Vmx::Ok));
            VmxBeginBatch(handle);
            // 500 puts in one batch make the file grow past 8192 bytes, which the check below
            // relies on before halving it.
            for (int i = 0; i < 500; ++i)
                putOpportunity(handle, QString::number(i), QStringLiteral("0000000001"));
            // The batch is ended before the close, so that the rows are in the bytes read below.
            VmxEndBatch(handle, true);
            VmxClose(handle);
        }
        const QByteArray bytes = Fixtures::readAll(full);
        QVERIFY(bytes.size() > 8192);
        Fixtures::writeAll(path(), bytes.left(bytes.size() / 2));
    } else if (kind == u"folder") {
        // A folder with the store's name stands where the file would be.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Quorrins")));
    } else {
        QCOMPARE(VmxCreate(path(QStringLiteral("foreign")), 125, 8192, 0, 0, OpportunityLayout),
                 int(Vmx::Ok));
        // A valid SQLite file, but not one of ours: rename our table away.
        QByteArray bytes = Fixtures::readAll(path(QStringLiteral("foreign")));
        // The table name must be inside the file for the rename below to work.
        const qsizetype at = bytes.indexOf("store_info");
        QVERIFY(at > 0);
        // "store_info" and "other_info" are both ten bytes long, so the file keeps its size and
        // its other bytes.
        bytes.replace(at, 10, "other_info");
        Fixtures::writeAll(path(), bytes);
    }
    // Snapshot taken so that a failed open can be shown to have changed nothing.
    const QByteArray before = Fixtures::readAll(path());

    // Each mode gives NotAStore, so the read-only and shared opens do not accept the file either.
    for (qint16 mode : {Vmx::ModeReadWrite, Vmx::ModeReadOnly, Vmx::ModeShared}) {
        qint32 handle = 0;
        QCOMPARE(VmxOpen(path(), 0, mode, handle), int(Vmx::NotAStore));
    }
    // The opportunity file's own open must not create over it either.
    OpportunityFile file;
    const OpportunityFile::OpenResult opened = file.open(path());
    QCOMPARE(opened.result, int(Vmx::NotAStore));
    QVERIFY(!opened.created);
    QVERIFY(!opened.errorText.isEmpty());
    // A folder stays a folder, and every other kind stays a file.
    QCOMPARE(QFileInfo(path()).isDir(), kind == u"folder");
    QCOMPARE(Fixtures::readAll(path()), before);
    // No SQLite write-ahead log file appears beside it, so nothing opened it as a database for
    // writing.
    QVERIFY(!QFile::exists(path() + QStringLiteral("-wal")));
}

void TestRecordStore::unwritableFileOpensReadOnly()
{
    if (Fixtures::onServer())
        QSKIP("about the files in the data folder");
    qint32 handle = createAndOpen();
    putOpportunity(handle, QStringLiteral(" 1"), QStringLiteral("0000000001"));
    // The handle is closed and dropped from the list, so that the file can be made unwritable with
    // nothing holding it.
    VmxClose(handle);
    m_handles.removeAll(handle);
    if (!Fixtures::makeUnwritable(path(), true))
        QSKIP("cannot make a file unwritable here");
    // Write permission comes back when the test leaves, even after a failure, so that the
    // temporary folder can be removed.
    auto restore = qScopeGuard([&] { Fixtures::makeUnwritable(path(), false); });

    // A direct read-write open is refused with NotPossible, while OpportunityFile falls back to a
    // read-only open.
    QCOMPARE(VmxOpen(path(), 0, Vmx::ModeReadWrite, handle), int(Vmx::NotPossible));
    OpportunityFile file;
    const OpportunityFile::OpenResult opened = file.open(path());
    QCOMPARE(opened.result, int(Vmx::Ok));
    QVERIFY(opened.readOnly);
    OpportunityRecord record;
    QVERIFY(file.read(QStringLiteral(" 1"), record));
    // On a file opened read-only, put and remove both give CannotWrite.
    QCOMPARE(file.put(QStringLiteral(" 2"), record), int(Vmx::CannotWrite));
    QCOMPARE(file.remove(QStringLiteral(" 1")), int(Vmx::CannotWrite));
}

void TestRecordStore::unwritableFolderCannotCreate()
{
    if (Fixtures::onServer())
        QSKIP("about the files in the data folder");
    const QString folder = path(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(folder));
    if (!Fixtures::makeUnwritable(folder, true))
        QSKIP("cannot make a folder unwritable here");
    auto restore = qScopeGuard([&] { Fixtures::makeUnwritable(folder, false); });
    OpportunityFile file;
    // The store would be created inside the locked folder, so the open gives CannotCreate along
    // with an error text.
    const OpportunityFile::OpenResult opened = file.open(folder + QStringLiteral("/Quorrins"));
    QCOMPARE(opened.result, int(Vmx::CannotCreate));
    QVERIFY(!opened.errorText.isEmpty());
}

void TestRecordStore::findAndNextWhileEqual()
{
    Handle h(createAndOpen());
    // Three records share customer 0000000002 and are put out of key order; the customers just
    // below and above it sit on either side in index 1.
    putOpportunity(h.handle, QStringLiteral(" 3"), QStringLiteral("0000000002"));
    putOpportunity(h.handle, QStringLiteral(" 1"), QStringLiteral("0000000002"));
    putOpportunity(h.handle, QStringLiteral(" 2"), QStringLiteral("0000000002"));
    putOpportunity(h.handle, QStringLiteral(" 4"), QStringLiteral("0000000001"));
    putOpportunity(h.handle, QStringLiteral(" 5"), QStringLiteral("0000000003"));

    const QString key = QStringLiteral("0000000002");
    // Moves index 1 to before its first entry.
    QCOMPARE(VmxBOF(h.handle, 1), int(Vmx::Ok));
    QCOMPARE(h.get(1, Vmx::OpFind, key), int(Vmx::Ok));
    // The first entry under the key, in record-key order.
    QCOMPARE(h.recordKey, QStringLiteral(" 1"));
    QCOMPARE(h.indexKey, key);
    QCOMPARE(h.area.at(1).toString(), QStringLiteral("P 1"));
    // After the find, previous steps back before the found entry, so that the loop's first
    // NextEqual returns " 1" again.
    QCOMPARE(h.get(1, Vmx::OpPrevious, key), int(Vmx::Ok));
    QStringList seen;
    // The loop stops at " 5", the next entry, whose index key is 0000000003.
    while (h.get(1, Vmx::OpNextEqual, key) == Vmx::Ok)
        seen.append(h.recordKey);
    QCOMPARE(seen, (QStringList{QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 3")}));
    // The entry under another key was not taken into the area.
    QCOMPARE(h.area.at(0).toString(), key);
    QCOMPARE(h.area.at(1).toString(), QStringLiteral("P 3"));

    // Keys match exactly: without the leading zeros nothing is found.
    QCOMPARE(h.get(1, Vmx::OpFind, QStringLiteral("2")), int(Vmx::NotFound));
    QCOMPARE(h.get(1, Vmx::OpNextEqual, QStringLiteral("2")), int(Vmx::NotFound));
}

void TestRecordStore::findMissingKeyPositionsBeforeGreater()
{
    Handle h(createAndOpen());
    putOpportunity(h.handle, QStringLiteral(" 1"), QStringLiteral("0000000001"));
    putOpportunity(h.handle, QStringLiteral(" 2"), QStringLiteral("0000000003"));
    QCOMPARE(h.get(1, Vmx::OpFind, QStringLiteral("0000000001")), int(Vmx::Ok));
    const RecordArea before = h.area;
    // A key that is missing gives NotFound and leaves the area as the last successful find left
    // it.
    QCOMPARE(h.get(1, Vmx::OpFind, QStringLiteral("0000000002")), int(Vmx::NotFound));
    QCOMPARE(h.area, before);
    // After that miss, next gives the first greater key, 0000000003.
    QCOMPARE(h.get(1, Vmx::OpNext), int(Vmx::Ok));
    QCOMPARE(h.indexKey, QStringLiteral("0000000003"));
    QCOMPARE(h.get(1, Vmx::OpNext), int(Vmx::NotFound));
    // At the end, next keeps returning NotFound.
    QCOMPARE(h.get(1, Vmx::OpNext), int(Vmx::NotFound));

    // The same on the record-key index.
    QCOMPARE(h.get(0, Vmx::OpFind, QStringLiteral(" 15")), int(Vmx::NotFound));
    QCOMPARE(h.get(0, Vmx::OpNext), int(Vmx::Ok));
    QCOMPARE(h.recordKey, QStringLiteral(" 2"));
}

void TestRecordStore::keyOnlyOperationsLeaveAreaAlone()
{
    Handle h(createAndOpen());
    putOpportunity(h.handle, QStringLiteral(" 1"), QStringLiteral("0000000001"));
    putOpportunity(h.handle, QStringLiteral(" 2"), QStringLiteral("0000000002"));
    // A marker value that a full read would overwrite.
    h.area = RecordArea{QStringLiteral("untouched")};
    QCOMPARE(VmxBOF(h.handle, 1), int(Vmx::Ok));
    // Key-only gets still set both keys, as the record key " 2" below shows.
    QCOMPARE(h.get(1, Vmx::OpNextKeyOnly), int(Vmx::Ok));
    QCOMPARE(h.indexKey, QStringLiteral("0000000001"));
    QCOMPARE(h.get(1, Vmx::OpFindKeyOnly, QStringLiteral("0000000002")), int(Vmx::Ok));
    QCOMPARE(h.recordKey, QStringLiteral(" 2"));
    QCOMPARE(h.get(1, Vmx::OpNextKeyOnly), int(Vmx::NotFound));
    QCOMPARE(h.area, RecordArea{QStringLiteral("untouched")});
    // An index that the layout does not have.
    QCOMPARE(VmxBOF(h.handle, 2), int(Vmx::BadArgument));
    QCOMPARE(h.get(3, Vmx::OpNext), int(Vmx::BadArgument));
    // An unknown operation code is refused the same way as an unknown index.
    QCOMPARE(h.get(1, 99), int(Vmx::BadArgument));
}

void TestRecordStore::previousAtStartAndFullScanOrder()
{
    Handle h(createAndOpen());
    for (const char *key : {" 10", " 9", " 2", " 100"})
        putOpportunity(h.handle, QLatin1String(key), QStringLiteral("0000000001"));
    // The scan the list makes: find an empty key, previous when found, then next.
    QCOMPARE(VmxBOF(h.handle, 0), int(Vmx::Ok));
    // An empty key sorts before every record key, so the find misses and leaves the position
    // before the first entry.
    QCOMPARE(h.get(0, Vmx::OpFind, QString()), int(Vmx::NotFound));
    QStringList seen;
    while (h.get(0, Vmx::OpNext) == Vmx::Ok)
        seen.append(h.recordKey);
    // Text order, as the keys are texts.
    QCOMPARE(seen, (QStringList{" 10", " 100", " 2", " 9"}));

    QCOMPARE(h.get(0, Vmx::OpFind, QStringLiteral(" 10")), int(Vmx::Ok));
    // Previous from the first entry gives NotFound, and the next call returns that first entry
    // again.
    QCOMPARE(h.get(0, Vmx::OpPrevious), int(Vmx::NotFound));
    QCOMPARE(h.get(0, Vmx::OpNext), int(Vmx::Ok));
    QCOMPARE(h.recordKey, QStringLiteral(" 10"));
    QCOMPARE(h.get(0, Vmx::OpFind, QStringLiteral(" 2")), int(Vmx::Ok));
    // Previous from " 2" gives " 100", the entry before it in text order.
    QCOMPARE(h.get(0, Vmx::OpPrevious), int(Vmx::Ok));
    QCOMPARE(h.recordKey, QStringLiteral(" 100"));
    QCOMPARE(h.get(0, Vmx::OpNext), int(Vmx::Ok));
    QCOMPARE(h.recordKey, QStringLiteral(" 2"));
}

void TestRecordStore::keysAreCutAndCompareBytewise()
{
    // A two-field layout whose index 1 keeps three characters, as the find below shows.
    Handle h(createAndOpen(QStringLiteral("X3$$")));
    const QStringList names{QStringLiteral("abcdef"), QStringLiteral("Zed"),
                            QString::fromUtf8("éclair"), QString::fromUtf8("中文名"),
                            QString::fromUtf8("a😀bc")};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(VmxPut(h.handle, QString::number(i), RecordArea{names[i], QString()}, 0),
                 int(Vmx::Ok));
    // The search key is cut the same way, so "abcxyz" finds the record stored under "abcdef".
    QCOMPARE(h.get(1, Vmx::OpFind, QStringLiteral("abcxyz")), int(Vmx::Ok));
    QCOMPARE(h.indexKey, QStringLiteral("abc"));
    QCOMPARE(h.area.at(0).toString(), QStringLiteral("abcdef"));

    QCOMPARE(VmxBOF(h.handle, 1), int(Vmx::Ok));
    QStringList keys;
    // Worked order: "Z" (0x5A) is before "a" (0x61); "abc" is before "a😀b" because "b" (0x62) is
    // below U+1F600; "a😀b" is before "écl" because "a" is below "é" (0xE9).
    while (h.get(1, Vmx::OpNextKeyOnly) == Vmx::Ok)
        keys.append(h.indexKey);
    // Code-point order: capitals before small letters, Latin before CJK;
    // a character outside the BMP counts as one.
    QCOMPARE(keys, (QStringList{QStringLiteral("Zed"), QStringLiteral("abc"),
                                QString::fromUtf8("a😀b"), QString::fromUtf8("écl"),
                                QString::fromUtf8("中文名")}));
}

void TestRecordStore::handlesAreIndependent()
{
    Handle a(createAndOpen());
    // The second call finds the file and only opens it, giving another handle with a position of
    // its own.
    Handle b(createAndOpen());
    for (int i = 1; i <= 3; ++i)
        putOpportunity(a.handle, QStringLiteral(" %1").arg(i), QStringLiteral("0000000001"));
    VmxBOF(a.handle, 0);
    VmxBOF(b.handle, 0);
    QCOMPARE(a.get(0, Vmx::OpNext), int(Vmx::Ok));
    QCOMPARE(a.get(0, Vmx::OpNext), int(Vmx::Ok));
    QCOMPARE(b.get(0, Vmx::OpNext), int(Vmx::Ok));
    // Two nexts on `a` and one on `b` leave them at different entries, so the positions are not
    // shared.
    QCOMPARE(a.recordKey, QStringLiteral(" 2"));
    QCOMPARE(b.recordKey, QStringLiteral(" 1"));
    // A put through one handle in the middle of another's scan: the scan
    // goes on over what it started with, the next find sees the new entry.
    putOpportunity(b.handle, QStringLiteral(" 25"), QStringLiteral("0000000001"));
    // " 25" sorts between " 2" and " 3", and `a`'s scan goes from " 2" to " 3" without it.
    QCOMPARE(a.get(0, Vmx::OpNext), int(Vmx::Ok));
    QCOMPARE(a.recordKey, QStringLiteral(" 3"));
    QCOMPARE(a.get(0, Vmx::OpNext), int(Vmx::NotFound));
    QCOMPARE(a.get(0, Vmx::OpFind, QStringLiteral(" 25")), int(Vmx::Ok));
    // `b` had stopped at " 1", so its next gives " 2".
    QCOMPARE(b.get(0, Vmx::OpNext), int(Vmx::Ok));
    QCOMPARE(b.recordKey, QStringLiteral(" 2"));
    QCOMPARE(VmxDelete(a.handle, QStringLiteral(" 3")), int(Vmx::Ok));
    // A delete through `a` is seen by `b`'s next find.
    QCOMPARE(b.get(0, Vmx::OpFind, QStringLiteral(" 3")), int(Vmx::NotFound));
}

void TestRecordStore::textsRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("commas and quotes") << QStringLiteral("a, \"b\", 'c'");
    QTest::newRow("bar") << QStringLiteral("left|right||");
    QTest::newRow("tabs and line breaks") << QStringLiteral("a\tb\r\nc\nd\re");
    QTest::newRow("non-Latin") << QString::fromUtf8("Müller, Ærøskøbing, Ελληνικά, 日本語, 😀");
    // A string with a NUL character in the middle.
    QTest::newRow("NUL character") << QString(QStringLiteral("a%1b")).arg(QChar(0));
    // 200000 characters, also used as the record key below.
    QTest::newRow("long") << QString(200000, u'x');
    QTest::newRow("SQL") << QStringLiteral("'); DROP TABLE records; --");
}

void TestRecordStore::textsRoundTrip()
{
    QFETCH(QString, text);
    Handle h(createAndOpen());
    OpportunityRecord record = Fixtures::opportunity(QStringLiteral("0000000001"));
    record.projectId = text;
    record.commentText = text;
    record.spare = text;
    // The record key is a space followed by the text, so every row, the empty one included, has a
    // key of at least one character.
    const QString key = u' ' + text;
    // On a server a NUL character is expected to be refused with BadArgument, and this row stops
    // here.
    if (Fixtures::onServer() && text.contains(QChar(0))) {
        QCOMPARE(VmxPut(h.handle, key, record.toArea(), 0), int(Vmx::BadArgument));
        return;
    }
    QCOMPARE(VmxPut(h.handle, key, record.toArea(), 0), int(Vmx::Ok));
    QCOMPARE(h.get(0, Vmx::OpFind, key), int(Vmx::Ok));
    QCOMPARE(h.recordKey, key);
    // Comparing the whole record checks every field that came back, not only the three set here.
    QCOMPARE(OpportunityRecord::fromArea(h.area), record);
}

// A load of new keys may send its inserts later, many at once: a key that
// was taken after all fails the insert or the whole load, and the record
// that held it stays as it was.
void TestRecordStore::aLoadOfNewKeysNeverReplacesATakenOne()
{
    Handle writer(createAndOpen());
    // Keeps history, so the entry count at the end shows whether the refused insert touched record
    // " 1".
    QCOMPARE(VmxKeepHistory(writer.handle), int(Vmx::Ok));
    putOpportunity(writer.handle, QStringLiteral(" 1"), QStringLiteral("0000000001"));
    QCOMPARE(VmxBeginLoad(writer.handle, true), int(Vmx::Ok));
    // Keys 2 to 2499 give 2498 inserts before the clashing one.
    for (int key = 2; key < 2500; ++key) // more than one statement's worth
        QCOMPARE(VmxInsert(writer.handle, QStringLiteral(" %1").arg(key),
                           Fixtures::opportunity(QStringLiteral("0000000002")).toArea()),
                 int(Vmx::Ok));
    const int taken = VmxInsert(writer.handle, QStringLiteral(" 1"),
                                Fixtures::opportunity(QStringLiteral("0000000003")).toArea());
    const int ended = VmxEndBatch(writer.handle, true);
    // Either the clashing insert is refused at once or the end of the load fails; the test accepts
    // both.
    QVERIFY2(taken == Vmx::KeyExists || ended == Vmx::CannotWrite, qPrintable(Vmx::lastErrorText()));
    QCOMPARE(writer.get(0, Vmx::OpFind, QStringLiteral(" 1")), int(Vmx::Ok));
    // Field 0 is still the first customer, not the 0000000003 of the refused insert.
    QCOMPARE(writer.area.value(0).toString(), QStringLiteral("0000000001"));
    // Where the load failed, none of it was kept; where the insert did, the rest was.
    QCOMPARE(writer.get(0, Vmx::OpFind, QStringLiteral(" 2499")), ended == Vmx::Ok ? int(Vmx::Ok) : int(Vmx::NotFound));
    // The refused insert left nothing in the taken record's history.
    int entries = 0;
    QCOMPARE(VmxHistory(writer.handle, QStringLiteral(" 1"), [&entries](const HistoryEntry &) { ++entries; }),
             int(Vmx::Ok));
    // One entry, from the put of " 1" before the load.
    QCOMPARE(entries, 1);
}

// On a server a folder's files share one batch: a file that joined another's
// load and is closed before that one commits still has its rows kept.
void TestRecordStore::rowsHeldByAClosedHandleAreKept()
{
    if (!Fixtures::onServer())
        QSKIP("a folder of files gives each file its own batch");
    Handle owner(createAndOpen());
    VmxCreate(path(QStringLiteral("Other")), 125, 8192, 0, 0, OpportunityLayout);
    qint32 joined = 0;
    QCOMPARE(VmxOpen(path(QStringLiteral("Other")), 0, Vmx::ModeReadWrite, joined), int(Vmx::Ok));
    QCOMPARE(VmxBeginLoad(owner.handle, true), int(Vmx::Ok));
    // A second load begun on the other file gives BadArgument.
    QCOMPARE(VmxBeginLoad(joined, true), int(Vmx::BadArgument)); // joins the open batch
    QCOMPARE(VmxInsert(joined, QStringLiteral(" 7"), Fixtures::opportunity(QStringLiteral("0000000007")).toArea()),
             int(Vmx::Ok));
    QCOMPARE(VmxInsert(owner.handle, QStringLiteral(" 8"), Fixtures::opportunity(QStringLiteral("0000000008")).toArea()),
             int(Vmx::Ok));
    // `joined` was never added to `m_handles`, so it is closed here and nowhere else.
    VmxClose(joined);
    QCOMPARE(VmxEndBatch(owner.handle, true), int(Vmx::Ok));
    // The reader is recorded in `m_handles` just after it opens, so cleanup closes it.
    Handle reader(0);
    QCOMPARE(VmxOpen(path(QStringLiteral("Other")), 0, Vmx::ModeReadOnly, reader.handle), int(Vmx::Ok));
    m_handles.append(reader.handle);
    // The row inserted through the closed handle is in "Other" after the owner's batch ends.
    QCOMPARE(reader.get(0, Vmx::OpFind, QStringLiteral(" 7")), int(Vmx::Ok));
    QCOMPARE(owner.get(0, Vmx::OpFind, QStringLiteral(" 8")), int(Vmx::Ok));
}

void TestRecordStore::putAndDeleteFailuresAreReported()
{
    Handle writer(createAndOpen());
    putOpportunity(writer.handle, QStringLiteral(" 1"), QStringLiteral("0000000001"));
    // A one-field area does not fit the ten-field layout.
    QCOMPARE(VmxPut(writer.handle, QStringLiteral(" 2"), RecordArea{QStringLiteral("short")}, 0),
             int(Vmx::BadArgument));
    RecordArea wrongType = Fixtures::opportunity(QStringLiteral("0000000001")).toArea();
    wrongType[7] = QStringLiteral("12.50"); // a currency field given as text
    // Only field 7 differs from a valid record, so BadArgument comes from its type alone.
    QCOMPARE(VmxPut(writer.handle, QStringLiteral(" 2"), wrongType, 0), int(Vmx::BadArgument));

    // The file already exists, so this only opens it again, read-only.
    Handle reader(createAndOpen(OpportunityLayout, Vmx::ModeReadOnly));
    QCOMPARE(VmxPut(reader.handle, QStringLiteral(" 3"),
                    Fixtures::opportunity(QStringLiteral("0000000001")).toArea(), 0),
             int(Vmx::CannotWrite));
    QCOMPARE(VmxDelete(reader.handle, QStringLiteral(" 1")), int(Vmx::CannotWrite));
    QCOMPARE(reader.get(0, Vmx::OpFind, QStringLiteral(" 1")), int(Vmx::Ok));
    // Neither bad put above stored " 2".
    QCOMPARE(reader.get(0, Vmx::OpFind, QStringLiteral(" 2")), int(Vmx::NotFound));
}

void TestRecordStore::diskFullIsReportedAndEarlierPutsSurvive()
{
    if (Fixtures::onServer())
        QSKIP("about the files in the data folder");
    {
        // The handle is closed before the OpportunityFile opens, so that only the file object
        // below writes.
        Handle h(createAndOpen());
        putOpportunity(h.handle, QStringLiteral(" 1"), QStringLiteral("0000000001"));
        VmxClose(h.handle);
        m_handles.removeAll(h.handle);
    }
    OpportunityFile file;
    QCOMPARE(file.open(path()).result, int(Vmx::Ok));

    // No file may grow past 64 KiB: a big record no longer fits.
    rlimit old {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored so that a write past the limit fails with an error code instead of ending
    // the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // 65536 bytes; the 300000-character comment below is larger than that however it is stored.
    small.rlim_cur = 64 * 1024;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    OpportunityRecord big = Fixtures::opportunity(QStringLiteral("0000000001"));
    big.commentText = QString(300000, u'x');
    const int result = file.put(QStringLiteral(" 2"), big);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(result, int(Vmx::CannotWrite));
    QVERIFY2(!file.errorText().isEmpty(), qPrintable(file.errorText()));
    OpportunityRecord record;
    // The failed put stored nothing under " 2", while " 1" from before can still be read.
    QVERIFY(!file.read(QStringLiteral(" 2"), record));
    QVERIFY(file.read(QStringLiteral(" 1"), record));
    // The file still takes puts once there is room again.
    QCOMPARE(file.put(QStringLiteral(" 3"), record), int(Vmx::Ok));
}

QTEST_GUILESS_MAIN(TestRecordStore)
#include "tst_recordstore.moc"
