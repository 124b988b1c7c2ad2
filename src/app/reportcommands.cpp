// The main window's commands on the list: the customer selector and its
// overlays, the one-shot "all prospects" box, delete and copy.
#include "report.h"

#include <common/userprompts.h>
#include <list/customerframe.h>
#include <list/gridmodel.h>
#include <list/gridview.h>
#include <list/rowcommands.h>
#include <list/sorting.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

void Report::FillCustomerList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_customers->setCustomers(m_session.files.phoneBook.customerList(
        m_customers->overlayLabel()->text(), m_session.options.displayOption));
    QApplication::restoreOverrideCursor();
}

void Report::OverlayChosen(int item)
{
    const QList<QAction *> items = m_overlayMenu->actions();
    if (item < 0 || item >= items.size())
        return;
    for (QAction *other : items)
        other->setChecked(other == items[item]);
    const QString overlay = items[item]->text();
    m_customers->overlayLabel()->setText(overlay);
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
        m_customers->allClients()->setEnabled(false);
    }
    if (m_grid->gridRowCount() > 1)
        m_grid->setCurrentCell(1, m_grid->currentColumn());
}

void Report::DeleteSelected()
{
    if (!m_prompts.confirm(QCoreApplication::applicationName(), DeleteQuestion(), true))
        return;
    OpportunityFile &file = m_session.files.opportunities;
    const QList<int> rows = RowsToDelete(*m_grid, m_gridView->selectedGridRows(), m_grid->currentRow());
    int refused = 0;
    QString reason;
    for (int row : rows) {
        const auto [recordKey, customerKey] = SplitRowReference(m_grid->cellText(row, GridModel::RecordRef));
        m_session.currentCustomerKey = customerKey;
        if (file.remove(recordKey) != Vmx::Ok) {
            ++refused;
            reason = file.errorText();
        }
        m_grid->removeRow(row);
    }
    m_grid->removeRow(m_grid->gridRowCount() - 1);
    AddTotalRow(*m_grid);
    RefreshList();
    if (refused > 0) {
        m_prompts.information(m_session.programTitle,
                              QStringLiteral("%1 of the %2 selected opportunities could not be deleted: %3")
                                  .arg(refused)
                                  .arg(rows.size())
                                  .arg(reason));
    }
}

void Report::CopyToClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    const QString text = CopyRowsText(*m_grid, m_gridView->selectedGridRows());
    if (!text.isEmpty())
        clipboard->setText(text);
}
