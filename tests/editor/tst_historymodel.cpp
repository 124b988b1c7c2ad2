// The History view without a window: a change's rows and how they read, and
// what putting back a value or a whole record takes from them.
#include <editor/historymodel.h>
#include <editor/opportunityform.h>

#include <QTest>

namespace
{

QDateTime utc(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::UTC);
}

HistoryEntry entry(qint64 change, const QString &kind, const QDateTime &at, const QString &who,
                   QList<HistoryField> fields)
{
    HistoryEntry e;
    e.change = change;
    e.recordKey = QStringLiteral(" 46091.5");
    e.kind = kind;
    e.at = at;
    e.who = who;
    e.fields = std::move(fields);
    return e;
}

// Newest first, as the file gives it: a restore of the status, an edit of
// status and amount (and of the spare field, never shown), the new record.
QList<HistoryEntry> smallHistory()
{
    const QString ann = QStringLiteral("ann@desk");
    return {
        entry(30, ChangeKind::Restore(), utc(10, 14, 5), ann,
              {{3, QStringLiteral("Won"), QStringLiteral("Lead")}}),
        entry(20, ChangeKind::Edit(), utc(10, 2, 30), ann,
              {{9, qint64(20000), qint64(35000)},
               {10, QString(), QStringLiteral("x")},
               {3, QStringLiteral("Lead"), QStringLiteral("Won")}}),
        entry(10, ChangeKind::New(), utc(9, 16, 0), QString(),
              {{1, {}, QStringLiteral("0000000001")},
               {3, {}, QStringLiteral("Lead")},
               {4, {}, QStringLiteral("Kite")},
               {6, {}, QStringLiteral("47848")},
               {8, {}, qint64(125000)},
               {9, {}, qint64(20000)}}),
    };
}

FieldTexts texts()
{
    return FieldTexts([](const QString &key) {
        return key == u"0000000001" ? QStringLiteral("Smith, John") : QString();
    });
}

} // namespace

class TestHistoryModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rows_data();
    void rows();
    void fieldTexts_data();
    void fieldTexts();
    void puttingBack();
    void handOverNamesTheOwners();
};

void TestHistoryModel::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Five hours behind UTC all year: the times shown are local ones.
    qputenv("TZ", "EST5");
}

void TestHistoryModel::rows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("cells"); // When, Who, Change, Field, Before, After
    QTest::newRow("newest first") << 0 << QStringList{"3/10/2026 9:05 AM", "ann@desk", "Restore",
                                                      "Sales Status",      "Won",      "Lead"};
    QTest::newRow("fields in the editor's order, local day")
        << 1 << QStringList{"3/9/2026 9:30 PM", "ann@desk", "Edit", "Sales Status", "Lead", "Won"};
    QTest::newRow("amount as the list shows it")
        << 2
        << QStringList{"3/9/2026 9:30 PM", "ann@desk", "Edit", "Item Amount", "$2.00", "$3.50"};
    QTest::newRow("customer by name, writer not recorded")
        << 3 << QStringList{"3/9/2026 11:00 AM", "(not recorded)", "New", "Customer, Prospect", "",
                            "Smith, John"};
    QTest::newRow("sale date")
        << 6 << QStringList{"3/9/2026 11:00 AM", "(not recorded)", "New", "Estimated Sale Date", "",
                            "12/31/2030"};
    QTest::newRow("unit price as the list shows it")
        << 7 << QStringList{"3/9/2026 11:00 AM", "(not recorded)", "New", "Unit Price", "", "12.5"};
}

void TestHistoryModel::rows()
{
    QFETCH(int, row);
    QFETCH(QStringList, cells);
    HistoryModel model(texts());
    model.setHistory(smallHistory());
    QCOMPARE(model.rowCount(), 9); // the spare field has no row
    QCOMPARE(model.columnCount(), int(HistoryModel::ColumnCount));
    QStringList shown;
    for (int c = 0; c < model.columnCount(); ++c)
        shown << model.index(row, c).data().toString();
    QCOMPARE(shown, cells);
    QCOMPARE(model.headerData(HistoryModel::Before, Qt::Horizontal).toString(),
             QStringLiteral("Before"));
}

void TestHistoryModel::fieldTexts_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("customer missing from the book")
        << 1 << QVariant(QStringLiteral("0000000009")) << "0000000009";
    QTest::newRow("date that is no day number") << 6 << QVariant(QStringLiteral("soon")) << "soon";
    QTest::newRow("negative amount") << 9 << QVariant(qint64(-15000)) << "($1.50)";
    QTest::newRow("emptied comment") << 5 << QVariant(QString()) << "";
    QTest::newRow("no value") << 2 << QVariant() << "";
}

void TestHistoryModel::fieldTexts()
{
    QFETCH(int, field);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(texts().text(field, value), text);
}

void TestHistoryModel::puttingBack()
{
    HistoryModel model(texts());
    QList<HistoryEntry> history = smallHistory();
    history.prepend(entry(40, ChangeKind::Delete(), utc(11, 8, 0), QString(),
                          {{3, QStringLiteral("Lead"), {}}}));
    model.setHistory(history);
    // Nothing before a new record's field; nothing after a delete.
    QVERIFY(model.canPutBack(0) && !model.canRestoreRecord(0));
    QVERIFY(model.canPutBack(1) && model.canRestoreRecord(1));
    QVERIFY(!model.canPutBack(4) && model.canRestoreRecord(4));

    OpportunityRecord asRead;
    asRead.customerKey = QStringLiteral("0000000001");
    asRead.salesStatus = QStringLiteral("Lead");
    asRead.itemSold = QStringLiteral("Kite");
    asRead.saleDate = QStringLiteral("47848");
    asRead.unitPrice = 125000;
    asRead.itemAmount = 35000;
    asRead.spare = QStringLiteral("x");
    // After the edit (rows 2 and 3): as the restore found it.
    const OpportunityRecord afterEdit = model.recordAfter(3, asRead);
    QCOMPARE(afterEdit.salesStatus, QStringLiteral("Won"));
    QCOMPARE(afterEdit.itemAmount, 35000);
    // After the new record: the edit's values undone, the spare one too.
    const OpportunityRecord afterNew = model.recordAfter(model.rowCount() - 1, asRead);
    QCOMPARE(afterNew.salesStatus, QStringLiteral("Lead"));
    QCOMPARE(afterNew.itemAmount, 20000);
    QCOMPARE(afterNew.spare, QString());

    // One field into the editor's texts, the others as typed.
    OpportunityForm typed;
    typed.comment = QStringLiteral("typed");
    typed.amount = QStringLiteral("$9.00");
    OpportunityRecord earlier;
    earlier.setValue(9, model.fieldOf(3).before);
    QCOMPARE(model.fieldOf(3).field, 9);
    typed.showField(9, earlier, QString());
    QCOMPARE(typed.amount, QStringLiteral("$2.00"));
    QCOMPARE(typed.comment, QStringLiteral("typed"));
    QCOMPARE(typed.saleDate, QString());
}

// A hand-over changes no field: its row names the owner before and after,
// and has no value to put back.
void TestHistoryModel::handOverNamesTheOwners()
{
    HistoryModel model(texts());
    QList<HistoryEntry> history = smallHistory();
    HistoryEntry handOver =
        entry(40, ChangeKind::HandOver(), utc(11, 8, 0), QStringLiteral("maria"), {});
    handOver.ownerBefore = QStringLiteral("alice");
    handOver.ownerAfter = QStringLiteral("bob");
    history.prepend(handOver);
    model.setHistory(history);
    QCOMPARE(model.rowCount(), 10);
    QStringList shown;
    for (int c = 0; c < model.columnCount(); ++c)
        shown << model.index(0, c).data().toString();
    QCOMPARE(shown,
             (QStringList{"3/11/2026 3:00 AM", "maria", "Hand-over", "Owner", "alice", "bob"}));
    QVERIFY(!model.canPutBack(0));
    QCOMPARE(model.index(1, HistoryModel::Kind).data().toString(), QStringLiteral("Restore"));
}

QTEST_GUILESS_MAIN(TestHistoryModel)
#include "tst_historymodel.moc"
