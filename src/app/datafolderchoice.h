#pragma once

#include <QString>

#include <functional>
#include <optional>

class SettingsStore;
class UserPrompts;

// The data folder of a start from the desktop's menu, where no host names
// one: the folder opened last, or one the user picks, makes with demo data
// or makes for contacts imported into it.
class DataFolderChoice
{
public:
    DataFolderChoice(SettingsStore &settings, UserPrompts &prompts);

    // `named` (a folder given on the command line) when it is a folder, else
    // the one opened last, else the user's choice; none when the user cancels.
    std::optional<QString> choose(const QString &named = {});
    // Kept in the settings for the next start.
    void remember(const QString &folder);

    // What the choices do; each returns an empty text or the reason it failed.
    std::function<QString(const QString &folder)> writeDemo;
    std::function<QString(const QString &folder, const QString &contacts)> importContacts;
    // Where the dialogs start.
    QString startFolder;

private:
    std::optional<QString> askForFolder();
    std::optional<QString> newFolder(const QString &caption);

    SettingsStore &m_settings;
    UserPrompts &m_prompts;
};
