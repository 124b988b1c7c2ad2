// Typed amounts: never a crash, and what the program shows of a value it
// read parses back to that value.
#include "fuzzlocale.h"

#include <common/money.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QLocale locale = fuzzLocale(data, size);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // What the editor reads as typed reads the same shown back.
    if (const std::optional<qint64> typed = Money::parseTyped(text, locale)) {
        if (Money::parseTyped(Money::formatPlain(*typed, locale), locale) != typed)
            std::abort();
    }
    const std::optional<qint64> units = Money::parse(text, locale);
    if (!units)
        return 0;
    if (Money::parse(Money::formatPlain(*units, locale), locale) != units)
        std::abort();
    // The currency form shows cents: it reads back as the value rounded to them.
    const qint64 cents = *units / 100 * 100;
    if (*units % 100 == 0 && Money::parse(Money::formatCurrency(cents, locale), locale) != cents)
        std::abort();
    return 0;
}
