// The date picker: month arithmetic, hit-testing, and the hand-back to its
// combo box.
#include <calendar/calendarmonth.h>
#include <calendar/frmcalendar.h>

#include <QAccessible>
#include <QApplication>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// Fixed date that both CalendarMonth and FrmCalendar receive as "today", so every expectation
// about today (March 2026, day 10) holds whatever the machine clock says.
const QDate Today(2026, 3, 10);

// start() chooses the date and DrawMonth(1800) lays the month out for a height of 1800, in the
// same order the other tests use, so rowHeight() is predictable; the month is returned by value.
CalendarMonth monthOf(int year, int month, int day = 1)
{
    CalendarMonth m([] { return Today; });
    m.start(QDate(year, month, day));
    m.DrawMonth(1800);
    return m;
}

// Returns the interface Qt's accessibility layer builds for a widget, so tests can check what a
// screen reader is told.
QAccessibleInterface *accessibleOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

class TestCalendar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void months_data();
    void months();
    void stepping_data();
    void stepping();
    void outOfRangeReplacedByToday();
    void hitTesting();

    void opensOnTheComboDate_data();
    void opensOnTheComboDate();
    void clickingADayWritesItOnce();
    void stepButtonsTitleOnPressGridOnRelease();
    void keyboard();
    void readerHearsMonthAndDay_data();
    void readerHearsMonthAndDay();
    void todayHasAKey();
    void windowIsANamedDialog();
    void readerChoosesADay();
    void retargetWhileOpen();
    void buttonsCentredOnTheClientArea();
    void monthShownInThePicker();
    void readableColours_data();
    void readableColours();

private:
    // The window and its editable combo live for the whole run; cleanup() closes only the picker,
    // so each test sets the combo text it relies on.
    QWidget *m_window = nullptr;
    QComboBox *m_combo = nullptr;
};

// The en_US default locale makes titles read "March 2026" and combo texts read M/d/yyyy. The today
// provider is installed before any picker opens. Waiting for exposure makes mapToGlobal positions
// real before tests compare picker positions against them.
void TestCalendar::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    FrmCalendar::setTodayProvider([] { return Today; });
    m_window = new QWidget;
    m_window->resize(400, 300);
    m_combo = new QComboBox(m_window);
    m_combo->setEditable(true);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

// Runs after every test. QTRY_VERIFY keeps processing events until instance() is null, so the next
// ComboBox_Control call opens a fresh picker instead of reusing this one.
void TestCalendar::cleanup()
{
    if (FrmCalendar *open = FrmCalendar::instance())
        open->close();
    QTRY_VERIFY(!FrmCalendar::instance());
}

// leadCells counts the empty cells before the 1st, starting from Sunday, and rows is (leadCells +
// days) rounded up to a multiple of 7. For February 2015: 0 + 28 = 28, giving 4 rows. For January
// 2021: 5 + 31 = 36, giving 6 rows. 1900 has 28 days and 2000 has 29, the century rule.
void TestCalendar::months_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("leadCells");
    QTest::newRow("February 2015, Sunday the 1st") << 2015 << 2 << 28 << 4 << 0;
    QTest::newRow("February 2000") << 2000 << 2 << 29 << 5 << 2;
    QTest::newRow("February 1900") << 1900 << 2 << 28 << 5 << 4;
    QTest::newRow("February 2023") << 2023 << 2 << 28 << 5 << 3;
    QTest::newRow("February 2024") << 2024 << 2 << 29 << 5 << 4;
    QTest::newRow("31 days from a Friday") << 2021 << 1 << 31 << 6 << 5;
    QTest::newRow("31 days from a Saturday") << 2022 << 1 << 31 << 6 << 6;
    QTest::newRow("30 days from a Saturday") << 2018 << 9 << 30 << 6 << 6;
}

void TestCalendar::months()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, days);
    QFETCH(int, rows);
    QFETCH(int, leadCells);
    const CalendarMonth m = monthOf(year, month);
    QCOMPARE(m.monthDays(), days);
    QCOMPARE(m.rows(), rows);
    QCOMPARE(m.leadCells(), leadCells);
    // 50 of the 1800 are not shared among the rows. With 4 rows, 1750 / 4 = 437.5, and nearbyint
    // in the default mode rounds it to 438. With 6 rows, 291.67 becomes 292.
    QCOMPARE(m.rowHeight(), int(std::nearbyint((1800 - 50) / double(rows))));
    // Cells are numbered from 1, so the 1st, selected by monthOf, sits in cell leadCells + 1.
    QCOMPARE(m.selectedCell(), 1 + leadCells);
    // The rows that are not February all use non-leap years, so the expected false holds for them
    // as well.
    QCOMPARE(CalendarMonth::IsLeapYear(year), month == 2 && days == 29);
}

// A step keeps the day but clamps it to the target month's length. The day lost by clamping is not
// remembered: March 31, one month on, gives April 30, and one month back gives March 30. At year
// 100 and year 9999 only the month wraps and the year stays.
void TestCalendar::stepping_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<QDate>("shown");
    QTest::newRow("31st into a 30-day month") << QDate(2026, 3, 31) << QList<int>{1} << QDate(2026, 4, 30);
    QTest::newRow("and back keeps the 30th") << QDate(2026, 3, 31) << QList<int>{1, -1} << QDate(2026, 3, 30);
    QTest::newRow("next year from February 29th") << QDate(2024, 2, 29) << QList<int>{12} << QDate(2025, 2, 28);
    QTest::newRow("over the year's turn") << QDate(2026, 12, 15) << QList<int>{1} << QDate(2027, 1, 15);
    QTest::newRow("January 100 back") << QDate(100, 1, 5) << QList<int>{-1} << QDate(100, 12, 5);
    QTest::newRow("December 9999 on") << QDate(9999, 12, 5) << QList<int>{1} << QDate(9999, 1, 5);
}

void TestCalendar::stepping()
{
    QFETCH(QDate, start);
    QFETCH(QList<int>, steps);
    QFETCH(QDate, shown);
    CalendarMonth m([] { return Today; });
    m.start(start);
    m.DrawMonth(1800);
    for (int months : steps) {
        m.step(months);
        // The month is laid out again after each step, as it was after start(), before
        // selectedDate() is read.
        m.DrawMonth(1800);
    }
    QCOMPARE(m.selectedDate(), shown);
}

// DaysInMonth takes year and month by reference. It replaces an out-of-range pair with today's
// year and month and returns that month's length, which is 31 for March.
void TestCalendar::outOfRangeReplacedByToday()
{
    CalendarMonth m([] { return Today; });
    int year = 10000;
    int month = 13;
    QCOMPARE(m.DaysInMonth(year, month), 31);
    QCOMPARE(year, 2026);
    QCOMPARE(month, 3);
}

void TestCalendar::hitTesting()
{
    CalendarMonth m = monthOf(2015, 2, 10); // 4 rows, no lead cells
    // A column unit of 120 makes each cell 240 wide, so cell 1 spans x 0 to 240.
    m.setColUnit(120);
    const QRect first = m.cellRect(1);
    QCOMPARE(first, QRect(QPoint(0, 0), QPoint(240, m.rowHeight())));
    // A point on the edge two cells share goes to the lower-numbered cell.
    QVERIFY(m.press(QPoint(240, 10)));
    QCOMPARE(m.day(), 1);
    QVERIFY(m.press(QPoint(241, 10)));
    QCOMPARE(m.day(), 2);
    // Below the last row: no cell of the month; the selection stays.
    QVERIFY(!m.press(QPoint(100, 5 * m.rowHeight())));
    QCOMPARE(m.day(), 2);

    // January 1, 2021 is a Friday, so cells 1–5 are empty; cell 3 is one of them.
    CalendarMonth lead = monthOf(2021, 1, 5); // the 1st in cell 6
    lead.setColUnit(120);
    QVERIFY(!lead.press(lead.cellRect(3).center())); // an empty cell before the 1st
    QCOMPARE(lead.day(), 5);
    QVERIFY(lead.press(lead.cellRect(6).center()));
    QCOMPARE(lead.day(), 1);
    QVERIFY(lead.isTodayCell(0) == false);
}

// The combo text is read as M/d/yyyy. An empty text, or one that is not a date, opens the picker
// on the fixed today.
void TestCalendar::opensOnTheComboDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("day");
    QTest::newRow("last day of 1999") << "12/31/1999" << "December 1999" << 31;
    QTest::newRow("empty: today") << "" << "March 2026" << 10;
    QTest::newRow("no date: today") << "~All~" << "March 2026" << 10;
}

void TestCalendar::opensOnTheComboDate()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, day);
    m_combo->setEditText(text);
    FrmCalendar *picker = FrmCalendar::ComboBox_Control(m_combo);
    QVERIFY(picker);
    QCOMPARE(picker->windowTitle(), title);
    QCOMPARE(picker->month().day(), day);
    // The picker opens with its top-left corner at the combo's top-left in screen coordinates.
    // Step button 3 is Previous Year.
    QCOMPARE(picker->pos(), m_combo->mapToGlobal(QPoint(0, 0)));
    QCOMPARE(picker->stepButton(3)->toolTip(), QStringLiteral("Previous Year"));
    QCOMPARE(picker->todayButton()->toolTip(), QStringLiteral("Today"));
}

void TestCalendar::clickingADayWritesItOnce()
{
    // A field that re-reads the list on every change re-reads it once.
    m_combo->setEditText(QStringLiteral("12/31/1999"));
    FrmCalendar *picker = FrmCalendar::ComboBox_Control(m_combo);
    QSignalSpy changes(m_combo, &QComboBox::editTextChanged);
    // The 1st is in cell leadCells + 1, so cell leadCells + 15 is December 15.
    const int cell = picker->month().leadCells() + 15;
    QTest::mouseClick(picker->dayGrid(), Qt::LeftButton, {}, picker->cellCentre(cell));
    // The spy counts editTextChanged signals. A single change shows the picker writes the text
    // once, not once per intermediate step.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toString(), QStringLiteral("12/15/1999"));
    QCOMPARE(m_combo->currentText(), QStringLiteral("12/15/1999"));
    QTRY_VERIFY(!FrmCalendar::instance());

    // A release with another button anywhere hands back the day selected.
    m_combo->setEditText(QStringLiteral("1/20/2026"));
    picker = FrmCalendar::ComboBox_Control(m_combo);
    // January 1, 2026 is a Thursday, so cell 2 is an empty lead cell. A right press there selects
    // nothing, and the release writes back the 20th already selected.
    QTest::mousePress(picker->dayGrid(), Qt::RightButton, {}, picker->cellCentre(2));
    QTest::mouseRelease(picker->dayGrid(), Qt::RightButton, {}, picker->cellCentre(2));
    QCOMPARE(m_combo->currentText(), QStringLiteral("1/20/2026"));
}

void TestCalendar::stepButtonsTitleOnPressGridOnRelease()
{
    m_combo->setEditText(QStringLiteral("3/31/2026"));
    FrmCalendar *picker = FrmCalendar::ComboBox_Control(m_combo);
    // Step button 2 moves one month on. On press only the title changes; the grid is rebuilt on
    // release, where the 31st clamps to April 30. A right-button press and release works the same
    // as a left click.
    QTest::mousePress(picker->stepButton(2), Qt::RightButton);
    QCOMPARE(picker->windowTitle(), QStringLiteral("April 2026"));
    QCOMPARE(picker->month().monthDays(), 31); // the grid still shows March
    QTest::mouseRelease(picker->stepButton(2), Qt::RightButton);
    QCOMPARE(picker->month().monthDays(), 30);
    QCOMPARE(picker->month().day(), 30);
    QTest::mouseClick(picker->stepButton(4), Qt::LeftButton);
    QCOMPARE(picker->windowTitle(), QStringLiteral("April 2027"));
    // Today shows today's month and writes nothing.
    QTest::mouseClick(picker->todayButton(), Qt::LeftButton);
    QCOMPARE(picker->month().selectedDate(), Today);
    QCOMPARE(m_combo->currentText(), QStringLiteral("3/31/2026"));
    QVERIFY(FrmCalendar::instance());
}

void TestCalendar::keyboard()
{
    m_combo->setEditText(QStringLiteral("3/31/2026"));
    FrmCalendar *picker = FrmCalendar::ComboBox_Control(m_combo);
    // From March 31, Right moves one day to April 1, and Up moves back one week to March 25.
    QTest::keyClick(picker, Qt::Key_Right);
    QCOMPARE(picker->windowTitle(), QStringLiteral("April 2026"));
    QTest::keyClick(picker, Qt::Key_Up);
    QCOMPARE(picker->month().selectedDate(), QDate(2026, 3, 25));
    // Escape closes the picker without writing anything.
    QTest::keyClick(picker, Qt::Key_Escape);
    QTRY_VERIFY(!FrmCalendar::instance());
    QCOMPARE(m_combo->currentText(), QStringLiteral("3/31/2026"));

    picker = FrmCalendar::ComboBox_Control(m_combo);
    // Reopened on March 31: Down moves to April 7, and Return writes that date.
    QTest::keyClick(picker, Qt::Key_Down);
    QTest::keyClick(picker, Qt::Key_Return);
    QCOMPARE(m_combo->currentText(), QStringLiteral("4/7/2026"));
}

void TestCalendar::retargetWhileOpen()
{
    auto *other = new QComboBox(m_window);
    other->setEditable(true);
    other->move(100, 150);
    other->show();
    m_combo->setEditText(QStringLiteral("5/5/2026"));
    other->setEditText(QStringLiteral("1/1/2000"));
    FrmCalendar *picker = FrmCalendar::ComboBox_Control(m_combo);
    // Only one picker exists at a time. Asking again for another combo returns the same window.
    QCOMPARE(FrmCalendar::ComboBox_Control(other), picker);
    // The month stays; the picker moves; the next day goes to the new combo.
    QCOMPARE(picker->windowTitle(), QStringLiteral("May 2026"));
    // The month shown stays May 2026 rather than jumping to the other combo's 2000 date, but the
    // window moves to that combo's corner.
    QCOMPARE(picker->pos(), other->mapToGlobal(QPoint(0, 0)));
    QTest::mouseClick(picker->dayGrid(), Qt::LeftButton, {}, picker->cellCentre(picker->month().leadCells() + 9));
    QCOMPARE(other->currentText(), QStringLiteral("5/9/2026"));
    QCOMPARE(m_combo->currentText(), QStringLiteral("5/5/2026"));
    // Deleted here so later tests see only m_combo in the window.
    delete other;
}

void TestCalendar::buttonsCentredOnTheClientArea()
{
    FrmCalendar *picker = FrmCalendar::ComboBox_Control(m_combo);
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    // The window's frame takes part of its width: the buttons centre on what
    // is left inside it.
    QVERIFY(picker->frameGeometry().width() > picker->width());
    const QRect today = picker->todayButton()->geometry();
    // Centring uses integer division: (width − button width) / 2.
    QCOMPARE(today.left(), (picker->width() - today.width()) / 2);
    // The steps lie evenly on each side: Previous Year and Next Year as far
    // from the edges as each other.
    const QRect previousYear = picker->stepButton(3)->geometry();
    const QRect nextYear = picker->stepButton(4)->geometry();
    // QRect::right() is left + width − 1, so width − 1 − right is the right margin. A difference
    // of 1 is allowed for odd leftovers.
    QVERIFY(std::abs(previousYear.left() - (picker->width() - 1 - nextYear.right())) <= 1);
    QVERIFY(picker->stepButton(1)->geometry().right() < picker->todayButton()->geometry().left());
    QVERIFY(picker->stepButton(2)->geometry().left() > picker->todayButton()->geometry().right());
}


// All rows start from Tuesday, March 31, 2026. Left gives the 30th. Right crosses into April. Up
// gives the 24th. PageDown goes one month on, with 31 clamped to 30. Ctrl+PageUp goes one year
// back, to March 31, 2025.
void TestCalendar::readerHearsMonthAndDay_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::newRow("left") << QKeyCombination(Qt::Key_Left) << "March 2026" << "Monday, March 30, 2026";
    QTest::newRow("right into April") << QKeyCombination(Qt::Key_Right) << "April 2026"
                                      << "Wednesday, April 1, 2026";
    QTest::newRow("up") << QKeyCombination(Qt::Key_Up) << "March 2026" << "Tuesday, March 24, 2026";
    QTest::newRow("page down") << QKeyCombination(Qt::Key_PageDown) << "April 2026"
                               << "Thursday, April 30, 2026";
    QTest::newRow("ctrl page up") << QKeyCombination(Qt::CTRL | Qt::Key_PageUp) << "March 2025"
                                  << "Monday, March 31, 2025";
}

void TestCalendar::readerHearsMonthAndDay()
{
    QFETCH(QKeyCombination, key);
    QFETCH(QString, month);
    QFETCH(QString, day);
    m_combo->setEditText(QStringLiteral("3/31/2026"));
    FrmCalendar *picker = FrmCalendar::ComboBox_Control(m_combo);
    // The grid takes focus when the picker opens, so keys are sent to the focus widget.
    QTRY_COMPARE(QApplication::focusWidget(), picker->dayGrid());
    QAccessibleInterface *grid = accessibleOf(picker->dayGrid());
    QCOMPARE(grid->role(), QAccessible::List);
    QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("March 2026"));
    // Children are days only, with no lead cells, so March has 31 and each day's index is day − 1.
    QCOMPARE(grid->childCount(), 31);
    QCOMPARE(grid->focusChild()->text(QAccessible::Name), QStringLiteral("Tuesday, March 31, 2026"));

    QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());

    QCOMPARE(grid->text(QAccessible::Name), month);
    QCOMPARE(grid->childCount(), picker->month().monthDays());
    QAccessibleInterface *focused = grid->focusChild();
    QVERIFY(focused);
    QCOMPARE(focused->text(QAccessible::Name), day);
    QVERIFY(focused->state().selected);
    QVERIFY(focused->state().focused);
    QCOMPARE(focused->role(), QAccessible::ListItem);
    QCOMPARE(grid->indexOfChild(focused), picker->month().day() - 1);
}

void TestCalendar::todayHasAKey()
{
    m_combo->setEditText(QStringLiteral("7/4/2024"));
    FrmCalendar *picker = FrmCalendar::ComboBox_Control(m_combo);
    QVERIFY(QTest::qWaitForWindowActive(picker));
    // T jumps to today but writes nothing until a day is chosen.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T);
    QCOMPARE(picker->month().selectedDate(), Today);
    QCOMPARE(m_combo->currentText(), QStringLiteral("7/4/2024")); // nothing written yet

    // The picture reads as a button that tells its key and can be pressed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    QAccessibleInterface *today = accessibleOf(picker->todayButton());
    QCOMPARE(today->role(), QAccessible::Button);
    QCOMPARE(today->text(QAccessible::Name), QStringLiteral("Today"));
    QAccessibleActionInterface *actions = today->actionInterface();
    QVERIFY(actions);
    // The Today button's press action reports "T" as its key binding, the same key as above.
    QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()), QStringList{"T"});
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(picker->month().selectedDate(), Today);
    // Step button 4, Next Year, pressed through accessibility, moves from March 10, 2026 to March
    // 10, 2027.
    accessibleOf(picker->stepButton(4))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(picker->month().selectedDate(), Today.addYears(1));
    QCOMPARE(picker->windowTitle(), QStringLiteral("March 2027"));
}

void TestCalendar::windowIsANamedDialog()
{
    FrmCalendar *picker = FrmCalendar::ComboBox_Control(m_combo);
    QAccessibleInterface *window = accessibleOf(picker);
    QCOMPARE(window->role(), QAccessible::Dialog);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Calendar"));
}

void TestCalendar::readerChoosesADay()
{
    m_combo->setEditText(QStringLiteral("2/2/2026"));
    FrmCalendar *picker = FrmCalendar::ComboBox_Control(m_combo);
    QSignalSpy changes(m_combo, &QComboBox::editTextChanged);
    // Children skip the lead cells, so child 19 is the 20th.
    QAccessibleInterface *day = accessibleOf(picker->dayGrid())->child(19);
    QCOMPARE(day->text(QAccessible::Name), QStringLiteral("Friday, February 20, 2026"));
    // Pressing the day's accessible action writes it once and closes the picker, just like a
    // click.
    day->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(changes.size(), 1);
    QCOMPARE(m_combo->currentText(), QStringLiteral("2/20/2026"));
    QTRY_VERIFY(!FrmCalendar::instance());
}

// The month is in the picker itself, not only in a title bar that may cut it.
void TestCalendar::monthShownInThePicker()
{
    m_combo->setEditText(QStringLiteral("3/31/2026"));
    FrmCalendar *picker = FrmCalendar::ComboBox_Control(m_combo);
    // The caption must be fully wide enough for its text and must not overlap the grid or any of
    // the four step buttons.
    QVERIFY(picker->monthCaption()->isVisibleTo(picker));
    QCOMPARE(picker->monthCaption()->text(), QStringLiteral("March 2026"));
    QVERIFY(picker->monthCaption()->width() >= picker->monthCaption()->sizeHint().width());
    QVERIFY(!picker->monthCaption()->geometry().intersects(picker->dayGrid()->geometry()));
    for (int i = 1; i <= 4; ++i)
        QVERIFY(!picker->monthCaption()->geometry().intersects(picker->stepButton(i)->geometry()));
    QTest::mouseClick(picker->stepButton(2), Qt::LeftButton);
    QCOMPARE(picker->monthCaption()->text(), QStringLiteral("April 2026"));
    QCOMPARE(picker->windowTitle(), QStringLiteral("April 2026"));
}

void TestCalendar::readableColours_data()
{
    QTest::addColumn<QColor>("wanted");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("kept");
    // kept tells whether ReadableOn returns the wanted colour unchanged. It does so only when that
    // colour already reaches 4.5:1 on the background. Otherwise the colour it returns must reach
    // that ratio.
    QTest::newRow("dark red on light grey") << QColor(128, 0, 0) << QColor(240, 240, 240) << true;
    QTest::newRow("dark red on dark grey") << QColor(128, 0, 0) << QColor(53, 53, 53) << false;
    QTest::newRow("grey on light grey") << QColor(128, 128, 128) << QColor(240, 240, 240) << false;
    QTest::newRow("white on black") << QColor(255, 255, 255) << QColor(0, 0, 0) << true;
}

// Today's date and the weekday letters keep a contrast of 4.5:1 on any palette.
void TestCalendar::readableColours()
{
    QFETCH(QColor, wanted);
    QFETCH(QColor, background);
    QFETCH(bool, kept);
    const QColor shown = ReadableOn(wanted, background);
    QVERIFY2(ContrastRatio(shown, background) >= 4.5, qPrintable(shown.name()));
    QCOMPARE(shown == wanted, kept);
    // White on black gives the largest possible ratio, 21:1.
    QVERIFY(std::abs(ContrastRatio(Qt::white, Qt::black) - 21.0) < 0.01);
}

// QTEST_MAIN creates a QApplication, which the widgets need. The moc include supplies the Q_OBJECT
// code for a class declared in this .cpp file.
QTEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
