#pragma once

#include <QDate>
#include <QRect>

#include <functional>

// The date picker's month without its window: which month is on display,
// the selected day, and where each of the 42 day cells lies. Lengths are in
// twips, in the coordinates of the day grid.
class CalendarMonth
{
public:
    static constexpr int CellCount = 42;

    explicit CalendarMonth(std::function<QDate()> today = [] { return QDate::currentDate(); });

    static bool IsLeapYear(int year);
    // Replaces a year outside 100..9999 or a month outside 1..12 by the
    // current one (written back), then gives the month's length.
    int DaysInMonth(int &year, int &month) const;
    // Brings the month back into 1..12, carrying into the year, and holds
    // the year within 100..9999.
    void NormalizeMonth();
    // Recomputes the month's cells for a grid of the given height; the
    // selected day is cut to the month's length.
    void DrawMonth(int gridHeight);

    // Starts on `text` read as a date, else on today.
    void start(const QDate &date);
    void step(int months); // a step button's mouse down
    void goToday();

    int year() const { return m_year; }
    int month() const { return m_month; }
    int day() const { return m_day; }
    QDate selectedDate() const { return QDate(m_year, m_month, m_day); }
    QDate today() const { return m_today(); }

    int leadCells() const { return m_leadCells; }
    int monthDays() const { return m_monthDays; }
    int rows() const { return m_rows; }
    int rowHeight() const { return m_rowHeight; }
    int selectedCell() const { return m_selectedCell; }
    int pressedCell() const { return m_pressedCell; }

    void setColUnit(int twips) { m_colUnit = twips; }
    int colUnit() const { return m_colUnit; }
    QRect cellRect(int cell) const; // bounds of cell n, both edges included
    int dayInCell(int cell) const;  // 0 for an empty cell
    bool isTodayCell(int cell) const;

    // A left-button press at `point`: the first cell whose rectangle holds it
    // becomes the pressed cell; a day cell other than the selected one
    // becomes selected. True when the selection moved.
    bool press(const QPoint &point);
    // Keyboard: moves the selected day by `days`, across months.
    void moveSelection(int days);

private:
    std::function<QDate()> m_today;
    int m_year = 0;
    int m_month = 0;
    int m_day = 1;
    int m_leadCells = 0;
    int m_monthDays = 0;
    int m_rows = 0;
    int m_rowHeight = 0;
    int m_colUnit = 122;
    int m_selectedCell = 0;
    int m_pressedCell = 0;
};
