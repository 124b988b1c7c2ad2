#pragma once

#include <QComboBox>
#include <QList>
#include <QPointer>

// An editor field with a pick list kept in a file of the data directory
// ("status.dat", "activit.dat", "rates.dat"). It learns the text shown when
// Enter is pressed or the focus leaves, forgets the entry shown whole and
// selected on Delete (and brings it back on Ctrl+Z), and reads the file
// afresh whenever its list drops down.
class PickListField : public QComboBox
{
    Q_OBJECT

public:
    explicit PickListField(QWidget *parent = nullptr);

    void setFile(const QString &path) { m_path = path; }
    QString file() const { return m_path; }
    QStringList entries() const;

    // Empties the list and reads the file into it (the loaders).
    void load();
    // What was forgotten can no longer be brought back (the editor opens anew).
    void clearForgotten() { m_forgotten.clear(); }
    // Enter and focus loss: adds the text shown when new, then writes the file.
    bool learn();
    // Delete: removes the first entry equal to the text shown, then writes the file.
    void forget();
    // Ctrl+Z after a Delete: the entry last forgotten goes back into the list.
    bool restoreForgotten();

    // Moving the focus to `widget` leaves without learning (the Cancel button).
    void leaveUnlearntTo(QWidget *widget) { m_unlearntTargets.append(widget); }
    // While held, the focus leaving learns nothing (the panel closing unsaved).
    void holdLearning(bool held) { m_learningHeld = held; }

    void showPopup() override;

Q_SIGNALS:
    // After the pick-list step of a focus loss.
    void focusLost();
    // An entry was taken out of the list, or put back.
    void forgotten(const QString &entry);
    void restored(const QString &entry);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setEntries(const QStringList &entries);
    void write();
    // Delete means the entry only when the whole text is selected, as after
    // choosing it or tabbing in; with the caret inside it deletes a character.
    bool entryIsSelected() const;

    QString m_path;
    QStringList m_forgotten; // last forgotten last
    QList<QPointer<QWidget>> m_unlearntTargets;
    bool m_learningHeld = false;
};
