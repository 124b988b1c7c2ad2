#pragma once

#include "opportunityfile.h"
#include "phonebook.h"

#include <QDir>
#include <QStringList>

// The two record files of a data directory, open from start-up to shutdown.
struct DataFiles {
    OpportunityFile opportunities;
    PhoneBook phoneBook;
};

// "FOLDER: reason" when the data directory exists but cannot be read or
// entered; empty when it can, or when there is no such folder.
QString UnreadableFolderText(const QDir &dataDirectory);

// Opens "Quorrins" (creating it when missing) and "~phone.isd" in the data
// directory. Returns one line per file that could not be opened, naming the
// file and the reason; the program goes on without it. A folder that cannot
// be read gives its own line alone. A file opened for reading only gives a
// line too, or goes to `readOnly` ("PATH: why it cannot be written") when
// that is given.
QStringList OpenDataFiles(const QDir &dataDirectory, DataFiles &files, QStringList *readOnly = nullptr);
void CloseDataFiles(DataFiles &files);
