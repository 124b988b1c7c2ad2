#pragma once

#include "recordingprompts.h"

#include <app/report.h>

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class GridModel;

// A main window on a temporary data directory, with its prompts answered.
namespace WindowFixture {

constexpr int Year = 2026;
inline QDate today() { return QDate(Year, 3, 10); }

struct Running {
    Session session;
    RecordingPrompts prompts;
    std::unique_ptr<Report> report;
};

// Points the settings at `configDir` and uses English (United States).
void isolate(const QString &configDir);
// Empties the settings file.
void clearSettings();
// The telephone book (Smith, John 0000000001; Jones, Ann 0000000002 in
// "Sales"), five opportunities and the status list.
void writeData(const QString &dataDir);
// Builds, starts and shows a main window; "today" is today(). The questions
// asked at start-up get `answer`.
std::unique_ptr<Running> start(const QString &commandLine, bool answer = true);

QStringList column(const GridModel *grid, int c);
void pressHeader(Report *report, int column, Qt::MouseButton button = Qt::LeftButton);

} // namespace WindowFixture
