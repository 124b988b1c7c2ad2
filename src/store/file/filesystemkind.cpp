/*
 * Names the network or user-space file system under a folder from its statfs type number, and
 * words the message given when record files there are not written. UntrustedFileSystemOf asks
 * statfs about the folder and passes f_type to UntrustedFileSystemName. An empty name means local,
 * or that the type could not be read.
 */
#include "filesystemkind.h"

#include <QDir>
#include <QFile>

#include <sys/vfs.h>

QString UntrustedFileSystemName(qint64 type)
{
    // The magic numbers of linux/magic.h and the file systems' own sources.
    switch (quint32(type)) {
    case 0x6969: return QStringLiteral("nfs");
    case 0x517b: return QStringLiteral("smb");
    case 0xfe534d42: return QStringLiteral("smb2");
    case 0xff534d42: return QStringLiteral("cifs");
    case 0x65735546: return QStringLiteral("fuse");
    case 0x73757245: return QStringLiteral("coda");
    case 0x5346414f: return QStringLiteral("afs");
    case 0x6b414653: return QStringLiteral("afs");
    case 0x01021997: return QStringLiteral("9p");
    case 0x00c36400: return QStringLiteral("ceph");
    case 0x0000564c: return QStringLiteral("ncp");
    case 0x0bd00bd0: return QStringLiteral("lustre");
    default: return QString();
    }
}

QString UntrustedFileSystemOf(const QString &folder)
{
    struct statfs info {};
    // When statfs fails (a missing folder or no access), the result is empty and the folder is
    // treated like a local one.
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return QString();
    return UntrustedFileSystemName(qint64(info.f_type));
}

QString UntrustedFileSystemText(const QString &folder, const QString &name)
{
    // %1 is the folder with the platform's separators, %2 the file system's name.
    return QStringLiteral("the folder %1 is on a network or user-space file system (%2), whose file "
                          "locks cannot be trusted: two programs writing there at once could lose "
                          "records, so nothing is written there. Keep the data on a local disk, or "
                          "share it through a team server (quillmark-server push)")
        .arg(QDir::toNativeSeparators(folder), name);
}
