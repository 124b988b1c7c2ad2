#pragma once

#include <QComboBox>

// An editor field with a pick list kept in a file of the data directory
// ("status.dat", "activit.dat", "rates.dat"). It learns the text shown when
// Enter is pressed or the focus leaves, forgets it on Delete, and reads the
// file afresh whenever its list drops down.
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
    // Enter and focus loss: adds the text shown when new, then writes the file.
    bool learn();
    // Delete: removes the first entry equal to the text shown, then writes the file.
    void forget();

    void showPopup() override;

Q_SIGNALS:
    // After the pick-list step of a focus loss.
    void focusLost();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setEntries(const QStringList &entries);
    void write();

    QString m_path;
};
