// The main window's menu bar: the tree of menus with their access keys, and
// the Columns and Overlay menus built from the grid and the telephone book.
#include "report.h"

#include <editor/editordraft.h>
#include <list/customerframe.h>
#include <list/gridmodel.h>
#include <list/gridview.h>

#include <QLabel>
#include <QActionGroup>
#include <QMenuBar>

namespace {

QAction *addItem(QMenu *menu, const QString &caption, const char *name)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

QMenu *addMenu(QMenuBar *bar, const QString &caption, const char *name)
{
    QMenu *menu = bar->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

// An item that opens a dialog opens it after the item has answered: a
// screen reader's press returns at once instead of waiting for the dialog
// to close.
template <typename Slot>
void openLater(QAction *item, Report *report, Slot slot)
{
    QObject::connect(item, &QAction::triggered, report, slot, Qt::QueuedConnection);
}

} // namespace

void Report::buildMenus()
{
    QMenuBar *bar = menuBar();

    QMenu *file = addMenu(bar, tr("&File"), "mFile");
    openLater(addItem(file, tr("&Print..."), "mPrint"), this, &Report::PrintReport);
    openLater(addItem(file, tr("Print Pre&view..."), "mPrintPreview"), this, &Report::PrintPreview);
    file->addSeparator()->setObjectName(QStringLiteral("hold102"));
    QMenu *exportMenu = file->addMenu(tr("&Export"));
    exportMenu->setObjectName(QStringLiteral("mFileExp"));
    exportMenu->menuAction()->setObjectName(QStringLiteral("mFileExp"));
    openLater(addItem(exportMenu, tr("&Microsoft Excel Worksheet"), "mDDE"), this,
              &Report::ExportToExcel);
    openLater(addItem(exportMenu, tr("&Lotus WKS File"), "mSaveWKS"), this, &Report::SaveLotusFile);
    openLater(addItem(exportMenu, tr("&CSV File..."), "mSaveCSV"), this, &Report::ExportCsv);
    openLater(addItem(file, tr("&Import Opportunities..."), "mImport"), this, &Report::ImportOpportunities);
    openLater(addItem(file, tr("U&ndo Import..."), "mUndoImport"), this, &Report::UndoImportChosen);
    openLater(addItem(file, tr("Pre&ferences"), "mPref"), this, &Report::ShowPreferences);
    openLater(addItem(file, tr("Pipeline &Stages..."), "mStages"), this, &Report::EditStages);
    file->addSeparator()->setObjectName(QStringLiteral("hold104"));
    connect(addItem(file, tr("E&xit"), "mClose"), &QAction::triggered, this, &QWidget::close);

    QMenu *edit = addMenu(bar, tr("&Edit"), "MEdit");
    QAction *copy = addItem(edit, tr("Copy to Clipboard"), "mCopy");
    // Ctrl+C copies the rows while the grid has the focus; a text field
    // keeps its own.
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    m_gridView->addAction(copy);
    connect(copy, &QAction::triggered, this, &Report::CopyToClipboard);
    openLater(addItem(edit, tr("Delete"), "mDel"), this, &Report::DeleteSelected);
    // A delete confirmed by mistake is never final within the session.
    m_undoDelete = addItem(edit, tr("&Undo Delete"), "mUndoDelete");
    m_undoDelete->setShortcut(QKeySequence::Undo);
    m_undoDelete->setEnabled(false);
    connect(m_undoDelete, &QAction::triggered, this, &Report::UndoDelete);
    // Typing thrown away by Cancel or Escape is one more command away.
    m_reopenDropped = addItem(edit, tr("&Reopen Unsaved Entry"), "mReopenEntry");
    connect(m_reopenDropped, &QAction::triggered, this, &Report::ReopenDroppedEntry);
    // Any deleted opportunity, whichever window deleted it, from the history.
    m_restoreDeleted = addItem(edit, tr("Restore &Deleted Opportunity..."), "mRestoreDeleted");
    openLater(m_restoreDeleted, this, &Report::RestoreDeletedOpportunity);
    // A manager's, on a team's server folder: shown only there.
    m_handOver = addItem(edit, tr("Hand &Over..."), "mHandOver");
    m_handOver->setVisible(false);
    openLater(m_handOver, this, &Report::HandOverSelected);
    connect(edit, &QMenu::aboutToShow, this, [this] {
        const std::optional<EditorDraft> kept = EditorDraft::load(m_session.dataPath);
        m_reopenDropped->setEnabled(kept && kept->dropped);
        m_restoreDeleted->setEnabled(canRestoreDeleted());
        m_handOver->setVisible(canHandOver());
    });

    m_columnsMenu = addMenu(bar, tr("&Columns"), "mColumns");
    // The check marks follow the grid each time the menu opens.
    connect(m_columnsMenu, &QMenu::aboutToShow, this, [this] {
        for (int c = 0; c < m_columnActions.size(); ++c)
            m_columnActions[c]->setChecked(!m_grid->isColumnHidden(c + 1));
    });

    QMenu *sort = addMenu(bar, tr("&Sort"), "MSort");
    m_ascending = addItem(sort, tr("&Ascending"), "mAscending");
    m_descending = addItem(sort, tr("&Descending"), "mDescending");
    m_ascending->setCheckable(true);
    m_descending->setCheckable(true);
    // One of the two is checked, as a pair of radio buttons.
    auto *direction = new QActionGroup(sort);
    direction->addAction(m_ascending);
    direction->addAction(m_descending);
    connect(m_ascending, &QAction::triggered, this, [this] { SortMenu(SortAscending); });
    connect(m_descending, &QAction::triggered, this, [this] { SortMenu(SortDescending); });

    QMenu *view = addMenu(bar, tr("&View"), "mView");
    QAction *chart = addItem(view, tr("Pipeline &Chart"), "mPipelineChart");
    chart->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(chart, &QAction::triggered, this, &Report::ShowPipelineChart);
    QAction *board = addItem(view, tr("Pipeline &Board"), "mPipelineBoard");
    board->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    connect(board, &QAction::triggered, this, &Report::ShowPipelineBoard);

    QMenu *help = addMenu(bar, tr("&Help"), "mHelp");
    QAction *contents = addItem(help, tr("&Contents"), "mHelpContents");
    contents->setShortcut(QKeySequence(Qt::Key_F1));
    contents->setShortcutContext(Qt::ApplicationShortcut);
    connect(contents, &QAction::triggered, this, &Report::ShowHelpContents);

    m_overlayMenu = addMenu(bar, tr("&Overlay"), "MOverLay");
}

void Report::buildColumnsMenu()
{
    m_columnsMenu->clear();
    m_columnActions.clear();
    // The owner's column only where the opportunities have owners.
    for (int c = 1; c < m_grid->columnCount(); ++c) {
        QAction *item = m_columnsMenu->addAction(GridModel::shownCaption(c));
        item->setObjectName(QStringLiteral("mCol%1").arg(c));
        item->setCheckable(true);
        item->setChecked(!m_grid->isColumnHidden(c));
        connect(item, &QAction::triggered, this, [this, c] { toggleColumn(c); });
        m_columnActions.append(item);
    }
}

void Report::toggleColumn(int column)
{
    QAction *item = m_columnActions.value(column - 1);
    if (!item)
        return;
    // QAction has flipped its own check mark already.
    if (m_grid->columnWidth(column) < 300)
        m_grid->setColumnWidth(column, 300);
    m_grid->setColumnHidden(column, !item->isChecked());
}

void Report::buildOverlayMenu()
{
    m_overlayMenu->clear();
    // Exclusive once the user picks, but at start-up no item needs a check
    // (the saved overlay may be gone from the telephone book).
    auto *group = new QActionGroup(m_overlayMenu);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const QString shown = m_customers->overlay();
    int read = Vmx::Ok;
    const QStringList captions = m_session.files.phoneBook.overlayMenuCaptions(&read);
    noteReadResult(PhoneBook::fileName(), read, m_session.files.phoneBook.errorText());
    for (int i = 0; i < captions.size(); ++i) {
        // An overlay without a name still reads as an item.
        QAction *item =
            m_overlayMenu->addAction(captions[i].isEmpty() ? tr("(none)") : captions[i]);
        item->setData(captions[i]);
        item->setObjectName(QStringLiteral("pOver%1").arg(i));
        item->setCheckable(true);
        item->setChecked(captions[i] == shown);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, i] { OverlayChosen(i); });
    }
}
