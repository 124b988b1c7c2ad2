#include "datecombo.h"

#include "frmcalendar.h"

DateCombo::DateCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void DateCombo::showPopup()
{
    FrmCalendar::ComboBox_Control(this);
}
