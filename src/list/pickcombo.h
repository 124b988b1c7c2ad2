#pragma once

#include <QComboBox>

// A pick-only filter list: typed characters are dropped, and it says when
// its list is about to drop down (so that it can be reloaded first).
class PickCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit PickCombo(QWidget *parent = nullptr) : QComboBox(parent) {}
    void showPopup() override
    {
        Q_EMIT droppingDown();
        QComboBox::showPopup();
    }

Q_SIGNALS:
    void droppingDown();
    void focusLost();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override
    {
        QComboBox::focusOutEvent(event);
        Q_EMIT focusLost();
    }
};
