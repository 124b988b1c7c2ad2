/*
 * Reads and writes the host's telephone book through one RecordFile, always opened or created with
 * the same layout template, and maps four of its fields to PhoneBookRecord and back. Single reads
 * go through an exact get on index 0, while customerList and entries build on forEachEntry, which
 * scans raw records in key order instead of reading key by key. Writes start from an empty area
 * built from the open file's layout, so put and insert need an open file. m_area is scratch space
 * that each get call fills.
 */
#include "phonebook.h"

namespace {

// Field numbers in the telephone book's layout.
constexpr int LastNameField = 1;
constexpr int CompanyField = 2;
constexpr int OverlayField = 5;
constexpr int FirstNameField = 6;

// Decodes the field's bytes as UTF-8 straight from the raw record, with no RecordArea in between.
QString rawField(const Vmx::RawRecord &raw, int number)
{
    const QByteArrayView text = raw.text(number);
    return QString::fromUtf8(text.data(), text.size());
}

QString field(const RecordArea &area, int number)
{
    // Field numbers count from 1, so field 6 needs an area of at least six values; a shorter area
    // gives an empty string instead of reading past its end.
    return number <= area.size() ? area[number - 1].toString() : QString();
}

} // namespace

QString CustomerDisplayName(const PhoneBookRecord &entry, const QString &displayOption)
{
    // For example, last name "Smith" and first name "Ann" give "Smith, Ann"; an empty first name
    // gives "Smith, ", and an empty last name gives an empty name, which customerList leaves out.
    if (displayOption == u"LF")
        return entry.lastName.isEmpty() ? QString() : entry.lastName + QStringLiteral(", ") + entry.firstName;
    return entry.company;
}

QString customerKeyText(qint64 number)
{
    // The width of 10 is a minimum, so a number above 9999999999 keeps all its digits and its text
    // then fails isCustomerKey.
    return QStringLiteral("%1").arg(number, 10, 10, QLatin1Char('0'));
}

bool isCustomerKey(const QString &text)
{
    // Only ASCII '0' to '9' count; other characters that Unicode treats as digits do not.
    return text.size() == 10
           && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

std::optional<qint64> customerKeyNumber(const QString &text)
{
    if (!isCustomerKey(text))
        return std::nullopt;
    // Ten ASCII digits are at most 9999999999, so this conversion always fits in 64 bits and
    // cannot fail here.
    return text.toLongLong();
}

QString PhoneBook::layoutTemplate()
{
    // Every open and create passes this template, so RecordFile::open refuses a file with a
    // different layout.
    return QStringLiteral("X30$,X50$,$,$,X15$,$,$,$,$,$,$,$,$,$,$,$,$,$,$,$,$,$,$,"
                          "A20$,A40$,A30$,A2%,X100$");
}

int PhoneBook::open(const QString &path)
{
    // RecordFile::open closes any handle this object already held, so switching between the open
    // modes needs no close() first.
    return m_file.open(path, Vmx::ModeShared, layoutTemplate());
}

int PhoneBook::openSnapshot(const QString &path)
{
    return m_file.open(path, Vmx::ModeSnapshot, layoutTemplate());
}

int PhoneBook::openForWriting(const QString &path)
{
    return m_file.open(path, Vmx::ModeReadWrite, layoutTemplate());
}

int PhoneBook::create(const QString &path)
{
    // Only makes the file and leaves it closed; the writer then calls openForWriting.
    return RecordFile::create(path, layoutTemplate());
}

PhoneBookRecord PhoneBook::fromArea(const QString &key, const RecordArea &area)
{
    PhoneBookRecord entry;
    entry.key = key;
    entry.lastName = field(area, LastNameField);
    entry.company = field(area, CompanyField);
    entry.overlay = field(area, OverlayField);
    entry.firstName = field(area, FirstNameField);
    return entry;
}

bool PhoneBook::read(const QString &customerKey, PhoneBookRecord &entry, int *result)
{
    QString indexKey;
    QString recordKey;
    // Cleared first, so every failure path leaves an empty entry behind.
    entry = PhoneBookRecord();
    const int status = m_file.get(0, Vmx::OpFind, customerKey, indexKey, recordKey, m_area);
    if (result)
        *result = status;
    if (status != Vmx::Ok)
        return false;
    // The key is the one the file returns with the record, not the text the caller searched for.
    entry = fromArea(recordKey, m_area);
    return true;
}

QList<CustomerListEntry> PhoneBook::customerList(const QString &overlayText,
                                                 const QString &displayOption, int *result)
{
    QList<CustomerListEntry> list;
    // "All" accepts any overlay, "Unfiled" stands for the empty overlay of unfiled entries, and
    // any other text must match the overlay exactly.
    const bool all = overlayText == QLatin1String(OverlayAll);
    const QString overlay = overlayText == QLatin1String(OverlayUnfiled) ? QString() : overlayText;
    // forEachEntry visits records in key order, so the list comes out in key order as well.
    const int status = forEachEntry([&](const PhoneBookRecord &entry) {
        if (!all && entry.overlay != overlay)
            return;
        const QString name = CustomerDisplayName(entry, displayOption);
        if (name.isEmpty())
            return;
        // A key that is not ten digits cannot be chosen; keep it out.
        if (const std::optional<qint64> key = customerKeyNumber(entry.key))
            list.append({name, *key});
    });
    if (result)
        *result = status;
    return list;
}

QStringList PhoneBook::overlayMenuCaptions(int *result)
{
    QStringList captions{QLatin1String(OverlayAll)};
    // If positioning fails, the loop is skipped and the menu is just "All" and "Unfiled", with the
    // failure code in result.
    int status = m_file.bof(OverlayIndex);
    if (status == Vmx::Ok) {
        QString value;
        QString recordKey;
        while ((status = m_file.get(OverlayIndex, Vmx::OpNextKeyOnly, QString(), value, recordKey, m_area))
               == Vmx::Ok) {
            captions.append(value);
            // Jump past every entry filed under this name.
            const QString skip = value.size() < 15 ? value + QChar(31) : value.left(14) + QChar(128);
            QString ignoredValue;
            QString ignoredKey;
            // The status of this find is not checked; the next OpNextKeyOnly in the loop condition
            // decides when the walk ends.
            m_file.get(OverlayIndex, Vmx::OpFindKeyOnly, skip, ignoredValue, ignoredKey, m_area);
        }
    }
    captions.append(QLatin1String(OverlayUnfiled));
    if (result)
        *result = status == Vmx::NotFound ? Vmx::Ok : status;
    return captions;
}

RecordArea PhoneBook::emptyArea() const
{
    // Every telephone book has the one layout: its empty area is made once,
    // not for each of an import's entries.
    if (!m_emptyArea.isEmpty())
        return m_emptyArea;
    const Layout *layout = m_file.layout();
    // With no file open there is no layout, and the empty area that results makes put and insert
    // return BadHandle.
    if (!layout)
        return RecordArea();
    for (int i = 1; i <= layout->fieldCount(); ++i)
        m_emptyArea.append(layout->emptyValue(i));
    return m_emptyArea;
}

RecordArea PhoneBook::areaOf(const PhoneBookRecord &entry) const
{
    RecordArea area = emptyArea();
    // An area without room for the first-name field is returned without the entry's values.
    if (area.size() < FirstNameField)
        return area;
    area[LastNameField - 1] = entry.lastName;
    area[CompanyField - 1] = entry.company;
    area[OverlayField - 1] = entry.overlay;
    area[FirstNameField - 1] = entry.firstName;
    return area;
}

int PhoneBook::put(const PhoneBookRecord &entry)
{
    const RecordArea area = areaOf(entry);
    // An empty area means no layout was available, so the file is not called at all.
    return area.isEmpty() ? int(Vmx::BadHandle) : m_file.put(entry.key, area);
}

int PhoneBook::insert(const PhoneBookRecord &entry)
{
    const RecordArea area = areaOf(entry);
    return area.isEmpty() ? int(Vmx::BadHandle) : m_file.insert(entry.key, area);
}

int PhoneBook::remove(const QString &customerKey)
{
    return m_file.remove(customerKey);
}

int PhoneBook::greatestCustomerKey(qint64 &key)
{
    key = 0;
    // Ten digits sort by their number; other keys may sort among them ("99")
    // or after them, so the walk goes back from the greatest possible key.
    const QString last = customerKeyText(9999999999LL);
    QString indexKey;
    QString recordKey;
    // If the greatest possible key exists, no walk is needed: for example, a record at
    // "9999999999" gives key 9999999999 at once.
    int status = m_file.get(0, Vmx::OpFindKeyOnly, last, indexKey, recordKey, m_area);
    if (status == Vmx::Ok) {
        key = 9999999999LL;
        return status;
    }
    while (status == Vmx::NotFound || status == Vmx::Ok) {
        status = m_file.get(0, Vmx::OpPrevious, QString(), indexKey, recordKey, m_area);
        if (status != Vmx::Ok)
            break;
        // Keys such as "99" or "ABC123" fail customerKeyNumber, so the walk keeps stepping back
        // past them.
        if (const std::optional<qint64> number = customerKeyNumber(recordKey)) {
            key = *number;
            return Vmx::Ok;
        }
    }
    // Stepping back past the first record gives NotFound, which means the book has no ten-digit
    // key: Ok, with key left at 0.
    return status == Vmx::NotFound ? int(Vmx::Ok) : status;
}

QList<PhoneBookRecord> PhoneBook::entries(int *result)
{
    QList<PhoneBookRecord> list;
    const int status = forEachEntry([&list](const PhoneBookRecord &entry) { list.append(entry); });
    if (result)
        *result = status;
    return list;
}

int PhoneBook::forEachEntry(const std::function<void(const PhoneBookRecord &)> &visit)
{
    // A closed file gives BadHandle without scanning, and visit is never called.
    if (!m_file.isOpen())
        return Vmx::BadHandle;
    // One entry is reused for every record, so visit must copy it if it keeps it; its fields are
    // overwritten for the next record.
    PhoneBookRecord entry;
    // Only the four mapped fields are decoded from each raw record, and no data version is asked
    // for.
    return m_file.scanRaw(
        [&](const Vmx::RawRecord &raw) {
            const QByteArrayView key = raw.key();
            entry.key = QString::fromUtf8(key.data(), key.size());
            entry.lastName = rawField(raw, LastNameField);
            entry.company = rawField(raw, CompanyField);
            entry.overlay = rawField(raw, OverlayField);
            entry.firstName = rawField(raw, FirstNameField);
            visit(entry);
        },
        nullptr);
}
