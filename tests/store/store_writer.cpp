// Writes opportunities into the file PATH for the tests that run writers as
// separate processes.
//   store_writer PATH FIRST   puts records numbered from FIRST on, forever, and
//                             prints each number once its put has returned
//                             (the crash test kills it).
//   store_writer add PATH N   adds N new records, all stamped with the same
//                             second, and prints each key it was given.
#include "crashrecord.h"

#include <store/opportunityfile.h>

#include <cstdio>

int main(int argc, char *argv[])
{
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
