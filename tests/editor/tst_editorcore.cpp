// The editor without windows: pick lists in memory, the checks in their
// order, the record a save writes, the amount that follows quantity and price,
// and what the status bar says of a server folder's first copy.
#include <editor/opportunityform.h>
#include <editor/outboxdialog.h>
#include <editor/picklist.h>
#include <store/mirror/mirrorworker.h>

#include <QTest>

// Registers OpportunityForm::Field with Qt's meta-type system so it can be a QTest data column in
// checks_data and be compared with QCOMPARE.
Q_DECLARE_METATYPE(OpportunityForm::Field)

class TestEditorCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every expected text below depends on US English being the default locale: the dollar sign,
    // parentheses for negatives, comma grouping and month-first dates.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void addIfNew_data();
    void addIfNew();
    void recalc_data();
    void recalc();
    void checks_data();
    void checks();
    void record();
    void editShowsStoredValues();
    void copyingStatus_data();
    void copyingStatus();
};

// Each row gives a pick list, the text offered to it, whether AddIfNew reports an addition, and
// the list it must leave behind.
void TestEditorCore::addIfNew_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QStringList>("after");
    const QStringList base{"apple", "Banana", "cherry"};
    // Ordering ignores case. "bean" goes after "Banana" because "ban" sorts before "bea", and
    // before "cherry". Plain code-point order would have put every capital letter first.
    QTest::newRow("sorted in, any case") << base << "bean" << true << QStringList{"apple", "Banana", "bean", "cherry"};
    QTest::newRow("exact entry") << base << "Banana" << false << base;
    // Entries are matched with case, so "banana" is a new entry next to "Banana" rather than a
    // duplicate of it.
    QTest::newRow("other case is another entry") << base << "banana" << true
                                                 << QStringList{"apple", "Banana", "banana", "cherry"};
    // Empty text is never added, and the list is left as it was.
    QTest::newRow("empty") << base << "" << false << base;
    // Entries compare as text, not as numbers. "10.00" sorts before "5.00" because '1' < '5', and
    // "7.50" goes after both.
    QTest::newRow("prices sort as text") << QStringList{"10.00", "5.00"} << "7.50" << true
                                         << QStringList{"10.00", "5.00", "7.50"};
}

// After checking AddIfNew, also checks RemoveFirst. Removing the expected list's first entry
// succeeds, and removing a text that is not there returns false.
void TestEditorCore::addIfNew()
{
    QFETCH(QStringList, list);
    QFETCH(QString, text);
    QFETCH(bool, added);
    QFETCH(QStringList, after);
    QCOMPARE(PickList::AddIfNew(list, text), added);
    QCOMPARE(list, after);
    // after.first() needs a non-empty expected list, and every row of addIfNew_data has at least
    // two entries.
    QVERIFY(PickList::RemoveFirst(list, after.first()));
    QVERIFY(!PickList::RemoveFirst(list, QStringLiteral("not there")));
}

// Each row gives quantity and unit price texts and the amount text RecalcAmount must give. An
// empty expectation means RecalcAmount returns nothing, so the amount field keeps what it has.
void TestEditorCore::recalc_data()
{
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("amount"); // empty: left unchanged
    QTest::newRow("2 at 12.5") << "2" << "12.5" << "$25.00";
    // An empty quantity counts as 0 and still gives an amount, unlike a price that is no number.
    QTest::newRow("no quantity counts 0") << "" << "12.5" << "$0.00";
    // Leading blanks are skipped and the number before the first word is used: 3 × 2 = $6.00.
    QTest::newRow("number at the start") << " 3 boxes" << "2" << "$6.00";
    // Blanks between digits are dropped, so "1 0" reads as 10, and 10 × 1 = $10.00.
    QTest::newRow("blanks inside ignored") << "1 0" << "1" << "$10.00";
    QTest::newRow("no number") << "some" << "2" << "$0.00";
    // A negative product is shown in parentheses in the US currency form: -2 × 12.5 = ($25.00).
    QTest::newRow("negative quantity") << "-2" << "12.5" << "($25.00)";
    QTest::newRow("sign alone") << "-" << "12.5" << "$0.00";
    // The price may carry the currency sign and grouping: 1.5 × 1,000.00 = $1,500.00.
    QTest::newRow("price in currency form") << "1.5" << "$1,000.00" << "$1,500.00";
    // 3 × 0.3333 = 0.9999, which rounds to whole cents as $1.00.
    QTest::newRow("rounded to cents") << "3" << "0.3333" << "$1.00";
    QTest::newRow("price no number") << "2" << "1.2.3" << "";
    QTest::newRow("too large") << "99999999999999999999" << "922337203685477" << "";
}

void TestEditorCore::recalc()
{
    QFETCH(QString, qty);
    QFETCH(QString, price);
    QFETCH(QString, amount);
    // value_or turns "no amount" into an empty string, so it compares equal to the empty
    // expectation.
    const std::optional<QString> result = RecalcAmount(qty, price);
    QCOMPARE(result.value_or(QString()), amount);
}

// Rows run in the order check() applies its tests. Each row fills the earlier fields well enough
// to pass, so the named message and field are the first problem found.
void TestEditorCore::checks_data()
{
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::addColumn<OpportunityForm::Field>("field");
    const auto none = OpportunityForm::None;
    QTest::newRow("no customer") << "" << "" << "" << "x" << "x" << "Customer, Prospect must be supplied."
                                 << OpportunityForm::Customer;
    // "~All~" counts as no customer even though the later fields are all filled.
    QTest::newRow("all customers") << "~All~" << "1/1/2026" << "A" << "" << "" << "Customer, Prospect must be supplied."
                                   << OpportunityForm::Customer;
    QTest::newRow("no date") << "Smith" << "" << "" << "x" << "x" << "Transaction Date must be supplied."
                             << OpportunityForm::SaleDate;
    // 13/45/2026 has neither a valid month nor a valid day. It fails as not a date rather than as
    // missing.
    QTest::newRow("not a date") << "Smith" << "13/45/2026" << "" << "x" << "x" << "Not a valid date."
                                << OpportunityForm::SaleDate;
    QTest::newRow("no item") << "Smith" << "3/1/2026" << "" << "x" << "x" << "Item being sold must be supplied."
                             << OpportunityForm::Item;
    // The price is checked before the amount, so "1.2.3" is reported even though the amount "x" is
    // no number either.
    QTest::newRow("price no number") << "Smith" << "3/1/2026" << "Kite" << "1.2.3" << "x" << "Not a valid Unit Price."
                                     << OpportunityForm::UnitPrice;
    // A price too large to hold gets the same message as one that is no number.
    QTest::newRow("price too large") << "Smith" << "3/1/2026" << "Kite" << "99999999999999999" << "" << "Not a valid Unit Price."
                                     << OpportunityForm::UnitPrice;
    // An empty price passes the price check, so "lots" in the amount is the first failure.
    QTest::newRow("amount no number") << "Smith" << "3/1/2026" << "Kite" << "" << "lots" << "Not a valid Item Amount."
                                      << OpportunityForm::Amount;
    // An empty amount passes, and a price in currency form is accepted.
    QTest::newRow("all well") << "Smith" << "3/1/2026" << "Kite" << "$12.50" << "" << "" << none;
}

// Copies a row into a form and runs check(). When there is no problem, the message is compared as
// an empty string and the field as None.
void TestEditorCore::checks()
{
    QFETCH(QString, customer);
    QFETCH(QString, date);
    QFETCH(QString, item);
    QFETCH(QString, price);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    QFETCH(OpportunityForm::Field, field);
    OpportunityForm form;
    form.customer = customer;
    form.saleDate = date;
    form.item = item;
    form.unitPrice = price;
    form.amount = amount;
    const std::optional<OpportunityForm::Problem> problem = form.check();
    QCOMPARE(problem ? problem->message : QString(), message);
    QCOMPARE(problem ? problem->field : OpportunityForm::None, field);
    // The project ID default comes right after the customer check.
    QCOMPARE(form.projectId, field == OpportunityForm::Customer ? QString() : QStringLiteral("Misc"));
}

// The record a save writes: the customer key and spare text as passed to record(), the project ID
// that check() defaulted, the date as a day number, and money as integer units.
void TestEditorCore::record()
{
    OpportunityForm form;
    form.customer = QStringLiteral("Smith, John");
    form.saleDate = QStringLiteral("1/1/1900 10:15 AM");
    form.item = QStringLiteral("Kite");
    form.amount = QString();
    // check() must run before record(). It sets the "Misc" project ID default that the record then
    // carries.
    QVERIFY(!form.check());
    const OpportunityRecord r = form.record(QStringLiteral("0000000001"), QStringLiteral("kept"));
    QCOMPARE(r.customerKey, QStringLiteral("0000000001"));
    QCOMPARE(r.projectId, QStringLiteral("Misc"));
    QCOMPARE(r.salesStatus, QString());
    // Day numbers count 1/1/1900 as 2 and 12/30/1899 as 0, so only the date part of the typed text
    // is stored.
    QCOMPARE(r.saleDate, QStringLiteral("2")); // the time of day is dropped
    QCOMPARE(r.quantity, QString());
    // An empty price and an empty amount both store as 0.
    QCOMPARE(r.unitPrice, qint64(0));
    QCOMPARE(r.itemAmount, qint64(0));
    QCOMPARE(r.spare, QStringLiteral("kept"));

    // "$12.50" stores as 125000, so one dollar is 10000 units.
    form.unitPrice = QStringLiteral("$12.50");
    // An amount the user typed is stored as typed, not recomputed from quantity and price: "30"
    // becomes 300000.
    form.amount = QStringLiteral("30"); // typed over: stored as typed
    form.saleDate = QStringLiteral("12/30/1899");
    const OpportunityRecord typed = form.record(QStringLiteral("0000000001"), QString());
    QCOMPARE(typed.unitPrice, qint64(125000));
    QCOMPARE(typed.itemAmount, qint64(300000));
    QCOMPARE(typed.saleDate, QStringLiteral("0"));
}

// show() turns stored values into display texts. Saving them again must give back the same stored
// values.
void TestEditorCore::editShowsStoredValues()
{
    OpportunityRecord stored;
    stored.saleDate = QStringLiteral("47848"); // 31 December 2030
    stored.unitPrice = 125000;
    stored.itemAmount = 250000;
    stored.quantity = QStringLiteral("2");
    OpportunityForm form;
    form.show(stored, QStringLiteral("Smith, John"));
    QCOMPARE(form.saleDate, QStringLiteral("12/31/2030"));
    QCOMPARE(form.unitPrice, QStringLiteral("$12.50"));
    // The amount is shown from the stored 250000 as $25.00, not recomputed from quantity and
    // price.
    QCOMPARE(form.amount, QStringLiteral("$25.00"));
    // Saved back unchanged, in any of these locales.
    for (const char *name : {"en_US", "de_DE", "en_GB"}) {
        // de_DE and en_GB put the day first, and de_DE uses a decimal comma. The round trip only
        // holds because show, check and record are all given the same locale.
        const QLocale locale{QString::fromLatin1(name)};
        OpportunityForm again;
        again.show(stored, QStringLiteral("Smith, John"), locale);
        // The item is not among the stored values set above, so it is filled in to get past the
        // item check.
        again.item = QStringLiteral("Kite");
        QVERIFY2(!again.check(locale), name);
        const OpportunityRecord written = again.record(QStringLiteral("0000000001"), QString(), locale);
        QCOMPARE(written.saleDate, stored.saleDate);
        QCOMPARE(written.unitPrice, stored.unitPrice);
        QCOMPARE(written.itemAmount, stored.itemAmount);
    }
}

// Rows of copy progress and the status text they give: counts grouped with commas, and time left
// rounded up to whole minutes or seconds.
void TestEditorCore::copyingStatus_data()
{
    QTest::addColumn<qint64>("copied");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("msLeft");
    QTest::addColumn<QString>("text");
    const QString head = QStringLiteral("Copying the server's records for use offline: ");
    // A total of 0 means the total is unknown. Only the count so far is shown, with no time left.
    QTest::newRow("total not known") << qint64(8192) << qint64(0) << qint64(-1) << head + "8192 so far.";
    // msLeft of -1 means no pace is known yet. The count and total are shown, but no time left.
    QTest::newRow("pace not known yet") << qint64(0) << qint64(10000000) << qint64(-1) << head + "0 of 10,000,000.";
    // 118000 ms is 118 seconds, shown as about 2 minutes.
    QTest::newRow("minutes") << qint64(1234000) << qint64(10000000) << qint64(118000)
                             << head + "1,234,000 of 10,000,000, about 2 minutes left.";
    // 4200 ms is 4.2 seconds, which rounds up to about 5 seconds.
    QTest::newRow("seconds") << qint64(9990000) << qint64(10000000) << qint64(4200)
                             << head + "9,990,000 of 10,000,000, about 5 seconds left.";
    // An estimate short of what came: never "of" fewer than copied.
    QTest::newRow("estimate short") << qint64(10500) << qint64(10000) << qint64(0)
                                    << head + "10,500 of 10,500, about 1 second left.";
}

// Only the link state and the three progress numbers are set. statusText is called as a static
// function, so no dialog is built.
void TestEditorCore::copyingStatus()
{
    QFETCH(qint64, copied);
    QFETCH(qint64, total);
    QFETCH(qint64, msLeft);
    QFETCH(QString, text);
    MirrorStatus status;
    status.link = MirrorStatus::Copying;
    status.copied = copied;
    status.total = total;
    status.msLeft = msLeft;
    QCOMPARE(OutboxDialog::statusText(status), text);
}

// Runs without a GUI application object, since no part of these tests opens a window.
QTEST_GUILESS_MAIN(TestEditorCore)
#include "tst_editorcore.moc"
