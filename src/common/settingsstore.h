#pragma once

#include <QSettings>
#include <QString>

#include <optional>

// The per-user settings: organisation "KALVEN", application "Quorrin32",
// group "Main" (an INI file under $XDG_CONFIG_HOME off Windows). Every value
// is a text; a key that is absent reads as its default.
class SettingsStore
{
public:
    SettingsStore();
    // The file the settings are kept in.
    static QString fileName();

    static constexpr char PrintSubTotals[] = "Print SubTotals";
    static constexpr char NewTransAuto[] = "New Trans Auto";
    static constexpr char RemainTrans[] = "Remain Trans";
    static constexpr char DisplayOption[] = "Telephone Book Display Option";
    static constexpr char SortDirection[] = "Sort Direction";
    static constexpr char Overlay[] = "Telephone Book Overlay";
    static constexpr char ClosedStatuses[] = "Closed Statuses"; // "Won|Lost"
    static constexpr char ScreenWidth[] = "ScreenWidth";
    static constexpr char ScreenHeight[] = "ScreenHeight";
    static constexpr char ScreenTop[] = "ScreenTop";
    static constexpr char ScreenLeft[] = "ScreenLeft";
    // The data folder a start from the desktop's menu opened last.
    static constexpr char LastDataFolder[] = "Last Data Folder";

    QString text(const char *key, const QString &defaultValue) const;
    void setText(const char *key, const QString &value);

    // A window or column setting: a decimal number taken as a whole number.
    // Absent when missing or not a number.
    std::optional<int> number(const QString &key) const;
    void setNumber(const QString &key, int value);

    // Column n: "<n>ColWidth" (twips) and "<n>ColHidden" ("True"/"False";
    // anything else counts as absent).
    std::optional<int> columnWidth(int column) const;
    std::optional<bool> columnHidden(int column) const;
    void setColumn(int column, int widthTwips, bool hidden);

    void sync() { m_settings.sync(); }

private:
    mutable QSettings m_settings;
};

// The in-memory copies of the options that the Preferences dialog sets.
struct Options {
    QString printSubTotals = QStringLiteral("Yes");
    QString newTransAuto = QStringLiteral("No");
    QString remainTrans = QStringLiteral("No");
    QString displayOption = QStringLiteral("LF");
    // The statuses that end an opportunity (for "Overdue"), separated by "|".
    QString closedStatuses = QStringLiteral("Won|Lost");

    void read(const SettingsStore &store);
};
