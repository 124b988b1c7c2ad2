// The main window's commands on the list: the customer selector and its
// overlays, the one-shot "all prospects" box, delete and copy.
#include "report.h"

#include <chart/pipelinechart.h>

#include <common/userprompts.h>
#include <editor/editorpanel.h>
#include <editor/handover.h>
#include <list/customerframe.h>
#include <list/filterframe.h>
#include <list/gridmodel.h>
#include <list/gridview.h>
#include <list/listquery.h>
#include <list/rowcommands.h>
#include <list/sorting.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QItemSelection>
#include <QScrollBar>
#include <QSet>
#include <QSocketNotifier>

void Report::FillCustomerList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int read = Vmx::Ok;
    m_customers->setCustomers(m_session.files.phoneBook.customerList(
        m_customers->overlay(), m_session.options.displayOption, &read));
    QApplication::restoreOverrideCursor();
    noteReadResult(PhoneBook::fileName(), read, m_session.files.phoneBook.errorText());
}

void Report::OverlayChosen(int item)
{
    const QList<QAction *> items = m_overlayMenu->actions();
    if (item < 0 || item >= items.size())
        return;
    for (QAction *other : items)
        other->setChecked(other == items[item]);
    const QString overlay = items[item]->data().toString();
    m_customers->setOverlay(overlay);
    m_session.settings.setText(SettingsStore::Overlay, overlay);
    // The selector offers the new overlay's entries from its next focus on;
    // the list keeps showing the current customer.
    m_customers->clearCustomers();
}

void Report::AllClientsClicked(bool checked)
{
    if (checked) {
        m_customers->customerCombo()->setEditText(QLatin1String(ListFilter::AllText));
        if (!m_session.startingUp)
            RefreshList();
        // Greyed while it has the focus, it would throw the focus elsewhere:
        // then it greys as the user moves on.
        if (m_customers->allClients()->hasFocus())
            m_allClientsSpent = true;
        else
            m_customers->allClients()->setEnabled(false);
    }
    if (m_grid->gridRowCount() > 1)
        m_grid->setCurrentCell(1, m_grid->currentColumn());
}

void Report::StartWithAllProspects()
{
    QCheckBox *all = m_customers->allClients();
    {
        const QSignalBlocker quiet(all);
        all->setChecked(true);
    }
    m_customers->customerCombo()->setEditText(QLatin1String(ListFilter::AllText));
    fillAndSort(QLatin1String(ListFilter::AllCustomers));
    // Ticked again it would change nothing; a customer chosen unticks it.
    all->setEnabled(false);
    if (m_grid->gridRowCount() > 1)
        m_grid->setCurrentCell(1, m_grid->currentColumn());
}

void Report::DeleteSelected()
{
    // Nothing to delete, nothing to ask: the status text says so (the total
    // row alone is never deleted).
    const int current = m_grid->currentRow();
    if (RowsToDelete(*m_grid, m_gridView->selectedGridRows(), current).isEmpty()) {
        showStatus(NothingSelectedText());
        return;
    }
    // With nothing selected the current row goes: it is selected first, so
    // that the question is about a row the user sees marked.
    if (m_gridView->selectedGridRows().isEmpty())
        m_gridView->selectionModel()->select(m_grid->index(current - 1, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (!m_prompts.confirm(QCoreApplication::applicationName(), DeleteQuestion(), true))
        return;
    OpportunityFile &file = m_session.files.opportunities;
    const QList<int> rows = RowsToDelete(*m_grid, m_gridView->selectedGridRows(), m_grid->currentRow());
    // The user goes on from the opportunity below the topmost one deleted
    // (above the lowest, when they were the last), in the column they were in.
    const int column = m_grid->currentColumn();
    const int totalRow = m_grid->gridRowCount() - 1;
    QString neighbour;
    for (int row = rows.last() + 1; neighbour.isEmpty() && row < totalRow; ++row) {
        if (!rows.contains(row))
            neighbour = m_grid->cellText(row, GridModel::RecordRef);
    }
    for (int row = rows.last() - 1; neighbour.isEmpty() && row >= 1; --row)
        neighbour = m_grid->cellText(row, GridModel::RecordRef);
    int refused = 0;
    QString reason;
    bool notYours = false;
    QList<QPair<QString, OpportunityRecord>> deleted;
    // One transaction: a connection to the server cut halfway deletes none.
    const bool batched = file.beginBatch() == Vmx::Ok;
    for (int row : rows) {
        const auto [recordKey, customerKey] = SplitRowReference(m_grid->cellText(row, GridModel::RecordRef));
        m_session.currentCustomerKey = customerKey;
        // Every field, its own key and its spare text, for Undo Delete.
        OpportunityRecord record;
        const bool read = file.read(recordKey, record);
        if (const int removed = file.remove(recordKey); removed != Vmx::Ok) {
            ++refused;
            // Another member's: said with their name, as a save says it.
            notYours = removed == Vmx::NotYours;
            reason = notYours ? HandOver::notYoursText(file, recordKey) : file.errorText();
        } else if (read) {
            deleted.append({recordKey, record});
        }
        m_grid->removeRow(row);
    }
    if (batched && file.endBatch(true) != Vmx::Ok) {
        refused = int(rows.size());
        reason = file.errorText();
        deleted.clear();
    }
    setUndoable(deleted);
    m_grid->removeRow(m_grid->gridRowCount() - 1);
    AddTotalRow(*m_grid);
    RefreshList();
    const int listed = m_grid->gridRowCount() - 1;
    int place = std::min(rows.last(), listed - 1);
    for (int row = 1; !neighbour.isEmpty() && row < listed; ++row) {
        if (m_grid->cellText(row, GridModel::RecordRef) == neighbour) {
            place = row;
            break;
        }
    }
    m_gridView->moveTo(place >= 1 ? place : listed, column);
    if (refused == 1 && rows.size() == 1 && notYours) {
        m_prompts.information(m_session.programTitle, reason);
    } else if (refused > 0) {
        m_prompts.information(m_session.programTitle,
                              tr("%1 of the %2 selected opportunities could not be deleted: %3")
                                  .arg(refused)
                                  .arg(rows.size())
                                  .arg(reason));
    }
}

void Report::CopyToClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    const QList<int> rows = m_gridView->selectedGridRows();
    const QString text = CopyRowsText(*m_grid, rows);
    if (!text.isEmpty())
        clipboard->setText(text);
    showStatus(CopySummary(*m_grid, rows));
}

QStringList Report::projectIds() const
{
    QStringList ids;
    const QComboBox *projects = m_filters->projectCombo();
    for (int i = 0; i < projects->count(); ++i)
        ids << projects->itemText(i);
    return ids;
}

void Report::lockForEditor(bool locked)
{
    m_filters->setEnabled(!locked);
    m_customers->setEnabled(!locked);
    m_bottom->setEnabled(!locked);
    // The grid under the panel takes no keys, clicks or focus meanwhile.
    m_gridView->setEnabled(!locked);
    m_search->setEnabled(!locked);
    for (const char *menu : {"mFile", "MEdit", "MSort", "mView"}) {
        if (QMenu *m = findChild<QMenu *>(QLatin1String(menu)))
            m->menuAction()->setEnabled(!locked);
    }
    // A disabled menu leaves its items' shortcuts alive: Ctrl+G must not
    // open the chart over the editor, nor Ctrl+Z undo a delete there.
    if (locked) {
        for (const char *menu : {"mFile", "MEdit", "MSort", "mView"}) {
            QMenu *m = findChild<QMenu *>(QLatin1String(menu));
            const QList<QAction *> items = m ? m->findChildren<QAction *>() : QList<QAction *>();
            for (QAction *item : items) {
                if (!item->shortcut().isEmpty() && item->isEnabled() && !m_lockedShortcuts.contains(item)) {
                    item->setEnabled(false);
                    m_lockedShortcuts.append(item);
                }
            }
        }
    } else {
        for (QAction *item : std::as_const(m_lockedShortcuts))
            item->setEnabled(true);
        m_lockedShortcuts.clear();
        setUndoable(m_deleted); // what is undoable now, after saves meanwhile
    }
    // The chart shows the list as it stands, but chooses no filter meanwhile.
    if (m_chart)
        m_chart->setLocked(locked);
}

void Report::OpenEditorNew()
{
    QComboBox *selector = m_customers->customerCombo();
    if (const std::optional<QString> chosen = m_customers->chosenCustomerKey()) {
        m_session.currentCustomerKey = *chosen;
    } else if (selector->currentText() != QLatin1String(ListFilter::AllText)) {
        // Typed text that names no entry chooses nobody: the new opportunity
        // goes to the customer listed, so that is the one both fields show.
        selector->setEditText(customerName(m_session.currentCustomerKey));
    }
    m_editor->OpenEditorNew(selector->currentText(), projectIds());
}

QString Report::customerName(const QString &customerKey)
{
    if (const auto known = m_session.nameCache.constFind(customerKey); known != m_session.nameCache.constEnd())
        return *known;
    PhoneBookRecord entry;
    if (!m_session.files.phoneBook.read(customerKey, entry))
        return QString();
    return CustomerDisplayName(entry, m_session.options.displayOption);
}

void Report::OpenEditorEdit()
{
    const QString reference = m_grid->cellText(m_grid->currentRow(), GridModel::RecordRef);
    if (reference.section(u'|', 0, 0).isEmpty())
        return; // the caption or the total row
    if (!m_editor->OpenEditorEdit(reference, projectIds()))
        RefreshList(); // the record is gone: show what the file holds
}

void Report::setUndoable(QList<QPair<QString, OpportunityRecord>> deleted)
{
    m_deleted = std::move(deleted);
    if (!m_undoDelete)
        return;
    // Locked with its menu while the editor is open.
    m_lockedShortcuts.removeAll(m_undoDelete);
    m_undoDelete->setEnabled(!m_deleted.isEmpty() && !m_editor->isOpen());
}

void Report::ReopenDroppedEntry()
{
    if (m_editor->isOpen())
        return;
    if (!m_editor->reopenDropped(projectIds()))
        sayStatus(tr("No unsaved entry is kept."));
}

void Report::sayStatus(const QString &text)
{
    m_listStatus->setText(text);
    // The same text again is told again, as the answer to the new key.
    QAccessibleEvent told(m_listStatus, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&told);
}

void Report::UndoDelete()
{
    if (m_deleted.isEmpty())
        return;
    OpportunityFile &file = m_session.files.opportunities;
    QStringList failed;
    for (const auto &[recordKey, record] : std::as_const(m_deleted)) {
        // Put back under its own key; a key taken meanwhile is not replaced.
        if (file.putBack(recordKey, record) != Vmx::Ok)
            failed << recordKey.trimmed();
    }
    setUndoable({});
    RefreshList(false);
    if (!failed.isEmpty()) {
        m_prompts.information(m_session.programTitle,
                              tr("%1 of the deleted opportunities could not be put back: %2")
                                  .arg(failed.size())
                                  .arg(file.errorText()));
    }
}

void Report::showListSummary()
{
    showStatus(ListSummary(*m_grid));
}

void Report::showStatus(const QString &text)
{
    const bool same = m_listStatus->text() == text;
    m_listStatus->setText(text);
    // A label tells a screen reader of a new text itself; the same text
    // after another command is told again, as the answer to it.
    if (same) {
        QAccessibleEvent told(m_listStatus, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&told);
    }
}

void Report::rememberPlaceBeforeEditor()
{
    QWidget *focused = QApplication::focusWidget();
    m_focusBeforeEditor = focused && !m_editor->isAncestorOf(focused) ? focused : nullptr;
    m_gridRowBeforeEditor = m_grid->currentRow();
    m_columnBeforeEditor = m_grid->currentColumn();
    m_rowBeforeEditor = m_gridRowBeforeEditor >= 1 && m_gridRowBeforeEditor < m_grid->gridRowCount()
                            ? m_grid->cellText(m_gridRowBeforeEditor, GridModel::RecordRef)
                            : QString();
}

void Report::returnFromEditor()
{
    // The row the user was on, found again by its record after a refresh;
    // gone from the list, the row at the same place.
    const int totalRow = m_grid->gridRowCount() - 1;
    int row = -1;
    if (!m_rowBeforeEditor.isEmpty()) {
        for (int r = 1; r < totalRow && row < 0; ++r) {
            if (m_grid->cellText(r, GridModel::RecordRef) == m_rowBeforeEditor)
                row = r;
        }
    }
    if (row < 0)
        row = totalRow > 1 ? std::clamp(m_gridRowBeforeEditor, 1, totalRow - 1) : totalRow;
    const QModelIndex cell = m_grid->index(row - 1, m_columnBeforeEditor);
    if (cell.isValid() && cell != m_gridView->currentIndex()) {
        m_gridView->selectionModel()->setCurrentIndex(
            cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    if (cell.isValid())
        m_gridView->scrollTo(cell);
    // Back to the control the editor was opened from, the grid unless another.
    QWidget *back = m_focusBeforeEditor;
    if (!back || !back->isVisible() || !back->isEnabled() || back->window() != this)
        back = m_gridView;
    back->setFocus(Qt::OtherFocusReason);
    m_focusBeforeEditor = nullptr;
}

void Report::catchUpList()
{
    // Not under the user's hands: while the editor or a dialog is open, or
    // before the list was first filled.
    Session &s = m_session;
    if ((m_onServer && !followServer()) || s.startingUp)
        return;
    if (m_editor->isOpen() || QApplication::activeModalWidget() || QApplication::activePopupWidget()
        || !s.files.opportunities.isOpen())
        return;
    ListSources sources{s.files.opportunities, s.files.phoneBook, s.options.displayOption, s.nameCache};
    sources.cache = &s.listCache;
    // Where the user stands, read while the rows still show their records.
    const QString current = m_grid->cellText(m_grid->currentRow(), GridModel::RecordRef);
    const int column = m_grid->currentColumn();
    const int scrolled = m_gridView->verticalScrollBar()->value();
    // The list as it was filled: a customer half typed in the box is not chosen yet.
    const CatchUp caught = CatchUpOpportunityList(*m_grid, sources, m_listedCustomerKey, s.filter, m_search->text());
    if (caught == CatchUp::UpToDate)
        return;
    if (caught == CatchUp::Refill) {
        // Listed anew (a colleague's change, a name the telephone book gave
        // anew): the current opportunity, those selected and the scroll position stay.
        QSet<QString> selected;
        for (int row : m_gridView->selectedGridRows())
            selected.insert(m_grid->cellText(row, GridModel::RecordRef));
        const int sortedColumn = m_grid->sortedColumn();
        const int sortedOrder = m_grid->sortedOrder();
        fillAndSort(m_listedCustomerKey);
        if (sortedColumn >= 0 && (sortedColumn != m_grid->sortedColumn() || sortedOrder != m_grid->sortedOrder())) {
            m_grid->setCurrentCell(m_grid->gridRowCount() - 1, sortedColumn);
            SortThem(*m_grid, sortedOrder);
        }
        for (int row = 1; !current.isEmpty() && row < m_grid->gridRowCount() - 1; ++row) {
            if (m_grid->cellText(row, GridModel::RecordRef) == current) {
                m_grid->setCurrentCell(row, column);
                break;
            }
        }
        if (!selected.isEmpty()) {
            QItemSelection again;
            for (int row = 1; row < m_grid->gridRowCount() - 1; ++row) {
                if (selected.contains(m_grid->cellText(row, GridModel::RecordRef)))
                    again.select(m_grid->index(row - 1, 0), m_grid->index(row - 1, m_grid->columnCount() - 1));
            }
            m_gridView->selectionModel()->select(again, QItemSelectionModel::ClearAndSelect);
        }
        m_gridView->verticalScrollBar()->setValue(scrolled);
    } else {
        m_gridView->fitAmountColumns();
        showListSummary();
    }
    Q_EMIT listRefreshed();
}

bool Report::followServer()
{
    Session &s = m_session;
    if (!s.files.opportunities.isOpen()) {
        // Not reached at start: tried again, also under an alert, so that
        // an alert left open never keeps the window away from its server.
        // Only the editor keeps the files as they are.
        if (m_editor->isOpen())
            return false;
        const QStringList problems = OpenDataFiles(s.dataDirectory(), s.files);
        if (!s.files.opportunities.isOpen()) {
            showServerStatus(problems.join(u'\n'));
            return false;
        }
        showServerStatus(QString());
        m_fillWhenFree = true;
    }
    if (m_fillWhenFree) {
        // Filled while no editor or dialog is open.
        if (m_editor->isOpen() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return false;
        m_fillWhenFree = false;
        if (s.files.opportunities.hasOwners() != m_grid->hasOwnerColumn()) {
            m_grid->setOwnerColumn(s.files.opportunities.hasOwners());
            buildColumnsMenu();
        }
        FillCustomerList();
        // The customer the host named, by the name the book now gives.
        PhoneBookRecord entry;
        if (m_listedCustomerKey != QLatin1String(ListFilter::AllCustomers)
            && s.files.phoneBook.read(m_listedCustomerKey, entry))
            m_customers->customerCombo()->setEditText(CustomerDisplayName(entry, s.options.displayOption));
        RefreshList(false);
        return false;
    }
    qint64 version = 0;
    if (s.files.opportunities.dataVersion(version) != Vmx::Ok) {
        showServerStatus(Vmx::lastErrorText());
        return false;
    }
    showServerStatus(QString());
    watchServer();
    return true;
}

void Report::watchServer()
{
    const int socket = m_session.files.opportunities.changeSocket();
    if (m_serverNotifier && m_serverNotifier->socket() == socket)
        return;
    if (m_serverNotifier) {
        // Its socket is gone with the connection it belonged to.
        m_serverNotifier->setEnabled(false);
        m_serverNotifier->deleteLater();
        m_serverNotifier = nullptr;
    }
    if (socket < 0)
        return;
    m_serverNotifier = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    connect(m_serverNotifier, &QSocketNotifier::activated, this, [this] {
        // Reading the version takes the notification off the socket, so the
        // notifier is quiet again even when the list waits for an editor.
        qint64 version = 0;
        m_session.files.opportunities.dataVersion(version);
        watchServer();
        // A mirror's worker also tells of its state: online, offline, sending.
        if (m_session.files.opportunities.mirror())
            showServerStatus(QString());
        catchUpList();
    });
}

void Report::showServerStatus(const QString &problem)
{
    const QString text = problem.isEmpty()
                             ? mirrorStatusText()
                             : tr("Not connected: %1. Trying again by itself; saving waits until then.").arg(problem);
    if (text == m_serverStatus->text() && m_serverStatus->isVisible() == !text.isEmpty())
        return;
    m_serverStatus->setText(text);
    m_serverStatus->setToolTip(text);
    m_serverStatus->setVisible(!text.isEmpty());
    QAccessibleEvent told(m_serverStatus, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&told);
}
