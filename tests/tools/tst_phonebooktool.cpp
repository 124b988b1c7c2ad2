// The host stand-in: importing CSV and vCard files into a telephone book,
// refusing bad input whole, and writing while the program reads.
#include "fixtures.h"
#include <phonebookimport.h>

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
// Defined when the build uses AddressSanitizer, found by GCC's macro or Clang's __has_feature.
#define QM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the telephone book tool with the given arguments, waits up to 30 seconds, and returns its
// exit code and UTF-8 outputs. A tool still running then yields exit code -1.
Run runTool(const QStringList &arguments)
{
    QProcess tool;
#ifndef QM_ADDRESS_SANITIZER
    // An import that read its input whole would meet this bound long before
    // the machine's memory; the sanitizer's own reservations would not fit.
    tool.setChildProcessModifier([] {
        // 768 << 20 bytes is 768 MiB of address space, used as both the soft and the hard limit.
        const rlimit memory{rlim_t(768) << 20, rlim_t(768) << 20};
        ::setrlimit(RLIMIT_AS, &memory);
    });
#endif
    tool.start(QStringLiteral(PHONEBOOK_TOOL), arguments);
    if (!tool.waitForFinished(30000))
        return {};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

} // namespace

// init gives each test a fresh temporary folder, which cleanup deletes. The tool runs as a child
// process, and the book is read back through PhoneBook.
class TestPhoneBookTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_dir.reset(); }

    void csvImport();
    void vCardImport();
    void exportedCaptionsImport_data();
    void exportedCaptionsImport();
    void keyGivenLaterMovesANewEntry();
    void controlCharactersAreShownEscaped();
    void badInputChangesNothing_data();
    void badInputChangesNothing();
    void importWhileTheProgramReads();
    void simultaneousImportsKeepEveryEntry();
    void freeKeyBelowTheLastOne();
    void failedImportLeavesTheBookItCreated();
    void damagedBookListsWithExitStatus1();
    void helpAndUsage();
    void inputLargerThanAnyBookIsRefused_data();
    void inputLargerThanAnyBookIsRefused();
    void pipedInputIsImported();

private:
    // Writes the content to a file of that name in the temporary folder and returns its path.
    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = QDir(m_dir->path()).filePath(name);
        Fixtures::writeAll(path, content);
        return path;
    }
    QString bookPath() const { return QDir(m_dir->path()).filePath(PhoneBook::fileName()); }
    // A book that cannot be opened gives an empty list, the same as an empty book.
    QList<PhoneBookRecord> entries()
    {
        PhoneBook book;
        if (book.open(bookPath()) != Vmx::Ok)
            return {};
        return book.entries();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPhoneBookTool::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The run against the database server takes only the tests that hold
    // for both kinds of folder (see CMakeLists.txt).
    Fixtures::useServerIfAsked(m_dir->path());
}

void TestPhoneBookTool::csvImport()
{
    // Captions in mixed case and any order, CR LF and LF line ends mixed, a quoted comma, a
    // doubled quote, a line break inside quotes, a tab and a blank last line. Each field must
    // arrive as its text.
    const QString csv = file(QStringLiteral("book.csv"),
                             "overlay,EMAIL,lastname,FirstName,Company,key\r\n"
                             "Sales,a@b,Smith,John,\"Acme, Inc.\",\r\n"
                             ",x,\"O\"\"Brien\",Pat,\"Two\nlines\",9876543210\r\n"
                             "Support,,Müller,Jörg,\"|\ttab\",\n"
                             "\n");
    Run run = runTool({QStringLiteral("import"), m_dir->path(), csv});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(QStringLiteral("3 entries")));

    const QList<PhoneBookRecord> book = entries();
    QCOMPARE(book.size(), 3);
    // New keys follow the greatest one in the book or given on an earlier
    // line; given keys stay.
    QCOMPARE(book[0], (PhoneBookRecord{QStringLiteral("0000000001"), QStringLiteral("Smith"),
                                       QStringLiteral("Acme, Inc."), QStringLiteral("Sales"),
                                       QStringLiteral("John")}));
    QCOMPARE(book[1], (PhoneBookRecord{QStringLiteral("9876543210"), QStringLiteral("O\"Brien"),
                                       QStringLiteral("Two\nlines"), QString(), QStringLiteral("Pat")}));
    // 9876543210, given on the line before, is the greatest key so far, so this entry takes
    // 9876543211.
    QCOMPARE(book[2].key, QStringLiteral("9876543211"));
    QCOMPARE(book[2].lastName, QString::fromUtf8("Müller"));
    QCOMPARE(book[2].company, QStringLiteral("|\ttab"));

    // A second import extends the book.
    const QString more = file(QStringLiteral("more.csv"), "LastName,FirstName,Company,Overlay\nLee,Ann,,\n");
    QCOMPARE(runTool({QStringLiteral("import"), m_dir->path(), more}).exitCode, 0);
    run = runTool({QStringLiteral("list"), m_dir->path()});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    // Columns are key, last name and first name, then two empty fields, since Lee's company and
    // overlay are empty. The key follows 9876543211.
    QCOMPARE(lines.last(), QStringLiteral("9876543212\tLee\tAnn\t\t"));
}

void TestPhoneBookTool::vCardImport()
{
    // The first card uses CR LF and has a folded PHOTO value. The second uses LF, a group prefix,
    // a CHARSET parameter and a name folded in mid-word. The third has only FN.
    const QString vcf = file(QStringLiteral("cards.vcf"),
                             "BEGIN:VCARD\r\n"
                             "VERSION:3.0\r\n"
                             "N:Smith;John;;;\r\n"
                             "FN:John Smith\r\n"
                             "ORG:Acme\\, Inc.;Sales dept\r\n"
                             "CATEGORIES:Key accounts,Other\r\n"
                             "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQ\r\n"
                             " AAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkS\r\n"
                             " Ew8UHRofHh0aHBwgJC4nICIsIxwcKDcpLDAxNDQ0Hyc5PT\r\n"
                             "END:VCARD\r\n"
                             "BEGIN:VCARD\n"
                             "VERSION:4.0\n"
                             "item1.N;CHARSET=UTF-8:Ng;Tr\n"
                             " ân;;;\n"
                             "END:VCARD\n"
                             "BEGIN:VCARD\n"
                             "VERSION:4.0\n"
                             "FN:Only A Name\n"
                             "END:VCARD\n");
    const Run run = runTool({QStringLiteral("import"), m_dir->path(), vcf});
    QCOMPARE(run.exitCode, 0);
    const QList<PhoneBookRecord> book = entries();
    QCOMPARE(book.size(), 3);
    // Only ORG's first part is taken, with its escaped comma unescaped. The first of the
    // CATEGORIES becomes the overlay.
    QCOMPARE(book[0], (PhoneBookRecord{QStringLiteral("0000000001"), QStringLiteral("Smith"),
                                       QStringLiteral("Acme, Inc."), QStringLiteral("Key accounts"),
                                       QStringLiteral("John")}));
    // Unfolding drops the line break and one leading space, joining "Tr" and "ân".
    QCOMPARE(book[1].firstName, QString::fromUtf8("Trân"));
    // A card without N takes its FN as the last name.
    QCOMPARE(book[2].lastName, QStringLiteral("Only A Name"));
}

void TestPhoneBookTool::exportedCaptionsImport_data()
{
    // Smith, John of Acme, as address books export them.
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("spaced captions, no overlay")
        << QByteArray("\"First Name\",\"Middle Name\",\"Last Name\",\"Company\",\"E-mail Address\"\r\n"
                      "John,Q,Smith,Acme,j@acme.example\r\n");
    QTest::newRow("given and family name, organization")
        << QByteArray("Given Name,Family Name,Organization 1 - Name,Group Membership\nJohn,Smith,Acme,* myContacts\n");
    QTest::newRow("surname, any case") << QByteArray("first name,SURNAME,organization\nJohn,Smith,Acme\n");
}

void TestPhoneBookTool::exportedCaptionsImport()
{
    QFETCH(QByteArray, content);
    const Run run = runTool({QStringLiteral("import"), m_dir->path(), file(QStringLiteral("export.csv"), content)});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Every caption style yields the same single entry, with key 1 and an empty overlay. Middle
    // name, e-mail and group columns are not kept.
    QCOMPARE(entries(), (QList<PhoneBookRecord>{{QStringLiteral("0000000001"), QStringLiteral("Smith"),
                                                 QStringLiteral("Acme"), QString(), QStringLiteral("John")}}));
}

void TestPhoneBookTool::keyGivenLaterMovesANewEntry()
{
    // The first entry gets key 1 before the file gives 1 to the second: the
    // given key is kept and the new entry takes the next free one.
    const QString csv = file(QStringLiteral("keys.csv"), "LastName,FirstName,Company,Overlay,Key\n"
                                                         "New,,,,\nGiven,,,,0000000001\nLater,,,,\n");
    const Run run = runTool({QStringLiteral("import"), m_dir->path(), csv});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QList<PhoneBookRecord> book = entries();
    QCOMPARE(book.size(), 3);
    // The book lists entries by key, so Given with key 1 comes first.
    QCOMPARE(book[0], (PhoneBookRecord{QStringLiteral("0000000001"), QStringLiteral("Given"), {}, {}, {}}));
    QCOMPARE(book[1], (PhoneBookRecord{QStringLiteral("0000000002"), QStringLiteral("New"), {}, {}, {}}));
    QCOMPARE(book[2], (PhoneBookRecord{QStringLiteral("0000000003"), QStringLiteral("Later"), {}, {}, {}}));
}

void TestPhoneBookTool::controlCharactersAreShownEscaped()
{
    // A file name and a field holding escape sequences (clear the screen,
    // set the window title) reach the terminal as text.
    const QString csv = file(QStringLiteral("a\x1b[2Jb.csv"),
                             "LastName,FirstName,Company,Overlay,Key\nA,,,,\x1b]0;owned\x07\n");
    const Run run = runTool({QStringLiteral("import"), m_dir->path(), csv});
    QCOMPARE(run.exitCode, 1);
    // On failure the message is printed percent-encoded, so escape codes in it cannot act on the
    // test log either.
    QVERIFY2(!run.err.contains(QChar(0x1b)) && !run.err.contains(QChar(7)), qPrintable(run.err.toUtf8().toPercentEncoding()));
    QVERIFY2(run.err.contains(QStringLiteral("a\\x1b[2Jb.csv:2: the key \"\\x1b]0;owned\\x07\" is not ten digits")),
             qPrintable(run.err));
}

void TestPhoneBookTool::badInputChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    // An empty string is contained in every message, so rows with an empty "where" or "message"
    // check only the rest.
    QTest::addColumn<QString>("where"); // expected in the message after the file name
    QTest::addColumn<bool>("foreignBook");
    QTest::addColumn<QString>("message"); // expected in the message too, when not empty
    const QByteArray header = "LastName,FirstName,Company,Overlay,Key\n";
    // Empty content means the input file is never written.
    QTest::newRow("missing file") << QByteArray() << QString() << false << QString();
    QTest::newRow("too few fields") << header + "A,B,C,D,\n\"Two\nlines\",B,C,D,\nE,F,G\n"
                                    << ":5:" << false << QString();
    QTest::newRow("key not ten digits") << header + "A,B,C,D,12345\n" << ":2:" << false << QString();
    QTest::newRow("duplicate key in file")
        << header + "A,B,C,D,0000000005\nI,,,,\nE,F,G,H,0000000005\n" << ":4:" << false
        << "the key 0000000005 is repeated in the file, on lines 2 and 4";
    QTest::newRow("key in the book already")
        << header + "A,B,C,D,0000000001\n" << ":2:" << false << "in the telephone book already";
    QTest::newRow("no header column") << QByteArray("LastName,Company\nA,B\n") << ":1:" << false
                                      << QString();
    QTest::newRow("no last name column")
        << QByteArray("Name,E-mail,Company\nA,b,c\n") << ":1:" << false
        << "no column for the last name (\"LastName\", \"Last Name\", \"Family Name\" or \"Surname\"); "
           "its columns are \"Name\", \"E-mail\", \"Company\"";
    QTest::newRow("open quote") << header + "\"A,B,C,D,\n" << ":2:" << false << QString();
    QTest::newRow("not UTF-8") << header + "A,B,C,D,\nM\xfcller,B,C,D,\n" << ":3:" << false << QString();
    QTest::newRow("UTF-16") << QByteArrayLiteral("\xff\xfeL\0a\0s\0t\0") << ":1:" << false << "UTF-16";
    QTest::newRow("card not closed") << QByteArray("BEGIN:VCARD\nN:A;B\n") << ":1:" << false << QString();
    QTest::newRow("empty card")
        << QByteArray("BEGIN:VCARD\nN:A;B\nEND:VCARD\n\nBEGIN:VCARD\nVERSION:3.0\nEND:VCARD\n") << ":5:"
        << false << "a card without a name or a company (it ends on line 7)";
    QTest::newRow("NUL in a field") << header + QByteArrayLiteral("A,B,C,D,\nA\0B,C,D,E,\n") << ":3:" << false << "NUL";
    QTest::newRow("line over the field limit")
        << header + QByteArray((1 << 20) + 1, 'x') + ",B,C,D,\n" << ":2:" << false
        << "a line longer than 1 MiB, longer than any field of a contact";
    QByteArray longField = header + "A,\"";
    for (int i = 0; i < 1100; ++i)
        longField += QByteArray(1000, 'y') + "\n";
    QTest::newRow("field over the limit")
        << longField + "\",C,D,\n" << ":2:" << false << "a field longer than 1 MiB; no contact has one that long";
    // The book file is replaced by 5000 bytes that are not a store, and the message then names the
    // book's path.
    QTest::newRow("book is not a store") << header + "A,B,C,D,\n" << QString() << true << QString();
}

void TestPhoneBookTool::badInputChangesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, where);
    QFETCH(bool, foreignBook);
    QFETCH(QString, message);
    if (foreignBook && Fixtures::onServer())
        QSKIP("a server folder has no book file");
    if (foreignBook)
        Fixtures::writeAll(bookPath(), QByteArray(5000, 'z'));
    else
        Fixtures::writePhoneBook(m_dir->path(), {{QStringLiteral("0000000001"), QStringLiteral("Kept"),
                                                  QString(), QString(), QString()}});
    // The book's bytes before the run, to prove the failed import wrote nothing to it.
    const QByteArray before = Fixtures::readAll(bookPath());
    const QString input = QDir(m_dir->path()).filePath(QStringLiteral("input.csv"));
    if (!content.isEmpty())
        Fixtures::writeAll(input, content);

    const Run run = runTool({QStringLiteral("import"), m_dir->path(), input});
    QCOMPARE(run.exitCode, 1);
    // The message names the book for a foreign book, otherwise the input followed by its line, as
    // in "input.csv:5:".
    const QString named = foreignBook ? bookPath() : input + where;
    QVERIFY2(run.err.contains(named), qPrintable(run.err));
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // On a server folder there is no book file whose bytes could be compared.
    if (!Fixtures::onServer())
        QCOMPARE(Fixtures::readAll(bookPath()), before);
    // The one Kept entry is still there and nothing was added.
    if (!foreignBook)
        QCOMPARE(entries().size(), 1);
}

void TestPhoneBookTool::importWhileTheProgramReads()
{
    Fixtures::writePhoneBook(m_dir->path(), {{QStringLiteral("0000000001"), QStringLiteral("First"),
                                              QString(), QString(), QString()}});
    PhoneBook program;
    // The book stays open in this process across the tool's run.
    QCOMPARE(program.open(bookPath()), int(Vmx::Ok));
    // The program is in the middle of a scan when the host writes.
    QCOMPARE(program.customerList(QStringLiteral("All"), QStringLiteral("LF")).size(), 1);
    const QString csv = file(QStringLiteral("new.csv"), "LastName,FirstName,Company,Overlay\nSecond,,,\n");
    QCOMPARE(runTool({QStringLiteral("import"), m_dir->path(), csv}).exitCode, 0);
    // The same open PhoneBook sees the host's entry without being reopened, and can read it by its
    // new key.
    QCOMPARE(program.customerList(QStringLiteral("All"), QStringLiteral("LF")).size(), 2);
    PhoneBookRecord entry;
    QVERIFY(program.read(QStringLiteral("0000000002"), entry));
    QCOMPARE(entry.lastName, QStringLiteral("Second"));
}

void TestPhoneBookTool::simultaneousImportsKeepEveryEntry()
{
    // Both imports start on a book that has entries; each takes keys of its
    // own inside its write, whichever writes first. Also on a server folder.
    Fixtures::writePhoneBook(m_dir->path(), {{QStringLiteral("0000000007"), QStringLiteral("Kept"), {}, {}, {}}});
    // Two rounds of two imports at once make four imports of 2000 each: 8001 entries with Kept.
    constexpr int Each = 2000;
    QByteArray a = "LastName,FirstName,Company,Overlay\n";
    QByteArray b = a;
    for (int i = 0; i < Each; ++i) {
        a += "A" + QByteArray::number(i) + ",,,\n";
        b += "B" + QByteArray::number(i) + ",,,\n";
    }
    const QStringList inputs{file(QStringLiteral("a.csv"), a), file(QStringLiteral("b.csv"), b)};
    for (int round = 0; round < 2; ++round) {
        // Both processes start before either is waited on, so their writes overlap.
        QProcess tools[2];
        for (int i = 0; i < 2; ++i)
            tools[i].start(QStringLiteral(PHONEBOOK_TOOL), {QStringLiteral("import"), m_dir->path(), inputs[i]});
        for (QProcess &tool : tools) {
            QVERIFY(tool.waitForFinished(60000));
            QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        }
    }
    const QList<PhoneBookRecord> book = entries();
    QCOMPARE(book.size(), 1 + 4 * Each);
    QSet<QString> names;
    for (const PhoneBookRecord &entry : book)
        names.insert(entry.lastName);
    // The rounds repeat the names A0 to A1999 and B0 to B1999, so only 4001 names are distinct.
    QCOMPARE(names.size(), 1 + 2 * Each);
    QCOMPARE(book.first().key, QStringLiteral("0000000007"));
    // New keys follow the greatest key, 7, with no gap or repeat, so the last is 7 + 8000.
    QCOMPARE(book.last().key, customerKeyText(7 + 4 * Each));
}

void TestPhoneBookTool::freeKeyBelowTheLastOne()
{
    Fixtures::writePhoneBook(m_dir->path(),
                             {{QStringLiteral("0000000001"), QStringLiteral("First"), {}, {}, {}},
                              {QStringLiteral("9999999999"), QStringLiteral("Last"), {}, {}, {}}});
    const QString csv = file(QStringLiteral("new.csv"), "LastName,FirstName,Company,Overlay\nNew,,,\nNewer,,,\n");
    const Run run = runTool({QStringLiteral("import"), m_dir->path(), csv});
    QCOMPARE(run.exitCode, 0);
    const QList<PhoneBookRecord> book = entries();
    QCOMPARE(book.size(), 4);
    // No ten-digit key follows 9999999999, so the new entries take the free keys 2 and 3.
    QCOMPARE(book[1], (PhoneBookRecord{QStringLiteral("0000000002"), QStringLiteral("New"), {}, {}, {}}));
    QCOMPARE(book[2].key, QStringLiteral("0000000003"));
}

void TestPhoneBookTool::failedImportLeavesTheBookItCreated()
{
    // The key check fails after the book was created; by then another
    // import may have written to it, so it is never deleted.
    const QString csv = file(QStringLiteral("dup.csv"),
                             "LastName,FirstName,Company,Overlay,Key\nA,,,,0000000005\nB,,,,0000000005\n");
    const Run run = runTool({QStringLiteral("import"), m_dir->path(), csv});
    QCOMPARE(run.exitCode, 1);
    // The book exists but holds no entry from the refused file.
    QVERIFY(QFile::exists(bookPath()));
    PhoneBook book;
    QCOMPARE(book.open(bookPath()), int(Vmx::Ok));
    QVERIFY(book.entries().isEmpty());
}

void TestPhoneBookTool::damagedBookListsWithExitStatus1()
{
    QByteArray csv = "LastName,FirstName,Company,Overlay\n";
    // 40 entries with 300-byte first names fill more than the first two 4096-byte pages.
    for (int i = 0; i < 40; ++i)
        csv += "Name" + QByteArray::number(i) + "," + QByteArray(300, 'f') + ",,\n";
    QCOMPARE(runTool({QStringLiteral("import"), m_dir->path(), file(QStringLiteral("b.csv"), csv)}).exitCode, 0);
    // Every page but the first two (the file's header and its own table):
    // the entries' pages are damaged wherever the import put them.
    QByteArray bytes = Fixtures::readAll(bookPath());
    // Every byte from offset 8192 to the end is overwritten with a fixed, repeatable pattern.
    for (qsizetype i = 2 * 4096; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) % 251);
    Fixtures::writeAll(bookPath(), bytes);
    const Run run = runTool({QStringLiteral("list"), m_dir->path()});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("damaged")), qPrintable(run.err));
}

void TestPhoneBookTool::helpAndUsage()
{
    Run run = runTool({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(QStringLiteral("quillmark-phonebook import DATA_DIR FILE")));
    run = runTool({QStringLiteral("export")});
    // "export" is no command of this tool, so it is a usage error with exit code 2. A missing
    // folder gives exit code 1.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains(QStringLiteral("Usage")));
    run = runTool({QStringLiteral("list"), QDir(m_dir->path()).filePath(QStringLiteral("none"))});
    QCOMPARE(run.exitCode, 1);
}

void TestPhoneBookTool::inputLargerThanAnyBookIsRefused_data()
{
    QTest::addColumn<QString>("input"); // BIG stands for a file one byte over the limit
    QTest::addColumn<QString>("message");
    // An endless device meets the limit of a line long before the file's.
    QTest::newRow("endless device") << "/dev/zero" << ":1: a line longer than 1 MiB, longer than any field of a contact";
    // The limit is PhoneBookImport::MaxInputBytes; the file is made one byte larger.
    QTest::newRow("file one byte over") << "BIG" << ": more than 64 MiB, larger than any telephone book; nothing was imported";
}

void TestPhoneBookTool::inputLargerThanAnyBookIsRefused()
{
    QFETCH(QString, input);
    QFETCH(QString, message);
    if (input == u"BIG") {
        // Sparse: it takes no room on the disk.
        input = file(QStringLiteral("big.csv"), "LastName,FirstName,Company,Overlay\n");
        QFile big(input);
        QVERIFY(big.resize(PhoneBookImport::MaxInputBytes + 1));
    }
    const Run run = runTool({QStringLiteral("import"), m_dir->path(), input});
    QCOMPARE(run.exitCode, 1);
    // The message follows the input's path directly.
    QVERIFY2(run.err.contains(input + message), qPrintable(run.err));
    // The input is refused before any book is created, unlike a failed key check in
    // failedImportLeavesTheBookItCreated.
    QVERIFY(!QFile::exists(bookPath()));
}

void TestPhoneBookTool::pipedInputIsImported()
{
    QProcess tool;
    // The tool reads the CSV from its standard input, written below.
    tool.start(QStringLiteral(PHONEBOOK_TOOL), {QStringLiteral("import"), m_dir->path(), QStringLiteral("/dev/stdin")});
    QVERIFY(tool.waitForStarted());
    tool.write("LastName,FirstName,Company,Overlay\n");
    tool.write("Lee,Ann,,\n");
    // Closing the write channel gives the tool end of input, so the import can finish.
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    const QList<PhoneBookRecord> book = entries();
    QCOMPARE(book.size(), 1);
    QCOMPARE(book.first().lastName, QStringLiteral("Lee"));
}

QTEST_GUILESS_MAIN(TestPhoneBookTool)
#include "tst_phonebooktool.moc"
