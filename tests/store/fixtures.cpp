/*
 * Builds test data through the same store classes the program uses. writePhoneBook creates or
 * reuses the phone book in a folder and puts entries in one committed batch; opportunity fills a
 * record with fixed defaults. makeUnwritable uses chattr as root, since root passes permission
 * checks, and mode bits otherwise. The server helpers read the file named by
 * QUILLMARK_TEST_SERVER_FILE and, when it is set, write a server configuration with a random
 * schema into the data folder so each test folder gets its own schema.
 */
#include "fixtures.h"

#include <store/server/serverconfig.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTest>

#include <unistd.h>

namespace Fixtures {

void writePhoneBook(const QString &dataDirectory, const QList<PhoneBookRecord> &entries)
{
    const QString path = QDir(dataDirectory).filePath(PhoneBook::fileName());
    // On a server there is no file to look for: a create of one there already is refused.
    const int created = PhoneBook::create(path);
    // CannotCreate is accepted so a second call on the same folder adds to the existing book
    // instead of failing.
    QVERIFY(created == Vmx::Ok || created == Vmx::CannotCreate);
    PhoneBook book;
    QCOMPARE(book.openForWriting(path), int(Vmx::Ok));
    QCOMPARE(book.beginBatch(), int(Vmx::Ok));
    for (const PhoneBookRecord &entry : entries)
        QCOMPARE(book.put(entry), int(Vmx::Ok));
    // endBatch(true) commits every put of the batch together.
    QCOMPARE(book.endBatch(true), int(Vmx::Ok));
}

OpportunityRecord opportunity(const QString &customerKey, const QString &projectId,
                              const QString &item, qint64 saleDay, qint64 unitPrice,
                              qint64 itemAmount)
{
    OpportunityRecord record;
    record.customerKey = customerKey;
    record.projectId = projectId;
    record.itemSold = item;
    // The day number is stored as its decimal text: the default 47848 becomes "47848".
    record.saleDate = QString::number(saleDay);
    record.quantity = QStringLiteral("1");
    record.unitPrice = unitPrice;
    record.itemAmount = itemAmount;
    return record;
}

bool makeUnwritable(const QString &path, bool unwritable)
{
    // Without root, clears every write bit, or on the way back restores only the owner's write
    // bit.
    if (::geteuid() != 0) {
        const QFile::Permissions write = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther | QFile::WriteUser;
        const QFile::Permissions perms = QFile::permissions(path);
        return QFile::setPermissions(path, unwritable ? perms & ~write : perms | QFile::WriteOwner | QFile::WriteUser);
    }
    // Success only when chattr ran and exited with 0; a chattr that cannot be started gives a
    // non-zero result, so false.
    return QProcess::execute(QStringLiteral("chattr"),
                             {unwritable ? QStringLiteral("+i") : QStringLiteral("-i"), path})
           == 0;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file and an empty one both give an empty array.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}


QString serverConnection()
{
    const QString file = qEnvironmentVariable("QUILLMARK_TEST_SERVER_FILE");
    if (file.isEmpty())
        return QString();
    // trimmed drops the line break a file usually ends with, which would otherwise become part of
    // the connection string.
    return QString::fromUtf8(readAll(file)).trimmed();
}

bool onServer()
{
    return !qEnvironmentVariable("QUILLMARK_TEST_SERVER_FILE").isEmpty();
}

bool useServerIfAsked(const QString &dataDirectory)
{
    const QString connection = serverConnection();
    if (connection.isEmpty())
        return false;
    // "t_" plus the random 64-bit number as 16 zero-padded hex digits, so 0x1f gives
    // t_000000000000001f.
    const QString schema = QStringLiteral("t_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    QSettings conf(QDir(dataDirectory).filePath(ServerConfig::fileName()), QSettings::IniFormat);
    conf.setValue(QStringLiteral("Server/connection"), connection);
    conf.setValue(QStringLiteral("Server/schema"), schema);
    // sync writes the settings to disk now, before the store opens this folder and reads them.
    conf.sync();
    return true;
}

} // namespace Fixtures
