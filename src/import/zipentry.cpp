/*
 * Wraps minizip so a zip member can be read as a QIODevice. ZipArchive holds the archive handle.
 * ZipEntry finds one member by its exact name, opens it and streams its inflated bytes, at most 1
 * MiB per read.
 */
#include "zipentry.h"

#include <QFile>

#include <minizip/unzip.h>

ZipArchive::~ZipArchive()
{
    if (m_zip)
        unzClose(m_zip);
}

bool ZipArchive::open(const QString &path)
{
    // Opening again closes the earlier handle first.
    if (m_zip)
        unzClose(m_zip);
    m_zip = unzOpen64(QFile::encodeName(path).constData());
    return m_zip != nullptr;
}

bool ZipEntry::openEntry(const QString &name)
{
    close();
    // The 1 asks minizip for a case-sensitive match on the name.
    if (!m_archive.isOpen() ||
        unzLocateFile(m_archive.handle(), name.toUtf8().constData(), 1) != UNZ_OK)
        return false;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_archive.handle(), &info, nullptr, 0, nullptr, 0, nullptr, 0) !=
            UNZ_OK ||
        unzOpenCurrentFile(m_archive.handle()) != UNZ_OK)
        return false;
    m_entryOpen = true;
    m_size = qint64(info.uncompressed_size);
    return QIODevice::open(QIODevice::ReadOnly);
}

void ZipEntry::close()
{
    if (m_entryOpen) {
        unzCloseCurrentFile(m_archive.handle());
        m_entryOpen = false;
    }
    QIODevice::close();
}

qint64 ZipEntry::readData(char *data, qint64 maxSize)
{
    if (!m_entryOpen)
        return -1;
    const int read =
        unzReadCurrentFile(m_archive.handle(), data, unsigned(std::min<qint64>(maxSize, 1 << 20)));
    if (read < 0) {
        setErrorString(QStringLiteral("the zip entry is damaged (%1)").arg(read));
        return -1;
    }
    return read; // 0 at its end
}
