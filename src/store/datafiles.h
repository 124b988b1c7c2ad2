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

// Opens "Quorrins" (creating it when missing) and "~phone.isd" in the data
// directory. Returns one line per file that could not be opened, naming the
// file and the reason; the program goes on without it.
QStringList OpenDataFiles(const QDir &dataDirectory, DataFiles &files);
void CloseDataFiles(DataFiles &files);
