// The end of a run: a close, and an end from outside (a logout, a shutdown,
// kill) that keeps unsaved typing as a draft for the next start.
#include "report.h"

#include "session.h"

#include <common/twips.h>
#include <common/userprompts.h>
#include <editor/editordraft.h>
#include <editor/editorpanel.h>
#include <list/gridmodel.h>

#include <QCloseEvent>

void Report::closeEvent(QCloseEvent *event)
{
    shutdown();
    QMainWindow::closeEvent(event);
}

void Report::endSession()
{
    if (m_shutDown || m_session.programTitle.isEmpty())
        return;
    if (const std::optional<EditorDraft> draft = m_editor->draft())
        draft->save(m_session.dataPath);
    shutdown();
    close();
}

// The last run was ended while the editor held unsaved typing: offer it back
// once, in the editor; it is saved only when the user saves it.
void Report::offerDraft()
{
    const std::optional<EditorDraft> draft = EditorDraft::load(m_session.dataPath);
    // Typing the user dropped waits in the Edit menu instead.
    if (!draft || draft->dropped)
        return;
    const QString what =
        draft->isNew() ? tr("a new opportunity") : tr("a change to an opportunity");
    if (!m_prompts.confirm(m_session.programTitle,
                           tr("Quillmark was ended while you were entering %1 (for %2), "
                              "and what you typed was not saved.\n\n"
                              "Open it in the editor again?")
                               .arg(what, draft->form.customer),
                           true)) {
        EditorDraft::discard(m_session.dataPath);
        return;
    }
    // In the editor again, it is kept as a draft only if ended again.
    EditorDraft::discard(m_session.dataPath);
    m_editor->openDraft(*draft, projectIds());
}

void Report::shutdown()
{
    if (m_shutDown || m_session.programTitle.isEmpty())
        return; // never started, or done already
    m_shutDown = true;
    Session &s = m_session;
    // Colleagues stop seeing the opportunity open here at once.
    m_editor->stopWatching();
    CloseDataFiles(s.files);
    const QRect place = isMinimized() || isMaximized() ? normalGeometry() : geometry();
    s.settings.setNumber(QLatin1String(SettingsStore::ScreenWidth), Twips::fromPixelsX(this, place.width()));
    s.settings.setNumber(QLatin1String(SettingsStore::ScreenHeight), Twips::fromPixelsY(this, place.height()));
    s.settings.setNumber(QLatin1String(SettingsStore::ScreenTop), Twips::fromPixelsY(this, pos().y()));
    s.settings.setNumber(QLatin1String(SettingsStore::ScreenLeft), Twips::fromPixelsX(this, pos().x()));
    for (int c = 1; c < GridModel::MaxColumns; ++c)
        s.settings.setColumn(c, m_grid->columnWidth(c), m_grid->isColumnHidden(c));
    s.settings.sync();
}
