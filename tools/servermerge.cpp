/*
 * Performs the three-way merge behind a merging push. Every record of the pulled base, the server
 * table and the local file is loaded into a key-sorted map, and each key is decided by comparing
 * its three versions. Only records changed locally are ever written to the server table. Conflicts
 * are gathered as text lines and counted, and the keys whose local state the server now holds go
 * into MergeCounts::settled. After the push's transaction has committed, settleBase writes those
 * settled records into the base file, and mergedText turns the counts into one summary line.
 */
#include "servermerge.h"

#include <store/fieldvalues.h>
#include <store/history.h>
#include <store/opportunityfile.h>
#include <store/phonebook.h>
#include <store/recordmerge.h>

#include <QMap>

#include <algorithm>
#include <functional>

#include <optional>

namespace ServerTool {

namespace {

using Records = QMap<QString, RecordArea>;

// Walks index 0 from its start and puts every record into the map under its record key. A repeated
// key overwrites the earlier entry. Reaching the end (NotFound) counts as success; any other
// result, including a failing bof, is returned.
int readAll(RecordFile &file, Records &records)
{
    int result = file.bof(0);
    QString indexKey;
    QString recordKey;
    RecordArea area;
    while (result == Vmx::Ok && (result = file.get(0, Vmx::OpNext, QString(), indexKey, recordKey, area)) == Vmx::Ok)
        records.insert(recordKey, area);
    return result == Vmx::NotFound ? int(Vmx::Ok) : result;
}

// What a field is called where the user meets it.
QString fieldName(const QString &table, int field)
{
    // Field numbers are 1-based, hence names[field - 1]. A number outside 1..10, or a
    // telephone-book field not listed, falls through to "field N".
    if (table == OpportunityFile::fileName()) {
        static const char *const names[] = {"Customer",        "Project ID",          "Sales Status",
                                            "Item Being Sold", "Comment",             "Estimated Sale Date",
                                            "Item Qty",        "Unit Price",          "Item Amount",
                                            "Spare"};
        if (field >= 1 && field <= int(std::size(names)))
            return QString::fromLatin1(names[field - 1]);
    } else if (table == PhoneBook::fileName()) {
        switch (field) {
        case 1: return QStringLiteral("Last name");
        case 2: return QStringLiteral("Company");
        case 5: return QStringLiteral("Overlay");
        case 6: return QStringLiteral("First name");
        default: break;
        }
    }
    return QStringLiteral("field %1").arg(field);
}

QString valueText(const QVariant &value)
{
    // A list value shows each item quoted and separated by commas: items a and b give "a", "b".
    if (value.typeId() == QMetaType::QVariantList) {
        QStringList items;
        for (const QVariant &item : value.toList())
            items.append(item.toString());
        return u'"' + items.join(QStringLiteral("\", \"")) + u'"';
    }
    return u'"' + value.toString() + u'"';
}

} // namespace

QString mergeRecords(RecordFile &base, const QString &baseName, RecordFile &from, const QString &fromName,
                     RecordFile &to, const QString &table, bool history, MergeCounts &counts)
{
    const QString toName = u'"' + table + u'"';
    // A target without a layout is reported before any of the three files is read.
    const Layout *layout = to.layout();
    if (!layout)
        return QStringLiteral("%1: %2").arg(toName, to.errorText());
    Records pulled;
    Records theirs;
    Records mine;
    if (readAll(base, pulled) != Vmx::Ok)
        return QStringLiteral("%1: %2").arg(baseName, base.errorText());
    if (readAll(to, theirs) != Vmx::Ok)
        return QStringLiteral("%1: %2").arg(toName, to.errorText());
    if (readAll(from, mine) != Vmx::Ok)
        return QStringLiteral("%1: %2").arg(fromName, from.errorText());
    auto same = [layout](const RecordArea &a, const RecordArea &b) { return FieldValues::same(*layout, a, b); };
    // For tables that keep a history, the change kind is set before each write so the history
    // names it. A failed write becomes text naming the table, the key and the target's error.
    auto write = [&](const QString &kind, const std::function<int()> &writeIt, const QString &key) {
        if (history)
            to.setChangeKind(kind);
        const int result = writeIt();
        return result == Vmx::Ok ? QString() : QStringLiteral("%1, record %2: %3").arg(toName, key, to.errorText());
    };

    // Every key any of the three holds, in key order.
    QStringList keys = pulled.keys() + theirs.keys() + mine.keys();
    // The three key lists are each sorted, but their concatenation is not. Sorting and then
    // removing adjacent duplicates gives each key once, in key order.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const QString &key : std::as_const(keys)) {
        const auto findIn = [&key](const Records &records) {
            const auto found = records.constFind(key);
            return found == records.cend() ? std::nullopt : std::optional<RecordArea>(*found);
        };
        const std::optional<RecordArea> was = findIn(pulled);
        const std::optional<RecordArea> there = findIn(theirs);
        const std::optional<RecordArea> here = findIn(mine);
        // A version counts as unchanged when it exists exactly when the pulled one did and, if it
        // exists, holds the same values. A key absent from both counts as unchanged too.
        const auto unchanged = [&](const std::optional<RecordArea> &now) {
            return now.has_value() == was.has_value() && (!now || same(*now, *was));
        };
        // A record this side did not change is never written, even if the server changed or
        // deleted it meanwhile.
        if (unchanged(here))
            continue; // the server's version stands, whatever became of it
        // What the server now holds of this side's change: the base of the next push.
        const auto settle = [&] { counts.settled.append({key, here}); };
        QString failure;
        if (!here) {
            // Deleted here: gone from the server too unless it changed there.
            if (!there) {
                settle();
                continue;
            }
            // Here is missing and not unchanged, so the base held the record and *was is valid. A
            // server version that differs from it means the server changed it.
            if (!same(*there, *was)) {
                counts.conflicts.append(
                    QStringLiteral("%1, record \"%2\": deleted here, changed on the server").arg(toName, key));
                ++counts.conflicting;
                continue;
            }
            // The count is raised before the failure check, but a failure returns at once and the
            // push rolls its transaction back, so those counts are never shown.
            failure = write(ChangeKind::Delete(), [&] { return to.remove(key); }, key);
            ++counts.deleted;
        } else if (!there) {
            // Missing on the server but present in the base means the server deleted a record that
            // was changed here.
            if (was) {
                counts.conflicts.append(
                    QStringLiteral("%1, record \"%2\": changed here, deleted on the server").arg(toName, key));
                ++counts.conflicting;
                continue;
            }
            failure = write(ChangeKind::Import(), [&] { return to.insert(key, *here); }, key);
            ++counts.added;
        } else if (unchanged(there)) {
            // Only this side changed. replace receives the server's current version together with
            // the new one.
            failure = write(ChangeKind::Edit(), [&] { return to.replace(key, *here, *there); }, key);
            ++counts.replaced;
        } else if (same(*here, *there)) {
            settle(); // both made the same change
            continue;
        } else {
            // Both changed it (or both made it anew under one key: merged
            // against an empty record).
            RecordArea empty;
            // Fields are numbered 1..fieldCount. The empty record stands in as the base when the
            // key was never pulled.
            for (int i = 1; i <= layout->fieldCount(); ++i)
                empty.append(layout->emptyValue(i));
            const RecordMerge::Result merge = RecordMerge::areas(was.value_or(empty), *there, *here);
            // One conflicting field holds back the whole record. For example, Comment changed to
            // "x" here and to "y" on the server gives one line and one conflicting record, and
            // none of that record's other fields are written.
            if (!merge.conflicts.isEmpty()) {
                for (const int field : merge.conflicts)
                    counts.conflicts.append(QStringLiteral("%1, record \"%2\", %3: here %4, on the server %5")
                                                .arg(toName, key, fieldName(table, field),
                                                     valueText(here->value(field - 1)),
                                                     valueText(there->value(field - 1))));
                ++counts.conflicting;
                continue;
            }
            failure = write(ChangeKind::Merge(), [&] { return to.replace(key, merge.merged, *there); }, key);
            ++counts.merged;
        }
        if (!failure.isEmpty())
            return failure;
        // Reached only after a successful write, so a failed record is never settled.
        settle();
    }
    return {};
}

QString settleBase(const QString &path, const QString &layout, const MergeCounts &counts)
{
    // With nothing settled, the base file is not even opened.
    if (counts.settled.isEmpty())
        return {};
    RecordFile base;
    // The batch makes the update all or nothing: a failing write ends it without committing.
    if (base.open(path, Vmx::ModeReadWrite, layout) != Vmx::Ok || base.beginBatch() != Vmx::Ok)
        return base.errorText();
    for (const auto &[key, area] : counts.settled) {
        const int written = area ? base.put(key, *area) : base.remove(key);
        // NotFound does not count as a failure, so a key the base already lacks does not stop the
        // update.
        if (written != Vmx::Ok && written != Vmx::NotFound) {
            const QString why = base.errorText();
            base.endBatch(false);
            return why;
        }
    }
    return base.endBatch(true) == Vmx::Ok ? QString() : base.errorText();
}

QString mergedText(const QString &table, const MergeCounts &counts)
{
    const auto records = [](qint64 n) {
        return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? QStringLiteral("record") : QStringLiteral("records"));
    };
    // Only the added count carries the word "record(s)". For example: "T": 3 records added, 1
    // changed, 0 merged field by field, 2 deleted.
    QString text = QStringLiteral("\"%1\": %2 added, %3 changed, %4 merged field by field, %5 deleted")
                       .arg(table, records(counts.added))
                       .arg(counts.replaced)
                       .arg(counts.merged)
                       .arg(counts.deleted);
    // The conflict part is appended only when at least one record was held back.
    if (counts.conflicting > 0)
        text += QStringLiteral(", %1 in conflict left as the server holds them").arg(records(counts.conflicting));
    return text;
}

} // namespace ServerTool
