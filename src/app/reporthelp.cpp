// Help > Contents and F1: the help file beside the program where there is
// one, else the program's own HTML manual in the desktop's browser.
#include "report.h"

#include <common/userprompts.h>

#include <QDir>
#include <QFileInfo>

QStringList Report::manualPlaces(const QString &folder)
{
    const QDir dir(folder);
    return {
        // Installed: PREFIX/bin beside PREFIX/share/doc/quillmark.
        QDir::cleanPath(dir.filePath(QStringLiteral("../share/doc/quillmark/manual/index.html"))),
        // The build tree: build/src/app beside build/doc/manual.
        QDir::cleanPath(dir.filePath(QStringLiteral("../../doc/manual/index.html"))),
    };
}

void Report::ShowHelpContents()
{
    if (!openUrl)
        return;
    const QString helpFile = QDir(helpFolder).filePath(QStringLiteral("Velmora.hlp"));
    if (QFileInfo::exists(helpFile)) {
        openUrl(QUrl::fromLocalFile(helpFile));
        return;
    }
    const QStringList places = manualPlaces(helpFolder);
    for (const QString &manual : places) {
        if (!QFileInfo(manual).isFile())
            continue;
        if (!openUrl(QUrl::fromLocalFile(manual)))
            m_prompts.information(m_session.programTitle,
                                  tr("No web browser could be started to show the manual, %1.")
                                      .arg(QDir::toNativeSeparators(manual)));
        return;
    }
    m_prompts.information(m_session.programTitle, tr("The manual is not installed: it belongs in %1.")
                                                      .arg(QDir::toNativeSeparators(places.first())));
}
