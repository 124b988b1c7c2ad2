/*
 * A date picker window shared by all date combo boxes: ComboBox_Control builds it once over a
 * combo box, later calls only re-target it, and closing deletes it. Sizes are designed in twips
 * and turned into pixels through Twips. The CalendarMonth holds the month and selection, and each
 * change from a step picture or a key ends in DrawMonth, which recomputes the cells, repaints and
 * tells a screen reader. handBack writes the selected date into the target combo box and closes
 * the window, and text colours pass through ReadableOn so the design's colours stay legible on a
 * dark palette.
 */
#include "frmcalendar.h"

#include "calendaraccessible.h"

#include <common/dateformats.h>
#include <common/twips.h>

#include <QAccessible>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// A QPointer turns null when the picker is deleted on close, so the next ComboBox_Control builds a
// new one.
QPointer<FrmCalendar> sharedInstance;
// Read when a picker is constructed, so a change reaches only pickers built after it.
std::function<QDate()> todayProvider = [] { return QDate::currentDate(); };

// The standard 16-colour palette entries the picker draws with.
const QColor Black(0, 0, 0);
const QColor Red(128, 0, 0);
const QColor LightGrey(192, 192, 192);
const QColor Grey(128, 128, 128);
const QColor White(255, 255, 255);

double luminance(const QColor &colour)
{
    // Each channel is taken off the sRGB curve before weighting, so black has luminance 0 and
    // white 1.
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

int roundHalfEven(double value)
{
    // nearbyint in the default rounding mode rounds halves to the even integer: 2470.5 gives 2470
    // and 3.5 gives 4.
    return int(std::nearbyint(value));
}

// Simple arrows and a dot, drawn rather than shipped.
QPixmap stepPicture(StepImage::Kind kind)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Black);
    // A filled triangle with its tip at (tipX, 8) and its back edge six pixels behind it, from y 3
    // to 13; the year pictures draw two, six pixels apart.
    auto arrow = [&p](int tipX, bool left) {
        QPainterPath path;
        const int back = left ? tipX + 6 : tipX - 6;
        path.moveTo(tipX, 8);
        path.lineTo(back, 3);
        path.lineTo(back, 13);
        path.closeSubpath();
        p.drawPath(path);
    };
    switch (kind) {
    case StepImage::PreviousYear:
        arrow(2, true);
        arrow(8, true);
        break;
    case StepImage::PreviousMonth:
        arrow(5, true);
        break;
    case StepImage::Today:
        p.drawEllipse(QPointF(8, 8), 3.5, 3.5);
        break;
    case StepImage::NextMonth:
        arrow(11, false);
        break;
    case StepImage::NextYear:
        arrow(8, false);
        arrow(14, false);
        break;
    }
    return picture;
}

} // namespace

StepImage::StepImage(Kind kind, QWidget *parent) : QLabel(parent)
{
    // Indexed by Kind, so the order must stay that of the enum; the strings are only marked for
    // translation here and translated by tr below.
    static const char *const tips[] = {QT_TRANSLATE_NOOP("FrmCalendar", "Previous Year"),
                                       QT_TRANSLATE_NOOP("FrmCalendar", "Previous Month"),
                                       QT_TRANSLATE_NOOP("FrmCalendar", "Today"),
                                       QT_TRANSLATE_NOOP("FrmCalendar", "Next Month"),
                                       QT_TRANSLATE_NOOP("FrmCalendar", "Next Year")};
    setPixmap(stepPicture(kind));
    setAlignment(Qt::AlignCenter);
    setToolTip(FrmCalendar::tr(tips[kind]));
    setAccessibleName(FrmCalendar::tr(tips[kind]));
    setFrameStyle(QFrame::NoFrame);
}

void StepImage::click()
{
    // The same order as a mouse click, so a step picture moves the title on pressed and redraws
    // the grid on released.
    Q_EMIT pressed();
    Q_EMIT released();
    Q_EMIT clicked();
}

void StepImage::mousePressEvent(QMouseEvent *)
{
    setFrameStyle(QFrame::Box | QFrame::Plain); // the pressed look
    Q_EMIT pressed();
}

void StepImage::mouseReleaseEvent(QMouseEvent *event)
{
    setFrameStyle(QFrame::NoFrame);
    Q_EMIT released();
    // A release dragged outside the picture ends the pressed look without a click.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

FrmCalendar *FrmCalendar::instance()
{
    return sharedInstance;
}

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 added to both keeps the ratio finite for black: white on black gives 1.05 / 0.05 =
    // 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor &wanted, const QColor &background)
{
    if (ContrastRatio(wanted, background) >= 4.5)
        return wanted;
    // Towards white on a dark background, towards black on a light one.
    const QColor toward = luminance(background) < 0.18 ? White : Black;
    const QColor from = wanted.toRgb();
    // Twenty mixes in steps of 5% towards white or black; the first to reach 4.5:1 is returned,
    // and if none does the pure target is.
    for (int step = 1; step <= 20; ++step) {
        const double t = step / 20.0;
        const QColor mixed = QColor::fromRgbF(float(from.redF() + (toward.redF() - from.redF()) * t),
                                              float(from.greenF() + (toward.greenF() - from.greenF()) * t),
                                              float(from.blueF() + (toward.blueF() - from.blueF()) * t));
        if (ContrastRatio(mixed, background) >= 4.5)
            return mixed;
    }
    return toward;
}

void FrmCalendar::setTodayProvider(std::function<QDate()> today)
{
    todayProvider = std::move(today);
}

FrmCalendar *FrmCalendar::ComboBox_Control(QComboBox *combo)
{
    if (!combo)
        return nullptr;
    // The first call builds the picker as a child of the combo box's window and starts it on the
    // field's text; while that picker exists, later calls only re-target it and keep the month on
    // display.
    if (!sharedInstance) {
        sharedInstance = new FrmCalendar(combo->window());
        sharedInstance->m_target = combo;
        sharedInstance->load(combo->currentText());
    } else {
        sharedInstance->retarget(combo);
    }
    // The picker's top left corner lies on the combo box's.
    sharedInstance->move(combo->mapToGlobal(QPoint(0, 0)));
    sharedInstance->show();
    sharedInstance->raise();
    sharedInstance->activateWindow();
    return sharedInstance;
}

FrmCalendar::FrmCalendar(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_month(todayProvider)
{
    setObjectName(QStringLiteral("frmCalendar"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A function-local static runs the installation once per process, on the first picker built.
    static const bool readable = [] {
        QAccessible::installFactory(CalendarAccessibleFactory);
        return true;
    }();
    Q_UNUSED(readable);
    // The title names the month; a reader is first told what the window is.
    setAccessibleName(tr("Calendar"));
    QFont bold = font();
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    setFont(bold);
    setFocusPolicy(Qt::StrongFocus);

    // The three arrays run in parallel, index 0 being Today; stepButton and placeButtons use the
    // same indices. The keys are only stored, and keyPressEvent does their work.
    const StepImage::Kind kinds[5] = {StepImage::Today, StepImage::PreviousMonth, StepImage::NextMonth,
                                      StepImage::PreviousYear, StepImage::NextYear};
    const int monthsOf[5] = {0, -1, 1, -12, 12};
    const QKeySequence keys[5] = {QKeySequence(Qt::Key_T), QKeySequence(Qt::Key_PageUp),
                                  QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::CTRL | Qt::Key_PageUp),
                                  QKeySequence(Qt::CTRL | Qt::Key_PageDown)};
    for (int i = 0; i < 5; ++i) {
        auto *image = new StepImage(kinds[i], this);
        m_steps[i] = image;
        image->setShortcut(keys[i]);
        if (i == 0) {
            m_todayButton = image;
            image->setObjectName(QStringLiteral("TodayButton"));
            connect(image, &StepImage::clicked, this, [this] {
                m_month.goToday();
                DrawMonth();
            });
            continue;
        }
        image->setObjectName(QStringLiteral("gpMonthSpin%1").arg(i));
        // The title moves on the press, the grid on the release.
        const int months = monthsOf[i];
        connect(image, &StepImage::pressed, this, [this, months] {
            m_month.step(months);
            updateTitle();
        });
        // DrawMonth on the release cuts the day to the new month's length and lays out the cells.
        connect(image, &StepImage::released, this, &FrmCalendar::DrawMonth);
    }
    m_monthCaption = new QLabel(this);
    m_monthCaption->setObjectName(QStringLiteral("MonthCaption"));
    m_monthCaption->setAlignment(Qt::AlignCenter);
    m_grid = new DayGrid(this);
    m_grid->setObjectName(QStringLiteral("pic"));
    // The keys reach the picker through the grid, which a reader follows.
    m_grid->setFocusPolicy(Qt::StrongFocus);
    // The grid handles no keys itself, so QWidget passes them up to this window's keyPressEvent.
    setFocusProxy(m_grid);
}

StepImage *FrmCalendar::stepButton(int index) const
{
    // Index 0 is the Today picture, reached through todayButton; any index outside 1..4 gives
    // null.
    return index >= 1 && index <= 4 ? m_steps[index] : nullptr;
}

int FrmCalendar::px(int twips) const
{
    return Twips::toPixelsX(this, twips);
}

int FrmCalendar::pyPixels(int twips) const
{
    return Twips::toPixelsY(this, twips);
}

QPoint FrmCalendar::toTwips(const QPoint &pixels) const
{
    return QPoint(Twips::fromPixelsX(this, pixels.x()), Twips::fromPixelsY(this, pixels.y()));
}

QPoint FrmCalendar::cellCentre(int cell) const
{
    const QRect r = m_month.cellRect(cell);
    // Cells are measured below the weekday band, so the band's height in pixels is added to y.
    return QPoint(px(r.center().x()), pyPixels(r.center().y()) + m_grid->gridTop());
}

void FrmCalendar::load(const QString &startText)
{
    const QFontMetrics metrics(font());
    // A column is 0.9 of an M's width in twips and a row 2.4 columns: an M of 180 twips gives 162
    // and 389, and a window width of 15.25 × 162 = 2470.5, which rounds to 2470.
    const int colUnit = roundHalfEven(Twips::fromPixelsX(this, metrics.horizontalAdvance(u'M')) * 0.9);
    m_month.setColUnit(colUnit);
    m_rowUnit = roundHalfEven(colUnit * 2.4);
    // A band for the weekday letters above the days, so that a user sees
    // which column is Sunday.
    m_weekdayBand = Twips::fromPixelsY(this, metrics.height() + 4);
    m_monthBand = Twips::fromPixelsY(this, metrics.height() + 4);
    // The design sizes the whole window, title bar and borders included.
    m_outerTwips = QSize(roundHalfEven(15.25 * colUnit),
                         roundHalfEven(6.75 * m_rowUnit) + m_weekdayBand + m_monthBand);
    // applySize already calls DrawMonth, but CalendarMonth::DrawMonth does nothing before start
    // sets a month, so it runs again below.
    applySize();
    // When the parsed text is not a valid date, start falls back to today.
    m_month.start(DateFormats::parse(startText));
    DrawMonth();
}

void FrmCalendar::applySize()
{
    // The window system's frame is known once the window is shown; until
    // then (and without a window manager) the client takes the whole size.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize client(px(m_outerTwips.width()) - frame.width(), pyPixels(m_outerTwips.height()) - frame.height());
    // A move or a second show with the size unchanged leaves the layout alone once the grid has
    // been placed.
    if (client == size() && m_grid->height() > 0)
        return;
    setFixedSize(client);
    placeButtons();
    // The month caption runs from 300 twips down to the grid, which starts below the steps and the
    // month band and 40 twips in from the left.
    const int gridTop = pyPixels(315 + m_monthBand);
    m_monthCaption->setGeometry(0, pyPixels(300), client.width(), gridTop - pyPixels(300));
    m_grid->setGeometry(px(40), gridTop, client.width() - px(40), client.height() - gridTop);
    // Row height depends on the grid's height, so the cells are recomputed after it changes.
    DrawMonth();
}

void FrmCalendar::placeButtons()
{
    // Centred on the client area, which the frame makes narrower than the
    // window: Today in the middle, the steps 1.5 widths apart on each side.
    const int image = px(240);
    const int today = (width() - image) / 2;
    const int step = image * 3 / 2;
    // In m_steps order: with a width of 200 pixels and a 16-pixel image, Today is at 92, the month
    // steps at 68 and 116, the year steps at 44 and 140.
    const int lefts[5] = {today, today - step, today + step, today - 2 * step, today + 2 * step};
    for (int i = 0; i < 5; ++i)
        m_steps[i]->setGeometry(lefts[i], pyPixels(45), image, pyPixels(240));
}

void FrmCalendar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applySize();
}

void FrmCalendar::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    applySize();
}

void FrmCalendar::retarget(QComboBox *combo)
{
    // The month and day on display stay; the next day picked goes to `combo`.
    m_target = combo;
}

void FrmCalendar::updateTitle()
{
    const QString month = DateFormats::monthYear(QDate(m_month.year(), m_month.month(), 1));
    setWindowTitle(month);
    m_monthCaption->setText(month);
}

void FrmCalendar::DrawMonth()
{
    // The cells share the grid's height less the band of weekday letters.
    const int gridHeight = Twips::fromPixelsY(this, m_grid->height()) - m_weekdayBand;
    m_month.DrawMonth(gridHeight);
    updateTitle();
    m_grid->update();
    const QDate shown(m_month.year(), m_month.month(), 1);
    // The month's name is announced only when the month differs from the one last announced; a
    // move within a month announces only the day.
    const bool monthChanged = shown != m_toldMonth;
    m_toldMonth = shown;
    NotifyCalendarChange(m_grid, monthChanged);
}

void FrmCalendar::chooseDay(int day)
{
    // Days outside the month on display are ignored; moving by the difference keeps the month and
    // selects the day.
    if (day < 1 || day > m_month.monthDays())
        return;
    m_month.moveSelection(day - m_month.day());
    DrawMonth();
    handBack();
}

void FrmCalendar::handBack()
{
    // A day of zero or less hands back nothing and leaves the picker open.
    if (m_month.day() <= 0)
        return;
    const QDate date = m_month.selectedDate();
    // The combo box may have been destroyed meanwhile; then the date is dropped and the picker
    // still closes, which deletes it.
    if (m_target) {
        // One change, so that a field that re-reads the list on every
        // change re-reads it once.
        m_target->setEditText(DateFormats::shortDate(date));
        m_target->update();
    }
    close();
}

void FrmCalendar::paintEvent(QPaintEvent *)
{
    // A raised frame: light on top and left, dark on the right and bottom.
    // Places in twips, the line 7 pixels wide: most of it falls outside and
    // leaves a thin bevel along the edges.
    QPainter p(this);
    const int w = px(m_outerTwips.width() + 50);
    const int h = pyPixels(m_outerTwips.height() + 40);
    // The walk starts 30 twips outside the top left corner and goes clockwise, each side starting
    // where the last ended, so white lands on top and left and grey on right and bottom.
    QPoint at(px(-30), pyPixels(-30));
    const struct {
        QPoint step;
        QColor colour;
    } sides[] = {{{w, 0}, White}, {{0, h}, Grey}, {{-w, 0}, Grey}, {{0, -h}, White}};
    for (const auto &side : sides) {
        p.setPen(QPen(side.colour, 7));
        p.drawLine(at, at + side.step);
        at += side.step;
    }
}

void FrmCalendar::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // Arrow keys move by a day or a week across month ends; each case that breaks reaches
    // DrawMonth, which lays out and announces the change.
    case Qt::Key_Left:
        m_month.moveSelection(-1);
        break;
    case Qt::Key_Right:
        m_month.moveSelection(1);
        break;
    case Qt::Key_Up:
        m_month.moveSelection(-7);
        break;
    case Qt::Key_Down:
        m_month.moveSelection(7);
        break;
    case Qt::Key_PageUp:
        // Ctrl turns a month step into a year step, matching the year pictures' shortcuts.
        m_month.step(event->modifiers() & Qt::ControlModifier ? -12 : -1);
        break;
    case Qt::Key_PageDown:
        m_month.step(event->modifiers() & Qt::ControlModifier ? 12 : 1);
        break;
    case Qt::Key_T:
        m_month.goToday();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter hands back without a redraw, since the picker closes.
        handBack();
        return;
    case Qt::Key_Escape:
        close(); // writes nothing
        return;
    default:
        // Other keys go on to the base class.
        QWidget::keyPressEvent(event);
        return;
    }
    DrawMonth();
}

DayGrid::DayGrid(FrmCalendar *calendar) : QWidget(calendar), m_calendar(calendar)
{
    setAccessibleName(FrmCalendar::tr("Days"));
}

void DayGrid::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // After the grid's own focus: the reader goes on to the selected day.
    NotifyCalendarChange(this, false);
}

int DayGrid::gridTop() const
{
    return m_calendar->pyPixels(m_calendar->m_weekdayBand);
}

void DayGrid::paintEvent(QPaintEvent *)
{
    const CalendarMonth &month = m_calendar->month();
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const int top = gridTop();
    // Cell rectangles are twips from the top of the first row; they become pixels and move down
    // past the weekday band.
    auto toPixels = [this, top](const QRect &twips) {
        return QRect(QPoint(m_calendar->px(twips.left()), m_calendar->pyPixels(twips.top()) + top),
                     QPoint(m_calendar->px(twips.right()), m_calendar->pyPixels(twips.bottom()) + top));
    };
    // The weekday letters, one over each column, Sunday first. The colours
    // are the design's where they read on the palette's background, and
    // shades of them that do where they would not (a dark palette).
    const QColor background = palette().window().color();
    const QColor dayText = ReadableOn(palette().windowText().color(), background);
    const QColor todayText = ReadableOn(Red, background);
    p.setPen(ReadableOn(Grey, background));
    for (int c = 1; c <= 7; ++c) {
        // The first row's cells give the seven column positions.
        const QRect column = toPixels(month.cellRect(c));
        p.drawText(QRect(column.left(), 0, column.width(), top), Qt::AlignCenter,
                   QString(QStringLiteral("SMTWTFS").at(c - 1)));
    }

    QFont plain = font();
    plain.setBold(false);
    QFont bold = font();
    // A flat cell has light grey edges; a sunken one is black on top and left and white on right
    // and bottom.
    auto drawCell = [&](int cell, bool sunken, bool today, int number) {
        const QRect r = toPixels(month.cellRect(cell));
        const QColor a = sunken ? Black : LightGrey;
        const QColor b = sunken ? White : LightGrey;
        p.setPen(a);
        p.drawLine(r.topLeft(), r.topRight());
        p.setPen(b);
        p.drawLine(r.topRight(), r.bottomRight());
        p.drawLine(r.bottomRight(), r.bottomLeft());
        p.setPen(a);
        p.drawLine(r.bottomLeft(), r.topLeft());
        // An empty cell, or the selected cell's second pass, keeps only its edges.
        if (number <= 0)
            return;
        const QString text = QString::number(number);
        // Centred by the picker's own (bold) font, as measured.
        const QFontMetrics metrics(bold);
        const int x = r.left() + (r.width() - metrics.horizontalAdvance(text)) / 2;
        const int y = r.top() + (r.height() - metrics.height()) / 2;
        p.setFont(today ? bold : plain);
        p.setPen(today ? todayText : dayText);
        p.drawText(QRect(x, y, metrics.horizontalAdvance(text) + 2, metrics.height()),
                   Qt::AlignLeft | Qt::AlignTop, text);
    };
    // Each cell of the used rows is drawn flat, then the selected cell's edges are drawn again
    // sunken on top, without its number.
    for (int cell = 1; cell <= month.rows() * 7; ++cell)
        drawCell(cell, false, month.isTodayCell(cell), month.dayInCell(cell));
    drawCell(month.selectedCell(), true, false, 0);
}

void DayGrid::mousePressEvent(QMouseEvent *event)
{
    // Only the left button selects; y loses the weekday band before the point becomes twips.
    if (event->button() != Qt::LeftButton)
        return;
    QPoint at = event->position().toPoint();
    at.ry() -= gridTop();
    // The grid is repainted only when the selection moved.
    if (m_calendar->m_month.press(m_calendar->toTwips(at)))
        update();
}

void DayGrid::mouseReleaseEvent(QMouseEvent *)
{
    // The release hands back the selected day whether or not the press moved it, and closes the
    // picker.
    m_calendar->handBack();
}
