#include "serverconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace
{

// The [Server] group's values as the file's lines hold them. QSettings'
// INI reader ends a value at ';' and makes one with ',' a list, while a
// connection string ("host=a,b") or a schema may hold either: a value not in
// quotes is taken as written.
QHash<QString, QString> writtenValues(const QString &path)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    bool inServer = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inServer = line.compare(QLatin1String("[Server]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inServer || equals < 0 || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        values.insert(line.left(equals).trimmed().toLower(), line.mid(equals + 1).trimmed());
    }
    return values;
}

} // namespace

bool ServerConfig::isServerFolder(const QString &folder)
{
    return QFileInfo::exists(QDir(folder).filePath(fileName()));
}

std::optional<ServerConfig> ServerConfig::forRecordFile(const QString &recordFilePath,
                                                        QString *error)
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
    const QHash<QString, QString> written = writtenValues(path);
    // A value in quotes (as QSettings writes one holding ';' or ',') is
    // QSettings' to read; one that reads as a list was meant otherwise.
    auto value = [&](const QString &key, QString &into) {
        const QString raw = written.value(key);
        if (!raw.startsWith(u'"')) {
            into = raw;
            return true;
        }
        const QVariant read = settings.value(QStringLiteral("Server/") + key);
        if (read.typeId() != QMetaType::QString)
            return false;
        into = read.toString().trimmed();
        return true;
    };
    ServerConfig config;
    for (const auto &[key, into] : {std::pair{QStringLiteral("connection"), &config.connection},
                                    std::pair{QStringLiteral("schema"), &config.schema}}) {
        if (!value(key, *into))
            return fail(QStringLiteral(
                            "[Server] %1 holds quoted parts separated by commas; write it without "
                            "quotes, as it is")
                            .arg(key));
    }
    if (config.connection.isEmpty())
        return fail(QStringLiteral("[Server] names no connection"));
    if (config.schema.isEmpty())
        return fail(QStringLiteral("[Server] names no schema"));
    return config;
}
