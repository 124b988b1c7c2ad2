// Typed dates: never a crash, and a date read shows in a form that reads
// back as the same date.
#include "fuzzlocale.h"

#include <common/dateformats.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QLocale locale = fuzzLocale(data, size);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QDate date = DateFormats::parse(text, locale);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return 0;
    if (DateFormats::parse(DateFormats::shortDate(date, locale), locale) != date)
        std::abort();
    return 0;
}
