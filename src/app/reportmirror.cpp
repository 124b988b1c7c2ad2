// A server folder's window reads from a local mirror: what the status bar
// says of it, and the changes that wait for the server.
#include "report.h"

#include <editor/outboxdialog.h>
#include <store/mirror/mirrorstore.h>

#include <QPushButton>

QString Report::mirrorStatusText() const
{
    const std::shared_ptr<MirrorStore> mirror = m_session.files.opportunities.mirror();
    if (!mirror) {
        m_waitingButton->hide();
        return QString();
    }
    const MirrorStatus status = mirror->status();
    m_waitingButton->setVisible(status.waiting + status.refused > 0);
    return OutboxDialog::statusText(status);
}

void Report::showWaitingChanges()
{
    const std::shared_ptr<MirrorStore> mirror = m_session.files.opportunities.mirror();
    if (!mirror)
        return;
    OutboxDialog dialog(mirror, this);
    dialog.exec();
    showServerStatus(QString());
    catchUpList();
}
