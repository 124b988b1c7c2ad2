/*
 * Exposes the calendar window's parts to screen readers. CalendarAccessibleFactory returns a
 * dialog interface for FrmCalendar, a list for DayGrid and a button with a press action for
 * StepImage. The list's children are one DayAccessible per day of the month on display. Day
 * interfaces are made on demand, then registered and cached by day number in the grid's interface.
 * They read the month, the selected day and today from the FrmCalendar that is the grid's window.
 * NotifyCalendarChange sends the NameChanged, Selection and Focus events for the grid.
 */
#include "calendaraccessible.h"

#include "frmcalendar.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLocale>

#include <map>

namespace {

// One day of the month on display; made by the grid's interface and kept
// until the grid goes, so that a reader can hold on to it.
class DayAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    DayAccessible(DayGrid *grid, int day) : m_grid(grid), m_day(day) {}

    // A cached day stays but becomes invalid when the month on display is shorter: day 31, after a
    // move to a 30-day month, gives no text and an empty rect.
    bool isValid() const override { return m_grid && m_day <= month().monthDays(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_grid); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const QDate date(month().year(), month().month(), m_day);
        switch (t) {
        case QAccessible::Name:
            return QLocale().toString(date, QLocale::LongFormat);
        case QAccessible::Description:
            return date == month().today() ? QCoreApplication::translate("FrmCalendar", "Today")
                                           : QString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        auto *calendar = static_cast<FrmCalendar *>(m_grid->window());
        // Cells are counted from the grid's first cell, so the day sits after the lead cells: with
        // 3 lead cells, day 1 is cell 4.
        const QPoint centre = calendar->cellCentre(month().leadCells() + m_day);
        const QRect twips = month().cellRect(month().leadCells() + m_day);
        const QSize size(calendar->px(twips.width()), calendar->pyPixels(twips.height()));
        QRect r(QPoint(), size);
        r.moveCenter(centre);
        // The rect is centred on the cell's centre in grid coordinates, then mapped to global
        // screen coordinates.
        return QRect(m_grid->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        // Only the day the month holds as chosen is selected, and it counts as focused only while
        // the grid itself has focus.
        if (isValid() && m_day == month().day()) {
            s.selected = true;
            s.focused = m_grid->hasFocus();
        }
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered, for the press action that chooses the day as Enter
        // does.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        return name == pressAction() ? QStringList{QKeySequence(Qt::Key_Return).toString()} : QStringList{};
    }
    void doAction(const QString &name) override
    {
        if (name != pressAction() || !isValid())
            return;
        auto *calendar = static_cast<FrmCalendar *>(m_grid->window());
        calendar->chooseDay(m_day);
    }

private:
    const CalendarMonth &month() const { return static_cast<FrmCalendar *>(m_grid->window())->month(); }

    QPointer<DayGrid> m_grid;
    int m_day;
};

class DayGridAccessible : public QAccessibleWidget
{
public:
    explicit DayGridAccessible(DayGrid *grid) : QAccessibleWidget(grid, QAccessible::List) {}
    ~DayGridAccessible() override
    {
        // Each day interface this grid registered is deleted with it; the QPointer in
        // DayAccessible makes isValid false if the grid goes first.
        for (const auto &[day, id] : m_days)
            QAccessible::deleteAccessibleInterface(id);
    }

    // One child per day of the month on display; child index is the day minus one.
    int childCount() const override { return month().monthDays(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // A day's interface is created once and reused, so a reader gets the same object for the
        // same day across calls and month changes.
        auto found = m_days.find(index + 1);
        if (found != m_days.end())
            return QAccessible::accessibleInterface(found->second);
        auto *day = new DayAccessible(grid(), index + 1);
        m_days[index + 1] = QAccessible::registerAccessibleInterface(day);
        return day;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (const auto &[day, id] : m_days) {
            if (QAccessible::accessibleInterface(id) == child)
                return day <= childCount() ? day - 1 : -1;
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Hit testing asks each day for its rect, creating any interface not yet made.
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface *day = child(i);
            if (day->rect().contains(x, y))
                return day;
        }
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        // The selected day is the focused child only while the grid has focus; day() is 1-based.
        return grid()->hasFocus() ? child(month().day() - 1) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        // Named by the month on display, as the window's title is.
        if (t == QAccessible::Name)
            return grid()->window()->windowTitle();
        if (t == QAccessible::Description)
            return QCoreApplication::translate(
                "FrmCalendar",
                "Arrow keys move the day, Page Up and Page Down the month, Ctrl with them the "
                "year, T shows today, Enter chooses the day and Escape closes");
        return QAccessibleWidget::text(t);
    }

private:
    DayGrid *grid() const { return static_cast<DayGrid *>(widget()); }
    const CalendarMonth &month() const { return static_cast<FrmCalendar *>(grid()->window())->month(); }

    // Mutable because the const child() fills it; maps each day number to its registered id.
    mutable std::map<int, QAccessible::Id> m_days;
};

// A picture that acts as a button: pressed by a reader or by its key.
class StepAccessible : public QAccessibleWidget
{
public:
    explicit StepAccessible(StepImage *image) : QAccessibleWidget(image, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name != pressAction())
            return {};
        // The binding is the image's own shortcut, so a reader reports the key that presses it.
        return {static_cast<StepImage *>(widget())->shortcut().toString()};
    }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            static_cast<StepImage *>(widget())->click();
    }
};

} // namespace

QAccessibleInterface *CalendarAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("FrmCalendar")) {
        // The class name is matched first and confirmed by qobject_cast; anything else gets
        // nullptr, which leaves the object to other factories.
        if (auto *calendar = qobject_cast<FrmCalendar *>(object))
            return new QAccessibleWidget(calendar, QAccessible::Dialog);
    } else if (className == QLatin1String("DayGrid")) {
        if (auto *grid = qobject_cast<DayGrid *>(object))
            return new DayGridAccessible(grid);
    } else if (className == QLatin1String("StepImage")) {
        if (auto *image = qobject_cast<StepImage *>(object))
            return new StepAccessible(image);
    }
    return nullptr;
}

void NotifyCalendarChange(QObject *grid, bool monthChanged)
{
    // The grid's name is the window title, which names the month, so a month change is announced
    // as a name change.
    if (monthChanged) {
        QAccessibleEvent named(grid, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    auto *widget = static_cast<DayGrid *>(grid);
    const int day = static_cast<FrmCalendar *>(widget->window())->month().day();
    // With no day selected, no selection or focus event is sent.
    if (day <= 0)
        return;
    QAccessibleEvent selected(grid, QAccessible::Selection);
    // Events name the child by index, the day minus one, matching DayGridAccessible::child.
    selected.setChild(day - 1);
    QAccessible::updateAccessibility(&selected);
    if (widget->hasFocus()) {
        QAccessibleEvent focus(grid, QAccessible::Focus);
        focus.setChild(day - 1);
        QAccessible::updateAccessibility(&focus);
    }
}
