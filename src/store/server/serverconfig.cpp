#include "serverconfig.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

bool ServerConfig::isServerFolder(const QString &folder)
{
    return QFileInfo::exists(QDir(folder).filePath(fileName()));
}

std::optional<ServerConfig> ServerConfig::forRecordFile(const QString &recordFilePath, QString *error)
{
    const QString path = QFileInfo(recordFilePath).absoluteDir().filePath(fileName());
    if (!QFileInfo::exists(path))
        return std::nullopt;
    auto fail = [&](const QString &why) -> std::optional<ServerConfig> {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why);
        return std::nullopt;
    };
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return fail(QStringLiteral("the file cannot be read"));
    ServerConfig config;
    config.connection = settings.value(QStringLiteral("Server/connection")).toString().trimmed();
    config.schema = settings.value(QStringLiteral("Server/schema")).toString().trimmed();
    if (config.connection.isEmpty())
        return fail(QStringLiteral("[Server] names no connection"));
    if (config.schema.isEmpty())
        return fail(QStringLiteral("[Server] names no schema"));
    return config;
}
