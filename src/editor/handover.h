#pragma once

#include <QString>

#include <optional>

class OpportunityFile;
class UserPrompts;

// A manager's hand-over of opportunities to another member of the team.
namespace HandOver
{

// Asks which member gets `count` opportunities, from the team's members
// other than `owner` (the present owner, when they all have one). None
// when cancelled, or when the team has nobody to hand them to (said).
std::optional<QString> chooseMember(OpportunityFile &file, UserPrompts &prompts,
                                    const QString &title, const QString &owner, int count);

// "You may not change this opportunity: it belongs to bob", for a record the
// store refused as another member's; asks the server whose it is, and
// gives the name in `owner` (empty when the server does not say).
QString notYoursText(OpportunityFile &file, const QString &recordKey, QString *owner = nullptr);

} // namespace HandOver
