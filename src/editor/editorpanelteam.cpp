// The editor panel on a team's server folder: whose the opportunity is, a
// manager's hand-over, and who else has it open.
#include "editorpanel.h"

#include "handover.h"
#include "presencenotice.h"
#include "presencewatch.h"

#include <common/userprompts.h>

#include <QLabel>
#include <QPushButton>

QLabel *EditorPanel::presenceNotice() const
{
    return m_notice;
}

void EditorPanel::showTeam()
{
    OpportunityFile &file = m_context.opportunities;
    const bool owners = file.hasOwners() && !m_isNew && !m_editRecordKey.isEmpty();
    QString owner;
    if (owners) {
        owner = file.owner(m_editRecordKey);
        // Not among the kept records (a draft of an earlier run): the server knows.
        if (owner.isEmpty())
            file.ownerOf(m_editRecordKey, owner);
    }
    showOwner(owner);
    m_handOver->setVisible(owners && file.team().manager && !file.isReadOnly());
    m_notice->tell(QString());
    m_presence->watch(owners ? m_editRecordKey : QString());
}

void EditorPanel::showOwner(const QString &owner)
{
    const QString text = owner.isEmpty() ? QString() : tr("Owner: %1").arg(owner);
    m_owner->setText(text);
    m_owner->setAccessibleName(text);
    m_owner->setVisible(!text.isEmpty());
}

void EditorPanel::stopWatching()
{
    m_presence->watch(QString());
    m_notice->tell(QString());
}

void EditorPanel::HandOverOpportunity()
{
    if (m_isNew || m_editRecordKey.isEmpty() || m_handOver->isHidden())
        return;
    OpportunityFile &file = m_context.opportunities;
    QString owner;
    file.ownerOf(m_editRecordKey, owner);
    const std::optional<QString> member =
        HandOver::chooseMember(file, m_context.prompts, m_context.programTitle, owner, 1);
    if (!member) {
        m_handOver->setFocus();
        return;
    }
    if (file.handOver(m_editRecordKey, *member) != Vmx::Ok) {
        m_context.prompts.information(
            m_context.programTitle,
            tr("The opportunity could not be handed over: %1").arg(file.errorText()));
        m_handOver->setFocus();
        return;
    }
    // What was typed stays; only the owner changed.
    showOwner(*member);
    m_handOver->setFocus();
    Q_EMIT told(tr("The opportunity now belongs to %1.").arg(*member));
}

void EditorPanel::refuseNotYours()
{
    QString owner;
    const QString text = HandOver::notYoursText(m_context.opportunities, m_editRecordKey, &owner);
    // The panel names the owner it now has.
    if (!owner.isEmpty())
        showOwner(owner);
    m_context.prompts.information(m_context.programTitle, text);
}
