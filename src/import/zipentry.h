#pragma once

#include <QIODevice>
#include <QStringList>

// One entry of a zip file (a workbook's part) as a device that inflates it
// while it is read: the entry is never held whole in memory. Over the
// system's minizip, the zip library the workbook writer links too (a second
// copy of its functions in one process, as QuaZip bundles, would stand in
// for the writer's).
class ZipArchive
{
public:
    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool open(const QString &path);
    bool isOpen() const { return m_zip != nullptr; }
    void *handle() const { return m_zip; }

private:
    void *m_zip = nullptr;
};

class ZipEntry : public QIODevice
{
public:
    explicit ZipEntry(ZipArchive &archive) : m_archive(archive) {}
    ~ZipEntry() override { close(); }

    // Opens the entry by its name in the archive; false when there is none.
    bool openEntry(const QString &name);
    void close() override;
    bool isSequential() const override { return true; }
    // The entry's size once inflated.
    qint64 inflatedSize() const { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    ZipArchive &m_archive;
    qint64 m_size = 0;
    bool m_entryOpen = false;
};
