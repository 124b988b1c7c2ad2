// The telephone book: display names, the customer list by overlay, the
// Overlay menu and ten-digit keys.
#include "fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

PhoneBookRecord entry(const char *key, const char *last, const char *first, const char *company,
                      const char *overlay)
{
    // The record's fields are braced as key, last name, company, overlay and then first name, so
    // the first name given to entry is passed last.
    return {QString::fromUtf8(key), QString::fromUtf8(last), QString::fromUtf8(company),
            QString::fromUtf8(overlay), QString::fromUtf8(first)};
}

} // namespace

class TestPhoneBook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Closes the book before the directory is deleted, so its file is no longer held open when
    // QTemporaryDir removes it.
    void cleanup() { m_book.close(); m_dir.reset(); }

    void displayNames_data();
    void displayNames();
    void customerList_data();
    void customerList();
    void keysRoundTrip_data();
    void keysRoundTrip();
    void overlayMenu();
    void missingBookFindsNothing();
    void readerSeesTheHostsNewEntries();

private:
    // The book's file inside this test's own temporary directory, where init writes the book and
    // opens it.
    QString path() const { return QDir(m_dir->path()).filePath(PhoneBook::fileName()); }

    // Made new by init for every test, so each test starts from the same five entries whatever an
    // earlier one wrote.
    std::unique_ptr<QTemporaryDir> m_dir;
    PhoneBook m_book;
};

void TestPhoneBook::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    Fixtures::useServerIfAsked(m_dir->path());
    // Two entries are in Sales, one in Support and two have an empty overlay. Entry 2 has a
    // company but no names, and key 9876543210 is too large for 32 bits.
    Fixtures::writePhoneBook(m_dir->path(), {
        entry("0000000001", "Smith", "John", "Acme", "Sales"),
        entry("0000000002", "", "", "Bolt Ltd", "Sales"),
        entry("0000000003", "Jones", "Ann", "", ""),
        entry("0000000004", "Brown", "", "Brown & Co", "Support"),
        entry("9876543210", "Zhang", "Wei", "", ""),
    });
    QCOMPARE(m_book.open(path()), int(Vmx::Ok));
}

// With LF the name is last name, comma, space and first name, so a missing first name leaves
// "Brown, ". A missing last name gives an empty name even when a company is set. C, or any other
// option, gives the company alone.
void TestPhoneBook::displayNames_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::newRow("last, first") << "LF" << "0000000001" << "Smith, John";
    QTest::newRow("no first name keeps the comma") << "LF" << "0000000004" << "Brown, ";
    QTest::newRow("no last name") << "LF" << "0000000002" << "";
    QTest::newRow("company") << "C" << "0000000001" << "Acme";
    QTest::newRow("no company") << "C" << "0000000003" << "";
    QTest::newRow("any other option means company") << "X" << "0000000004" << "Brown & Co";
}

void TestPhoneBook::displayNames()
{
    QFETCH(QString, option);
    QFETCH(QString, key);
    QFETCH(QString, name);
    PhoneBookRecord found;
    QVERIFY(m_book.read(key, found));
    // A found record carries back the key it was looked up by.
    QCOMPARE(found.key, key);
    QCOMPARE(CustomerDisplayName(found, option), name);
}

// The lists follow key order, which here is also the order written. Entries whose display name
// comes out empty are left out: Bolt Ltd under LF, Jones and Zhang under C. Unfiled means the
// empty overlay, and overlay names match only with the same case.
void TestPhoneBook::customerList_data()
{
    QTest::addColumn<QString>("overlay");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("all by name") << "All" << "LF"
                                 << QStringList{"Smith, John", "Jones, Ann", "Brown, ", "Zhang, Wei"};
    QTest::newRow("all by company") << "All" << "C" << QStringList{"Acme", "Bolt Ltd", "Brown & Co"};
    QTest::newRow("unfiled") << "Unfiled" << "LF" << QStringList{"Jones, Ann", "Zhang, Wei"};
    QTest::newRow("one overlay by name") << "Sales" << "LF" << QStringList{"Smith, John"};
    QTest::newRow("one overlay by company") << "Sales" << "C" << QStringList{"Acme", "Bolt Ltd"};
    QTest::newRow("overlay names are exact") << "sales" << "LF" << QStringList{};
}

void TestPhoneBook::customerList()
{
    QFETCH(QString, overlay);
    QFETCH(QString, option);
    QFETCH(QStringList, names);
    QStringList listed;
    for (const CustomerListEntry &e : m_book.customerList(overlay, option))
        listed << e.displayName;
    QCOMPARE(listed, names);
}

void TestPhoneBook::keysRoundTrip_data()
{
    // Keys are ten digits with leading zeros. 9876543210 is above 4294967296, so the number must
    // be 64-bit, and 9999999999 is the largest ten-digit key.
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("number");
    QTest::newRow("leading zeros") << "0000001234" << qint64(1234);
    QTest::newRow("past 32 bits") << "9876543210" << qint64(9876543210LL);
    QTest::newRow("largest") << "9999999999" << qint64(9999999999LL);
}

void TestPhoneBook::keysRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(qint64, number);
    QCOMPARE(customerKeyNumber(text), std::optional<qint64>(number));
    QCOMPARE(customerKeyText(number), text);
    // Text of fewer than ten digits, or with a character other than a digit, gives no number.
    QVERIFY(!customerKeyNumber(QStringLiteral("1234")));
    QVERIFY(!customerKeyNumber(QStringLiteral("00000012a4")));

    // The list carries the key of an entry past 32 bits unchanged.
    const QList<CustomerListEntry> list = m_book.customerList(QStringLiteral("All"), QStringLiteral("LF"));
    // Zhang's entry, key 9876543210, is last in key order, so the last item of the All list
    // carries it.
    QCOMPARE(customerKeyText(list.last().key), QStringLiteral("9876543210"));
}

void TestPhoneBook::overlayMenu()
{
    m_book.close();
    // The new entries join those init wrote, which is why Support and the empty overlay still
    // appear. All comes first and the other captions follow in sorted order, ending with Unfiled.
    Fixtures::writePhoneBook(m_dir->path(), {
        entry("0000000010", "A", "", "", "Sales West"),
        entry("0000000011", "B", "", "", "Northern RegioA"),
        entry("0000000012", "C", "", "", "Northern RegioB and more"),
        entry("0000000013", "D", "", "", "Sales"),
    });
    QCOMPARE(m_book.open(path()), int(Vmx::Ok));
    // Names agreeing in their first 14 characters give one item; the empty
    // overlay of unfiled entries gives an empty caption.
    QCOMPARE(m_book.overlayMenuCaptions(),
             (QStringList{"All", "", "Northern RegioA", "Sales", "Sales West", "Support", "Unfiled"}));
}

void TestPhoneBook::missingBookFindsNothing()
{
    // A book that does not exist opens with NoSuchFile but can still be asked, and every lookup
    // finds nothing.
    PhoneBook missing;
    QCOMPARE(missing.open(QDir(m_dir->path()).filePath(QStringLiteral("none"))), int(Vmx::NoSuchFile));
    PhoneBookRecord found = entry("1", "left", "over", "", "");
    QVERIFY(!missing.read(QStringLiteral("0000000001"), found));
    // A failed read also clears the record it was given, so nothing left over stays in it.
    QCOMPARE(found, PhoneBookRecord());
    QVERIFY(missing.customerList(QStringLiteral("All"), QStringLiteral("LF")).isEmpty());
    // Even with no entries the menu offers All and Unfiled.
    QCOMPARE(missing.overlayMenuCaptions(), (QStringList{"All", "Unfiled"}));
}

void TestPhoneBook::readerSeesTheHostsNewEntries()
{
    // The program holds the book open while the host adds to it.
    PhoneBookRecord found;
    // The key is not there yet, and the All list by name shows four entries because Bolt Ltd has
    // no last name.
    QVERIFY(!m_book.read(QStringLiteral("0000000099"), found));
    QCOMPARE(m_book.customerList(QStringLiteral("All"), QStringLiteral("LF")).size(), 4);
    // The fixture adds the entry while m_book stays open, and the read and the list see it without
    // a reopen.
    Fixtures::writePhoneBook(m_dir->path(), {entry("0000000099", "New", "Customer", "", "")});
    QVERIFY(m_book.read(QStringLiteral("0000000099"), found));
    QCOMPARE(found.lastName, QStringLiteral("New"));
    QCOMPARE(m_book.customerList(QStringLiteral("All"), QStringLiteral("LF")).size(), 5);
    // The book takes no writes from the program: put answers CannotWrite even for a record just
    // read from it.
    QCOMPARE(m_book.put(found), int(Vmx::CannotWrite));
}

QTEST_GUILESS_MAIN(TestPhoneBook)
#include "tst_phonebook.moc"
