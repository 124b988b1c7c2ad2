// The main window's pipeline board: shown beside the list, built from the
// list's rows at every refresh, its moves saved through the checked write.
#include "report.h"

#include <board/boardcolumnmodel.h>
#include <board/boarddata.h>
#include <board/boardwindow.h>
#include <board/cardmove.h>
#include <board/stagesdialog.h>
#include <board/stagesettings.h>
#include <common/userprompts.h>
#include <editor/editorpanel.h>
#include <editor/listfile.h>
#include <list/gridmodel.h>
#include <list/gridview.h>
#include <list/recordcells.h>

#include <QApplication>
#include <QPrinter>

void Report::loadStages()
{
    QString error;
    std::optional<StageSettings> stored = StageFile::load(m_session.dataPath, error);
    if (!stored) {
        // Nothing configured yet: the status pick list, the closing statuses after it.
        stored = StageSettings::fallback(
            ListFile::read(m_session.dataDirectory().filePath(QStringLiteral("status.dat"))),
            m_session.options.closedStatuses.split(u'|', Qt::SkipEmptyParts));
    }
    m_stages = std::make_unique<StageSettings>(std::move(*stored));
}

void Report::ShowPipelineBoard()
{
    if (!m_board) {
        m_board = new BoardWindow(this);
        m_board->setWindowIcon(windowIcon());
        m_lastChanges = std::make_unique<LastChanges>();
        // Only while it shows; shown again, it catches up.
        connect(this, &Report::listRefreshed, m_board, [this] {
            if (m_board->isVisible())
                refreshBoard();
        });
        connect(m_board, &BoardWindow::onlyMarkedChanged, this, [this] { refreshBoard(); });
        // After the drop or the menu has closed, so that the list may catch up at once.
        connect(m_board, &BoardWindow::moveRequested, this, &Report::moveBoardCard, Qt::QueuedConnection);
        connect(m_board, &BoardWindow::openRequested, this, &Report::openBoardCard, Qt::QueuedConnection);
        connect(m_board, &BoardWindow::printRequested, this, &Report::printBoard);
        connect(m_board, &BoardWindow::saveImageRequested, this,
                [this] { saveImage(m_board->image(), QStringLiteral("board.png")); });
        m_board->placeBeside(this);
    }
    // Read again at each opening: on a server folder a colleague may have changed them.
    loadStages();
    refreshBoard();
    m_board->show();
    m_board->raise();
    m_board->activateWindow();
    // The keyboard starts on the first card.
    if (!m_board->focusedCard()) {
        for (int c = 0; c < m_board->columnCount(); ++c) {
            if (m_board->columnModel(c)->rowCount() > 0) {
                m_board->focusCard(m_board->columnModel(c)->data(m_board->columnModel(c)->index(0),
                                                                 BoardColumnModel::RecordRole)
                                       .toUInt());
                break;
            }
        }
    }
}

void Report::refreshBoard()
{
    if (!m_board)
        return;
    if (!m_stages)
        loadStages();
    BoardData::Options options;
    options.today = m_today();
    options.onlyMarked = m_board->onlyMarked();
    const RecordCells *cells = m_grid->cells();
    if (cells) {
        const KeptOpportunities &records = cells->records();
        // The history is read once per layout of the kept records (a whole read).
        if (!m_lastChanges->isCurrent(records))
            m_lastChanges->load(m_session.files.opportunities, records);
        options.lastChanges = &m_lastChanges->byRecord(records, QDateTime::currentMSecsSinceEpoch());
    }
    auto data = std::make_shared<BoardData>();
    data->build(*m_grid, *m_stages, options);
    m_board->showBoard(std::move(data), m_grid->sharedCells());
}

void Report::moveBoardCard(quint32 record, const QString &status)
{
    if (!m_board || !m_grid->cells())
        return;
    if (m_editor->isOpen()) {
        m_board->say(tr("The card was not moved: finish the opportunity in the editor first."));
        return;
    }
    const RecordCells &cells = *m_grid->cells();
    const QString card = cells.holds(record) ? cells.text(record, GridModel::Customer) + QStringLiteral(", ")
                                                   + cells.text(record, GridModel::Item)
                                             : QString();
    const CardMove move = MoveCard(m_session.files.opportunities, cells.records(), record, status);
    if (move.result == CardMove::Moved) {
        catchUpList();
        m_board->focusCard(record);
        m_board->say(tr("Moved %1 to %2.").arg(card, BoardColumnModel::statusCaption(status)));
        return;
    }
    // The card stays where it was (nothing was written); the board shows what the file holds now.
    const QString why = tr("%1 could not be moved to %2: %3.").arg(card, BoardColumnModel::statusCaption(status), move.reason);
    catchUpList();
    m_board->say(why);
    m_prompts.information(m_session.programTitle, why);
}

void Report::openBoardCard(quint32 record)
{
    if (m_editor->isOpen())
        return;
    const std::vector<GridModel::RowRef> &rows = m_grid->rowRefs();
    const auto at = std::find(rows.begin(), rows.end(), record);
    if (at == rows.end())
        return;
    const int gridRow = int(at - rows.begin()) + 1;
    m_grid->setCurrentCell(gridRow, std::max(1, m_grid->currentColumn()));
    m_gridView->selectionModel()->setCurrentIndex(m_grid->index(gridRow - 1, m_grid->currentColumn()),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    activateWindow();
    raise();
    OpenEditorEdit();
}

void Report::printBoard()
{
    if (!m_board)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(tr("Pipeline Board"));
    // Every column side by side on a landscape page.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    if (!m_prompts.choosePrinter(printer))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_board->print(printer);
    QApplication::restoreOverrideCursor();
}

void Report::EditStages()
{
    if (!m_stages)
        loadStages();
    OpportunityFile &file = m_session.files.opportunities;
    const bool readOnly = !file.isOpen() || file.isReadOnly() || file.team().readOnly;
    StagesDialog dialog(*m_stages, readOnly, this);
    if (dialog.exec() != QDialog::Accepted || readOnly)
        return;
    const StageSettings settings = dialog.settings();
    QString error;
    if (!StageFile::save(m_session.dataPath, settings, error)) {
        m_prompts.information(m_session.programTitle, tr("The stages could not be saved: %1").arg(error));
        return;
    }
    *m_stages = settings;
    refreshBoard();
}
