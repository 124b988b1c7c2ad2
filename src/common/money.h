#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// Money is a signed 64-bit count of ten-thousandths of the currency unit,
// parsed and summed exactly: no floating point on the way.
namespace Money {

constexpr qint64 UnitsPerWhole = 10000;

// Reads a typed amount with the locale's symbol, grouping, decimal separator
// and negative forms (-1.5, 1.5-, ($1.50)). Digits past the fourth decimal
// round half to even. Empty when the text is not an amount or does not fit.
std::optional<qint64> parse(const QString &text, const QLocale &locale = QLocale());

// An amount as a person types it into a field: the locale's group separator
// only where the locale groups digits ("1.234,50" in de_DE, "1'234.50" in
// de_CH), and a lone period that cannot be grouping ("12.50", not
// "1.234") as the decimal point where the locale writes another. Otherwise
// as parse().
std::optional<qint64> parseTyped(const QString &text, const QLocale &locale = QLocale());

// "$1,234.50" and "($1,234.50)": the locale's currency form, two decimals.
QString formatCurrency(qint64 units, const QLocale &locale = QLocale());

// The amount formatCurrency() shows, as parse() reads it back: rounded half
// away from zero to cents. Empty where that text would not read back.
std::optional<qint64> currencyShown(qint64 units);

// "12.5": no symbol, no grouping, the locale's decimal separator, no trailing zeros.
QString formatPlain(qint64 units, const QLocale &locale = QLocale());

// The texts around the number in the currency form: "$" and "" in en_US,
// "" and " €" in de_DE.
QString currencyPrefix(const QLocale &locale = QLocale());
QString currencySuffix(const QLocale &locale = QLocale());
// Whether a text carries the locale's currency mark (or the parentheses of a
// negative amount), as an amount in the currency form does.
bool looksLikeCurrency(const QString &text, const QLocale &locale = QLocale());

std::optional<qint64> add(qint64 a, qint64 b);

// Quantity times price, rounded half to even to ten-thousandths; empty on overflow.
std::optional<qint64> multiply(qint64 units, double factor);

} // namespace Money
