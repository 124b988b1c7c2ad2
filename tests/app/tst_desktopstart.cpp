// A start from the desktop's menu: the data folder opened last, or one the
// user opens, makes with demo data or makes for contacts; and the window then
// showing every customer's opportunities.
#include "fixtures.h"
#include "windowfixture.h"

#include <app/datafolderchoice.h>
#include <list/customerframe.h>
#include <list/gridmodel.h>
#include <list/gridview.h>
#include <store/phonebook.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace WindowFixture;

// Startup tests for the desktop entry. initTestCase hands m_config's path to isolate once, before
// any test runs, and init calls clearSettings before every test function and every data row. Each
// test builds its own SettingsStore and RecordingPrompts, so the prompts a test checks are only
// the ones its own DataFolderChoice or window raised.
class TestDesktopStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { isolate(m_config.path()); }
    void init() { clearSettings(); }

    void lastFolderOpensWithoutAsking();
    void namedFolderOpensWithoutAsking();
    void firstStart_data();
    void firstStart();
    void newFolderRefusesDataKeptAlready_data();
    void newFolderRefusesDataKeptAlready();
    void startsWithAllProspectsTicked();
    void helpOpensTheManual_data();
    void helpOpensTheManual();

private:
    // A member, so this temporary folder lasts for the whole run and its path stays valid for
    // isolate from the first test to the last.
    QTemporaryDir m_config;
};

// A folder remembered through one SettingsStore must come back from choose() with no arguments, as
// an absolute path, through a second store, without a single question or caption being recorded.
void TestDesktopStart::lastFolderOpensWithoutAsking()
{
    QTemporaryDir data;
    SettingsStore settings;
    RecordingPrompts prompts;
    DataFolderChoice(settings, prompts).remember(data.path());

    // A separate SettingsStore object, so the path can only reach choose() through the stored
    // settings and not through state held by the first object.
    SettingsStore later; // the next start
    // The expected value goes through QDir::absolutePath, so choose() is held to hand back a
    // normalised absolute path rather than the text it was given.
    QCOMPARE(DataFolderChoice(later, prompts).choose(), std::optional<QString>(QDir(data.path()).absolutePath()));
    QVERIFY(prompts.choices.isEmpty());
    QVERIFY(prompts.captions.isEmpty());
}

// A folder passed to choose() takes precedence over the one remembered in `last`, and no question
// is asked for it.
void TestDesktopStart::namedFolderOpensWithoutAsking()
{
    QTemporaryDir data, last;
    SettingsStore settings;
    RecordingPrompts prompts;
    DataFolderChoice choice(settings, prompts);
    choice.remember(last.path());
    QCOMPARE(choice.choose(data.path()), std::optional<QString>(QDir(data.path()).absolutePath()));
    QVERIFY(prompts.choices.isEmpty());
    // A folder that is not there is said, then asked for.
    prompts.choiceQueue = {3};
    // The missing path is made inside the existing temporary folder, so only its last part is
    // absent.
    QCOMPARE(choice.choose(data.filePath(QStringLiteral("missing"))), std::nullopt);
    QVERIFY2(prompts.messages.first().startsWith(QStringLiteral("There is no folder ")),
             qPrintable(prompts.messages.first()));
    // Exactly one question: the message about the missing folder is followed by a single choice,
    // which the queued Cancel ends.
    QCOMPARE(prompts.choices.size(), 1);
}

// Columns: `choices` is the queue of button answers, consumed in order; `folderAnswers` is how
// many times the folder dialog returns the data folder; `files` is the expected file list of that
// folder sorted by name; a `phoneBookEntries` of -1 skips opening the phone book.
void TestDesktopStart::firstStart_data()
{
    QTest::addColumn<QString>("lastFolder"); // "gone": a folder since removed
    QTest::addColumn<QList<int>>("choices");
    QTest::addColumn<int>("folderAnswers");
    QTest::addColumn<bool>("contacts");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("phoneBookEntries");
    const QStringList none;
    // The files the demo data leaves in the folder, in QDir::Name order, because that is how
    // firstStart lists them.
    const QStringList demo{"Quorrins", "activit.dat", "rates.dat", "status.dat", "~phone.isd"};
    QTest::newRow("open a folder") << "" << QList<int>{0} << 1 << false << true << none << -1;
    QTest::newRow("last folder gone") << "gone" << QList<int>{0} << 1 << false << true << none << -1;
    // Button 1 writes the demo data, and its phone book must hold 20 entries.
    QTest::newRow("demo data") << "" << QList<int>{1} << 1 << false << true << demo << 20;
    // Button 2 imports the contacts CSV that firstStart writes. It has two data rows, Smith and
    // Jones, so the book holds 2 entries and no other file is made.
    QTest::newRow("my contacts") << "" << QList<int>{2} << 1 << true << true << QStringList{"~phone.isd"} << 2;
    // No folder answer is queued, so Cancel at the first question leaves nothing chosen and
    // nothing written.
    QTest::newRow("cancel") << "" << QList<int>{3} << 0 << false << false << none << -1;
    // The folder dialog is opened by button 0 but returns nothing, because folderAnswers is 0. The
    // question is therefore asked a second time, and that one is cancelled.
    QTest::newRow("folder dialog cancelled, asked again")
        << "" << QList<int>{0, 3} << 0 << false << false << none << -1;
    // Button 2 with `contacts` false leaves openFileAnswer unset, so no CSV is picked. The
    // question comes back and is cancelled, and the data folder stays empty even though one folder
    // answer was queued.
    QTest::newRow("no contacts file, asked again") << "" << QList<int>{2, 3} << 1 << false << false << none << -1;
}

void TestDesktopStart::firstStart()
{
    QFETCH(QString, lastFolder);
    QFETCH(QList<int>, choices);
    QFETCH(int, folderAnswers);
    QFETCH(bool, contacts);
    QFETCH(bool, chosen);
    QFETCH(QStringList, files);
    QFETCH(int, phoneBookEntries);

    // `other` holds the removed path and the CSV, so neither one can turn up in the file list of
    // `data` that is checked afterwards.
    QTemporaryDir data, other;
    SettingsStore settings;
    RecordingPrompts prompts;
    DataFolderChoice choice(settings, prompts);
    // The remembered path names a folder that was never made, which is the "gone" case: choose()
    // must still ask.
    if (lastFolder == u"gone")
        choice.remember(other.filePath(QStringLiteral("removed")));
    prompts.choiceQueue = choices;
    // Every folder answer is the same data path, so a repeated question gets the same folder.
    for (int i = 0; i < folderAnswers; ++i)
        prompts.folderAnswers << data.path();
    // The CSV's header names the columns the import reads. The second contact has an empty Company
    // and a filled Overlay, so both cases are covered.
    if (contacts) {
        const QString csv = other.filePath(QStringLiteral("contacts.csv"));
        Fixtures::writeAll(csv, "LastName,FirstName,Company,Overlay\nSmith,John,Acme,\nJones,Ann,,Sales\n");
        prompts.openFileAnswer = csv;
    }

    const std::optional<QString> folder = choice.choose();
    QCOMPARE(folder.has_value(), chosen);
    if (chosen)
        QCOMPARE(*folder, QDir(data.path()).absolutePath());
    // One recorded question for each queued answer shows that every answer was used and that no
    // extra question was asked.
    QCOMPARE(prompts.choices.size(), choices.size());
    // Every start question offers four buttons, and the last of them is Cancel, which is the index
    // 3 the data rows use.
    QCOMPARE(prompts.choices.first().size(), 4);
    QCOMPARE(prompts.choices.first().last(), QStringLiteral("Cancel"));
    // QDir::Files leaves out subfolders, and QDir::Name matches the order of the expected lists.
    QCOMPARE(QDir(data.path()).entryList(QDir::Files, QDir::Name), files);
    if (phoneBookEntries >= 0) {
        PhoneBook book;
        // PhoneBook::open returns a Vmx result, so it is compared with Ok converted to int.
        QCOMPARE(book.open(QDir(data.path()).filePath(PhoneBook::fileName())), int(Vmx::Ok));
        QCOMPARE(book.entries().size(), phoneBookEntries);
    }
}

// Button 1 is the demo data and button 2 is the contacts import, the same numbering that
// firstStart_data uses.
void TestDesktopStart::newFolderRefusesDataKeptAlready_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("demo data") << 1;
    QTest::newRow("my contacts") << 2;
}

// A new folder that already holds data must turn both demo data and contacts away: neither writer
// is called, the refusal is said, and the phone book keeps its bytes.
void TestDesktopStart::newFolderRefusesDataKeptAlready()
{
    QFETCH(int, button);
    QTemporaryDir data, other;
    // writeData fills the folder as one already in use. The phone book's bytes are taken now, so
    // any write made later would show up in the last compare.
    writeData(data.path());
    const QByteArray before = Fixtures::readAll(data.filePath(QStringLiteral("~phone.isd")));
    SettingsStore settings;
    RecordingPrompts prompts;
    DataFolderChoice choice(settings, prompts);
    int written = 0;
    // writeDemo and importContacts are replaced by lambdas that only count calls and return an
    // empty QString, so a call would show up in `written` without touching the folder.
    choice.writeDemo = [&written](const QString &) {
        ++written;
        return QString();
    };
    choice.importContacts = [&written](const QString &, const QString &) {
        ++written;
        return QString();
    };
    prompts.openFileAnswer = other.filePath(QStringLiteral("contacts.csv"));
    // The chosen button, then Cancel when the question is asked again. The single folder answer
    // points at the folder that holds data.
    prompts.choiceQueue = {button, 3};
    prompts.folderAnswers = {data.path()};
    QCOMPARE(choice.choose(), std::nullopt);
    QCOMPARE(written, 0);
    // At least two messages are required before the second is read, so a shorter list fails here
    // instead of indexing out of range.
    QVERIFY(prompts.messages.size() >= 2);
    QVERIFY2(prompts.messages[1].contains(QStringLiteral("holds data already")), qPrintable(prompts.messages[1]));
    QCOMPARE(Fixtures::readAll(data.filePath(QStringLiteral("~phone.isd"))), before);
}

// Starting with every prospect ticks the All box, shows "~All~" in the selector, and fills the
// grid with the opportunities of every customer.
void TestDesktopStart::startsWithAllProspectsTicked()
{
    QTemporaryDir data;
    writeData(data.path());
    // The text after the pipe is empty, unlike the "|0000000001||" the other tests pass, so no
    // customer key is named at start.
    auto running = start(data.path() + QStringLiteral("|"));
    Report *report = running->report.get();
    report->StartWithAllProspects();
    QCheckBox *all = report->customerFrame()->allClients();
    QVERIFY(all->isChecked());
    QCOMPARE(report->customerFrame()->customerCombo()->currentText(), QStringLiteral("~All~"));
    // Both customers' future opportunities, not those of the empty key.
    QStringList items = column(report->grid(), GridModel::Item);
    // The compare is sorted because only which items appear is being checked, not the grid's
    // order.
    items.sort();
    QCOMPARE(items.join(u','), QStringLiteral("Anchor,Boat,Compass,Sail"));
    QCOMPARE(report->gridView()->accessibleName(), QStringLiteral("Opportunities for all prospects"));
    QVERIFY(running->prompts.messages.isEmpty());

    // Choosing a customer lists that one and unticks the box.
    report->FillCustomerList();
    QComboBox *customer = report->customerFrame()->customerCombo();
    const int jones = customer->findText(QStringLiteral("Jones, Ann"));
    QVERIFY(jones >= 0);
    customer->setCurrentIndex(jones);
    // QComboBox::setCurrentIndex does not emit activated, which only a user's choice raises, so
    // the signal is emitted by hand to run the handler that a real choice would run.
    Q_EMIT customer->activated(jones);
    QCOMPARE(column(report->grid(), GridModel::Item), QStringList{"Sail"});
    QVERIFY(!all->isChecked());
    // The box stays enabled after being unticked, so All can be chosen again.
    QVERIFY(all->isEnabled());
}

void TestDesktopStart::helpOpensTheManual_data()
{
    // Files under a prefix whose program lies in "bin"; "" opens nothing.
    QTest::addColumn<QStringList>("files");
    // `browserStarts` is the value the replaced openUrl returns. `opened` is a path relative to
    // the prefix, cleaned before it is compared. `message` is the start of the one message
    // expected, or empty for none.
    QTest::addColumn<bool>("browserStarts");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("message");
    const QString installed = QStringLiteral("share/doc/quillmark/manual/index.html");
    // With the help file in bin and the installed manual both present, the help file is the one
    // opened, so it is tried first.
    QTest::newRow("help file first") << QStringList{"bin/Velmora.hlp", installed} << true << "bin/Velmora.hlp" << "";
    QTest::newRow("installed manual") << QStringList{installed} << true << installed << "";
    // The path climbs out of the prefix. With the prefix at root/prefix, cleanPath turns
    // root/prefix/../doc/manual/index.html into root/doc/manual/index.html.
    QTest::newRow("build tree's manual") << QStringList{"../doc/manual/index.html"} << true
                                         << "../doc/manual/index.html" << "";
    // The manual is still handed to openUrl, which returns false, and that failure is the one
    // message.
    QTest::newRow("no browser") << QStringList{installed} << false << installed
                                << "No web browser could be started to show the manual";
    // With no file present, openUrl is never called and the message says where the manual belongs.
    QTest::newRow("no manual") << QStringList{} << true << "" << "The manual is not installed: it belongs in";
}

void TestDesktopStart::helpOpensTheManual()
{
    QFETCH(QStringList, files);
    QFETCH(bool, browserStarts);
    QFETCH(QString, opened);
    QFETCH(QString, message);
    QTemporaryDir data, root;
    writeData(data.path());
    const QDir prefix(root.filePath(QStringLiteral("prefix")));
    // bin is always made, so helpFolder names a folder that exists even in the row that writes no
    // files.
    QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("bin"))));
    for (const QString &file : files) {
        // Each file's parent folders are made first, because writeAll is given the full path.
        QVERIFY(QDir().mkpath(QFileInfo(prefix.filePath(file)).path()));
        Fixtures::writeAll(prefix.filePath(file), "<html></html>");
    }
    auto running = start(data.path() + QStringLiteral("|0000000001||"));
    Report *report = running->report.get();
    // helpFolder is set to prefix/bin, the folder the program lies in, and every file in the data
    // rows is named relative to the prefix above it.
    report->helpFolder = prefix.filePath(QStringLiteral("bin"));
    QList<QUrl> urls;
    // openUrl is replaced so that no browser is started: it records each URL and returns the row's
    // browserStarts.
    report->openUrl = [&](const QUrl &url) {
        urls << url;
        return browserStarts;
    };
    // Messages raised during start are cleared, so only what F1 raises is counted.
    running->prompts.messages.clear();
    // Activated so that the F1 key press is delivered to this window.
    report->activateWindow();
    QTest::keyClick(report, Qt::Key_F1);
    if (opened.isEmpty())
        QVERIFY(urls.isEmpty());
    else
        QCOMPARE(urls, QList<QUrl>{QUrl::fromLocalFile(QDir::cleanPath(prefix.filePath(opened)))});
    if (message.isEmpty()) {
        QVERIFY(running->prompts.messages.isEmpty());
    } else {
        // Exactly one message, and it must start with the row's text; the rest of the message may
        // name a path.
        QCOMPARE(running->prompts.messages.size(), 1);
        QVERIFY2(running->prompts.messages.first().startsWith(message), qPrintable(running->prompts.messages.first()));
    }
}

QTEST_MAIN(TestDesktopStart)
#include "tst_desktopstart.moc"
