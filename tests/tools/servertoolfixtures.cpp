/*
 * Helpers the server-tool tests share. runProgram starts a program, optionally under a file-size
 * limit, and returns its exit code and output. opportunity and sample build records with
 * punctuation and non-ASCII text. writeLocal writes such records into a data folder in one batch,
 * readFolder reads a folder back through the same store classes, and writeServerConfig writes a
 * folder's server settings.
 */
#include "servertoolfixtures.h"
#include "fixtures.h"

#include <store/server/serverconfig.h>

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace ServerToolFixtures {

// The modifier runs in the child before the program starts, so the limits bind only the program. A
// program still running after two minutes gives a default Run. One that crashes also gets -1 but
// keeps its output.
Run runProgram(const QString &program, const QStringList &arguments, qint64 fileSizeLimit,
               bool killed)
{
    QProcess process;
    if (fileSizeLimit > 0) {
        process.setChildProcessModifier([fileSizeLimit, killed] {
            const rlimit size{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &size);
            const rlimit noCore{0, 0}; // a kill by SIGXFSZ leaves no core file behind
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
        });
    }
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Every record has the same campaign and status. The comment text holds quotes, a tab, a newline
// and non-ASCII letters, so each writer's quoting and encoding is exercised.
OpportunityRecord opportunity(const QString &customer, const QString &item, qint64 amount)
{
    OpportunityRecord record =
        Fixtures::opportunity(customer, QStringLiteral("Fair"), item, 47848, amount, amount);
    record.salesStatus = QStringLiteral("Offen");
    record.commentText = QStringLiteral("Grüße, \"quoted\"\tand a tab\nand a second line");
    return record;
}

// Three opportunities, two of them for customer 1, with a large, a zero and a negative amount. Two
// book entries, with an apostrophe, an ampersand and one empty field.
Records sample()
{
    return {{{QStringLiteral("20240101120000"),
              opportunity(QStringLiteral("0000000001"), QStringLiteral("Drill"), 12500000)},
             {QStringLiteral("20240101120001"),
              opportunity(QStringLiteral("0000000002"), QStringLiteral("Saw"), 0)},
             {QStringLiteral("20240215093000"),
              opportunity(QStringLiteral("0000000001"), QStringLiteral("Plane €"), -990000)}},
            {{QStringLiteral("0000000001"), QStringLiteral("Ångström"), QStringLiteral("Lab AB"),
              QStringLiteral("Kunden"), QStringLiteral("Åsa")},
             {QStringLiteral("0000000002"), QStringLiteral("O'Brien"), QStringLiteral("Smith & Co"),
              QString(), QStringLiteral("Pat")}}};
}

void writeLocal(const QString &folder, const Records &records)
{
    QVERIFY(QDir().mkpath(folder));
    Fixtures::writePhoneBook(folder, records.phoneBook);
    OpportunityFile file;
    QCOMPARE(file.open(QDir(folder).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
    // All puts go in one batch. endBatch(true) ends it, and every step must return Ok.
    QCOMPARE(file.beginBatch(), int(Vmx::Ok));
    for (const auto &[key, record] : records.opportunities)
        QCOMPARE(file.put(key, record), int(Vmx::Ok));
    QCOMPARE(file.endBatch(true), int(Vmx::Ok));
}

Records readFolder(const QString &folder)
{
    Records records;
    OpportunityFile opportunities;
    // When the store won't open for reading, the opportunities stay empty. The phone book likewise
    // stays empty when it won't open.
    if (opportunities.openForReading(QDir(folder).filePath(OpportunityFile::fileName())) ==
        Vmx::Ok) {
        opportunities.scanAll([&](const QString &key, const OpportunityRecord &record) {
            records.opportunities.append({key, record});
        });
    }
    PhoneBook book;
    if (book.open(QDir(folder).filePath(PhoneBook::fileName())) == Vmx::Ok)
        records.phoneBook = book.entries();
    return records;
}

void writeServerConfig(const QString &folder, const QString &connection, const QString &schema)
{
    QVERIFY(QDir().mkpath(folder));
    QSettings settings(QDir(folder).filePath(ServerConfig::fileName()), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Server/connection"), connection);
    settings.setValue(QStringLiteral("Server/schema"), schema);
    // Writes the settings to disk now, so the status check sees any write error.
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
}

} // namespace ServerToolFixtures
