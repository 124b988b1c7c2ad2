/*
 * Picks the data folder for a start without a host. choose tries a named folder, then the last one
 * remembered, then asks. askForFolder repeats the four-button question until a step yields a
 * folder or the user cancels. newFolder guards both new-folder paths against folders that hold
 * data. writeDemo, importContacts and startFolder are public members that the constructor fills
 * with defaults and a caller may replace. remember keeps the opened folder for the next choose.
 */
#include "datafolderchoice.h"

#include <common/settingsstore.h>
#include <common/userprompts.h>
#include <demo/demodata.h>
#include <phonebookimport.h>
#include <store/opportunityfile.h>
#include <store/phonebook.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString title()
{
    return QStringLiteral("Quillmark");
}

bool holdsData(const QString &folder)
{
    const QDir dir(folder);
    // Either the opportunity file or the telephone book is enough to count a folder as holding
    // data.
    return dir.exists(OpportunityFile::fileName()) || dir.exists(PhoneBook::fileName());
}

} // namespace

DataFolderChoice::DataFolderChoice(SettingsStore &settings, UserPrompts &prompts)
    : m_settings(settings), m_prompts(prompts)
{
    // The default demo writes 60 opportunities for 20 customers.
    writeDemo = [](const QString &folder) {
        DemoDataOptions options;
        options.opportunities = 60;
        options.customers = 20;
        return writeDemoData(folder, options);
    };
    importContacts = [](const QString &folder, const QString &contacts) {
        return PhoneBookImport::importFile(folder, contacts);
    };
    startFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With no usable documents folder, the dialogs start at home.
    if (startFolder.isEmpty() || !QFileInfo(startFolder).isDir())
        startFolder = QDir::homePath();
}

std::optional<QString> DataFolderChoice::choose(const QString &named)
{
    if (!named.isEmpty()) {
        // A named folder is returned as an absolute path. A missing one is reported and goes
        // straight to the question, skipping the last folder.
        if (QFileInfo(named).isDir())
            return QDir(named).absolutePath();
        m_prompts.information(title(), QCoreApplication::translate("DataFolderChoice", "There is no folder %1.")
                                           .arg(QDir::toNativeSeparators(named)));
    } else {
        const QString last = m_settings.text(SettingsStore::LastDataFolder, QString());
        // The last folder is used only while it is still a directory; remember stored it as an
        // absolute path.
        if (!last.isEmpty() && QFileInfo(last).isDir())
            return last;
    }
    return askForFolder();
}

void DataFolderChoice::remember(const QString &folder)
{
    m_settings.setText(SettingsStore::LastDataFolder, QDir(folder).absolutePath());
    m_settings.sync();
}

std::optional<QString> DataFolderChoice::askForFolder()
{
    // These indexes follow the order of buttons; any answer outside the first three, Cancel
    // included, returns none.
    enum { Open, Demo, Contacts, Cancel };
    const QString question = QCoreApplication::translate(
        "DataFolderChoice",
        "Quillmark keeps the opportunities of the customers in your telephone book in a data folder.\n\n"
        "Open a data folder you have, make a new one with a demo telephone book to try Quillmark, "
        "or make a new one and import your contacts into its telephone book.");
    const QStringList buttons{QCoreApplication::translate("DataFolderChoice", "Open Data Folder..."),
                              QCoreApplication::translate("DataFolderChoice", "New Folder with Demo Data..."),
                              QCoreApplication::translate("DataFolderChoice", "New Folder with My Contacts..."),
                              QCoreApplication::translate("DataFolderChoice", "Cancel")};
    // Every failed or cancelled step breaks out of the switch back to the question, so only a
    // folder or Cancel ends the loop.
    for (;;) {
        switch (m_prompts.choose(title(), question, buttons)) {
        case Open:
            if (const std::optional<QString> folder = m_prompts.chooseFolder(
                    QCoreApplication::translate("DataFolderChoice", "Open Data Folder"), startFolder))
                return QDir(*folder).absolutePath();
            break;
        case Demo:
            if (const std::optional<QString> folder = newFolder(
                    QCoreApplication::translate("DataFolderChoice", "Folder for the Demo Data"))) {
                const QString failure = writeDemo(*folder);
                if (failure.isEmpty())
                    return folder;
                // A failed write is shown and the question is asked again; the chosen folder is
                // not reused.
                m_prompts.information(title(), failure);
            }
            break;
        case Contacts: {
            const std::optional<QString> folder =
                newFolder(QCoreApplication::translate("DataFolderChoice", "Folder for My Contacts"));
            if (!folder)
                break;
            const std::optional<QString> contacts = m_prompts.openFileName(
                QCoreApplication::translate("DataFolderChoice", "Contacts to Import"), startFolder,
                QCoreApplication::translate("DataFolderChoice", "Contacts (*.csv *.vcf *.vcard);;All files (*)"));
            // Cancelling the contacts file after choosing the folder also returns to the question.
            if (!contacts)
                break;
            const QString failure = importContacts(*folder, *contacts);
            if (failure.isEmpty())
                return folder;
            m_prompts.information(title(), failure);
            break;
        }
        default:
            return std::nullopt;
        }
    }
}

std::optional<QString> DataFolderChoice::newFolder(const QString &caption)
{
    const std::optional<QString> folder = m_prompts.chooseFolder(caption, startFolder);
    if (!folder)
        return std::nullopt;
    // Demo data or a new telephone book never mix into data kept already.
    if (holdsData(*folder)) {
        m_prompts.information(title(), QCoreApplication::translate("DataFolderChoice",
                                                                   "The folder %1 holds data already: choose an "
                                                                   "empty folder, or make one in the dialog.")
                                           .arg(QDir::toNativeSeparators(*folder)));
        return std::nullopt;
    }
    // Absolute, as the Open branch returns it.
    return QDir(*folder).absolutePath();
}
