#pragma once

#include "contactreader.h"

#include <store/phonebook.h>

#include <QString>

// Putting contacts from CSV and vCard files into a "~phone.isd", all at once
// or not at all.
namespace PhoneBookImport {

constexpr qint64 MaxCustomerKey = 9999999999LL;

// Imports `file` (a file or a pipe, at most MaxInputBytes) into the
// telephone book of `dataDirectory`, reading and writing as it goes, all in
// one write transaction: the free keys are taken inside it, so imports at the
// same time each get keys of their own. Returns an empty text on success,
// else the reason as "FILE:LINE: message" or "PATH: message", with control
// characters of the file's name and content shown escaped.
// On failure nothing is written (a telephone book the import created stays,
// empty: another process may be writing to it by then).
QString importFile(const QString &dataDirectory, const QString &file, int *imported = nullptr);

} // namespace PhoneBookImport
