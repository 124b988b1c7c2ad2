/*
 * Shows the changes a MirrorStore holds back from the server and lets the user discard one, or
 * answer one the server refused. fill rebuilds the list from the store every second, refused
 * changes first, and keeps the selected change by the id stored in column 0. Column 1 holds
 * whether the change was refused, which decides whether Answer is offered. Answering either
 * resends the change as it is or, when fields clash with the server's, asks about each field and
 * sends the merged record. statusText and copyingText turn the store's status into one line for
 * the top of the dialog.
 */
#include "outboxdialog.h"

#include "historytexts.h"
#include "savemerge.h"

#include <store/mirror/mirrorstore.h>
#include <store/opportunityrecord.h>

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString kindOf(const OutboxChange &change)
{
    // A change kind recorded with the change is shown as it is. Otherwise the kind follows from
    // the operation, with a put or replace reading as an edit.
    if (!change.changeKind.isEmpty())
        return HistoryTexts::kindText(change.changeKind);
    switch (change.kind) {
    case OutboxChange::Insert:
        return HistoryTexts::kindText(QStringLiteral("new"));
    case OutboxChange::Remove:
        return HistoryTexts::kindText(QStringLiteral("delete"));
    case OutboxChange::Put:
    case OutboxChange::Replace:
        break;
    }
    return HistoryTexts::kindText(QStringLiteral("edit"));
}

} // namespace

// How far a whole copy is, against the records it expects (an estimate:
// never shown below what was copied), and how long it still needs.
QString OutboxDialog::copyingText(const MirrorStatus &status)
{
    const QLocale locale;
    const QString copied = locale.toString(status.copied);
    // The expected total can run short of what is already copied; showing the larger value keeps
    // "1,200 of 1,000" from appearing.
    const QString total = locale.toString(qMax(status.total, status.copied));
    // A negative time left means there is no estimate yet, so only the counts are shown.
    if (status.msLeft < 0)
        return tr("Copying the server's records for use offline: %1 of %2.").arg(copied, total);
    // Whole seconds under a minute and a half, else whole minutes; the one
    // said apart, so that the untranslated text reads right too.
    const qint64 seconds = qMax<qint64>((status.msLeft + 999) / 1000, 1);
    // Seconds are rounded up and are at least 1, and minutes are rounded to the nearest. 45,000 ms
    // is 45 seconds. 89,001 ms is 90 seconds, so (90 + 30) / 60 gives 2 minutes. 150,000 ms gives
    // 3 minutes.
    const int minutes = int((seconds + 30) / 60);
    const QString left = seconds == 1  ? tr("about 1 second left")
                         : seconds < 90 ? tr("about %n seconds left", nullptr, int(seconds))
                                        : tr("about %n minutes left", nullptr, minutes);
    return tr("Copying the server's records for use offline: %1 of %2, %3.").arg(copied, total, left);
}

QString OutboxDialog::statusText(const MirrorStatus &status)
{
    QString text;
    switch (status.link) {
    case MirrorStatus::Connecting:
        text = tr("Connecting to the server...");
        break;
    case MirrorStatus::Copying:
        // With no expected total yet, only the count so far is shown.
        text = status.total > 0 ? copyingText(status)
                                : tr("Copying the server's records for use offline: %n so far.", nullptr,
                                     int(status.copied));
        break;
    case MirrorStatus::Online:
        // Changes that wait while nothing is being sent wait for a server
        // that has not answered yet (one that stalls says nothing).
        text = status.sending       ? tr("Online: sending %n change(s) to the server...", nullptr, status.waiting)
               : status.waiting > 0 ? tr("Waiting for the server to answer: %n change(s) to send.", nullptr,
                                         status.waiting)
                                    : tr("Online.");
        break;
    case MirrorStatus::Offline:
        // What waits first: the server's reason is long and the bar cuts it.
        text = (status.waiting > 0
                    ? tr("Offline: %n change(s) wait and go to the server when it answers.", nullptr, status.waiting)
                    : tr("Offline: saving goes on; changes go to the server when it answers."))
               + u' ' + tr("(%1)").arg(status.problem.section(u'\n', 0, 0).trimmed());
        break;
    }
    // Refused changes are mentioned whatever the link state, since they wait on the user rather
    // than the server.
    if (status.refused > 0)
        text += u' ' + tr("%n change(s) need your answer (Waiting Changes).", nullptr, status.refused);
    return text;
}

OutboxDialog::OutboxDialog(std::shared_ptr<MirrorStore> mirror, FieldTexts::NameOf nameOf, QWidget *parent)
    : QDialog(parent), m_mirror(std::move(mirror)), m_nameOf(std::move(nameOf))
{
    setWindowTitle(tr("Waiting Changes"));
    auto *layout = new QVBoxLayout(this);
    m_state = new QLabel(this);
    m_state->setWordWrap(true);
    layout->addWidget(m_state);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("WaitingChanges"));
    m_list->setAccessibleName(tr("Changes not yet on the server"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({tr("Made"), tr("Opportunity"), tr("Change"), tr("State")});
    m_list->header()->setStretchLastSection(true);
    layout->addWidget(m_list, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_answer = buttons->addButton(tr("&Answer..."), QDialogButtonBox::ActionRole);
    m_discard = buttons->addButton(tr("&Discard"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_discard, &QPushButton::clicked, this, &OutboxDialog::discardCurrent);
    connect(m_answer, &QPushButton::clicked, this, &OutboxDialog::answerCurrent);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &OutboxDialog::updateButtons);
    // The worker sends while the dialog is open: what went leaves the list.
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &OutboxDialog::fill);
    // Polls every second; fill rebuilds the whole list each time.
    timer->start(1000);
    resize(640, 320);
    // Filled once now so the dialog does not open empty for its first second.
    fill();
}

void OutboxDialog::fill()
{
    // The selected change's id is kept across the clear below, so a refresh does not move the
    // selection to another change.
    const qint64 current = m_list->currentItem() ? m_list->currentItem()->data(0, Qt::UserRole).toLongLong() : 0;
    m_state->setText(statusText(m_mirror->status()));
    m_list->clear();
    // Those that need an answer first, one at a time in the order they were made.
    for (bool refused : {true, false}) {
        for (const OutboxChange &change : m_mirror->changes(refused)) {
            auto *item = new QTreeWidgetItem(m_list);
            // Column 0 keeps the change id and column 1 whether the change was refused; the
            // buttons and both actions read them back.
            item->setData(0, Qt::UserRole, change.id);
            item->setData(1, Qt::UserRole, refused);
            item->setText(0, HistoryTexts::whenText(change.made));
            item->setText(1, recordText(change));
            item->setText(2, kindOf(change));
            item->setText(3, refused ? tr("Needs your answer: %1").arg(change.problem) : tr("Waiting for the server"));
            if (change.id == current)
                m_list->setCurrentItem(item);
        }
    }
    // When the selected change has left the list, or nothing was selected, the first row is
    // selected, and it is a refused change if there is any.
    if (!m_list->currentItem() && m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    updateButtons();
}

QString OutboxDialog::recordText(const OutboxChange &change) const
{
    // Uses the area the change expected when it carries none of its own; with neither, only the
    // key can be shown.
    const RecordArea &area = change.area.isEmpty() ? change.expected : change.area;
    if (area.isEmpty())
        return change.key;
    const OpportunityRecord record = OpportunityRecord::fromArea(area);
    QString customer = m_nameOf ? m_nameOf(record.customerKey) : QString();
    // A customer without a name is shown by its key.
    if (customer.isEmpty())
        customer = record.customerKey;
    return tr("%1: %2").arg(customer, record.itemSold);
}

void OutboxDialog::updateButtons()
{
    const QTreeWidgetItem *item = m_list->currentItem();
    // Any waiting change can be discarded; only a refused one can be answered.
    m_discard->setEnabled(item);
    m_answer->setEnabled(item && item->data(1, Qt::UserRole).toBool());
}

void OutboxDialog::discardCurrent()
{
    const QTreeWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    // Cancel is the default button, so pressing Enter does not discard.
    const QMessageBox::StandardButton sure = QMessageBox::question(
        this, tr("Discard Change"),
        tr("Discard this change of %1? It never reaches the server, and the opportunity shows the server's version.")
            .arg(item->text(1)),
        QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Cancel);
    if (sure != QMessageBox::Discard)
        return;
    if (m_mirror->discard(item->data(0, Qt::UserRole).toLongLong()) != Vmx::Ok)
        QMessageBox::warning(this, tr("Discard Change"), m_mirror->lastError());
    // The list is refilled whether or not the discard went through.
    fill();
}

void OutboxDialog::answerCurrent()
{
    const QTreeWidgetItem *item = m_list->currentItem();
    if (!item || !item->data(1, Qt::UserRole).toBool())
        return;
    const qint64 id = item->data(0, Qt::UserRole).toLongLong();
    OutboxChange change;
    // Looked up again in the store rather than trusted from the row, which can be up to a second
    // old. With no match, such as a change sent or discarded in the meantime, the list is only
    // refreshed.
    for (const OutboxChange &refused : m_mirror->changes(true))
        if (refused.id == id)
            change = refused;
    if (change.id == 0)
        return fill();
    // Unless the user settles clashes below, the change is sent again as the user made it.
    RecordArea answer = change.area;
    // When the stored record is gone or no field clashes, a yes or no is enough; any answer but
    // Yes leaves the change refused.
    if (change.storedGone || change.conflicts.isEmpty()) {
        const QString question = change.storedGone
                                     ? tr("Another user deleted %1 after you changed it. Put your version back?")
                                     : tr("The server did not take your change of %1 (%2). Send it again?");
        if (QMessageBox::question(this, tr("Answer Change"), question.arg(recordText(change), change.problem))
            != QMessageBox::Yes)
            return;
    } else {
        // One choice per field that both changed; the rest is merged as an online save is.
        const OpportunityRecord read = OpportunityRecord::fromArea(change.expected);
        const OpportunityRecord stored = OpportunityRecord::fromArea(change.stored);
        const OpportunityRecord typed = OpportunityRecord::fromArea(change.area);
        // read is what the change expected to find, stored is the server's record now and typed is
        // the user's version; merge.conflicts lists the field numbers to ask about.
        SaveMerge merge = MergeSave(read, stored, typed);
        QDialog ask(this);
        ask.setWindowTitle(tr("Answer Change"));
        auto *layout = new QVBoxLayout(&ask);
        layout->addWidget(new QLabel(
            tr("Another user changed %1 on the server while your change waited. Choose for each field:")
                .arg(recordText(change)),
            &ask));
        const FieldTexts texts(m_nameOf);
        QList<QRadioButton *> mine;
        for (int field : std::as_const(merge.conflicts)) {
            auto *box = new QGroupBox(HistoryTexts::fieldCaption(field), &ask);
            auto *boxLayout = new QVBoxLayout(box);
            auto *yours = new QRadioButton(tr("Yours: %1").arg(texts.text(field, typed.value(field))), box);
            auto *theirs = new QRadioButton(tr("On the server: %1").arg(texts.text(field, stored.value(field))), box);
            // Each clash starts out on the user's value.
            yours->setChecked(true);
            boxLayout->addWidget(yours);
            boxLayout->addWidget(theirs);
            layout->addWidget(box);
            // Only the Yours buttons are kept. keepMine is built in this same order, one entry for
            // each field of merge.conflicts, and is passed to settle with the server's record.
            mine.append(yours);
        }
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
        // Cancel returns before anything is sent, so the change stays refused.
        if (ask.exec() != QDialog::Accepted)
            return;
        QList<bool> keepMine;
        for (const QRadioButton *yours : std::as_const(mine))
            keepMine.append(yours->isChecked());
        merge.settle(stored, keepMine);
        answer = merge.merged.toArea();
    }
    // The answer goes to the store under the id found above. On failure the store's last error is
    // shown, and the list is refilled either way.
    if (m_mirror->answer(id, answer) != Vmx::Ok)
        QMessageBox::warning(this, tr("Answer Change"), m_mirror->lastError());
    fill();
}
