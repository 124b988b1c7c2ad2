/*
 * Keeps at most one editor draft per data directory in the user's QSettings, under a group named
 * from a hash of the directory's canonical path. save first clears that group. It then writes the
 * form fields under the captions in FormKeys and, for an existing record, the as-read record one
 * key per field. load reads the same keys back and returns none when the group has no "Data
 * Directory" key. discard removes the whole group. FormKeys and formField pair keys with fields by
 * index, so both must list the fields in the same order.
 */
#include "editordraft.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSettings>

namespace {

// The user's settings file, one group per data directory beside "Main".
QString groupFor(const QString &dataDirectory)
{
    // canonicalPath resolves links and relative spellings, so two paths to one folder share one
    // draft. The group name keeps the first 16 hex digits of the SHA-1 hash.
    const QByteArray path = QDir(dataDirectory).canonicalPath().toUtf8();
    return QStringLiteral("Draft-")
           + QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(16));
}

QSettings settings()
{
    return QSettings(QStringLiteral("KALVEN"), QStringLiteral("Quorrin32"));
}

const char *const FormKeys[] = {"Customer", "Project ID", "Sales Status", "Item", "Qty",
                                "Unit Price", "Amount", "Sale Date", "Comment"};

QString *formField(OpportunityForm &form, int i)
{
    QString *fields[] = {&form.customer, &form.projectId, &form.status, &form.item, &form.qty,
                         &form.unitPrice, &form.amount, &form.saleDate, &form.comment};
    return fields[i];
}

} // namespace

void EditorDraft::save(const QString &dataDirectory) const
{
    QSettings s = settings();
    s.beginGroup(groupFor(dataDirectory));
    // Clearing the group first means keys from an older draft cannot survive into this one, such
    // as the As Read keys of an edit when a new opportunity's draft replaces it.
    s.remove(QString());
    s.setValue(QStringLiteral("Data Directory"), QDir(dataDirectory).absolutePath());
    s.setValue(QStringLiteral("Record Key"), recordKey);
    s.setValue(QStringLiteral("Customer Key"), customerKey);
    // The key is written only for a dropped draft; load reads its absence as "ended from outside".
    if (dropped)
        s.setValue(QStringLiteral("Kept At"), QStringLiteral("Cancel"));
    // The copy is needed because formField takes a non-const form and this method is const.
    OpportunityForm copy = form;
    for (int i = 0; i < int(std::size(FormKeys)); ++i)
        s.setValue(QLatin1String(FormKeys[i]), *formField(copy, i));
    if (!isNew()) {
        // One key per field: a list value would be split again at its commas.
        const RecordArea area = asRead.toArea();
        for (int i = 0; i < area.size(); ++i)
            s.setValue(QStringLiteral("As Read %1").arg(i + 1), area[i].toString());
    }
    s.endGroup();
    s.sync();
}

std::optional<EditorDraft> EditorDraft::load(const QString &dataDirectory)
{
    QSettings s = settings();
    s.beginGroup(groupFor(dataDirectory));
    // Every save writes "Data Directory", so its absence means no draft was kept.
    if (!s.contains(QStringLiteral("Data Directory")))
        return std::nullopt;
    EditorDraft draft;
    draft.recordKey = s.value(QStringLiteral("Record Key")).toString();
    draft.customerKey = s.value(QStringLiteral("Customer Key")).toString();
    draft.dropped = s.value(QStringLiteral("Kept At")).toString() == u"Cancel";
    for (int i = 0; i < int(std::size(FormKeys)); ++i)
        *formField(draft.form, i) = s.value(QLatin1String(FormKeys[i])).toString();
    if (!draft.isNew()) {
        QStringList read;
        for (int i = 1; i <= 10; ++i)
            read << s.value(QStringLiteral("As Read %1").arg(i)).toString();
        // Ten values go to fromArea in the order save wrote them, with the eighth and ninth
        // converted to numbers. A key that is missing reads as empty, or as 0 for those two.
        draft.asRead = OpportunityRecord::fromArea(
            {read[0], read[1], read[2], read[3], read[4], read[5], read[6], read[7].toLongLong(),
             read[8].toLongLong(), read[9]});
    }
    return draft;
}

void EditorDraft::discard(const QString &dataDirectory)
{
    QSettings s = settings();
    // Removing the group from the top level deletes the draft's keys together.
    s.remove(groupFor(dataDirectory));
    s.sync();
}
