/*
 * Keeps the picker's month as plain numbers. start, step, goToday and moveSelection set the year,
 * month and day. DrawMonth must run after them to recompute the lead cells, rows, row height and
 * selected cell that cellRect, dayInCell and press read. Cells are numbered 1 to 42, seven to a
 * row, Sunday first, and "today" always comes from the function given to the constructor.
 */
#include "calendarmonth.h"

#include <cmath>

CalendarMonth::CalendarMonth(std::function<QDate()> today) : m_today(std::move(today)) {}

bool CalendarMonth::IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int CalendarMonth::DaysInMonth(int &year, int &month) const
{
    const QDate now = m_today();
    // Through the references the caller's year and month are replaced too, and the month is
    // brought into 1..12 before the table below is indexed.
    if (year > 9999 || year < 100)
        year = now.year();
    if (month > 12 || month < 1)
        month = now.month();
    // Each month has two digits, tens then units, starting at index 2*month-2: month 3 reads
    // characters 4 and 5.
    static const char lengths[] = "312831303130313130313031";
    const int days = (lengths[2 * month - 2] - '0') * 10 + (lengths[2 * month - 1] - '0');
    return days + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

void CalendarMonth::NormalizeMonth()
{
    // One carry each way is enough for a step of at most 12 from 1..12: month 1 stepped by -12 is
    // -11, which becomes month 1 of the year before.
    if (m_month > 12) {
        m_month -= 12;
        m_year += 1;
    }
    if (m_month <= 0) {
        m_month += 12;
        m_year -= 1;
    }
    m_year = qBound(100, m_year, 9999);
}

void CalendarMonth::DrawMonth(int gridHeight)
{
    if (m_year == 0 && m_month == 0)
        return;
    NormalizeMonth();
    m_monthDays = DaysInMonth(m_year, m_month);
    m_leadCells = QDate(m_year, m_month, 1).dayOfWeek() % 7; // Sunday 0
    const int cells = m_monthDays + m_leadCells;
    // Rows round up: 31 days after 6 lead cells fill 37 cells, so 6 rows.
    m_rows = cells / 7 + (cells % 7 != 0 ? 1 : 0);
    m_rowHeight = int(std::nearbyint(double(gridHeight - 50) / m_rows));
    // A day past the month's end, as 31 after a step into a 30-day month, falls back to the last
    // day.
    while (m_monthDays < m_day)
        --m_day;
    m_day = qMax(1, m_day);
    // Day 1 after 3 lead cells is cell 4.
    m_selectedCell = m_pressedCell = m_day + m_leadCells;
}

void CalendarMonth::start(const QDate &date)
{
    const QDate day = date.isValid() ? date : m_today();
    m_year = day.year();
    m_month = day.month();
    m_day = day.day();
}

void CalendarMonth::step(int months)
{
    m_month += months;
    NormalizeMonth();
}

void CalendarMonth::goToday()
{
    start(m_today());
}

QRect CalendarMonth::cellRect(int cell) const
{
    const int row = (cell - 1) / 7 + 1;
    const int column = cell - 7 * (row - 1);
    const int x0 = (column - 1) * 2 * m_colUnit;
    const int x1 = column * 2 * m_colUnit;
    const int y0 = (row - 1) * m_rowHeight;
    const int y1 = row * m_rowHeight;
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

int CalendarMonth::dayInCell(int cell) const
{
    return cell > m_leadCells && cell <= m_leadCells + m_monthDays ? cell - m_leadCells : 0;
}

bool CalendarMonth::isTodayCell(int cell) const
{
    const QDate now = m_today();
    return now.year() == m_year && now.month() == m_month && now.day() == cell - m_leadCells;
}

bool CalendarMonth::press(const QPoint &point)
{
    for (int cell = 1; cell <= CellCount; ++cell) {
        // Bounds count on all four sides: a shared edge goes to the lower cell.
        if (cellRect(cell).contains(point)) {
            m_pressedCell = cell;
            break;
        }
    }
    // The hit cell stays pressed even when it is empty or already selected; only another day cell
    // moves the selection.
    if (m_pressedCell != m_selectedCell && m_pressedCell > 0 && m_pressedCell > m_leadCells
        && m_pressedCell <= m_leadCells + m_monthDays) {
        m_selectedCell = m_pressedCell;
        m_day = m_pressedCell - m_leadCells;
        return true;
    }
    return false;
}

void CalendarMonth::moveSelection(int days)
{
    // QDate carries across month and year ends; a result outside 100..9999 leaves the selection as
    // it was.
    const QDate moved = selectedDate().addDays(days);
    if (!moved.isValid() || moved.year() < 100 || moved.year() > 9999)
        return;
    m_year = moved.year();
    m_month = moved.month();
    m_day = moved.day();
}
