#pragma once

#include "pipelinesums.h"

#include <QDate>
#include <QWidget>

class QChartView;
class QPushButton;

// "Pipeline Chart": a window beside the main window with two charts of the
// list as it is filtered now, the Item Total by Sales Status (with each
// bar's sum and count) and by month of the estimated sale date (statuses
// stacked). A click on a status bar or a month asks for that filter.
class PipelineChart : public QWidget
{
    Q_OBJECT

public:
    explicit PipelineChart(QWidget *owner = nullptr);

    void showSums(const PipelineSums &sums);
    const PipelineSums &sums() const { return m_sums; }
    QPushButton *saveButton() const { return m_save; }

    // As a click on the bar of status `index`, or on month `index`, does.
    void statusBarClicked(int index);
    void monthClicked(int index);

Q_SIGNALS:
    void statusChosen(const QString &status);
    void monthChosen(QDate first, QDate last);
    void saveImageRequested();

private:
    PipelineSums m_sums;
    QChartView *m_byStatus = nullptr;
    QChartView *m_byMonth = nullptr;
    QPushButton *m_save = nullptr;
};
