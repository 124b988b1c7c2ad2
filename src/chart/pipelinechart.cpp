#include "pipelinechart.h"

#include <common/money.h>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

double whole(qint64 units)
{
    return double(units) / Money::UnitsPerWhole;
}

QString statusCaption(const QString &status)
{
    return status.isEmpty() ? QStringLiteral("(no status)") : status;
}

} // namespace

PipelineChart::PipelineChart(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("PipelineChart"));
    setWindowTitle(QStringLiteral("Pipeline Chart"));
    m_byStatus = new QChartView(this);
    m_byStatus->setObjectName(QStringLiteral("ByStatus"));
    m_byStatus->setAccessibleName(QStringLiteral("Item Total by Sales Status"));
    m_byMonth = new QChartView(this);
    m_byMonth->setObjectName(QStringLiteral("ByMonth"));
    m_byMonth->setAccessibleName(QStringLiteral("Item Total by month"));
    for (QChartView *view : {m_byStatus, m_byMonth})
        view->setRenderHint(QPainter::Antialiasing);
    m_save = new QPushButton(QStringLiteral("Save Image..."), this);
    m_save->setObjectName(QStringLiteral("SaveImage"));
    connect(m_save, &QPushButton::clicked, this, &PipelineChart::saveImageRequested);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_byStatus, 1);
    layout->addWidget(m_byMonth, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
    resize(640, 720);
}

void PipelineChart::showSums(const PipelineSums &sums)
{
    m_sums = sums;
    const QLocale locale;

    auto *statusChart = new QChart;
    statusChart->setTitle(QStringLiteral("Item Total by Sales Status: %1").arg(Money::formatCurrency(sums.total, locale)));
    auto *bars = new QBarSeries;
    auto *set = new QBarSet(QStringLiteral("Item Total"));
    QStringList categories;
    for (int i = 0; i < sums.statuses.size(); ++i) {
        *set << whole(sums.statusSum[size_t(i)]);
        categories << QStringLiteral("%1\n%2 (%3)")
                          .arg(statusCaption(sums.statuses[i]),
                               Money::formatCurrency(sums.statusSum[size_t(i)], locale))
                          .arg(sums.statusCount[size_t(i)]);
    }
    bars->append(set);
    connect(bars, &QBarSeries::clicked, this, [this](int index, QBarSet *) { statusBarClicked(index); });
    statusChart->addSeries(bars);
    auto *statusAxis = new QBarCategoryAxis;
    statusAxis->append(categories);
    statusChart->addAxis(statusAxis, Qt::AlignBottom);
    bars->attachAxis(statusAxis);
    auto *statusValues = new QValueAxis;
    statusChart->addAxis(statusValues, Qt::AlignLeft);
    bars->attachAxis(statusValues);
    statusChart->legend()->hide();
    QChart *old = m_byStatus->chart();
    m_byStatus->setChart(statusChart);
    delete old;

    auto *monthChart = new QChart;
    monthChart->setTitle(QStringLiteral("Item Total by month of the estimated sale date"));
    auto *stacked = new QStackedBarSeries;
    for (int s = 0; s < sums.statuses.size(); ++s) {
        auto *statusSet = new QBarSet(statusCaption(sums.statuses[s]));
        for (size_t m = 0; m < sums.monthStatusSum.size(); ++m)
            *statusSet << whole(sums.monthStatusSum[m][size_t(s)]);
        stacked->append(statusSet);
    }
    connect(stacked, &QStackedBarSeries::clicked, this, [this](int index, QBarSet *) { monthClicked(index); });
    monthChart->addSeries(stacked);
    auto *monthAxis = new QBarCategoryAxis;
    for (const QString &month : sums.months) {
        const QDate first = QDate::fromString(month + QStringLiteral("-01"), Qt::ISODate);
        monthAxis->append(first.isValid() ? locale.toString(first, QStringLiteral("MMM yyyy")) : QStringLiteral("(no date)"));
    }
    monthChart->addAxis(monthAxis, Qt::AlignBottom);
    stacked->attachAxis(monthAxis);
    auto *monthValues = new QValueAxis;
    monthChart->addAxis(monthValues, Qt::AlignLeft);
    stacked->attachAxis(monthValues);
    monthChart->legend()->setAlignment(Qt::AlignRight);
    old = m_byMonth->chart();
    m_byMonth->setChart(monthChart);
    delete old;
}

void PipelineChart::statusBarClicked(int index)
{
    if (index >= 0 && index < m_sums.statuses.size())
        Q_EMIT statusChosen(m_sums.statuses[index]);
}

void PipelineChart::monthClicked(int index)
{
    if (index < 0 || index >= m_sums.months.size())
        return;
    const QDate first = QDate::fromString(m_sums.months[index] + QStringLiteral("-01"), Qt::ISODate);
    if (first.isValid())
        Q_EMIT monthChosen(first, first.addMonths(1).addDays(-1));
}
