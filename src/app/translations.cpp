/*
 * Installs Qt's own translation from Qt's translations path, and the program's own from the first
 * of the given folders that holds one. Also lists those folders relative to the program. A
 * translator that fails to load is deleted, and an installed one stays parented to the
 * application.
 */
#include "translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallTranslations(QCoreApplication &app, const QLocale &locale, const QStringList &folders)
{
    auto *qt = new QTranslator(&app);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;

    auto *own = new QTranslator(&app);
    for (const QString &folder : folders) {
        // The file name is built from the locale, e.g. quillmark_de.qm for German.
        if (own->load(locale, QStringLiteral("quillmark"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(own);
            return true;
        }
    }
    delete own;
    return false;
}

QStringList TranslationFolders(const QString &programFolder)
{
    const QDir dir(programFolder);
    return {
        // Installed: PREFIX/bin beside PREFIX/share/quillmark/translations.
        QDir::cleanPath(dir.filePath(QStringLiteral("../share/quillmark/translations"))),
        // The build tree: build/src/app beside build/translations.
        QDir::cleanPath(dir.filePath(QStringLiteral("../../translations"))),
    };
}
