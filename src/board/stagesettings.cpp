/*
 * Orders, cleans up and stores the pipeline stages. find looks up a stage by exact status. arrange
 * turns the configured stages plus the statuses found in the data into the board's columns.
 * normalise trims, deduplicates and clamps, and fallback builds stages from the pick list when
 * nothing is configured. StageFile load and save keep one record per stage, keyed by its place, in
 * a record file in the data folder, and both normalise what passes through.
 */
#include "stagesettings.h"

#include <store/recordfile.h>

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

const Stage *StageSettings::find(const QString &status) const
{
    const auto it = std::find_if(stages.begin(), stages.end(), [&](const Stage &s) { return s.status == status; });
    return it == stages.end() ? nullptr : &*it;
}

std::vector<Stage> StageSettings::arrange(const QStringList &found) const
{
    std::vector<Stage> columns = stages;
    QStringList rest;
    bool withoutStatus = false;
    for (const QString &status : found) {
        if (status.isEmpty())
            withoutStatus = true;
        else if (!find(status) && !rest.contains(status))
            rest << status;
    }
    // Sorts case-insensitively, breaking ties by plain comparison. Example: found ["beta",
    // "Alpha", "", "beta"] with only Lead configured gives the columns Lead, Alpha, beta, then the
    // empty status.
    std::sort(rest.begin(), rest.end(), [](const QString &a, const QString &b) {
        const int compared = a.compare(b, Qt::CaseInsensitive);
        return compared != 0 ? compared < 0 : a < b;
    });
    for (const QString &status : std::as_const(rest))
        columns.push_back(Stage{status});
    // The column for rows without a status comes last, unless a configured stage already has the
    // empty status.
    if (withoutStatus && !find(QString()))
        columns.push_back(Stage{});
    return columns;
}

void StageSettings::normalise()
{
    std::vector<Stage> kept;
    for (Stage stage : stages) {
        stage.status = stage.status.trimmed();
        // Of duplicate statuses after trimming, the first is kept with its values and later ones
        // are dropped.
        if (stage.status.isEmpty() || std::any_of(kept.begin(), kept.end(), [&](const Stage &s) {
                return s.status == stage.status;
            }))
            continue;
        stage.probability = std::clamp(stage.probability, 0, 100);
        stage.staleDays = std::clamp(stage.staleDays, 0, 9999);
        // Any closing value other than Won or Lost, such as an unknown number read from the file,
        // becomes Open.
        if (stage.closing != Stage::Won && stage.closing != Stage::Lost)
            stage.closing = Stage::Open;
        kept.push_back(stage);
    }
    stages = std::move(kept);
}

StageSettings StageSettings::fallback(const QStringList &pickList, const QStringList &closing)
{
    StageSettings settings;
    for (const QString &status : pickList) {
        if (!closing.contains(status))
            settings.stages.push_back(Stage{status});
    }
    for (const QString &status : closing) {
        // Example: closing ["Won", "Closed Lost"] gives Won at 100% as Won and Closed Lost at 0%
        // as Lost; closing statuses absent from the pick list are still added.
        const bool lost = status.contains(QLatin1String("lost"), Qt::CaseInsensitive);
        settings.stages.push_back(Stage{status, lost ? 0 : 100, lost ? Stage::Lost : Stage::Won, 0});
    }
    settings.normalise();
    return settings;
}

namespace StageFile {

namespace {

// Fields: status, place, probability, closing, stale days. The record key
// is the place, so that a scan in key order gives the stages in order.
QString placeKey(int place)
{
    // Pads the place to four decimal digits, e.g. 7 becomes "0007", so the text order of keys
    // matches the place order.
    return QStringLiteral("%1").arg(place, 4, 10, QLatin1Char('0'));
}

} // namespace

QString fileName()
{
    return QStringLiteral("Quorstage");
}

QString layoutTemplate()
{
    return QStringLiteral("$%%%%");
}

std::optional<StageSettings> load(const QString &dataDirectory, QString &error)
{
    RecordFile file;
    const QString path = QDir(dataDirectory).filePath(fileName());
    const int opened = file.open(path, Vmx::ModeReadOnly, layoutTemplate());
    // A missing file is not an error: error stays untouched and the caller gets no settings.
    if (opened == Vmx::NoSuchFile)
        return std::nullopt;
    if (opened != Vmx::Ok) {
        error = file.errorText();
        return std::nullopt;
    }
    StageSettings settings;
    const int read = file.scanRaw(
        [&](const Vmx::RawRecord &raw) {
            Stage stage;
            // Field 2, the place, is not read; the order comes from the scan.
            stage.status = QString::fromUtf8(raw.text(1));
            stage.probability = int(raw.number(3));
            stage.closing = Stage::Closing(raw.number(4));
            stage.staleDays = int(raw.number(5));
            settings.stages.push_back(stage);
        },
        nullptr);
    if (read != Vmx::Ok) {
        error = file.errorText();
        return std::nullopt;
    }
    settings.normalise();
    return settings;
}

bool save(const QString &dataDirectory, const StageSettings &settings, QString &error)
{
    const QString path = QDir(dataDirectory).filePath(fileName());
    RecordFile file;
    int opened = file.open(path, Vmx::ModeReadWrite, layoutTemplate());
    if (opened == Vmx::NoSuchFile) {
        if (RecordFile::create(path, layoutTemplate()) != Vmx::Ok) {
            error = Vmx::lastErrorText();
            return false;
        }
        opened = file.open(path, Vmx::ModeReadWrite, layoutTemplate());
    }
    if (opened != Vmx::Ok || file.isReadOnly()) {
        // NotPossible on opening, or a read-only file, gets the message about write permission;
        // other failures carry the file's own error text.
        error = opened == Vmx::NotPossible || file.isReadOnly()
                    ? QCoreApplication::translate("StageFile", "the stages may be changed only by those who may write")
                    : file.errorText();
        return false;
    }
    StageSettings stored = settings;
    stored.normalise();
    // Existing keys are gathered first so that records past the new stage count can be removed:
    // saving three stages over five removes "0003" and "0004".
    QStringList keys;
    if (file.scanRaw([&keys](const Vmx::RawRecord &raw) { keys << QString::fromUtf8(raw.key()); }, nullptr)
        != Vmx::Ok) {
        error = file.errorText();
        return false;
    }
    // All or nothing: a reader never meets half the stages.
    if (file.beginBatch() != Vmx::Ok) {
        error = file.errorText();
        return false;
    }
    bool written = true;
    for (size_t i = 0; i < stored.stages.size() && written; ++i) {
        const Stage &stage = stored.stages[i];
        const RecordArea area{stage.status, int(i), stage.probability, int(stage.closing), stage.staleDays};
        written = file.put(placeKey(int(i)), area) == Vmx::Ok;
        // Each rewritten key leaves the list, so only stale places remain to be removed.
        keys.removeAll(placeKey(int(i)));
    }
    for (const QString &key : std::as_const(keys)) {
        if (written)
            written = file.remove(key) == Vmx::Ok;
    }
    // Any failed put or remove abandons the whole batch through endBatch(false).
    if (!written) {
        error = file.errorText();
        file.endBatch(false);
        return false;
    }
    if (file.endBatch(true) != Vmx::Ok) {
        error = file.errorText();
        return false;
    }
    return true;
}

} // namespace StageFile
