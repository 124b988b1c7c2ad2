#pragma once

#include <QComboBox>

// A date field: an editable combo box whose drop-down is the date picker.
class DateCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit DateCombo(QWidget *parent = nullptr);
    void showPopup() override;

    // The keys that open the picker, for a field's help text.
    static QString keyHint();
};
