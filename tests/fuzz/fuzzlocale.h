#pragma once

#include <QLocale>

#include <cstddef>
#include <cstdint>

// The first byte of an input picks the locale it is read in, so that one
// corpus covers grouping, symbols and date orders of several countries.
inline QLocale fuzzLocale(const uint8_t *&data, size_t &size)
{
    static const QLocale locales[] = {QLocale(QStringLiteral("en_US")), QLocale(QStringLiteral("de_DE")),
                                      QLocale(QStringLiteral("fr_FR")), QLocale(QStringLiteral("de_CH")),
                                      QLocale(QStringLiteral("ja_JP")), QLocale(QStringLiteral("ar_EG")),
                                      QLocale(QStringLiteral("en_CH")), QLocale(QStringLiteral("hi_IN"))};
    if (size == 0)
        return locales[0];
    const QLocale &locale = locales[data[0] % std::size(locales)];
    ++data;
    --size;
    return locale;
}
