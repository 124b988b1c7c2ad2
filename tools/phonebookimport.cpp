#include "phonebookimport.h"

#include <common/showntext.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

namespace PhoneBookImport {

namespace {

// Gives the contacts of one import their keys and writes them, inside the
// import's write transaction, as they are read. New keys follow the greatest
// key in the book or given on an earlier line; once the last key is taken,
// the lowest free ones are used.
class KeyedWriter
{
public:
    KeyedWriter(PhoneBook &book, const QString &file, const QString &bookPath)
        : m_book(book), m_file(file), m_bookPath(bookPath)
    {
    }

    QString start()
    {
        if (m_book.greatestCustomerKey(m_greatestBefore) != Vmx::Ok)
            return bookError();
        m_next = m_greatestBefore + 1;
        return QString();
    }

    QString write(Contact &contact)
    {
        if (contact.entry.key.isEmpty())
            return assign(contact.entry, contact.line);
        return writeGiven(contact);
    }

private:
    QString writeGiven(const Contact &contact)
    {
        const std::optional<qint64> key = customerKeyNumber(contact.entry.key);
        if (!key)
            return at(contact.line,
                      QStringLiteral("the key \"%1\" is not ten digits").arg(shownText(contact.entry.key)));
        if (const auto earlier = m_givenLines.constFind(*key); earlier != m_givenLines.cend())
            return at(contact.line, QStringLiteral("the key %1 is repeated in the file, on lines %2 and %3")
                                        .arg(contact.entry.key)
                                        .arg(*earlier)
                                        .arg(contact.line));
        int result = m_book.insert(contact.entry);
        if (result == Vmx::KeyExists) {
            if (!assignedHere(*key))
                return at(contact.line,
                          QStringLiteral("the key %1 is in the telephone book already").arg(contact.entry.key));
            // An earlier contact without a key got this one from this import:
            // it moves on to a free key, the file's own key stays.
            PhoneBookRecord moved;
            int read = Vmx::Ok;
            if (!m_book.read(contact.entry.key, moved, &read) || m_book.remove(contact.entry.key) != Vmx::Ok
                || m_book.insert(contact.entry) != Vmx::Ok)
                return bookError();
            m_assignedLow.remove(*key);
            m_givenLines.insert(*key, contact.line);
            return assign(moved, contact.line);
        }
        if (result != Vmx::Ok)
            return bookError();
        m_givenLines.insert(*key, contact.line);
        if (*key >= m_next)
            m_next = *key + 1;
        return QString();
    }

    QString assign(PhoneBookRecord entry, int line)
    {
        for (;;) {
            qint64 key = 0;
            if (const int found = freeKey(key); found != Vmx::Ok)
                return found == Vmx::NotFound ? at(line, QStringLiteral("no ten-digit key is left for this entry"))
                                              : bookError();
            entry.key = customerKeyText(key);
            const int result = m_book.insert(entry);
            if (result != Vmx::Ok && result != Vmx::KeyExists)
                return bookError();
            // A key taken by another writer (the batch holds the writers'
            // turn, so hardly ever) is passed over.
            if (result == Vmx::KeyExists)
                m_takenByOthers.insert(key);
            if (m_next <= MaxCustomerKey) {
                m_next = key + 1;
            } else {
                if (result == Vmx::Ok)
                    m_assignedLow.insert(key);
                m_low = key + 1;
            }
            if (result == Vmx::Ok)
                return QString();
        }
    }

    // Ok with a key nobody holds; NotFound when every key is taken.
    int freeKey(qint64 &key)
    {
        if (m_next <= MaxCustomerKey) {
            key = m_next;
            return Vmx::Ok;
        }
        for (; m_low <= MaxCustomerKey; ++m_low) {
            PhoneBookRecord entry;
            int result = Vmx::Ok;
            if (!m_book.read(customerKeyText(m_low), entry, &result)) {
                if (result != Vmx::NotFound)
                    return result;
                key = m_low;
                return Vmx::Ok;
            }
        }
        return Vmx::NotFound;
    }

    bool assignedHere(qint64 key) const
    {
        return (key > m_greatestBefore && key < m_next && !m_givenLines.contains(key)
                && !m_takenByOthers.contains(key))
               || m_assignedLow.contains(key);
    }

    QString at(int line, const QString &message) const
    {
        return QStringLiteral("%1:%2: %3").arg(m_file).arg(line).arg(message);
    }
    QString bookError() const { return QStringLiteral("%1: %2").arg(m_bookPath, m_book.errorText()); }

    PhoneBook &m_book;
    const QString m_file;
    const QString m_bookPath;
    qint64 m_greatestBefore = 0;
    qint64 m_next = 1;
    qint64 m_low = 1;
    QHash<qint64, int> m_givenLines; // the keys the file gives, by line
    QSet<qint64> m_assignedLow;      // keys given out below the greatest
    QSet<qint64> m_takenByOthers;
};

QString problemText(const QString &file, const Problem &problem)
{
    if (problem.line <= 0)
        return QStringLiteral("%1: %2").arg(file, problem.message);
    return QStringLiteral("%1:%2: %3").arg(file).arg(problem.line).arg(problem.message);
}

} // namespace

QString importFile(const QString &dataDirectory, const QString &file, int *imported)
{
    if (imported)
        *imported = 0;
    const QString shownFile = shownText(file);
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(shownFile, input.errorString());
    // A file known to be too large is refused before anything is created.
    if (!input.isSequential() && input.size() > MaxInputBytes)
        return problemText(shownFile, Problem{0, inputTooLarge()});
    // Nothing is created for an input that fails before its first contact.
    ContactReader reader(input);
    Contact contact;
    bool have = reader.next(contact);
    if (!have && reader.problem())
        return problemText(shownFile, *reader.problem());

    const QDir dir(dataDirectory);
    if (!dir.exists())
        return QStringLiteral("%1: no such folder").arg(shownText(dataDirectory));
    const QString bookPath = dir.filePath(PhoneBook::fileName());
    const QString shownBookPath = shownText(bookPath);

    PhoneBook book;
    int result = book.openForWriting(bookPath);
    if (result == Vmx::NoSuchFile) {
        // Another import may create it at the same moment: that is fine.
        const int created = PhoneBook::create(bookPath);
        const QString why = Vmx::lastErrorText();
        result = book.openForWriting(bookPath);
        if (created != Vmx::Ok && result == Vmx::NoSuchFile)
            return QStringLiteral("%1: %2 (%3)").arg(shownBookPath, Vmx::resultText(created), why);
    }
    if (result != Vmx::Ok)
        return QStringLiteral("%1: %2").arg(shownBookPath, book.errorText());

    // The batch holds the book's writers' turn from its start: the greatest
    // key is read and the keys given out inside it, so a second import at
    // the same time waits and then takes the keys after these. On failure
    // nothing is written; a book this import created stays, empty, since
    // another process may have written to it meanwhile.
    if (book.beginLoad() != Vmx::Ok)
        return QStringLiteral("%1: %2").arg(shownBookPath, book.errorText());
    KeyedWriter writer(book, shownFile, shownBookPath);
    QString failure = writer.start();
    int written = 0;
    while (failure.isEmpty() && have) {
        failure = writer.write(contact);
        if (failure.isEmpty()) {
            ++written;
            have = reader.next(contact);
        }
    }
    if (failure.isEmpty() && reader.problem())
        failure = problemText(shownFile, *reader.problem());
    if (failure.isEmpty() && book.endBatch(true) != Vmx::Ok)
        return QStringLiteral("%1: %2").arg(shownBookPath, book.errorText());
    if (!failure.isEmpty()) {
        book.endBatch(false);
        return failure;
    }
    if (imported)
        *imported = written;
    return QString();
}

} // namespace PhoneBookImport
