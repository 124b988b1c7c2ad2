// Files the store meets but did not make, or cannot write: another program's
// database, a record file of the other kind, a damaged file, a read-only
// folder, and what a killed create leaves behind.
#include "fixtures.h"

#include <store/datafiles.h>
#include <store/file/filesystemkind.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

// Checks how the store treats files it did not make or cannot write. init gives each test a fresh
// temporary folder and cleanup removes it. A test builds a foreign database, a file of the wrong
// kind, a damaged book, a read-only or user-space folder, a full disk, or leftovers of a killed
// create, then opens it through OpportunityFile, PhoneBook, RecordFile or OpenDataFiles. It then
// compares the result codes, the problem texts and the bytes left on disk. Tests that need outside
// tools or an unwritable folder skip themselves when the host cannot provide them.
class TestForeignFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Resetting the pointer destroys the QTemporaryDir, which deletes the folder and whatever a
    // test left in it, so each test starts from an empty folder.
    void cleanup() { m_dir.reset(); }

    void foreignDatabaseWithPendingLogIsNotTouched();
    void recordFileOfTheOtherKindIsRefused();
    void damageFoundByAScanIsReported();
    void readOnlyFolderOpensReadOnly();
    void leftoversOfAKilledCreateAreRemoved();
    void untrustedFileSystems_data();
    void untrustedFileSystems();
    void userSpaceFolderIsOnlyRead();
    void fullDiskIsNamedAtOpening();

private:
    // Only valid between init and cleanup: outside them m_dir is null.
    QString path(const QString &name) const { return QDir(m_dir->path()).filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestForeignFiles::init()
{
    // A new folder per test rather than one per class, so links, modes or mounts one test leaves
    // behind cannot reach the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestForeignFiles::foreignDatabaseWithPendingLogIsNotTouched()
{
    // Another program's WAL database, its last writes still in the log.
    const QString quorrins = path(OpportunityFile::fileName());
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(quorrins).constData(), &db), SQLITE_OK);
    // With checkpoint-on-close turned off here and wal_autocheckpoint=0 in the exec, neither the
    // statements nor the close fold the log into the main file, so the -wal file still holds the
    // last writes.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    QCOMPARE(sqlite3_exec(db,
                          "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                          "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('theirs');",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    const QString wal = quorrins + QStringLiteral("-wal");
    // Without a non-empty log the later byte comparisons would pass whatever the store did.
    QVERIFY(QFileInfo(wal).size() > 0);
    // Snapshots of both files: a checkpoint, recovery or header rewrite by the store would change
    // at least one of them.
    const QByteArray fileBefore = Fixtures::readAll(quorrins);
    const QByteArray walBefore = Fixtures::readAll(wal);

    {
        DataFiles files;
        const QStringList problems = OpenDataFiles(m_dir->path(), files);
        // The problem text names the file by its full path, and the opportunity file stays closed.
        QVERIFY(problems.join(u'\n').contains(quorrins));
        QVERIFY(!files.opportunities.isOpen());
        // Closed inside the block so every handle the store took is released before the bytes are
        // compared.
        CloseDataFiles(files);
    }
    QCOMPARE(Fixtures::readAll(quorrins), fileBefore);
    QCOMPARE(Fixtures::readAll(wal), walBefore);
}

void TestForeignFiles::recordFileOfTheOtherKindIsRefused()
{
    // A telephone book copied over "Quorrins", and an opportunity file over "~phone.isd".
    Fixtures::writePhoneBook(m_dir->path(), {{QStringLiteral("0000000001"), QStringLiteral("Smith"),
                                              QString(), QString(), QString()}});
    // The copy carries the phone book's layout under the opportunity file's name, so the store
    // must tell the layouts apart from the file's contents alone.
    QVERIFY(QFile::copy(path(PhoneBook::fileName()), path(OpportunityFile::fileName())));
    const QByteArray before = Fixtures::readAll(path(OpportunityFile::fileName()));
    OpportunityFile opportunities;
    const OpportunityFile::OpenResult opened = opportunities.open(path(OpportunityFile::fileName()));
    QCOMPARE(opened.result, int(Vmx::NotAStore));
    QVERIFY2(opened.errorText.contains(QStringLiteral("another kind")), qPrintable(opened.errorText));
    // Refusing the file leaves its bytes as they were.
    QCOMPARE(Fixtures::readAll(path(OpportunityFile::fileName())), before);

    QVERIFY(QFile::remove(path(PhoneBook::fileName())));
    // Renamed aside so the next open creates a fresh opportunity file, which is then copied under
    // the phone book's name for the reverse case.
    QVERIFY(QFile::rename(path(OpportunityFile::fileName()), path(QStringLiteral("old"))));
    QCOMPARE(opportunities.open(path(OpportunityFile::fileName())).result, int(Vmx::Ok));
    opportunities.close();
    QVERIFY(QFile::copy(path(OpportunityFile::fileName()), path(PhoneBook::fileName())));
    PhoneBook book;
    // Both the reading and the writing open refuse it.
    QCOMPARE(book.open(path(PhoneBook::fileName())), int(Vmx::NotAStore));
    QCOMPARE(book.openForWriting(path(PhoneBook::fileName())), int(Vmx::NotAStore));
}

void TestForeignFiles::damageFoundByAScanIsReported()
{
    // Entries of some size spread the book over several pages; the last one
    // holds the last entries (larger ones would end in overflow pages, whose
    // bytes are plain data that no reader can tell from damage).
    constexpr int Count = 200;
    QList<PhoneBookRecord> entries;
    for (int i = 1; i <= Count; ++i)
        entries.append({customerKeyText(i), QStringLiteral("Name %1").arg(i), QString(), QString(),
                        QString(300, QChar(u'a' + i % 26))});
    Fixtures::writePhoneBook(m_dir->path(), entries);
    const QString bookPath = path(PhoneBook::fileName());
    QByteArray bytes = Fixtures::readAll(bookPath);
    // The page size as the file's header gives it.
    const int pageSize = (quint8(bytes.at(16)) << 8 | quint8(bytes.at(17))) == 1
                             ? 65536
                             : quint8(bytes.at(16)) << 8 | quint8(bytes.at(17));
    // More than four pages, so damage confined to the last page leaves the earlier entries
    // readable and the scan returns fewer than Count entries instead of none.
    QVERIFY(bytes.size() > 4 * pageSize);
    // A fixed seed scrambles the same bytes on every run, so a failure reproduces.
    QRandomGenerator random(7);
    // Overwrites exactly the last page: offsets from size - pageSize up to the end.
    for (qsizetype i = bytes.size() - pageSize; i < bytes.size(); ++i)
        bytes[i] = char(random.bounded(256));
    Fixtures::writeAll(bookPath, bytes);

    PhoneBook book;
    // Opening still succeeds; the damage only shows once a scan reads the scrambled page.
    QCOMPARE(book.open(bookPath), int(Vmx::Ok));
    int result = Vmx::Ok;
    // entries returns what it read before the damage and reports ReadError through the out
    // parameter.
    const QList<PhoneBookRecord> read = book.entries(&result);
    QVERIFY(read.size() < Count);
    QCOMPARE(result, int(Vmx::ReadError));
    QVERIFY(book.errorText().contains(QStringLiteral("malformed")));
    // customerList reads the same pages and must report the same error.
    book.customerList(QStringLiteral("All"), QStringLiteral("LF"), &result);
    QCOMPARE(result, int(Vmx::ReadError));
}

void TestForeignFiles::readOnlyFolderOpensReadOnly()
{
    const QString folder = path(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(folder));
    {
        OpportunityFile file;
        QCOMPARE(file.open(folder + QStringLiteral("/Quorrins")).result, int(Vmx::Ok));
        QCOMPARE(file.put(QStringLiteral(" 1"), Fixtures::opportunity(QStringLiteral("0000000001"))),
                 int(Vmx::Ok));
    }
    Fixtures::writePhoneBook(folder, {{QStringLiteral("0000000001"), QStringLiteral("Smith"), QString(),
                                       QString(), QString()}});
    // A folder that cannot be made unwritable here skips the test instead of failing it.
    if (!Fixtures::makeUnwritable(folder, true))
        QSKIP("cannot make a folder unwritable here");
    // The guard gives the folder its write permission back however the test leaves, a failed check
    // included, so cleanup can delete it.
    auto restore = qScopeGuard([&] { Fixtures::makeUnwritable(folder, false); });

    DataFiles files;
    const QStringList problems = OpenDataFiles(folder, files);
    // The read-only notice is the one problem; both files must still be readable, as the scan and
    // the read below show.
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().contains(QStringLiteral("reading only")), qPrintable(problems.first()));
    int count = 0;
    QCOMPARE(files.opportunities.scanAll([&](const QString &, const OpportunityRecord &) { ++count; }),
             int(Vmx::Ok));
    QCOMPARE(count, 1);
    PhoneBookRecord entry;
    QVERIFY(files.phoneBook.read(QStringLiteral("0000000001"), entry));
    QCOMPARE(entry.lastName, QStringLiteral("Smith"));
    CloseDataFiles(files);
}

void TestForeignFiles::untrustedFileSystems_data()
{
    // The type column holds statfs f_type numbers; the name is what UntrustedFileSystemName
    // returns, empty for the types it does not name.
    QTest::addColumn<qint64>("type"); // statfs f_type
    QTest::addColumn<QString>("name");
    QTest::newRow("nfs") << qint64(0x6969) << "nfs";
    QTest::newRow("cifs") << qint64(0xff534d42) << "cifs";
    QTest::newRow("smb2") << qint64(0xfe534d42) << "smb2";
    QTest::newRow("fuse (sshfs, gvfs, rclone)") << qint64(0x65735546) << "fuse";
    QTest::newRow("9p") << qint64(0x01021997) << "9p";
    QTest::newRow("ext4") << qint64(0xef53) << "";
    QTest::newRow("tmpfs") << qint64(0x01021994) << "";
    QTest::newRow("btrfs") << qint64(0x9123683e) << "";
    QTest::newRow("xfs") << qint64(0x58465342) << "";
}

void TestForeignFiles::untrustedFileSystems()
{
    QFETCH(qint64, type);
    QFETCH(QString, name);
    QCOMPARE(UntrustedFileSystemName(type), name);
}

namespace {

// A folder seen through bindfs, a user-space file system: what sshfs or a
// desktop's network mount looks like to the program. Empty when none can be had.
struct UserSpaceMount {
    // bindfs exiting with 0 is the only sign of a mount; any other exit leaves mounted empty.
    explicit UserSpaceMount(const QString &source, const QString &at)
    {
        if (QProcess::execute(QStringLiteral("bindfs"), {source, at}) == 0)
            mounted = at;
    }
    // Unmounts only what was mounted, before cleanup removes the folder under it.
    ~UserSpaceMount()
    {
        if (!mounted.isEmpty())
            QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-u"), mounted});
    }
    // The mount point, or empty when bindfs failed.
    QString mounted;
};

} // namespace

void TestForeignFiles::userSpaceFolderIsOnlyRead()
{
    const QString source = path(QStringLiteral("local"));
    const QString at = path(QStringLiteral("mounted"));
    QVERIFY(QDir().mkdir(source) && QDir().mkdir(at));
    {
        OpportunityFile file;
        QCOMPARE(file.open(source + QStringLiteral("/Quorrins")).result, int(Vmx::Ok));
        QCOMPARE(file.put(QStringLiteral(" 1"), Fixtures::opportunity(QStringLiteral("0000000001"))), int(Vmx::Ok));
    }
    const UserSpaceMount mount(source, at);
    if (mount.mounted.isEmpty())
        QSKIP("no user-space file system can be mounted here");
    // The bindfs mount is seen as a user-space file system.
    QCOMPARE(UntrustedFileSystemOf(at), QStringLiteral("fuse"));
    // Hidden files are listed too, so a -wal, -shm or temporary file made through the mount would
    // show up in the comparison at the end.
    const QStringList before = QDir(source).entryList(QDir::Files | QDir::Hidden);

    DataFiles files;
    QStringList readOnly;
    // readOnly collects the reasons for folders opened for reading only, apart from the problems
    // list.
    const QStringList problems = OpenDataFiles(at, files, &readOnly);
    // Read, never written; said why, pointing to a team server.
    QCOMPARE(readOnly.size(), 1);
    QVERIFY2(readOnly.first().contains(QStringLiteral("user-space file system (fuse)"))
                 && readOnly.first().contains(QStringLiteral("quillmark-server push")),
             qPrintable(readOnly.first()));
    int count = 0;
    QCOMPARE(files.opportunities.scanAll([&](const QString &, const OpportunityRecord &) { ++count; }), int(Vmx::Ok));
    QCOMPARE(count, 1);
    // Writes through a file opened this way return CannotWrite.
    QCOMPARE(files.opportunities.put(QStringLiteral(" 2"), Fixtures::opportunity(QStringLiteral("0000000001"))),
             int(Vmx::CannotWrite));
    // No telephone book is made there either.
    QVERIFY2(problems.size() == 1 && problems.first().contains(PhoneBook::fileName()), qPrintable(problems.join(u'\n')));
    CloseDataFiles(files);
    // The source folder holds the same files after closing as before opening.
    QCOMPARE(QDir(source).entryList(QDir::Files | QDir::Hidden), before);
    // Creating a new record file on the mount is refused as well.
    QCOMPARE(RecordFile::create(at + QStringLiteral("/Other"), OpportunityFile::layoutTemplate()), int(Vmx::CannotCreate));
}

void TestForeignFiles::fullDiskIsNamedAtOpening()
{
    // A small disk of its own, in a mount namespace the writer runs in.
    if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")}) != 0)
        QSKIP("no mount namespace to be had here");
    // This folder becomes the mount point of the 1 MB tmpfs inside the namespace.
    const QString folder = path(QStringLiteral("disk"));
    QVERIFY(QDir().mkdir(folder));
    // The store is made, then the disk filled, then the folder opened again
    // as the window opens it.
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=1m tmpfs \"$0\" || exit 99\n"
        "\"$1\" add \"$0/Quorrins\" 1 || exit 98\n"
        "cat /dev/zero > \"$0/filler\" 2>/dev/null\n"
        "exec \"$1\" open \"$0/Quorrins\"\n");
    QProcess run;
    // With sh -c, the argument after the script becomes $0 (the folder) and the next one $1 (the
    // writer), as the script uses them.
    run.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                                           folder, QStringLiteral(STORE_WRITER)});
    // Mounting, filling and reopening can take a while; a minute is allowed.
    QVERIFY(run.waitForFinished(60000));
    const QString said = QString::fromUtf8(run.readAllStandardOutput() + run.readAllStandardError());
    // 99 means the tmpfs mount failed; 98, a failed add, is left to fail the check below.
    if (run.exitCode() == 99)
        QSKIP("no small disk can be mounted here");
    // Opening a full disk must not make the writer exit with an error: it opens for reading and
    // says why.
    QVERIFY2(run.exitCode() == 0, qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("read-only: no space left on the device that holds")), qPrintable(said));
}

void TestForeignFiles::leftoversOfAKilledCreateAreRemoved()
{
    // A create killed after linking its file into place, before removing the
    // temporary name: a second link to the live file.
    const QString quorrins = path(OpportunityFile::fileName());
    OpportunityFile file;
    QCOMPARE(file.open(quorrins).result, int(Vmx::Ok));
    file.close();
    const QString linked = path(QStringLiteral(".Quorrins.a1B2c3"));
    // A hard link gives the live file a second name, raising its link count to 2, as a create
    // killed between linking and unlinking would leave it.
    QCOMPARE(::link(QFile::encodeName(quorrins).constData(), QFile::encodeName(linked).constData()), 0);
    // And one killed before linking, long ago, with its log.
    const QString stale = path(QStringLiteral(".Quorrins.zZ9yY8"));
    Fixtures::writeAll(stale, "half made");
    Fixtures::writeAll(stale + QStringLiteral("-wal"), "log");
    // Modification times set an hour back mark these as old; the fresh file keeps the current
    // time, which is what sets the two cases apart.
    for (const QString &old : {stale, stale + QStringLiteral("-wal")}) {
        QFile f(old);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    // A fresh unlinked one may be another process's create under way: it stays.
    const QString fresh = path(QStringLiteral(".Quorrins.Fr3sh1"));
    Fixtures::writeAll(fresh, "under way");
    // Files that only look alike stay too.
    const QString other = path(QStringLiteral(".Quorrins.keep"));
    Fixtures::writeAll(other, "mine");

    // Opening again is what removes the leftovers.
    QCOMPARE(file.open(quorrins).result, int(Vmx::Ok));
    QVERIFY(!QFile::exists(linked));
    QVERIFY(!QFile::exists(stale));
    QVERIFY(!QFile::exists(stale + QStringLiteral("-wal")));
    QVERIFY(QFile::exists(fresh));
    QVERIFY(QFile::exists(other));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(quorrins).constData(), &st), 0);
    // A link count of 1 shows the extra name was removed while the live file kept its own.
    QCOMPARE(st.st_nlink, nlink_t(1));
}

QTEST_GUILESS_MAIN(TestForeignFiles)
#include "tst_foreignfiles.moc"
