// Pick-list files: never a crash on any bytes, and a list the program
// writes reads back as it was.
#include <editor/listfile.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList entries = ListFile::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    QStringList writable;
    for (const QString &entry : entries) {
        // One entry a line: line breaks cannot be written, nor empty entries.
        if (!entry.contains(u'\r') && !entry.contains(u'\n') && !entry.isEmpty())
            writable << entry;
    }
    writable = writable.mid(0, ListFile::LineCount);
    if (ListFile::parse(ListFile::format(writable)) != writable)
        std::abort();
    return 0;
}
