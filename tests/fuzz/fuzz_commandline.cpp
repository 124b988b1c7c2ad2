// The host's command line: never a crash, and a line taken as valid names a
// data directory.
#include <app/commandline.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const CommandLine line = SplitCommandLine(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (line.kind == CommandLine::Valid && line.dataPath.isEmpty())
        std::abort();
    if (line.kind == CommandLine::Invalid && line.reason.isEmpty())
        std::abort();
    return 0;
}
