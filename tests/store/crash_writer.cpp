// Puts opportunities one by one into the file PATH, numbered from FIRST on,
// and prints each number once its put has returned. The crash test kills it.
#include "crashrecord.h"

#include <store/opportunityfile.h>

#include <cstdio>

int main(int argc, char *argv[])
{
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
