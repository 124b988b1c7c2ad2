#pragma once

#include <QComboBox>

// A pick-only filter list: typed characters are dropped, and it says when
// its list is about to drop down (so that it can be reloaded first).
// Every change of entry is `picked`; only a choice made in the open list or
// with Enter is `confirmed`, while an arrow key (or the wheel) only steps.
class PickCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit PickCombo(QWidget *parent = nullptr);
    void showPopup() override
    {
        Q_EMIT droppingDown();
        QComboBox::showPopup();
    }

Q_SIGNALS:
    void droppingDown();
    void focusLost();
    void picked(bool confirmed);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override
    {
        QComboBox::focusOutEvent(event);
        Q_EMIT focusLost();
    }

private:
    bool m_stepping = false;
};
