#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;

// A field that two saves changed to different values, as the merge
// question shows it: the value both started from, theirs and mine.
struct FieldConflict {
    QString field;    // its caption, "Sales Status"
    QString was;      // as the editor read it
    QString theirs;   // as another user saved it
    QString theirsBy; // who saved it and when, "anna@office, 12/13/2026 3:04 PM"; empty when unknown
    QString mine;     // as typed
};

// The program's modal messages, behind one interface so that tests can
// answer them and read what was shown.
class UserPrompts
{
public:
    virtual ~UserPrompts() = default;
    // An information message with an OK button.
    virtual void information(const QString &caption, const QString &text) = 0;
    // The same without an icon (a report of success).
    virtual void message(const QString &caption, const QString &text) { information(caption, text); }
    // A question with Yes and No; true for Yes.
    virtual bool confirm(const QString &caption, const QString &text, bool yesIsDefault) = 0;
    // The same without an icon.
    virtual bool ask(const QString &caption, const QString &text) { return confirm(caption, text, true); }
    // A question with buttons of its own, the first the default; the index
    // of the button chosen. Escape chooses the last, which must change nothing.
    virtual int choose(const QString &caption, const QString &text, const QStringList &buttons)
    {
        information(caption, text);
        return int(buttons.size()) - 1;
    }
    // The merge question: per field, true to keep mine, false to keep
    // theirs; none when the user goes back to the editor (which must change
    // nothing).
    virtual std::optional<QList<bool>> chooseFieldValues(const QString &caption, const QString &text,
                                                         const QList<FieldConflict> &fields)
    {
        (void)fields;
        information(caption, text);
        return std::nullopt;
    }
    // A choice from a list of items, `current` marked at first; the index
    // of the item chosen, none when cancelled.
    virtual std::optional<int> chooseItem(const QString &caption, const QString &label,
                                          const QStringList &items, int current)
    {
        (void)items;
        (void)current;
        information(caption, label);
        return std::nullopt;
    }
    // A text input box with a preset answer; none when cancelled.
    virtual std::optional<QString> askText(const QString &caption, const QString &prompt, const QString &preset) = 0;
    // The printer dialog on `printer`; false when cancelled.
    virtual bool choosePrinter(QPrinter &printer) = 0;
    // The file dialog for saving; none when cancelled.
    virtual std::optional<QString> saveFileName(const QString &caption, const QString &suggested,
                                                const QString &filter) = 0;
    // The folder dialog (where a new folder can be made too); none when cancelled.
    virtual std::optional<QString> chooseFolder(const QString &caption, const QString &start)
    {
        (void)caption;
        (void)start;
        return std::nullopt;
    }
    // The file dialog for opening; none when cancelled.
    virtual std::optional<QString> openFileName(const QString &caption, const QString &start, const QString &filter)
    {
        (void)caption;
        (void)start;
        (void)filter;
        return std::nullopt;
    }
};
