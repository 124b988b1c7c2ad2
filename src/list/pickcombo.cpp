#include "pickcombo.h"

#include <QKeyEvent>

void PickCombo::keyPressEvent(QKeyEvent *event)
{
    // Letters would pick an entry by its first character; the list is pick-only.
    if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}
