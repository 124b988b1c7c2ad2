#pragma once

#include <store/phonebook.h>

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Reading contacts for the telephone book from a CSV or vCard stream, one at
// a time: what is held at once is one line and one contact, however long the
// input, so a file of any size is read in the same small memory.
namespace PhoneBookImport {

struct Contact {
    PhoneBookRecord entry; // key empty when the file gives none
    int line = 0;          // where the contact starts in its file
};

struct Problem {
    int line = 0; // 0 when the problem is not tied to a line
    QString message;
};

// The most an import reads. A telephone book of the largest firm this
// program serves holds some thousands of entries, a few hundred bytes each;
// 64 MiB is over 200,000 of them.
constexpr qint64 MaxInputBytes = 64LL << 20;
// "more than 64 MiB, larger than any telephone book; nothing was imported"
QString inputTooLarge(qint64 maxBytes = MaxInputBytes);

// The longest line and the longest field read. Names, companies and overlay
// names are tens of characters; 1 MiB leaves room for a photo that a vCard
// carries unfolded on one line.
constexpr qint64 MaxFieldBytes = 1LL << 20;

class LineSource;
class ContactParser;

class ContactReader
{
public:
    // Reads `input` from where it stands; the format (vCard or CSV) is told by
    // the first line that is not blank. A byte-order mark is dropped.
    explicit ContactReader(QIODevice &input, qint64 maxInputBytes = MaxInputBytes);
    ~ContactReader();
    ContactReader(const ContactReader &) = delete;
    ContactReader &operator=(const ContactReader &) = delete;

    // The next contact; false at the end of the input or at the first problem.
    bool next(Contact &contact);
    const std::optional<Problem> &problem() const { return m_problem; }

private:
    std::unique_ptr<LineSource> m_lines;
    std::unique_ptr<ContactParser> m_parser;
    std::optional<Problem> m_problem;
    bool m_done = false;
};

// CSV: a header row names the columns in any order and letter case, with or
// without spaces ("LastName", "Last Name", "Family Name", "Surname"; "First
// Name", "Given Name"; "Company", "Organization"; "Overlay"; "Key"); other
// columns are ignored. Without an Overlay column every overlay is empty.
// vCard 3.0 or 4.0: N, FN, ORG, and the first of CATEGORIES as the overlay.
struct Parsed {
    QList<Contact> contacts;
    std::optional<Problem> problem;
};
// Reads a whole text (for tests and fuzzing), stopping at the first problem.
Parsed parse(const QByteArray &bytes);

} // namespace PhoneBookImport
