#pragma once

#include "gridmodel.h"
#include "listcache.h"
#include "listfilter.h"

#include <store/opportunityfile.h>
#include <store/phonebook.h>

#include <QHash>
#include <QStringList>

// What the list query reads and fills besides the grid.
struct ListSources {
    OpportunityFile &opportunities;
    PhoneBook &phoneBook;
    QString displayOption;          // "LF" or "C"
    CustomerNameCache &nameCache;
    // What the fill met: Vmx::ReadError when a file is damaged and only part
    // of the list could be read.
    int opportunityResult = Vmx::Ok;
    int phoneBookResult = Vmx::Ok;
    // Kept from one refresh to the next (the session's); none: made anew.
    ListCache *cache = nullptr;
};

// Lists the opportunities of one customer ("*.*": all) that pass the filter
// into the grid, one row per opportunity plus an empty last row, and makes
// column 1 of that last row current. Returns the Project ID filter list: "~All~", then every
// project ID met in the scan, filtered or not.
QStringList FillOpportunityList(GridModel &grid, ListSources &sources, const QString &customerSelector,
                                const QString &projectFilter, const ListFilter &filter);

// Brings a filled, searched and sorted list (closed by its total row) up to
// date with what changed in the opportunity file since, by another program
// or this one: a changed record's row changes in place or moves to where
// the sort puts it, a new one that passes goes in there, a deleted one goes,
// and the total follows. Rows that did not change, the selection and the
// scroll position stay. Changes nothing where the list must be made anew
// instead (the records were read whole again, or too much changed to place
// row by row).
enum class CatchUp { UpToDate, Patched, Refill };
CatchUp CatchUpOpportunityList(GridModel &grid, ListSources &sources, const QString &customerSelector,
                            const ListFilter &filter, const QString &searchText);

// Appends `projectId` unless the list holds exactly that text already.
void AddProjectIdIfNew(QStringList &projectIds, const QString &projectId);
