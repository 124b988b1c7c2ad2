#pragma once

#include "calendarmonth.h"

#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QWidget>

class StepImage;
class DayGrid;

// The contrast ratio of two colours (1 to 21), by their relative luminance.
double ContrastRatio(const QColor &a, const QColor &b);
// `wanted`, or the nearest shade of it that reads on `background` with a
// contrast of at least 4.5:1 (lightened on a dark background, darkened on a
// light one).
QColor ReadableOn(const QColor &wanted, const QColor &background);

// The date picker: a small tool window over a date combo box showing one
// month; a click on a day writes the date into the combo box and closes it.
// One shared instance; handing it another combo box while it is open
// re-targets it.
class FrmCalendar : public QWidget
{
    Q_OBJECT

public:
    // Hands `combo` to the picker and opens it there.
    static FrmCalendar *ComboBox_Control(QComboBox *combo);
    static FrmCalendar *instance();
    // "Today" for every picker opened from now on; tests fix it.
    static void setTodayProvider(std::function<QDate()> today);

    const CalendarMonth &month() const { return m_month; }
    QComboBox *target() const { return m_target; }
    DayGrid *dayGrid() const { return m_grid; }
    StepImage *stepButton(int index) const; // 1 Previous Month, 2 Next Month, 3 Previous Year, 4 Next Year
    StepImage *todayButton() const { return m_todayButton; }
    // The month on display, in the picker itself: a narrow title bar cuts
    // the window title short.
    QLabel *monthCaption() const { return m_monthCaption; }

    // Twips to the grid's pixels and back, for the grid and for tests.
    QPoint cellCentre(int cell) const;
    QPoint toTwips(const QPoint &pixels) const;
    int px(int twips) const;
    int pyPixels(int twips) const;

    void DrawMonth();
    void handBack();
    // Selects `day` of the month on display and hands it back, as a click
    // on its cell does.
    void chooseDay(int day);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void applySize();
    void placeButtons();
    explicit FrmCalendar(QWidget *owner);
    void load(const QString &startText);
    void retarget(QComboBox *combo);
    void updateTitle();

    CalendarMonth m_month;
    QPointer<QComboBox> m_target;
    DayGrid *m_grid = nullptr;
    StepImage *m_steps[5] = {};
    StepImage *m_todayButton = nullptr;
    QLabel *m_monthCaption = nullptr;
    int m_monthBand = 0; // twips under the steps for the month's name
    int m_rowUnit = 0;
    QSize m_outerTwips; // the whole window, frame included
    int m_weekdayBand = 0; // twips above the grid for the weekday letters
    QDate m_toldMonth; // the month a screen reader was last told of

    friend class DayGrid;
};

// One of the five 16 x 16 pictures above the month; sunken while pressed.
class StepImage : public QLabel
{
    Q_OBJECT
public:
    enum Kind { PreviousYear, PreviousMonth, Today, NextMonth, NextYear };
    StepImage(Kind kind, QWidget *parent);

    // The key that does what a click does; the picker handles it.
    QKeySequence shortcut() const { return m_shortcut; }
    void setShortcut(const QKeySequence &keys) { m_shortcut = keys; }
    // A whole click: press, release and click, as the mouse gives them.
    void click();

Q_SIGNALS:
    void pressed();
    void released();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QKeySequence m_shortcut;
};

// The picture area with the weekday letters and the day cells.
class DayGrid : public QWidget
{
    Q_OBJECT
public:
    explicit DayGrid(FrmCalendar *calendar);
    int gridTop() const; // pixels from the top of the area to the first row

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    FrmCalendar *m_calendar;
};
