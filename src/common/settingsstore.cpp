/*
 * Keeps per-user settings in a QSettings store opened under fixed organisation and application
 * names, with every read and write inside the "Main" group that the constructor begins. Values are
 * stored as text: numbers as decimal strings and column flags as "True" or "False". Column keys
 * are built from the column number. Options::read copies five option texts out of a store, each
 * taking its default when absent.
 */
#include "settingsstore.h"

#include <cmath>

SettingsStore::SettingsStore() : m_settings(QStringLiteral("KALVEN"), QStringLiteral("Quorrin32"))
{
    m_settings.beginGroup(QStringLiteral("Main"));
}

QString SettingsStore::fileName()
{
    // A separate QSettings with the same names, so the path is known without building a store.
    return QSettings(QStringLiteral("KALVEN"), QStringLiteral("Quorrin32")).fileName();
}

QString SettingsStore::text(const char *key, const QString &defaultValue) const
{
    const QVariant value = m_settings.value(QLatin1String(key));
    // An absent key gives an invalid QVariant; a present empty text stays empty and does not fall
    // back to the default.
    return value.isValid() ? value.toString() : defaultValue;
}

void SettingsStore::setText(const char *key, const QString &value)
{
    m_settings.setValue(QLatin1String(key), value);
}

std::optional<int> SettingsStore::number(const QString &key) const
{
    bool ok = false;
    // Read as a double so that a stored "120.5" still counts. Values past 1e8 are dropped, and
    // lround rounds half away from zero, so 120.5 gives 121.
    const double value = m_settings.value(key).toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > 1e8)
        return std::nullopt;
    return int(std::lround(value));
}

void SettingsStore::setNumber(const QString &key, int value)
{
    m_settings.setValue(key, QString::number(value));
}

std::optional<int> SettingsStore::columnWidth(int column) const
{
    const std::optional<int> width = number(QStringLiteral("%1ColWidth").arg(column));
    // A negative width counts as missing.
    if (width && *width < 0)
        return std::nullopt;
    return width;
}

std::optional<bool> SettingsStore::columnHidden(int column) const
{
    const QString value = m_settings.value(QStringLiteral("%1ColHidden").arg(column)).toString();
    // The match is exact and case-sensitive, so "true" counts as absent.
    if (value == u"True")
        return true;
    if (value == u"False")
        return false;
    return std::nullopt;
}

void SettingsStore::setColumn(int column, int widthTwips, bool hidden)
{
    setNumber(QStringLiteral("%1ColWidth").arg(column), widthTwips);
    m_settings.setValue(QStringLiteral("%1ColHidden").arg(column),
                        hidden ? QStringLiteral("True") : QStringLiteral("False"));
}

void Options::read(const SettingsStore &store)
{
    printSubTotals = store.text(SettingsStore::PrintSubTotals, QStringLiteral("Yes"));
    newTransAuto = store.text(SettingsStore::NewTransAuto, QStringLiteral("No"));
    remainTrans = store.text(SettingsStore::RemainTrans, QStringLiteral("No"));
    displayOption = store.text(SettingsStore::DisplayOption, QStringLiteral("LF"));
    closedStatuses = store.text(SettingsStore::ClosedStatuses, QStringLiteral("Won|Lost"));
}
