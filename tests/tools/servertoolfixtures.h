#pragma once

// Helpers of the quillmark-server tests: running programs, and data folders
// written and read back as the program does.
#include <store/opportunityfile.h>
#include <store/phonebook.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace ServerToolFixtures {

struct Run {
    int exitCode = -1; // -1 when the program did not exit by itself
    QString out;
    QString err;
};

// `fileSizeLimit` > 0: the program may write no file larger (RLIMIT_FSIZE);
// beyond it a write fails, or with `killed` the program is killed by SIGXFSZ.
Run runProgram(const QString &program, const QStringList &arguments, qint64 fileSizeLimit = 0,
               bool killed = false);

using Opportunities = QList<std::pair<QString, OpportunityRecord>>;

struct Records {
    Opportunities opportunities;
    QList<PhoneBookRecord> phoneBook;
};

OpportunityRecord opportunity(const QString &customer, const QString &item, qint64 amount);
// A few opportunities and telephone book entries, with texts beyond ASCII.
Records sample();
void writeLocal(const QString &folder, const Records &records);
// What a data folder holds, read as the program reads it (a server folder's
// tables too). A missing file reads as empty.
Records readFolder(const QString &folder);
void writeServerConfig(const QString &folder, const QString &connection, const QString &schema);

} // namespace ServerToolFixtures
