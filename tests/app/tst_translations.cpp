// The window in German (and a menu in French): the program's translation and
// Qt's own loaded for the locale, as the program loads them at start-up.
#include "windowfixture.h"

#include <app/translations.h>
#include <editor/editorpanel.h>
#include <list/gridmodel.h>
#include <list/gridview.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

using namespace WindowFixture;

class TestTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { isolate(m_config.path()); }
    void init() { clearSettings(); }
    void cleanup();

    void folders();
    void menus_data();
    void menus();
    void germanWindow();
    void englishNeedsNone();

private:
    void speak(const QLocale &locale);
    QTemporaryDir m_config;
};

// Installs the translations for `locale` from the build's translation folder and fails the case if
// InstallTranslations reports none installed. Because QVERIFY only returns from this helper, the
// calling case keeps running after a failure here, though it is already marked failed. The default
// locale is set afterwards so that locale-aware formatting follows the same language.
void TestTranslations::speak(const QLocale &locale)
{
    QVERIFY(InstallTranslations(*QCoreApplication::instance(), locale,
                                {QStringLiteral(QUILLMARK_TRANSLATIONS_DIR)}));
    QLocale::setDefault(locale);
}

// Removes every QTranslator that is a child of the application object, taking each out of the
// application before deleting it. This undoes whatever speak installed.
void TestTranslations::cleanup()
{
    // Back to English for the next case.
    const QList<QTranslator *> translators =
        QCoreApplication::instance()->findChildren<QTranslator *>();
    for (QTranslator *translator : translators) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    // Resetting the default locale to en_US matters because englishNeedsNone and the other cases
    // expect the English source texts and formats.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTranslations::folders()
{
    // From the binary folder "/opt/quillmark/bin" two folders are searched:
    // "/opt/quillmark/share/quillmark/translations", beside the binary, and "/opt/translations",
    // two levels up. They are compared in that order.
    QCOMPARE(TranslationFolders(QStringLiteral("/opt/quillmark/bin")),
             (QStringList{"/opt/quillmark/share/quillmark/translations", "/opt/translations"}));
    // A locale without a translation installs none of ours.
    QVERIFY(!InstallTranslations(*QCoreApplication::instance(),
                                 QLocale(QLocale::Japanese, QLocale::Japan),
                                 {QStringLiteral(QUILLMARK_TRANSLATIONS_DIR)}));
}

void TestTranslations::menus_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("titles");
    // The expected menu bar titles, listed in bar order, with each & mnemonic kept as the
    // translation gives it.
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany)
                           << QStringList{"&Datei",   "&Bearbeiten", "&Spalten", "S&ortieren",
                                          "&Ansicht", "&Hilfe",      "&Gruppe"};
    QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France)
                           << QStringList{"&Fichier",   "&Édition", "&Colonnes", "&Trier",
                                          "&Affichage", "A&ide",    "&Groupe"};
}

void TestTranslations::menus()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, titles);
    speak(locale);
    QTemporaryDir data;
    writeData(data.path());
    auto running = start(data.path() + QStringLiteral("|0000000001||"));
    QStringList shown;
    // The menu bar's actions are its top-level menus in bar order. The whole list is compared, so
    // an added, missing or reordered menu fails the row just as a wrong title does.
    const QList<QAction *> menus = running->report->menuBar()->actions();
    for (const QAction *menu : menus)
        shown << menu->text();
    QCOMPARE(shown, titles);
}

void TestTranslations::germanWindow()
{
    speak(QLocale(QLocale::German, QLocale::Germany));
    QTemporaryDir data;
    writeData(data.path());
    auto running = start(data.path() + QStringLiteral("|0000000001||"));
    Report *report = running->report.get();

    // A menu and its items.
    QMenu *file = report->findChild<QMenu *>(QStringLiteral("mFile"));
    QVERIFY(file);
    QCOMPARE(file->title(), QStringLiteral("&Datei"));
    QCOMPARE(report->findChild<QAction *>(QStringLiteral("mPrint"))->text(),
             QStringLiteral("&Drucken..."));
    QCOMPARE(report->findChild<QPushButton *>(QStringLiteral("Command1"))->text(),
             QStringLiteral("&Neue Chance"));
    QCOMPARE(report->grid()
                 ->headerData(GridModel::ItemTotal, Qt::Horizontal, Qt::DisplayRole)
                 .toString(),
             QStringLiteral("Positionssumme"));

    // A message: the question before a delete, answered No.
    running->prompts.answer = false;
    report->gridView()->setFocus();
    report->DeleteSelected();
    QVERIFY(!running->prompts.messages.isEmpty());
    QVERIFY2(running->prompts.messages.last().startsWith(
                 QStringLiteral("Sie sind dabei, die ausgewählten")),
             qPrintable(running->prompts.messages.last()));
    // Qt's own texts, such as a message box's buttons, speak German too.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));

    // The editor's heading and captions.
    report->OpenEditorNew();
    EditorPanel *editor = report->editor();
    QVERIFY(editor->isOpen());
    QStringList captions;
    const QList<QLabel *> labels = editor->findChildren<QLabel *>();
    for (const QLabel *label : labels)
        captions << label->text();
    // Captions are checked with contains, so extra labels and their order don't matter. On a
    // failure, the message lists every caption found, joined by |.
    for (const char *caption :
         {"Neue Verkaufschance", "Kunde, Interessent", "Projekt-ID", "Verkaufsstatus",
          "Verkaufter Artikel", "Menge", "Stückpreis", "Betrag", "Geplanter Verkauf", "Kommentar"})
        QVERIFY2(captions.contains(QString::fromUtf8(caption)), qPrintable(captions.join(u'|')));
    // Buttons are checked the same way; their mnemonics sit where the translation puts them, not
    // where the English ones are.
    const QList<QPushButton *> buttons = editor->findChildren<QPushButton *>();
    QStringList buttonTexts;
    for (const QPushButton *button : buttons)
        buttonTexts << button->text();
    QVERIFY2(buttonTexts.contains(QStringLiteral("Datensatz s&peichern")),
             qPrintable(buttonTexts.join(u'|')));
    QVERIFY2(buttonTexts.contains(QStringLiteral("Abbre&chen")), qPrintable(buttonTexts.join(u'|')));
}

void TestTranslations::englishNeedsNone()
{
    // The English texts are the sources themselves: no translation is loaded.
    QVERIFY(!InstallTranslations(*QCoreApplication::instance(),
                                 QLocale(QLocale::English, QLocale::UnitedStates),
                                 {QStringLiteral(QUILLMARK_TRANSLATIONS_DIR)}));
    QTemporaryDir data;
    writeData(data.path());
    auto running = start(data.path() + QStringLiteral("|0000000001||"));
    // With no translation loaded, the File menu shows its source text unchanged.
    QCOMPARE(running->report->findChild<QMenu *>(QStringLiteral("mFile"))->title(),
             QStringLiteral("&File"));
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
