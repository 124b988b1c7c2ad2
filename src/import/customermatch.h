#pragma once

#include <store/phonebook.h>

#include <QHash>
#include <QList>
#include <QString>

// The telephone book's customers, found by key or by name or company
// without regard to letter case and accents.
class CustomerMatch
{
public:
    enum class Found { One, None, Several };
    struct Result {
        Found found = Found::None;
        QString key;
        QString name; // the name the list shows for the key
    };

    // Reads every entry once; false with the book's error when it cannot.
    bool load(PhoneBook &book, QString &error);
    // A ten-digit key of the book, or a name ("Last, First", "First Last",
    // the last name alone) or company naming one entry.
    Result find(const QString &text) const;
    // An entry added by this import: found from then on.
    void add(const PhoneBookRecord &entry);
    qint64 greatestKey() const { return m_greatest; }

    // Lower case without accents and with single blanks.
    static QString folded(const QString &text);

private:
    void learn(const PhoneBookRecord &entry);

    QHash<QString, QString> m_nameOfKey;
    QHash<QString, QList<QString>> m_keysOfName; // folded name -> keys
    qint64 m_greatest = 0;
};
