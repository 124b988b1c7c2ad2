/*
 * Asks which team member gets opportunities and words the refusal of a record that is someone
 * else's. chooseMember reads the team from the file, leaves out the present owner, sorts the rest
 * regardless of case and offers them in a prompt, saying so when the read fails or nobody is left.
 * notYoursText asks the file for the record's owner and names them when it can.
 */
#include "handover.h"

#include <common/userprompts.h>
#include <store/opportunityfile.h>

#include <QCoreApplication>

namespace HandOver
{

std::optional<QString> chooseMember(OpportunityFile &file, UserPrompts &prompts,
                                    const QString &title, const QString &owner, int count)
{
    QStringList members;
    if (file.teamMembers(members) != Vmx::Ok) {
        prompts.information(
            title, QCoreApplication::translate("HandOver", "The team's members cannot be read: %1")
                       .arg(file.errorText()));
        return std::nullopt;
    }
    // The present owner is never offered, so a hand-over always moves the record to someone else.
    members.removeAll(owner);
    members.sort(Qt::CaseInsensitive);
    if (members.isEmpty()) {
        prompts.information(
            title, QCoreApplication::translate(
                       "HandOver", "The team has no other member to hand the opportunity to."));
        return std::nullopt;
    }
    QString label;
    // Example: count 3 asks "Hand the 3 selected opportunities to:", while count 1 names the owner
    // when one is known.
    if (count != 1)
        label = QCoreApplication::translate("HandOver", "Hand the %1 selected opportunities to:")
                    .arg(count);
    else if (owner.isEmpty())
        label = QCoreApplication::translate("HandOver", "Hand this opportunity to:");
    else
        label =
            QCoreApplication::translate("HandOver", "Hand this opportunity of %1 to:").arg(owner);
    const std::optional<int> chosen = prompts.chooseItem(title, label, members, 0);
    if (!chosen)
        return std::nullopt;
    // value() gives an empty name, not a crash, for an index outside the list.
    return members.value(*chosen);
}

QString notYoursText(OpportunityFile &file, const QString &recordKey, QString *owner)
{
    QString whose;
    // A failed lookup counts as no owner, so the text falls back to "another member".
    if (file.ownerOf(recordKey, whose) != Vmx::Ok)
        whose.clear();
    if (owner)
        *owner = whose;
    if (whose.isEmpty())
        return QCoreApplication::translate(
            "HandOver", "You may not change this opportunity: it belongs to another member.");
    return QCoreApplication::translate("HandOver",
                                       "You may not change this opportunity: it belongs to %1")
        .arg(whose);
}

} // namespace HandOver
