#pragma once

#include <store/datafiles.h>
#include <store/opportunityfile.h>
#include <store/phonebook.h>

#include <QByteArray>
#include <QList>
#include <QString>

// Small builders for test data, over the same store code the program uses.
namespace Fixtures {

// Creates (or extends) "~phone.isd" in `dataDirectory` with these entries.
void writePhoneBook(const QString &dataDirectory, const QList<PhoneBookRecord> &entries);

OpportunityRecord opportunity(const QString &customerKey, const QString &projectId = QStringLiteral("Misc"),
                              const QString &item = QStringLiteral("Widget"), qint64 saleDay = 47848,
                              qint64 unitPrice = 0, qint64 itemAmount = 0);

QByteArray readAll(const QString &path);

// When the tests run against a database server (QUILLMARK_TEST_SERVER_FILE
// names a file holding its connection string), makes `dataDirectory` a server
// folder with a schema of its own; true then.
bool useServerIfAsked(const QString &dataDirectory);
bool onServer();
// The test server's connection string; empty when there is none.
QString serverConnection();

// Makes a file or folder impossible to write, even for root (which ignores
// permission bits): chattr +i as root, chmod otherwise. False when it cannot.
bool makeUnwritable(const QString &path, bool unwritable);
void writeAll(const QString &path, const QByteArray &bytes);

} // namespace Fixtures
