#pragma once

#include <common/settingsstore.h>
#include <list/listfilter.h>
#include <list/listquery.h>
#include <list/sorting.h>
#include <store/datafiles.h>

#include <QDir>

// The state that lives for the whole run, owned by the app and handed to
// the panels by reference.
struct Session {
    QString dataPath; // ends with a separator
    QString currentCustomerKey;
    QString programTitle;
    bool startingUp = true;

    ListFilter filter;
    qint16 sortOrder = SortAscending;
    int lastClickedColumn = 0;
    bool headerToggle = false;

    CustomerNameCache nameCache;
    ListCache listCache;
    OpportunityRecord recordBuffer;
    DataFiles files;
    SettingsStore settings;
    Options options;

    QDir dataDirectory() const { return QDir(dataPath); }
};
