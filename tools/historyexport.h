#pragma once

#include <store/opportunityfile.h>
#include <store/phonebook.h>

#include <QString>

class GridModel;

// The history of the opportunities a list shows, as CSV (RFC 4180, UTF-8):
// a caption line "key,when,who,kind,field,old,new", then for each listed
// opportunity in the list's order its changes newest first, one line per
// changed field (a change of no field gets one line with the last three
// empty). Fields are named by their list column's caption, values shown as
// the list shows them (customers by name, dates and money in the locale),
// `when` in local time. Written whole or not at all; an empty text on
// success, else the reason.
QString WriteHistoryCsv(const QString &output, const GridModel &grid, OpportunityFile &file,
                        PhoneBook &book, CustomerNameCache &names);
