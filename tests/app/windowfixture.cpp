/*
 * Helpers that give each window test its own settings location, a US English locale and a fixed
 * "today", fill a data directory with a phone book, five opportunities and a status list, and
 * build and show the main window over it. isolate is called once per run; clearSettings and
 * writeData run before each test so every test starts from the same files. start then builds the
 * Report on that directory, runs its start-up with the given command line and waits until the
 * window is exposed.
 */
#include "windowfixture.h"

#include "fixtures.h"

#include <app/commandline.h>
#include <calendar/frmcalendar.h>
#include <common/daynumber.h>
#include <editor/listfile.h>
#include <list/gridmodel.h>
#include <list/gridview.h>

#include <QDir>
#include <QHeaderView>
#include <QSettings>
#include <QTest>

namespace WindowFixture {

void isolate(const QString &configDir)
{
    // Native user-scope settings are read and written under configDir, so the window's saved
    // widths and options live in the temporary directory.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configDir);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The calendar's today comes from today(), fixed at 10 March of Year, so date filters pick the
    // same rows on every run.
    FrmCalendar::setTodayProvider(&today);
}

void clearSettings()
{
    QSettings(QStringLiteral("KALVEN"), QStringLiteral("Quorrin32")).clear();
}

void writeData(const QString &dataDir)
{
    Fixtures::writePhoneBook(dataDir, {{"0000000001", "Smith", "Acme", "", "John"},
                                       {"0000000002", "Jones", "", "Sales", "Ann"}});
    OpportunityFile file;
    QCOMPARE(file.open(QDir(dataDir).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
    struct R {
        const char *key, *customer, *item;
        QDate date;
        qint64 amount;
    };
    const R records[] = {{" 1", "0000000001", "Boat", QDate(Year, 3, 15), 100000},
                         {" 2", "0000000001", "Anchor", QDate(Year, 4, 20), 200000},
                         {" 3", "0000000001", "Compass", QDate(Year, 3, 1), 50000},
                         {" 4", "0000000001", "Rope", QDate(Year, 2, 27), 70000},
                         {" 5", "0000000002", "Sail", QDate(Year, 5, 1), 10000}};
    for (const R &r : records) {
        QCOMPARE(file.put(QLatin1String(r.key),
                          Fixtures::opportunity(QLatin1String(r.customer), QStringLiteral("Misc"),
                                                QLatin1String(r.item), DayNumber::fromDate(r.date), 0,
                                                r.amount)),
                 int(Vmx::Ok));
    }
    QVERIFY(ListFile::write(QDir(dataDir).filePath(QStringLiteral("status.dat")), {"Lead", "Won"}));
}

std::unique_ptr<Running> start(const QString &commandLine, bool answer)
{
    auto running = std::make_unique<Running>();
    // Set before the Report is built, because the start-up questions are asked during startUp
    // below.
    running->prompts.answer = answer;
    running->report = std::make_unique<Report>(running->session, running->prompts);
    running->report->setToday(&today);
    running->report->startUp(SplitCommandLine(commandLine));
    running->report->show();
    // A window that is not exposed only warns; the test's own checks decide whether it fails.
    if (!QTest::qWaitForWindowExposed(running->report.get()))
        qWarning("window not exposed");
    return running;
}

QStringList column(const GridModel *grid, int c)
{
    QStringList texts;
    // Row 0 and the last row (the total row) are skipped: for a grid of 7 rows this returns the
    // texts of rows 1 to 5.
    for (int r = 1; r < grid->gridRowCount() - 1; ++r)
        texts << grid->cellText(r, c);
    return texts;
}

void pressHeader(Report *report, int c, Qt::MouseButton button)
{
    QHeaderView *header = report->gridView()->horizontalHeader();
    // The click lands at the middle of section c in viewport coordinates, so it hits that column
    // even when the header is scrolled.
    const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
    QTest::mousePress(header->viewport(), button, {}, at);
    QTest::mouseRelease(header->viewport(), button, {}, at);
}

} // namespace WindowFixture
