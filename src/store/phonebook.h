#pragma once

#include "recordfile.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// An entry of the host's telephone book, with the fields this program reads.
struct PhoneBookRecord {
    QString key; // ten digits with leading zeros
    QString lastName;
    QString company;
    QString overlay; // empty when the entry is unfiled
    QString firstName;

    bool operator==(const PhoneBookRecord &) const = default;
};

// "LF": "Last, First" (empty without a last name); anything else: the company.
QString CustomerDisplayName(const PhoneBookRecord &entry, const QString &displayOption);

// Customer keys are ten decimal digits and go past 32 bits, so numbers are 64-bit.
QString customerKeyText(qint64 number); // 1234 -> "0000001234"
std::optional<qint64> customerKeyNumber(const QString &text);
bool isCustomerKey(const QString &text); // exactly ten digits

// Customer key to display name for the whole run; the first name stored for
// a key stays. The list fills it, the editor reads and adds to it.
using CustomerNameCache = QHash<QString, QString>;

struct CustomerListEntry {
    QString displayName;
    qint64 key = 0;
};

// The host's telephone book "~phone.isd". The program only reads it (shared,
// so the host can write meanwhile); the host stand-in tool and tests write it.
class PhoneBook
{
public:
    static QString fileName() { return QStringLiteral("~phone.isd"); }
    static QString layoutTemplate();
    static constexpr qint16 OverlayIndex = 5;
    static constexpr char OverlayAll[] = "All";
    static constexpr char OverlayUnfiled[] = "Unfiled";

    int open(const QString &path); // read-only, shared with the host
    int openSnapshot(const QString &path); // read-only, creating nothing beside it
    void close() { m_file.close(); }
    bool isOpen() const { return m_file.isOpen(); }
    QString errorText() const { return m_file.errorText(); }

    // Exact read by customer key. A key not found gives false and an empty entry.
    // `result` gets the code, which tells a damaged file from a missing key.
    bool read(const QString &customerKey, PhoneBookRecord &entry, int *result = nullptr);

    // The entries offered by the customer selector for an overlay ("All",
    // "Unfiled" for the empty overlay, or a name), in key order; entries
    // without a display name are left out.
    // A scan that fails part-way (a damaged file) sets `result` to its code.
    QList<CustomerListEntry> customerList(const QString &overlayText, const QString &displayOption,
                                          int *result = nullptr);

    // The Overlay menu: "All", each distinct overlay name in index order
    // (names agreeing in their first 14 characters once), then "Unfiled".
    QStringList overlayMenuCaptions(int *result = nullptr);

    // The host's side: create the file, open it for writing, add entries.
    static int create(const QString &path);
    int openForWriting(const QString &path);
    int put(const PhoneBookRecord &entry);
    int insert(const PhoneBookRecord &entry); // never replaces an entry
    int remove(const QString &customerKey);
    // The greatest ten-digit key in the book (0 in a book without one); keys
    // of another form are passed over.
    int greatestCustomerKey(qint64 &key);
    // Many puts at once (the host's side), or many reads of one state of the
    // book (the list looks up every customer it shows).
    int beginBatch() { return m_file.beginBatch(); }
    int beginLoad() { return m_file.beginLoad(); }
    int endBatch(bool commit) { return m_file.endBatch(commit); }
    // Changes whenever another program (the host) has written the book since
    // this handle last read it.
    int dataVersion(qint64 &version) { return m_file.dataVersion(version); }
    // A server folder's book read from the window's local mirror; null otherwise.
    std::shared_ptr<MirrorStore> mirror() const { return VmxMirror(m_file.handle()); }
    // Every entry in key order (for listing).
    QList<PhoneBookRecord> entries(int *result = nullptr);
    // Every entry in key order, read at once: one statement on a server,
    // where a read per key is a round trip each. For whoever needs many
    // customers' names; one customer's name is a read().
    int forEachEntry(const std::function<void(const PhoneBookRecord &)> &visit);

private:
    RecordArea emptyArea() const;
    RecordArea areaOf(const PhoneBookRecord &entry) const;
    static PhoneBookRecord fromArea(const QString &key, const RecordArea &area);

    RecordFile m_file;
    RecordArea m_area;
    mutable RecordArea m_emptyArea;
};
