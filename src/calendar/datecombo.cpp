#include "datecombo.h"

#include "frmcalendar.h"

#include <QCoreApplication>

DateCombo::DateCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // A reader finds a tool tip as the description; a tool tip tells no
    // reader of its change, so it makes no accessible interface before the
    // owner names the field.
    setToolTip(keyHint());
}

QString DateCombo::keyHint()
{
    return QCoreApplication::translate("DateCombo", "Alt+Down or F4 opens the calendar.");
}

void DateCombo::showPopup()
{
    FrmCalendar::ComboBox_Control(this);
}
