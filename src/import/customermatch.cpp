/*
 * Indexes every telephone-book entry by its key and by several folded forms of its names, so that
 * an import row's customer text resolves to one key, to none, or to several. load rebuilds both
 * maps from the book, add extends them with entries made during an import, and find tries the text
 * first as a key, then as a folded name. The greatest numeric key seen is kept so that new keys
 * can follow it.
 */
#include "customermatch.h"

// Both maps and the greatest key are cleared first, so a second load reflects only the book's
// current entries.
bool CustomerMatch::load(PhoneBook &book, QString &error)
{
    m_nameOfKey.clear();
    m_keysOfName.clear();
    m_greatest = 0;
    const int read = book.forEachEntry([this](const PhoneBookRecord &entry) { learn(entry); });
    if (read != Vmx::Ok) {
        error = book.errorText();
        return false;
    }
    return true;
}

// KD normalization splits an accented letter into its base letter and a non-spacing mark, which
// the loop drops; case folding and simplified then finish, so "  Émile   ZOLA " becomes "emile
// zola".
QString CustomerMatch::folded(const QString &text)
{
    QString out;
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out.toCaseFolded().simplified();
}

void CustomerMatch::learn(const PhoneBookRecord &entry)
{
    const QString lf = CustomerDisplayName(entry, QStringLiteral("LF"));
    // The key shows the display name, or the company when that name comes out empty.
    m_nameOfKey.insert(entry.key, lf.isEmpty() ? entry.company : lf);
    // A key that does not parse as a number leaves the greatest key as it is.
    if (const std::optional<qint64> number = customerKeyNumber(entry.key))
        m_greatest = std::max(m_greatest, *number);
    QStringList names{lf, entry.company, entry.lastName};
    if (!entry.firstName.isEmpty() && !entry.lastName.isEmpty())
        names.append(entry.firstName + u' ' + entry.lastName);
    // Several of one entry's names often fold alike (the display name may equal the company), so
    // seen visits each folded name once.
    QStringList seen;
    for (const QString &name : std::as_const(names)) {
        const QString key = folded(name);
        if (key.isEmpty() || seen.contains(key))
            continue;
        seen.append(key);
        // A name shared by several entries lists each of their keys, which find then reports as
        // Several.
        QList<QString> &keys = m_keysOfName[key];
        if (!keys.contains(entry.key))
            keys.append(entry.key);
    }
}

void CustomerMatch::add(const PhoneBookRecord &entry)
{
    learn(entry);
}

CustomerMatch::Result CustomerMatch::find(const QString &text) const
{
    const QString trimmed = text.trimmed();
    // Text shaped like a key that is not a key of the book still falls through to the name lookup.
    if (isCustomerKey(trimmed)) {
        const auto name = m_nameOfKey.constFind(trimmed);
        if (name != m_nameOfKey.constEnd())
            return {Found::One, trimmed, *name};
    }
    const auto keys = m_keysOfName.constFind(folded(trimmed));
    if (keys == m_keysOfName.constEnd() || keys->isEmpty())
        return {};
    // Several matches return no key at all, so the caller cannot take one of them by chance.
    if (keys->size() > 1)
        return {Found::Several, QString(), QString()};
    return {Found::One, keys->first(), m_nameOfKey.value(keys->first())};
}
