#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

// Why a file could not be written, in words, from an error number: a full
// disk is "no space left on the device".
QString FileErrorText(int error);

// The file an output named `target` is written to: `target` itself, or the
// file its symbolic links lead to (which need not exist yet). An empty text,
// with `error` saying why, when that is anything but a regular file: a
// folder, a FIFO, a device, a socket, or links that lead round in a loop.
QString OutputFileFor(const QString &target, QString &error);

// Writes a file that another library makes (a PDF, a workbook) under a
// temporary name beside the file `target` names (see OutputFileFor) and
// renames it into place, so that a failure never leaves a half file, nor
// spoils an earlier one, and nothing but a regular file is ever replaced.
// `write` gets the temporary path and answers an empty text, or the reason
// it failed; a reason naming the temporary file names `target` instead.
// The file gets the usual permissions (the umask's), or those of the file it
// replaces.
QString WriteThenRename(const QString &target, const std::function<QString(const QString &path)> &write);

// WriteThenRename for bytes at hand; the failure names `target` and why.
QString WriteBytesThenRename(const QString &target, const QByteArray &bytes);

// A file written straight to the disk (no buffer of its own) that keeps the
// error number of its first failure, for writers that take a device and do
// not tell why they failed.
class OutputFile : public QIODevice
{
public:
    ~OutputFile() override;
    // Opens `path`, truncated, for writing.
    bool open(const QString &path);
    // Flushes to the disk and closes; false when that or any write failed.
    bool finish();
    int failure() const { return m_failure; }
    // "NAME: reason", or "NAME could not be written" without an error number.
    QString failureText(const QString &name) const;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 size) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    void release();

    int m_fd = -1;
    int m_failure = 0;
};
