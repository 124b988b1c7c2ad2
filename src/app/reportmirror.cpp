// A server folder's window reads from a local mirror: what the status bar
// says of it, and the changes that wait for the server.
#include "report.h"

#include <editor/outboxdialog.h>
#include <store/mirror/mirrorstore.h>

#include <editor/editorpanel.h>
#include <list/customerframe.h>
#include <list/listquery.h>

#include <QApplication>
#include <QComboBox>
#include <QToolButton>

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
    OutboxDialog dialog(mirror, [this](const QString &key) { return customerName(key); }, this);
    dialog.exec();
    showServerStatus(QString());
    catchUpList();
}

void Report::followMirrors()
{
    Session &s = m_session;
    const std::shared_ptr<MirrorStore> opportunities = s.files.opportunities.mirror();
    if (!opportunities)
        return;
    const std::shared_ptr<MirrorStore> book = s.files.phoneBook.mirror();
    const int copies = opportunities->status().copies + (book ? book->status().copies : 0);
    showServerStatus(QString());
    if (copies == m_mirrorCopies || s.startingUp)
        return;
    // Not under the user's hands: tried again on the next turn.
    if (m_editor->isOpen() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    m_mirrorCopies = copies;
    FillCustomerList();
    // The customer the host named, by the name the book now gives.
    PhoneBookRecord entry;
    if (m_listedCustomerKey != QLatin1String(ListFilter::AllCustomers) && s.files.phoneBook.read(m_listedCustomerKey, entry))
        m_customers->customerCombo()->setEditText(CustomerDisplayName(entry, s.options.displayOption));
    RefreshList(false);
}
