#pragma once

#include <store/phonebook.h>

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLabel;

// The frame "Customer, Prospect": the customer selector, the overlay shown
// (a click on it pops up the Overlay menu), and the one-shot box that lists
// every customer's opportunities.
class CustomerFrame : public QGroupBox
{
    Q_OBJECT

public:
    explicit CustomerFrame(QWidget *parent = nullptr);

    QComboBox *customerCombo() const { return m_customer; }
    QLabel *overlayLabel() const { return m_overlay; }
    QLabel *overlayArrow() const { return m_arrow; }
    QCheckBox *allClients() const { return m_allClients; }

    // Shows the overlay in force (the label, and its name for screen readers).
    void setOverlay(const QString &overlay);
    QString overlay() const;

    // Fills the selector, sorted by name, each entry carrying its key.
    void setCustomers(const QList<CustomerListEntry> &customers);
    // Empties the selector's list and text (after a change of overlay).
    void clearCustomers();
    // The ten-digit key of the entry chosen in the selector, if one is.
    std::optional<QString> chosenCustomerKey() const;

Q_SIGNALS:
    void customerListNeeded();
    void customerChosen();
    // Where the Overlay menu pops up: just under the overlay label.
    void overlayMenuRequested(const QPoint &globalTopLeft);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_customer;
    QLabel *m_overlay;
    QLabel *m_arrow;
    QCheckBox *m_allClients;
};

// Completes the typed character from the combo box's list: the first entry
// beginning with the text so far (any letter case) is shown with the rest
// selected and, when `select` is set, chosen. Returns true when the key was
// used up; false lets it through.
bool ComboAutoComplete(QComboBox *combo, QChar typed, bool select);
