#pragma once

#include <QString>

// Record files keep a write-ahead log whose index lives in shared memory
// beside the file, and rely on the file locks of the system: network and
// user-space file systems give neither reliably (two writers can both take
// a "lock", one of them losing its records). Such folders are read, never
// written.

// The file system's name ("nfs", "cifs", "fuse" ...) when `type` (a statfs
// f_type) is one whose locks cannot be trusted; empty for a local one.
QString UntrustedFileSystemName(qint64 type);

// The same for the file system that holds `folder`; empty when it is local
// or cannot be told.
QString UntrustedFileSystemOf(const QString &folder);

// Why a record file in `folder` (on file system `name`) is not written.
QString UntrustedFileSystemText(const QString &folder, const QString &name);
