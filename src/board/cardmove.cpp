/*
 * Moves a card by rewriting only its opportunity's Sales Status, after checking that the stored
 * record still matches what the board showed. MoveCard finds the shown record by index and refuses
 * on a read-only file. It then rereads the stored record by the shown key and compares every shown
 * field through sameAsShown. Last, it calls file.update with the changed copy and the stored copy,
 * turning each outcome into a CardMove result and a translated reason.
 */
#include "cardmove.h"

#include <store/opportunityfile.h>

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CardMove", text);
}

// Whether the stored record is the one the card shows.
bool sameAsShown(const KeptOpportunities &shown, const KeptOpportunity &kept, const OpportunityRecord &stored)
{
    return shown.text(kept.customer) == stored.customerKey && shown.text(kept.project) == stored.projectId
           && shown.text(kept.status) == stored.salesStatus && shown.text(kept.item) == stored.itemSold
           && shown.text(kept.comment) == stored.commentText && shown.text(kept.saleDate) == stored.saleDate
           && shown.text(kept.quantity) == stored.quantity && kept.unitPrice == stored.unitPrice
           && kept.itemAmount == stored.itemAmount;
}

} // namespace

CardMove MoveCard(OpportunityFile &file, const KeptOpportunities &shown, quint32 record, const QString &status)
{
    // Starts as Failed, so the read-only refusal and any update outcome not listed below keep that
    // result.
    CardMove move;
    const std::vector<KeptOpportunity> &kept = shown.records();
    if (record >= kept.size() || !kept[record].isLive()) {
        move.result = CardMove::Deleted;
        move.reason = tr("the opportunity was deleted");
        return move;
    }
    if (file.isReadOnly()) {
        move.reason = tr("the folder is open for reading only");
        return move;
    }
    const QString key = shown.keyText(kept[record]);
    OpportunityRecord stored;
    if (!file.read(key, stored)) {
        move.result = CardMove::Deleted;
        move.reason = tr("another user deleted the opportunity");
        return move;
    }
    // A difference in any field stops the move before anything is written, not only a difference
    // in the status.
    if (!sameAsShown(shown, kept[record], stored)) {
        move.result = CardMove::Changed;
        move.reason = tr("another user changed the opportunity since it was shown");
        return move;
    }
    OpportunityRecord moved = stored;
    moved.salesStatus = status;
    // The stored copy goes along with the changed one; Changed and NotFound outcomes here get the
    // same reasons as the checks above.
    switch (file.update(key, moved, stored)) {
    case Vmx::Ok:
        move.result = CardMove::Moved;
        break;
    case Vmx::Changed:
        move.result = CardMove::Changed;
        move.reason = tr("another user changed the opportunity since it was shown");
        break;
    case Vmx::NotFound:
        move.result = CardMove::Deleted;
        move.reason = tr("another user deleted the opportunity");
        break;
    case Vmx::NotYours:
        move.result = CardMove::NotYours;
        move.reason = tr("the opportunity is another member's");
        break;
    default:
        move.reason = file.errorText();
        if (move.reason.isEmpty())
            move.reason = tr("it could not be saved");
        break;
    }
    return move;
}
