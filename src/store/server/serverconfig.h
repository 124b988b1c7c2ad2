#pragma once

#include <QString>

#include <optional>

// A data directory whose record files live on a database server: the folder
// holds "quillmark-server.conf", group [Server], with the libpq connection
// string and the schema that holds the folder's tables. Passwords never go
// in it: libpq's password file, service file, certificates or Kerberos serve.
struct ServerConfig {
    QString connection;
    QString schema;

    static QString fileName() { return QStringLiteral("quillmark-server.conf"); }
    // The configuration of the folder that `recordFilePath` lies in, when that
    // folder holds the file. `error` says what is wrong with a file that is there
    // but unusable (then the result is empty too).
    static std::optional<ServerConfig> forRecordFile(const QString &recordFilePath, QString *error = nullptr);
    static bool isServerFolder(const QString &folder);
};
