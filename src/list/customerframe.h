#pragma once

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLabel;

// The frame "Customer, Prospect": the customer selector, the overlay shown,
// and the one-shot box that lists every customer's opportunities.
class CustomerFrame : public QGroupBox
{
    Q_OBJECT

public:
    explicit CustomerFrame(QWidget *parent = nullptr);

    QComboBox *customerCombo() const { return m_customer; }
    QLabel *overlayLabel() const { return m_overlay; }
    QCheckBox *allClients() const { return m_allClients; }

private:
    QComboBox *m_customer;
    QLabel *m_overlay;
    QCheckBox *m_allClients;
};
