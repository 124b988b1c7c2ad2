#pragma once

#include <QLocale>
#include <QStringList>

class QCoreApplication;

// The program's texts in the user's language, with Qt's own (its dialogs'
// buttons): looked for in `folders`, first found first, and in Qt's
// translations folder. English needs none. Returns whether the program's
// own translation was found.
bool InstallTranslations(QCoreApplication &app, const QLocale &locale, const QStringList &folders);

// Where an installation or the build tree keeps the program's translations,
// beside the program in `programFolder`.
QStringList TranslationFolders(const QString &programFolder);
