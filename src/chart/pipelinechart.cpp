/*
 * Turns a PipelineSums into two Qt Charts bar charts and two tables in one scrolling window:
 * showSums stores the sums, advances a counter, builds fresh charts for both views and refills the
 * tables. A table row stands for the bar at the same index, so moving between rows selects that
 * bar, and activating a row or clicking a bar goes through statusBarClicked or monthClicked. Those
 * emit a filter choice unless the window is locked. Bar clicks are queued and tagged with the
 * counter, so a click on charts already replaced is dropped. Each chart sets its view's minimum
 * width from its captions, so the window scrolls rather than squeezing them.
 */
#include "pipelinechart.h"

#include <common/money.h>

#include <QAbstractBarSeries>
#include <QAccessibleWidget>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <limits>

namespace {

double whole(qint64 units)
{
    // Sums are kept exactly in money units; the chart plots doubles in whole currency units, so
    // this conversion serves only for drawing positions.
    return double(units) / Money::UnitsPerWhole;
}

QString statusCaption(const QString &status)
{
    // Rows without a status carry an empty string, which is shown under this translated
    // placeholder.
    return status.isEmpty() ? QCoreApplication::translate("PipelineChart", "(no status)") : status;
}

QDate firstOfMonth(const QString &month)
{
    // Month keys are "yyyy-MM"; appending "-01" makes an ISO date. The empty key of rows without a
    // date becomes "-01", which does not parse, so the result is an invalid QDate.
    return QDate::fromString(month + QStringLiteral("-01"), Qt::ISODate);
}

QString monthCaption(const QString &month, const QLocale &locale, const QString &pattern)
{
    const QDate first = firstOfMonth(month);
    // An invalid first day means the rows had no date, so they get the "(no date)" caption instead
    // of a formatted month.
    return first.isValid() ? locale.toString(first, pattern)
                           : QCoreApplication::translate("PipelineChart", "(no date)");
}

QString sumAndCount(qint64 sum, int count, const QLocale &locale)
{
    // A count of exactly 1 takes the singular text; every other count, 0 included, takes the
    // plural one.
    return count == 1 ? QCoreApplication::translate("PipelineChart", "%1 in 1 opportunity")
                            .arg(Money::formatCurrency(sum, locale))
                      : QCoreApplication::translate("PipelineChart", "%1 in %2 opportunities")
                            .arg(Money::formatCurrency(sum, locale))
                            .arg(count);
}

// A money axis marked in the locale's currency form at round steps.
QCategoryAxis *moneyAxis(qint64 least, qint64 most, const QLocale &locale)
{
    // The ticks are in money units. Positions go through whole(), while labels format the
    // unconverted units, so they read as currency.
    const MoneyTicks ticks = RoundMoneyTicks(least, most);
    auto *axis = new QCategoryAxis;
    // Labels sit on the tick values rather than centred between category bounds, as a value axis
    // needs.
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(whole(ticks.low));
    axis->setRange(whole(ticks.low), whole(ticks.high));
    // Appends a label at each step from low up to high inclusive. Example: low 0, high 1000, step
    // 250 gives 0, 250, 500, 750, 1000. The loop stops at high, or earlier if another step would
    // overflow qint64.
    for (qint64 at = ticks.low;; at += ticks.step) {
        axis->append(Money::formatCurrency(at, locale), whole(at));
        if (at >= ticks.high || at > std::numeric_limits<qint64>::max() - ticks.step)
            break;
    }
    return axis;
}

// Room a chart needs around its bars: margins, the money axis and its padding.
int chartFrame(const QChart *chart, QCategoryAxis *values)
{
    // The frame is the widest money label plus the chart's side margins and a fixed 48 pixels of
    // padding. Callers add the bar widths to this.
    const QFontMetrics labels(values->labelsFont());
    int widest = 0;
    for (const QString &label : values->categoriesLabels())
        widest = std::max(widest, labels.horizontalAdvance(label));
    const QMargins margins = chart->margins();
    return margins.left() + margins.right() + widest + 48;
}

int widestLine(const QFontMetrics &metrics, const QStringList &texts)
{
    int widest = 0;
    for (const QString &text : texts) {
        // Category captions are two-line HTML, so width is measured per line split at "<br>", not
        // over the whole markup.
        for (const QString &line : text.split(QStringLiteral("<br>")))
            widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// A read-only table of one chart's bars, a row for each, chosen by Enter.
QTableWidget *sumsTable(const QString &name, const QString &firstColumn)
{
    // Rows start at zero and are filled by setRow. The accessible name is the status one only for
    // "StatusSums"; any other name gets the month one.
    auto *table = new QTableWidget(0, 3);
    table->setObjectName(name);
    table->setAccessibleName(
        name == QLatin1String("StatusSums")
            ? QCoreApplication::translate("PipelineChart", "Sums by Sales Status")
            : QCoreApplication::translate("PipelineChart", "Sums by month"));
    table->setHorizontalHeaderLabels({firstColumn,
                                      QCoreApplication::translate("PipelineChart", "Count"),
                                      QCoreApplication::translate("PipelineChart", "Item Total")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setTabKeyNavigation(false); // Tab goes on to the next table
    table->horizontalHeader()->setStretchLastSection(true);
    // The height cap keeps the tables from taking the room the charts' stretch factor gives them.
    table->setMaximumHeight(130);
    return table;
}

void setRow(QTableWidget *table, int row, const QString &caption, int count, const QString &sum)
{
    // Column order is caption, count, sum. Items are enabled and selectable but not editable, and
    // the two number columns are right-aligned.
    const QString texts[3] = {caption, QString::number(count), sum};
    for (int c = 0; c < 3; ++c) {
        auto *item = new QTableWidgetItem(texts[c]);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (c > 0)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, c, item);
    }
}

// The chart's own window reads as a window, not as a nameless pane.
QAccessibleInterface *chartWindowAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("PipelineChart")) {
        // Only this widget class is given the Window role; returning nullptr leaves every other
        // object to Qt's other factories.
        if (auto *chart = qobject_cast<PipelineChart *>(object))
            return new QAccessibleWidget(chart, QAccessible::Window);
    }
    return nullptr;
}

} // namespace

PipelineChart::PipelineChart(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("PipelineChart"));
    setWindowTitle(QCoreApplication::translate("PipelineChart", "Pipeline Chart"));
    // The function-local static runs its initializer once per process, so the factory is installed
    // only once however many windows are built.
    static const bool readable = [] {
        QAccessible::installFactory(chartWindowAccessible);
        return true;
    }();
    Q_UNUSED(readable);
    m_byStatus = new QChartView;
    m_byStatus->setObjectName(QStringLiteral("ByStatus"));
    m_byStatus->setAccessibleName(
        QCoreApplication::translate("PipelineChart", "Item Total by Sales Status"));
    m_byMonth = new QChartView;
    m_byMonth->setObjectName(QStringLiteral("ByMonth"));
    m_byMonth->setAccessibleName(
        QCoreApplication::translate("PipelineChart", "Item Total by month"));
    for (QChartView *view : {m_byStatus, m_byMonth}) {
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumHeight(260);
        // The tables below take the keys; the pictures have none of use.
        view->setFocusPolicy(Qt::NoFocus);
        // The scene would hide the bar's tip again: it knows no item tips.
        view->viewport()->installEventFilter(this);
    }
    // Many statuses or months make the charts wider than the window rather
    // than cut their captions short: the window scrolls then.
    auto *charts = new QWidget;
    auto *chartsLayout = new QVBoxLayout(charts);
    chartsLayout->setContentsMargins(0, 0, 0, 0);
    m_statusTable = sumsTable(QStringLiteral("StatusSums"),
                              QCoreApplication::translate("PipelineChart", "Sales Status"));
    m_monthTable = sumsTable(QStringLiteral("MonthSums"),
                             QCoreApplication::translate("PipelineChart", "Month"));
    chartsLayout->addWidget(m_byStatus, 1);
    chartsLayout->addWidget(m_statusTable);
    chartsLayout->addWidget(m_byMonth, 1);
    chartsLayout->addWidget(m_monthTable);
    // A row is a bar: moving to it marks the bar, Enter (or a double click)
    // chooses it as a click on the bar does.
    connect(m_statusTable, &QTableWidget::currentCellChanged, this,
            [this](int row) { markBar(m_byStatus, row); });
    // currentCellChanged passes the new row first, and the lambdas take only that. A row of -1
    // deselects every bar through markBar.
    connect(m_monthTable, &QTableWidget::currentCellChanged, this, [this](int row) { markBar(m_byMonth, row); });
    // Queued like the bar clicks, so the choice runs only after the table has finished handling
    // the key or click that activated the row.
    connect(m_statusTable, &QTableWidget::activated, this,
            [this](const QModelIndex &index) { statusBarClicked(index.row()); }, Qt::QueuedConnection);
    connect(m_monthTable, &QTableWidget::activated, this,
            [this](const QModelIndex &index) { monthClicked(index.row()); }, Qt::QueuedConnection);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape closes the window from any child, since the shortcut belongs to the window itself.
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("Charts"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Only a frame around the charts: the tables in it take the keys.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setAccessibleName(QCoreApplication::translate("PipelineChart", "Charts"));
    // The charts widget follows the viewport's size, until the views' minimum widths exceed it;
    // then the scroll area scrolls sideways.
    scroll->setWidgetResizable(true);
    scroll->setWidget(charts);

    // Hidden until setLocked(true); it shares the button row with the save button.
    m_lockedNote =
        new QLabel(QCoreApplication::translate(
                       "PipelineChart",
                       "An opportunity is being edited: the charts show the list as it stands, "
                       "and a click on them chooses nothing until the editor is closed."),
                   this);
    m_lockedNote->setObjectName(QStringLiteral("LockedNote"));
    m_lockedNote->setWordWrap(true);
    m_lockedNote->hide();
    m_save = new QPushButton(QCoreApplication::translate("PipelineChart", "Save Image..."), this);
    m_save->setObjectName(QStringLiteral("SaveImage"));
    // The button only emits a signal; whoever handles it can call image() for the picture.
    connect(m_save, &QPushButton::clicked, this, &PipelineChart::saveImageRequested);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_lockedNote, 1);
    buttons->addStretch();
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
    resize(720, 760);
}

void PipelineChart::showSums(const PipelineSums &sums)
{
    m_sums = sums;
    // The counter is advanced before the charts are built, so their click lambdas capture the new
    // value. Example: charts built at 3 capture 3. After the next showSums the counter is 4, and a
    // queued click from the old bars is ignored.
    ++m_shown;
    const QLocale locale;
    replaceChart(m_byStatus, statusChart(locale));
    replaceChart(m_byMonth, monthChart(locale));
    // Tables are filled after the charts, because markBar selects bars in the charts just set.
    fillTables(locale);
}

void PipelineChart::fillTables(const QLocale &locale)
{
    const PipelineSums &sums = m_sums;
    // The row a reader stands on stays where its status or month still is.
    auto refill = [](QTableWidget *table, const QStringList &keys, auto &&fill) {
        const int current = table->currentRow();
        // The current row's key is kept in column 0's UserRole, so the row can be found again
        // after the captions have been reformatted or re-sorted.
        const QString kept = current >= 0 ? table->item(current, 0)->data(Qt::UserRole).toString() : QString();
        // With the table's signals blocked, currentCellChanged cannot mark bars halfway through
        // the refill; the bars are marked once both tables are done.
        const QSignalBlocker quiet(table);
        // Refilled under a reader elsewhere, the table does not say it took the
        // focus: only the table the user stands in follows its row aloud.
        const QSignalBlocker unannounced(table->hasFocus() ? nullptr : table->selectionModel());
        table->clearContents();
        table->setRowCount(int(keys.size()));
        for (int i = 0; i < keys.size(); ++i) {
            fill(i);
            // Column 0 always has an item here, because fill calls setRow, which sets all three
            // columns.
            table->item(i, 0)->setData(Qt::UserRole, keys[i]);
        }
        // The previous key's new row, or row 0 if it is gone or no row was current. Example: "Won"
        // was on row 2 and is now on row 4, so row 4 is chosen. Empty keys leave no current cell,
        // and -1 is returned.
        const int row = current >= 0 ? std::max(0, int(keys.indexOf(kept))) : 0;
        if (!keys.isEmpty())
            table->setCurrentCell(row, 0);
        return table->currentRow();
    };
    const int status = refill(m_statusTable, sums.statuses, [&](int i) {
        setRow(m_statusTable, i, statusCaption(sums.statuses[i]), sums.statusCount[size_t(i)],
               Money::formatCurrency(sums.statusSum[size_t(i)], locale));
    });
    const int month = refill(m_monthTable, sums.months, [&](int i) {
        setRow(m_monthTable, i, monthCaption(sums.months[i], locale, QStringLiteral("MMMM yyyy")),
               sums.monthCount(size_t(i)), Money::formatCurrency(sums.monthSum(size_t(i)), locale));
    });
    markBar(m_byStatus, status);
    markBar(m_byMonth, month);
}

void PipelineChart::markBar(QChartView *view, int index)
{
    QChart *chart = view->chart();
    // A view without a chart, or a chart without series, yields nullptr and nothing is marked.
    // Each chart has a single series at index 0.
    auto *bars = chart ? qobject_cast<QAbstractBarSeries *>(chart->series().value(0)) : nullptr;
    if (!bars)
        return;
    // A stacked month bar has one value in every set, so selecting the index in each set
    // highlights the whole stack.
    for (QBarSet *set : bars->barSets()) {
        set->deselectAllBars();
        if (index >= 0 && index < set->count())
            set->selectBar(index);
    }
}

void PipelineChart::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A keyboard user starts on the sums at once.
    activateWindow();
    // Focus moves to the status table unless one of the tables already has it, so reshowing keeps
    // a reader on the month table.
    if (!m_statusTable->hasFocus() && !m_monthTable->hasFocus())
        m_statusTable->setFocus(Qt::ActiveWindowFocusReason);
}

QChart *PipelineChart::statusChart(const QLocale &locale)
{
    const PipelineSums &sums = m_sums;
    auto *chart = new QChart;
    chart->setTitle(QCoreApplication::translate("PipelineChart", "Item Total by Sales Status: %1")
                        .arg(Money::formatCurrency(sums.total, locale)));
    auto *bars = new QBarSeries;
    auto *set = new QBarSet(QCoreApplication::translate("PipelineChart", "Item Total"));
    QStringList categories;
    // Both bounds start at zero, so the money axis always takes in zero even when every sum has
    // the same sign.
    qint64 least = 0;
    qint64 most = 0;
    for (int i = 0; i < sums.statuses.size(); ++i) {
        const qint64 sum = sums.statusSum[size_t(i)];
        *set << whole(sum);
        least = std::min(least, sum);
        most = std::max(most, sum);
        // The caption is escaped before being put into HTML, so a status containing "<" or "&"
        // shows as typed.
        categories << QStringLiteral("%1<br>%2 (%3)")
                          .arg(statusCaption(sums.statuses[i]).toHtmlEscaped(), Money::formatCurrency(sum, locale))
                          .arg(sums.statusCount[size_t(i)]);
    }
    bars->append(set);
    // The choice re-reads the list and so replaces these charts: it waits
    // until the bar has finished with the click.
    const int shown = m_shown;
    connect(
        bars, &QBarSeries::clicked, this,
        [this, shown](int index, QBarSet *) {
            if (shown == m_shown)
                statusBarClicked(index);
        },
        Qt::QueuedConnection);
    // The hovered index is the status index, because the single set has one value per status in
    // sums order.
    connect(bars, &QBarSeries::hovered, this,
            [this](bool on, int index, QBarSet *) { showToolTip(m_byStatus, on, statusToolTip(index)); });
    chart->addSeries(bars);
    auto *axis = new QBarCategoryAxis;
    axis->append(categories);
    chart->addAxis(axis, Qt::AlignBottom);
    bars->attachAxis(axis);
    QCategoryAxis *values = moneyAxis(least, most, locale);
    chart->addAxis(values, Qt::AlignLeft);
    bars->attachAxis(values);
    chart->legend()->hide();

    const QFontMetrics labels(axis->labelsFont());
    // Each bar gets its widest caption line plus 24 pixels. Example: 5 statuses whose widest line
    // is 80 pixels need 5 × 104 = 520 pixels plus the frame, unless the title is wider.
    const int perBar = widestLine(labels, categories) + 24;
    const int title = QFontMetrics(chart->titleFont()).horizontalAdvance(chart->title()) + 48;
    m_byStatus->setMinimumWidth(std::max(title, int(categories.size()) * perBar + chartFrame(chart, values)));
    return chart;
}

QChart *PipelineChart::monthChart(const QLocale &locale)
{
    const PipelineSums &sums = m_sums;
    auto *chart = new QChart;
    chart->setTitle(QCoreApplication::translate("PipelineChart",
                                                "Item Total by month of the estimated sale date"));
    auto *stacked = new QStackedBarSeries;
    QStringList statusCaptions;
    // One set per status, holding one value per month, so the set index is the status index and
    // the bar index is the month index.
    for (int s = 0; s < sums.statuses.size(); ++s) {
        statusCaptions << statusCaption(sums.statuses[s]);
        auto *statusSet = new QBarSet(statusCaptions.last());
        for (size_t m = 0; m < sums.monthStatusSum.size(); ++m)
            *statusSet << whole(sums.monthStatusSum[m][size_t(s)]);
        stacked->append(statusSet);
    }
    // Stacks grow up from zero with the positive parts and down with the negative.
    qint64 least = 0;
    qint64 most = 0;
    // Stacks go up with their positive parts and down with their negative ones, so the axis needs
    // each month's separate totals. Example: parts +500, −200, +300 give up 800 and down −200.
    for (const std::vector<qint64> &month : sums.monthStatusSum) {
        qint64 up = 0;
        qint64 down = 0;
        for (const qint64 part : month)
            (part < 0 ? down : up) += part;
        least = std::min(least, down);
        most = std::max(most, up);
    }
    const int shown = m_shown;
    connect(
        stacked, &QStackedBarSeries::clicked, this,
        [this, shown](int index, QBarSet *) {
            if (shown == m_shown)
                monthClicked(index);
        },
        Qt::QueuedConnection);
    // The hovered set's position in the series matches its status index, since sets were appended
    // in status order. A set not found gives -1, and monthToolTip then leaves out the status line.
    connect(stacked, &QStackedBarSeries::hovered, this, [this, stacked](bool on, int index, QBarSet *set) {
        showToolTip(m_byMonth, on, monthToolTip(index, int(stacked->barSets().indexOf(set))));
    });
    chart->addSeries(stacked);
    auto *axis = new QBarCategoryAxis;
    for (const QString &month : sums.months)
        axis->append(monthCaption(month, locale, QStringLiteral("MMM'<br>'yyyy")));
    chart->addAxis(axis, Qt::AlignBottom);
    stacked->attachAxis(axis);
    QCategoryAxis *values = moneyAxis(least, most, locale);
    chart->addAxis(values, Qt::AlignLeft);
    stacked->attachAxis(values);
    chart->legend()->setAlignment(Qt::AlignRight);

    const QFontMetrics labels(axis->labelsFont());
    const int perBar = widestLine(labels, axis->categories()) + 24;
    // The legend is estimated as three "M" widths for the colour marker plus the widest status
    // caption and 48 pixels of padding.
    const int legend = QFontMetrics(chart->legend()->font()).horizontalAdvance(QStringLiteral("M")) * 3 +
                       widestLine(QFontMetrics(chart->legend()->font()), statusCaptions) + 48;
    const int title = QFontMetrics(chart->titleFont()).horizontalAdvance(chart->title()) + 48;
    m_byMonth->setMinimumWidth(
        std::max(title, int(axis->count()) * perBar + chartFrame(chart, values) + legend));
    return chart;
}

void PipelineChart::replaceChart(QChartView *view, QChart *chart)
{
    QChart *old = view->chart();
    // The view takes ownership of the new chart and releases the old one, which must therefore be
    // deleted here.
    view->setChart(chart);
    // Not at once: the chart may be in the middle of handling an event.
    if (old)
        old->deleteLater();
}

void PipelineChart::showToolTip(QChartView *view, bool shown, const QString &text)
{
    // The text is kept as the view's tooltip so that eventFilter can show it again; an empty
    // string clears it when the pointer leaves the bar.
    view->setToolTip(shown ? text : QString());
    if (shown)
        QToolTip::showText(QCursor::pos(), text, view);
    else
        QToolTip::hideText();
}

bool PipelineChart::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        for (QChartView *view : {m_byStatus, m_byMonth}) {
            if (watched == view->viewport() && !view->toolTip().isEmpty()) {
                // The stored text is shown again at the help event's position, and returning true
                // keeps the event from reaching the scene.
                QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), view->toolTip(), view);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString PipelineChart::statusToolTip(int status) const
{
    // An index outside the statuses gives an empty text, which showToolTip passes on like any
    // other.
    if (status < 0 || status >= m_sums.statuses.size())
        return {};
    const QLocale locale;
    return QStringLiteral("%1\n%2").arg(statusCaption(m_sums.statuses[status]),
                                         sumAndCount(m_sums.statusSum[size_t(status)],
                                                     m_sums.statusCount[size_t(status)], locale));
}

QString PipelineChart::monthToolTip(int month, int status) const
{
    if (month < 0 || month >= m_sums.months.size())
        return {};
    const QLocale locale;
    const size_t m = size_t(month);
    // The first two lines cover the whole month; a valid status index adds a third line for that
    // status's part of the stack.
    QString text = QStringLiteral("%1\n%2").arg(monthCaption(m_sums.months[month], locale, QStringLiteral("MMMM yyyy")),
                                                 sumAndCount(m_sums.monthSum(m), m_sums.monthCount(m), locale));
    if (status >= 0 && status < m_sums.statuses.size()) {
        const size_t s = size_t(status);
        text += QStringLiteral("\n%1: %2").arg(statusCaption(m_sums.statuses[status]),
                                               sumAndCount(m_sums.monthStatusSum[m][s], m_sums.monthStatusCount[m][s],
                                                           locale));
    }
    return text;
}

QImage PipelineChart::image() const
{
    // Both views are grabbed at the screen's device pixel ratio, and the top one's ratio is given
    // to the picture so it keeps its logical size.
    const QPixmap top = m_byStatus->grab();
    const QPixmap bottom = m_byMonth->grab();
    const qreal ratio = top.devicePixelRatio();
    QImage picture(std::max(top.width(), bottom.width()), top.height() + bottom.height(), QImage::Format_RGB32);
    // Filling with the window colour paints the strip beside the narrower chart, which RGB32 would
    // otherwise leave undefined.
    picture.fill(palette().color(QPalette::Window));
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, top);
    painter.drawPixmap(0, top.height(), bottom);
    painter.end();
    picture.setDevicePixelRatio(ratio);
    return picture;
}

void PipelineChart::setLocked(bool locked)
{
    // The flag is only read by statusBarClicked and monthClicked; showSums still updates the
    // charts while locked.
    m_locked = locked;
    m_lockedNote->setVisible(locked);
}

void PipelineChart::placeBeside(const QWidget *owner)
{
    // Without an owner the window's own screen is used; with no screen at all, the window is
    // neither resized nor moved.
    const QScreen *screen = owner ? owner->screen() : this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // With no owner, an empty rect at the area's top-left has right() one left of its left(), so
    // the window lands Gap pixels in from the left edge.
    const QRect ownerFrame = owner ? owner->frameGeometry() : QRect(area.topLeft(), QSize());
    // The window manager's frame, as the owner has it.
    const QSize decoration =
        owner && owner->isVisible() ? owner->frameGeometry().size() - owner->geometry().size() : QSize();
    // As wide as the charts want, where the screen has the room.
    const QMargins margins = layout()->contentsMargins();
    const int chartsWidth = std::max(m_byStatus->minimumWidth(), m_byMonth->minimumWidth()) + margins.left() +
                            margins.right();
    // The window only widens, to the charts' widest minimum plus the layout margins, and never
    // past the screen area less the frame.
    resize(QSize(std::max(width(), chartsWidth), height()).boundedTo(area.size() - decoration));
    const QSize outer = size() + decoration;
    constexpr int Gap = 8;
    int x = ownerFrame.right() + 1 + Gap;
    // Example: area 0–1919, owner frame right at 1000 and outer width 800 give x = 1009, which
    // fits. With the owner's right at 1500 the window tries the left side, and if that goes below
    // 0 it is set to 1120, over the owner's right part.
    if (x + outer.width() > area.right() + 1) {
        // No room on the right: on the left, else over the owner's right part.
        x = ownerFrame.left() - Gap - outer.width();
        if (x < area.left())
            x = area.right() + 1 - outer.width();
    }
    x = std::max(x, area.left());
    // y follows the owner's top, clamped so the bottom stays on screen; std::max keeps the upper
    // bound from falling below the lower when the window is taller than the area.
    const int y = std::clamp(ownerFrame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    move(x, y);
}

void PipelineChart::statusBarClicked(int index)
{
    // Out-of-range indices and locked windows emit nothing. The same check covers queued clicks
    // and table activations.
    if (m_locked || index < 0 || index >= m_sums.statuses.size())
        return;
    // A copy: the choice replaces the sums it came from.
    const QString status = m_sums.statuses[index];
    Q_EMIT statusChosen(status);
}

void PipelineChart::monthClicked(int index)
{
    if (m_locked || index < 0 || index >= m_sums.months.size())
        return;
    // The rows without a date have an invalid first day and emit nothing. The last day is computed
    // as the day before the next month's first, which is right for any month length.
    const QDate first = firstOfMonth(m_sums.months[index]);
    if (first.isValid())
        Q_EMIT monthChosen(first, first.addMonths(1).addDays(-1));
}
