#include "fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <unistd.h>

namespace Fixtures {

void writePhoneBook(const QString &dataDirectory, const QList<PhoneBookRecord> &entries)
{
    const QString path = QDir(dataDirectory).filePath(PhoneBook::fileName());
    if (!QFile::exists(path))
        QCOMPARE(PhoneBook::create(path), int(Vmx::Ok));
    PhoneBook book;
    QCOMPARE(book.openForWriting(path), int(Vmx::Ok));
    QCOMPARE(book.beginBatch(), int(Vmx::Ok));
    for (const PhoneBookRecord &entry : entries)
        QCOMPARE(book.put(entry), int(Vmx::Ok));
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
    record.saleDate = QString::number(saleDay);
    record.quantity = QStringLiteral("1");
    record.unitPrice = unitPrice;
    record.itemAmount = itemAmount;
    return record;
}

bool makeUnwritable(const QString &path, bool unwritable)
{
    if (::geteuid() != 0) {
        const QFile::Permissions write = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther | QFile::WriteUser;
        const QFile::Permissions perms = QFile::permissions(path);
        return QFile::setPermissions(path, unwritable ? perms & ~write : perms | QFile::WriteOwner | QFile::WriteUser);
    }
    return QProcess::execute(QStringLiteral("chattr"),
                             {unwritable ? QStringLiteral("+i") : QStringLiteral("-i"), path})
           == 0;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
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

} // namespace Fixtures
