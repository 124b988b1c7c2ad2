#pragma once

#include "pipelinesums.h"

#include <QDate>
#include <QImage>
#include <QWidget>

class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QTableWidget;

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
    QChartView *byStatusView() const { return m_byStatus; }
    QChartView *byMonthView() const { return m_byMonth; }
    // The same sums as tables a reader can walk; Enter on a row chooses its
    // bar as a click does.
    QTableWidget *byStatusTable() const { return m_statusTable; }
    QTableWidget *byMonthTable() const { return m_monthTable; }

    // The two charts as one picture, without the window's buttons.
    QImage image() const;

    // While the list is being edited the charts still show it, but a click
    // chooses nothing.
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }

    // Puts the window beside `owner`, wholly on the owner's screen.
    void placeBeside(const QWidget *owner);

    // As a click on the bar of status `index`, or on month `index`, does.
    void statusBarClicked(int index);
    void monthClicked(int index);

    // What a bar says of itself under the mouse pointer.
    QString statusToolTip(int status) const;
    QString monthToolTip(int month, int status) const;

Q_SIGNALS:
    void statusChosen(const QString &status);
    void monthChosen(QDate first, QDate last);
    void saveImageRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QChart *statusChart(const QLocale &locale);
    QChart *monthChart(const QLocale &locale);
    void replaceChart(QChartView *view, QChart *chart);
    void showToolTip(QChartView *view, bool shown, const QString &text);
    void fillTables(const QLocale &locale);
    void markBar(QChartView *view, int index);

    PipelineSums m_sums;
    QChartView *m_byStatus = nullptr;
    QChartView *m_byMonth = nullptr;
    QTableWidget *m_statusTable = nullptr;
    QTableWidget *m_monthTable = nullptr;
    QLabel *m_lockedNote = nullptr;
    QPushButton *m_save = nullptr;
    bool m_locked = false;
    int m_shown = 0; // counts the sums shown, so that a late click on old bars is dropped
};
