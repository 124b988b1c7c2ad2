/*
 * Wraps the Vmx calls on one handle: each method passes m_handle and most of them pass the result
 * through check, which turns a failure into the text that errorText returns. open stores the new
 * handle only on success, and close resets it to 0, which isOpen reads as closed. create is static
 * and opens nothing.
 */
#include "recordfile.h"

int RecordFile::check(int result)
{
    // Ok, NotFound and Changed are ordinary answers, so they leave m_errorText alone and errorText
    // keeps describing the last real failure.
    if (result != Vmx::Ok && result != Vmx::NotFound && result != Vmx::Changed) {
        const QString detail = Vmx::lastErrorText();
        m_errorText = Vmx::resultText(result);
        // The library's own detail, when there is one, is added in parentheses after the result's
        // text.
        if (!detail.isEmpty())
            m_errorText += QStringLiteral(" (%1)").arg(detail);
    }
    return result;
}

int RecordFile::open(const QString &path, qint16 mode, const QString &expectedLayout)
{
    // Closing first means a failed open leaves this object with no handle rather than the old one.
    close();
    qint32 handle = 0;
    const int result = check(VmxOpenLayout(path, mode, expectedLayout, handle));
    if (result == Vmx::Ok)
        m_handle = handle;
    return result;
}

int RecordFile::create(const QString &path, const QString &layoutTemplate)
{
    // The result does not go through check, so a failed create leaves errorText unchanged.
    return VmxCreate(path, 125, 8192, 0, 0, layoutTemplate);
}

void RecordFile::close()
{
    // A handle of 0 means none is open, so closing twice or closing an unopened file calls
    // nothing.
    if (m_handle != 0)
        VmxClose(m_handle);
    m_handle = 0;
}

int RecordFile::bof(qint16 index)
{
    return check(VmxBOF(m_handle, index));
}

int RecordFile::get(qint16 index, qint16 operation, const QString &key, QString &indexKeyValue,
                    QString &recordKey, RecordArea &area)
{
    return check(VmxGet(m_handle, index, operation, key, indexKeyValue, recordKey, area));
}

int RecordFile::put(const QString &recordKey, const RecordArea &area)
{
    return check(VmxPut(m_handle, recordKey, area, 0));
}

int RecordFile::insert(const QString &recordKey, const RecordArea &area)
{
    return check(VmxInsert(m_handle, recordKey, area));
}

int RecordFile::replace(const QString &recordKey, const RecordArea &area, const RecordArea &expected)
{
    return check(VmxReplace(m_handle, recordKey, area, expected));
}

int RecordFile::remove(const QString &recordKey)
{
    return check(VmxDelete(m_handle, recordKey));
}

int RecordFile::scanRaw(const std::function<void(const Vmx::RawRecord &)> &visit, qint64 *version,
                        qint64 *lastChange)
{
    return check(VmxScanRaw(m_handle, visit, version, lastChange));
}

int RecordFile::changesSince(qint64 after, const std::function<void(const Vmx::RawRecord &)> &changed,
                             const std::function<void(QByteArrayView key)> &deleted, qint64 &last)
{
    // Falling behind is an answer, not a failure to remember.
    const int result = VmxChangesSince(m_handle, after, changed, deleted, last);
    // Both codes are returned without touching the error text; every other code goes through check
    // as usual.
    return result == Vmx::TooOld || result == Vmx::NotPossible ? result : check(result);
}

int RecordFile::pruneMarkers(qint64 keep)
{
    return check(VmxPruneMarkers(m_handle, keep));
}

int RecordFile::dataVersion(qint64 &version)
{
    return check(VmxDataVersion(m_handle, version));
}

int RecordFile::beginBatch()
{
    return check(VmxBeginBatch(m_handle));
}

int RecordFile::beginLoad(bool newKeysOnly)
{
    return check(VmxBeginLoad(m_handle, newKeysOnly));
}

int RecordFile::endBatch(bool commit)
{
    return check(VmxEndBatch(m_handle, commit));
}
