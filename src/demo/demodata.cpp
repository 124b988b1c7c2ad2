/*
 * Fills an existing data directory with generated sample data in three steps: a telephone book of
 * customers, an opportunity file whose records refer to those customers, and three sorted
 * pick-list files built from the same status and item tables. One QRandomGenerator, seeded from
 * the options, drives every choice, so the same options give the same files. The customer keys
 * gathered in the first step are what the second step draws from, so the steps must run in this
 * order. At the first failure the function returns the path with its reason; files written before
 * that step stay as they are.
 */
#include "demodata.h"

#include <common/daynumber.h>
#include <editor/listfile.h>
#include <store/opportunityfile.h>
#include <store/phonebook.h>

#include <QDir>
#include <QRandomGenerator>

namespace {

const char *const LastNames[] = {
    "Abbott", "Baker",  "Carter", "Dalton", "Ellis",  "Fischer", "Garcia", "Hughes", "Ito",
    "Jensen", "Keller", "Larsen", "Moreau", "Nakamura", "O'Neill", "Patel", "Quinn", "Rossi",
    "Schmidt", "Turner", "Umar", "Vargas", "Walsh", "Xu", "Young", "Zimmermann", "Müller", "Søren"};
const char *const FirstNames[] = {"Anna", "Ben",   "Chloe", "David", "Elena", "Farid", "Grace",
                                  "Hugo", "Irene", "Jonas", "Keiko", "Liam",  "Maria", "Noah",
                                  "Olga", "Pedro", "Rosa",  "Sam",   "Tariq", "Vera"};
const char *const CompanyWords[] = {"Apex",   "Blue River", "Cedar", "Delta",  "Evergreen",
                                    "Falcon", "Granite",    "Harbor", "Iris",  "Juniper",
                                    "Keystone", "Lumen",    "Meridian", "Northwind", "Orchid"};
const char *const CompanyKinds[] = {"Ltd", "Inc.", "GmbH", "& Sons", "Group", "Partners"};
const char *const Overlays[] = {"Customers", "Prospects", "Partners"};
const char *const Projects[] = {"Misc", "Renewal 2027", "Expansion", "Fleet", "Q3 Push", "Pilot"};
const char *const Statuses[] = {"Lead", "Qualified", "Proposal", "Negotiation", "Won", "Lost"};
struct Item {
    const char *name;
    qint64 price; // ten-thousandths
};
// Prices are in ten-thousandths of the currency unit: 12000000 is 1200.00, and 189900 is 18.99.
const Item Items[] = {{"Annual licence", 12000000},   {"Support contract", 4500000},
                      {"Training day", 950000},       {"Installation", 300000},
                      {"Hardware bundle", 24999900},  {"Consulting hour", 1250000},
                      {"Upgrade", 799500},            {"Spare parts kit", 189900}};
// Three of the ten entries are empty, so about three opportunities in ten get no comment.
const char *const Comments[] = {"", "", "", "Call back after the holidays",
                                "Budget approved, waiting for PO", "Wants a discount for 3 years",
                                "Met at the trade fair", "Decision maker: finance, \"very keen\"",
                                "Compare with last year's order", "Needs delivery before 1 June"};

// Picks an entry with equal chance from any fixed-size table; N comes from the array type, so a
// table can grow without a count to keep in step.
template <typename T, size_t N>
const T &pick(QRandomGenerator &random, const T (&list)[N])
{
    return list[random.bounded(int(N))];
}

} // namespace

QString writeDemoData(const QString &dataDirectory, const DemoDataOptions &options)
{
    const QDir dir(dataDirectory);
    if (!dir.exists())
        return QStringLiteral("%1: no such folder").arg(dataDirectory);
    // Every later draw comes from this generator in a fixed order, so adding, removing or
    // reordering a call changes all the data that follows it for the same seed.
    QRandomGenerator random(options.seed);

    // The telephone book: about one entry in six unfiled, the rest in three overlays.
    const QString bookPath = dir.filePath(PhoneBook::fileName());
    if (PhoneBook::create(bookPath) != Vmx::Ok)
        return QStringLiteral("%1: %2").arg(bookPath, Vmx::lastErrorText());
    PhoneBook book;
    if (book.openForWriting(bookPath) != Vmx::Ok)
        return QStringLiteral("%1: %2").arg(bookPath, book.errorText());
    QStringList customerKeys;
    book.beginBatch();
    for (int i = 1; i <= options.customers; ++i) {
        PhoneBookRecord entry;
        // Keys step by seven from 1007 (customer 1), 1014 (customer 2) and so on, so each customer
        // gets a different number.
        entry.key = customerKeyText(1000 + i * 7);
        entry.lastName = QString::fromUtf8(pick(random, LastNames));
        entry.firstName = QString::fromUtf8(pick(random, FirstNames));
        entry.company = QStringLiteral("%1 %2").arg(QString::fromUtf8(pick(random, CompanyWords)),
                                                    QString::fromUtf8(pick(random, CompanyKinds)));
        entry.overlay = random.bounded(6) == 0 ? QString() : QString::fromUtf8(pick(random, Overlays));
        if (book.put(entry) != Vmx::Ok)
            return QStringLiteral("%1: %2").arg(bookPath, book.errorText());
        // Kept so each opportunity can name one of the customers just written.
        customerKeys.append(entry.key);
    }
    if (book.endBatch(true) != Vmx::Ok)
        return QStringLiteral("%1: %2").arg(bookPath, book.errorText());
    // The book is closed before the opportunity file is opened.
    book.close();

    // Opportunities, created over the last two years, to be sold from six
    // months back to a year ahead.
    const QString filePath = dir.filePath(OpportunityFile::fileName());
    OpportunityFile file;
    const OpportunityFile::OpenResult opened = file.open(filePath);
    if (opened.result != Vmx::Ok)
        return QStringLiteral("%1: %2").arg(filePath, opened.errorText);
    QDateTime created(options.today.addYears(-2), QTime(8, 0));
    // This is the average gap that spreads the opportunities over two years. For 200 opportunities
    // it is 63072000 / 200 = 315360 seconds. The inner qMax guards against a count of zero, and
    // the outer one keeps the gap at least one second.
    const int secondsApart = qMax(1, int(2 * 365 * 86400LL / qMax(1, options.opportunities)));
    file.beginBatch();
    for (int i = 0; i < options.opportunities; ++i) {
        // Each gap is drawn between 1 and twice the average, so the times strictly increase and
        // the last one lands near today on average.
        created = created.addSecs(1 + random.bounded(secondsApart * 2));
        const Item &item = pick(random, Items);
        // One draw in four allows a quantity from 1 to 50; otherwise it is 1 to 5.
        const int quantity = 1 + random.bounded(random.bounded(4) == 0 ? 50 : 5);
        OpportunityRecord record;
        // With no customers the key stays empty.
        record.customerKey = customerKeys.isEmpty() ? QString()
                                                    : customerKeys[random.bounded(int(customerKeys.size()))];
        record.projectId = QString::fromUtf8(pick(random, Projects));
        record.salesStatus = QString::fromUtf8(pick(random, Statuses));
        record.itemSold = QString::fromUtf8(item.name);
        record.commentText = QString::fromUtf8(pick(random, Comments));
        // bounded(-180, 366) gives -180 to 365, i.e. from about six months back to a year ahead.
        record.saleDate = DayNumber::saleDateText(options.today.addDays(random.bounded(-180, 366)));
        record.quantity = QString::number(quantity);
        record.unitPrice = item.price;
        // The amount stays in ten-thousandths: a Training day (950000) times 3 is 2850000, shown
        // as 285.00.
        record.itemAmount = item.price * quantity;
        if (file.put(DayNumber::recordKeyText(created), record) != Vmx::Ok)
            return QStringLiteral("%1: %2").arg(filePath, file.errorText());
    }
    if (file.endBatch(true) != Vmx::Ok)
        return QStringLiteral("%1: %2").arg(filePath, file.errorText());

    // The pick lists the editor offers.
    QStringList statuses, items, rates;
    for (const char *status : Statuses)
        statuses << QString::fromUtf8(status);
    for (const Item &item : Items) {
        items << QString::fromUtf8(item.name);
        // The rate is written as a decimal with two places: 799500 / 10000 gives "79.95".
        rates << QString::number(double(item.price) / 10000.0, 'f', 2);
    }
    // Each list is sorted before it is written, so the status list does not keep the pipeline
    // order of the table.
    for (auto [name, list] : {std::pair{"status.dat", &statuses}, std::pair{"activit.dat", &items},
                              std::pair{"rates.dat", &rates}}) {
        ListFile::sort(*list);
        if (!ListFile::write(dir.filePath(QLatin1String(name)), *list))
            return QStringLiteral("%1: cannot be written").arg(dir.filePath(QLatin1String(name)));
    }
    // An empty text is the success result the caller checks for.
    return QString();
}
