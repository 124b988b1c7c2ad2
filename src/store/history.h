#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// What a record file remembers of its writes: one entry per write that
// changed a record, with each changed field's value before and after it.
// The store keeps it itself, in the transaction of the write.
struct HistoryField {
    int field = 0;  // counted from 1, as in the layout
    QVariant before; // invalid for a new record's field
    QVariant after;  // invalid for a deleted record's field
};

struct HistoryEntry {
    qint64 change = 0; // the write's change number (shared with the change feed)
    QString recordKey;
    QDateTime at;      // UTC
    QString who;       // empty when the writer did not say (a program of an earlier release)
    QString kind;      // one of ChangeKind
    QList<HistoryField> fields;
    // A hand-over from one owner to another (a team's server folder); empty otherwise.
    QString ownerBefore;
    QString ownerAfter;

    // The field's entry in this change, or nullptr when it did not change.
    const HistoryField *find(int field) const
    {
        for (const HistoryField &f : fields)
            if (f.field == field)
                return &f;
        return nullptr;
    }
};

using HistoryVisitor = std::function<void(const HistoryEntry &)>;
// A record's newest change in the history: its key (UTF-8) and when (UTC,
// milliseconds since the epoch).
using LastChangeVisitor = std::function<void(QByteArrayView recordKey, qint64 at)>;

// The kinds of change, as stored. A write that names no kind gets one from
// what it did: new, edit or delete.
namespace ChangeKind {
inline QString New() { return QStringLiteral("new"); }
inline QString Edit() { return QStringLiteral("edit"); }
inline QString Delete() { return QStringLiteral("delete"); }
inline QString Undelete() { return QStringLiteral("undelete"); } // Undo Delete
inline QString Import() { return QStringLiteral("import"); }
inline QString Merge() { return QStringLiteral("merge"); }     // a save merged with another's change
inline QString Restore() { return QStringLiteral("restore"); } // values put back from the history
inline QString HandOver() { return QStringLiteral("handover"); } // given to another owner
} // namespace ChangeKind
