// Writes opportunities into the file PATH for the tests that run writers as
// separate processes.
//   store_writer PATH FIRST   puts records numbered from FIRST on, forever, and
//                             prints each number once its put has returned
//                             (the crash test kills it).
//   store_writer add PATH N   adds N new records, all stamped with the same
//                             second, and prints each key it was given.
//   store_writer put PATH KEY CUSTOMER ITEM   puts (adds or replaces) a record.
//   store_writer delete PATH KEY              deletes a record.
//   store_writer name BOOK KEY LASTNAME       puts a telephone-book entry.
//   store_writer ops PATH OP...               runs each OP in turn on one handle:
//                             put:KEY:ITEM, insert:KEY:ITEM, delete:KEY,
//                             begin, commit, rollback, prune:KEEP.
//   store_writer open PATH                    opens the file for writing (the
//                             upgrade test kills it while it upgrades).
//   store_writer present PATH KEY            tells colleagues it has record KEY
//                             open, prints "open", and keeps saying so
//                             until it is killed.
//   store_writer bursts PATH FIRST COUNT      opens, puts record FIRST + i and
//                             closes, COUNT times: each close folds the log
//                             into the file, as a tool that runs and ends does.
#include "crashrecord.h"

#include <store/opportunityfile.h>
#include <store/phonebook.h>

#include <QThread>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "present") == 0) {
        OpportunityFile file;
        if (file.open(QString::fromLocal8Bit(argv[2])).result != Vmx::Ok)
            return 1;
        for (bool first = true;; first = false) {
            if (file.setOpenRecord(QString::fromLocal8Bit(argv[3])) != Vmx::Ok)
                return 1;
            if (first) {
                std::printf("open\n");
                std::fflush(stdout);
            }
            QThread::sleep(5);
        }
    }
    if (argc == 4 && std::strcmp(argv[1], "add") == 0) {
        OpportunityFile file;
        if (file.open(QString::fromLocal8Bit(argv[2])).result != Vmx::Ok)
            return 1;
        const QDateTime now(QDate(2026, 12, 13), QTime(9, 0));
        for (int i = 0, count = std::atoi(argv[3]); i < count; ++i) {
            QString key;
            if (file.add(crashRecord(i), key, now) != Vmx::Ok)
                return 1;
            std::printf("%s\n", key.toUtf8().constData());
        }
        return 0;
    }
    if (argc == 6 && std::strcmp(argv[1], "put") == 0) {
        OpportunityFile file;
        if (file.open(QString::fromLocal8Bit(argv[2])).result != Vmx::Ok)
            return 1;
        OpportunityRecord record = crashRecord(1);
        record.customerKey = QString::fromLocal8Bit(argv[4]);
        record.itemSold = QString::fromLocal8Bit(argv[5]);
        record.saleDate = QStringLiteral("46100");
        return file.put(QString::fromLocal8Bit(argv[3]), record) == Vmx::Ok ? 0 : 1;
    }
    if (argc == 5 && std::strcmp(argv[1], "status") == 0) {
        // Another user's save of a record's Sales Status alone.
        OpportunityFile file;
        if (file.open(QString::fromLocal8Bit(argv[2])).result != Vmx::Ok)
            return 1;
        OpportunityRecord record;
        if (!file.read(QString::fromLocal8Bit(argv[3]), record))
            return 1;
        record.salesStatus = QString::fromLocal8Bit(argv[4]);
        return file.put(QString::fromLocal8Bit(argv[3]), record) == Vmx::Ok ? 0 : 1;
    }
    if (argc >= 3 && std::strcmp(argv[1], "ops") == 0) {
        OpportunityFile file;
        if (file.open(QString::fromLocal8Bit(argv[2])).result != Vmx::Ok)
            return 1;
        RecordFile raw;
        if (raw.open(QString::fromLocal8Bit(argv[2]), Vmx::ModeReadWrite) != Vmx::Ok)
            return 1;
        for (int i = 3; i < argc; ++i) {
            const QStringList op = QString::fromLocal8Bit(argv[i]).split(u':');
            OpportunityRecord record = crashRecord(i);
            if (op.size() > 2)
                record.itemSold = op[2];
            int result = Vmx::BadArgument;
            if (op[0] == u"put")
                result = file.put(op[1], record);
            else if (op[0] == u"insert")
                result = file.putBack(op[1], record);
            else if (op[0] == u"delete")
                result = file.remove(op[1]);
            else if (op[0] == u"begin")
                result = file.beginBatch();
            else if (op[0] == u"load")
                result = file.beginLoad();
            else if (op[0] == u"commit" || op[0] == u"rollback")
                result = file.endBatch(op[0] == u"commit");
            else if (op[0] == u"prune")
                result = raw.pruneMarkers(op[1].toLongLong());
            if (result != Vmx::Ok)
                return 1;
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "open") == 0) {
        OpportunityFile file;
        const OpportunityFile::OpenResult opened = file.open(QString::fromLocal8Bit(argv[2]));
        if (opened.readOnly)
            std::printf("read-only: %s\n", qPrintable(opened.readOnlyReason));
        return opened.result == Vmx::Ok ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "delete") == 0) {
        OpportunityFile file;
        if (file.open(QString::fromLocal8Bit(argv[2])).result != Vmx::Ok)
            return 1;
        return file.remove(QString::fromLocal8Bit(argv[3])) == Vmx::Ok ? 0 : 1;
    }
    if (argc == 5 && std::strcmp(argv[1], "bursts") == 0) {
        const int first = std::atoi(argv[3]);
        for (int i = 0, count = std::atoi(argv[4]); i < count; ++i) {
            OpportunityFile file;
            if (file.open(QString::fromLocal8Bit(argv[2])).result != Vmx::Ok)
                return 1;
            if (file.put(QStringLiteral(" %1").arg(first + i), crashRecord(first + i)) != Vmx::Ok)
                return 1;
        }
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "name") == 0) {
        PhoneBook book;
        if (book.openForWriting(QString::fromLocal8Bit(argv[2])) != Vmx::Ok)
            return 1;
        PhoneBookRecord entry;
        entry.key = QString::fromLocal8Bit(argv[3]);
        entry.lastName = QString::fromLocal8Bit(argv[4]);
        entry.firstName = QStringLiteral("Pat");
        return book.put(entry) == Vmx::Ok ? 0 : 1;
    }
    if (argc != 3)
        return 2;
    OpportunityFile file;
    if (file.open(QString::fromLocal8Bit(argv[1])).result != Vmx::Ok)
        return 1;
    for (int number = std::atoi(argv[2]);; ++number) {
        if (file.put(QStringLiteral(" %1").arg(number), crashRecord(number)) != Vmx::Ok)
            return 1;
        std::printf("%d\n", number);
        std::fflush(stdout);
    }
}
