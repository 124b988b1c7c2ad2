#pragma once

#include <store/phonebook.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Reading contacts for the telephone book from CSV and vCard files, and
// putting them into a "~phone.isd" all at once or not at all.
namespace PhoneBookImport {

struct Contact {
    PhoneBookRecord entry; // key empty when the file gives none
    int line = 0;          // where the contact starts in its file
};

struct Problem {
    int line = 0; // 0 when the problem is not tied to a line
    QString message;
};

struct Parsed {
    QList<Contact> contacts;
    std::optional<Problem> problem;
};

// CSV: a header row names LastName, FirstName, Company, Overlay and an
// optional Key in any order and letter case; other columns are ignored.
Parsed parseCsv(const QString &text);
// vCard 3.0 or 4.0: N, FN, ORG, and the first of CATEGORIES as the overlay.
Parsed parseVCard(const QString &text);
// Decodes UTF-8 (a byte-order mark is dropped) and picks the format by content.
Parsed parse(const QByteArray &bytes);

constexpr qint64 MaxCustomerKey = 9999999999LL;

// The most an import reads. A telephone book of the largest firm this
// program serves holds some thousands of entries, a few hundred bytes each;
// 64 MiB is over 200,000 of them.
constexpr qint64 MaxInputBytes = 64LL << 20;

// Checks the contacts' keys against the book and each other, and gives the
// ones without a key free keys. Returns the first problem, or an empty text.
// Run it inside the write transaction that puts the contacts.
QString assignKeys(PhoneBook &book, const QString &file, QList<Contact> &contacts);

// Imports `file` (a file or a pipe, at most MaxInputBytes) into the
// telephone book of `dataDirectory`. Returns an empty
// text on success, else the reason as "FILE:LINE: message" or "PATH: message".
// On failure nothing is written (a telephone book the import created stays,
// empty: another process may be writing to it by then).
QString importFile(const QString &dataDirectory, const QString &file, int *imported = nullptr);

} // namespace PhoneBookImport
