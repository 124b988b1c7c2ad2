#pragma once

#include "stagesettings.h"

#include <QDialog>

class QTableWidget;

// The preferences' page of pipeline stages: their order, probability, which
// close an opportunity (won, lost) and after how many days unchanged a card
// is stale. Up and Down (Alt+U, Alt+D) change the order.
class StagesDialog : public QDialog
{
    Q_OBJECT

public:
    StagesDialog(const StageSettings &settings, bool readOnly, QWidget *owner = nullptr);

    StageSettings settings() const;
    QTableWidget *table() const { return m_table; }

private:
    void addRow(const Stage &stage);
    void moveRow(int by);

    QTableWidget *m_table = nullptr;
};
