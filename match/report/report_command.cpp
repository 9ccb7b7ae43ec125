/*
 * Writes the results page of a run. The run folder and its games folder are checked first, then
 * the finished games are loaded, with left-out records reported on stderr. The summary and one
 * replay per game are fed into a ReportPage, and the finished page is saved through QSaveFile.
 */
#include "report/report_command.h"

#include "report/replay_data.h"
#include "report/report_page.h"
#include "report/run_summary.h"
#include "runner/match_command.h"
#include "runner/records.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <optional>

namespace tav::report {

namespace {

int refuse(const QString& message) {
    std::fprintf(stderr, "tavmatch: %s\n", qPrintable(message));
    return tav::runner::exitBadUsage;
}

// Why the run folder cannot be read; empty when it can. Without this a missing folder would
// read as a run with no games.
std::optional<QString> unreadableFolder(const QString& dir) {
    // The games folder may be absent; when present it must pass the same checks as the run folder.
    for (const QString& folder : {dir, dir + "/games"}) {
        const QFileInfo info(folder);
        if (folder != dir && !info.exists())
            continue;
        if (!info.exists())
            return QString("there is no folder %1").arg(folder);
        if (!info.isDir())
            return QString("%1 is not a folder").arg(folder);
        // Listing a folder needs read permission, entering it needs execute.
        if (!info.isReadable() || !info.isExecutable())
            return QString("cannot read the folder %1: permission denied").arg(folder);
    }
    return std::nullopt;
}

} // namespace

int writeReport(const QString& dir, const QString& file) {
    if (const std::optional<QString> problem = unreadableFolder(dir))
        return refuse(*problem);
    QStringList problems;
    const std::map<int, tav::match::GameRecord> games =
        tav::runner::loadFinishedGames(dir, &problems);
    for (const QString& problem : problems)
        std::fprintf(stderr, "tavmatch: left out: %s\n", qPrintable(problem));
    // A run with no finished games still gets a page when run.json exists.
    if (games.empty() && !QFileInfo::exists(dir + "/run.json"))
        return refuse(dir + " holds no run.json and no finished games");

    ReportPage page(runSummaryJson(QDir(dir).absolutePath(), games, problems));
    // `games` is a map, so replays are added in index order, the same order as the summary's rows.
    for (const auto& [index, record] : games)
        page.addReplay(replayJson(record, tav::runner::gameFolder(dir, index)));

    QSaveFile out(file);
    // Short-circuits: a failed open or write skips commit, so the target keeps its old content.
    if (!out.open(QIODevice::WriteOnly) || out.write(page.finish()) < 0 || !out.commit()) {
        std::fprintf(stderr, "tavmatch: cannot write %s: %s\n", qPrintable(file),
                     qPrintable(out.errorString()));
        return tav::runner::exitFailed;
    }
    std::printf("Wrote %s: %zu games\n", qPrintable(file), games.size());
    return tav::runner::exitDone;
}

} // namespace tav::report
