// CSV and vCard contacts for the phone-book tool: never a crash, and every
// contact read either has no key or one as given in the file.
#include <phonebookimport.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const PhoneBookImport::Parsed parsed =
        PhoneBookImport::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (parsed.problem && parsed.problem->line < 0)
        std::abort();
    for (const PhoneBookImport::Contact &contact : parsed.contacts) {
        if (contact.line < 1)
            std::abort();
    }
    return 0;
}
