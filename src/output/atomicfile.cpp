#include "atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

QString WriteThenRename(const QString &target, const std::function<QString(const QString &path)> &write)
{
    const QString absolute = QFileInfo(target).absoluteFilePath();
    QTemporaryFile temp(absolute + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return QStringLiteral("%1: %2").arg(target, temp.errorString());
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(temp.handle(), 0666 & ~mask);
    temp.close();
    if (const QString failure = write(temp.fileName()); !failure.isEmpty())
        return failure;
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(absolute).constData()) != 0)
        return QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
    temp.setAutoRemove(false);
    return QString();
}
