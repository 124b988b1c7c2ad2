#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One sales status as a stage of the pipeline.
struct Stage {
    enum Closing { Open = 0, Won = 1, Lost = 2 };
    QString status;
    int probability = 100; // percent, 0 to 100
    Closing closing = Open;
    int staleDays = 0; // 0: never stale

    bool isClosing() const { return closing != Open; }
    bool operator==(const Stage &) const = default;
};

// The stages in their configured order. Statuses met in the data but not
// configured follow the configured ones, alphabetically, at 100%.
struct StageSettings {
    std::vector<Stage> stages;

    const Stage *find(const QString &status) const;
    // The board's columns: every configured stage, then `found` statuses
    // that are not configured (rows without a status last).
    std::vector<Stage> arrange(const QStringList &found) const;
    // Keeps each status once and every value in range.
    void normalise();

    // Before anything is configured: the status pick list's order at 100%,
    // the closing statuses of the preferences after it (one holding "lost"
    // lost at 0%, the others won).
    static StageSettings fallback(const QStringList &pickList, const QStringList &closing);

    bool operator==(const StageSettings &) const = default;
};

// The stages as a small record file beside the other files of the data
// folder: a file in a file folder, a table shared by the team in a server
// folder, where the server's grants say who may change it.
namespace StageFile {

QString fileName();
QString layoutTemplate();

// Empty when the folder holds no stages yet; `error` says why a read failed.
std::optional<StageSettings> load(const QString &dataDirectory, QString &error);
// Replaces the stored stages in one batch. False with the reason when the
// file could not be written (a reader's role, a read-only folder).
bool save(const QString &dataDirectory, const StageSettings &settings, QString &error);

} // namespace StageFile
