/*
 * runMatch checks the run folder and the options. It then checks the sandbox's prerequisites,
 * plans the games, and compares the plan with an existing run.json to resume. Only then does it
 * write run.json and hand the games to playPlannedGames. Every refusal before that write returns
 * exitBadUsage through refuse. printStats rebuilds the standings from the finished records in a
 * folder.
 */
#include "runner/match_command.h"

#include "core/game_record.h"
#include "core/process_tree.h"
#include "runner/contest.h"
#include "runner/plan.h"
#include "runner/play.h"
#include "runner/records.h"
#include "runner/run_file.h"
#include "runner/standings.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace tav::runner {

int refuse(const QString& message) {
    std::fprintf(stderr, "tavmatch: %s\n", qPrintable(message));
    return exitBadUsage;
}

int runMatch(const MatchOptions& options, const QString& version) {
    const QString dir = QDir(options.outDir).absolutePath();
    // An existing run.json marks a run to resume. A non-empty folder without one is refused below.
    const bool resuming = QFile::exists(dir + "/run.json");
    std::optional<QJsonObject> earlier;
    QString error;
    if (resuming && !(earlier = tav::match::readJsonFile(dir + "/run.json", &error)))
        return refuse(error);
    if (!resuming && QDir(dir).exists() &&
        !QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        return refuse(QString("%1 is not empty and holds no run.json: choose a new or empty "
                              "folder for --out")
                          .arg(dir));
    if (!options.sprt.isEmpty()) {
        if (options.players.size() != 2)
            return refuse("--sprt needs exactly two players");
        if (const std::optional<QString> problem = sprtSettingProblem(options.sprt))
            return refuse("--sprt " + options.sprt + ": " + *problem);
    }

    // Before anything is started, the sandbox's probe included: whatever a child leaves is ours.
    tav::match::adoptOrphanedDescendants();
    if (options.sandbox)
        if (const std::optional<QString> refusal = contestRefusal(options, dir))
            return refuse(*refusal);

    RunPlan run;
    try {
        run = planRun(options, dir);
    } catch (const PlanError& problem) {
        return refuse(problem.message);
    }
    const Plan& plan = run.plan;
    const quint64 seed = plan.seed;
    const QJsonObject fresh = runJson(plan, version);
    if (earlier) {
        // The earlier run.json must agree with the one this plan would write; options.force is
        // passed to resumeRefusal.
        if (const std::optional<QString> refusal = resumeRefusal(*earlier, fresh, options.force))
            return refuse(QString("cannot resume the run in %1: %2").arg(dir, *refusal));
    }
    // run.json is rewritten atomically, even when resuming. An empty error means mkpath failed
    // before any write.
    if (!QDir().mkpath(dir) ||
        !tav::match::writeJsonFileAtomically(dir + "/run.json", fresh, &error))
        return refuse(error.isEmpty() ? "cannot make the folder " + dir : error);

    // Done after run.json is written, so the folder exists by then.
    if (options.sandbox && !openToSandboxUser(dir))
        return refuse("cannot open the folder " + dir + " to the sandbox's user");

    std::printf("Seed %s%s\n", qPrintable(QString::number(seed)),
                run.seedNote.isEmpty() ? "" : qPrintable(" (" + run.seedNote + ")"));

    QList<int> games;
    // Every planned game is passed; playPlannedGames gets the folder, games.jsonl, the concurrency
    // and the SPRT setting.
    for (const PlannedGame& game : plan.games)
        games.append(game.index);
    return playPlannedGames(plan,
                            {dir, games, dir + "/games.jsonl", options.concurrency, options.sprt});
}

int printStats(const QString& dir, bool json) {
    QStringList problems;
    const std::map<int, tav::match::GameRecord> finished = loadFinishedGames(dir, &problems);
    // Unreadable records are reported and left out, and the table is still printed.
    for (const QString& problem : problems)
        std::fprintf(stderr, "tavmatch: left out: %s\n", qPrintable(problem));
    const QStringList players = runPlayers(dir, finished);
    if (players.isEmpty())
        return refuse(dir + " holds no run.json and no finished games");

    Standings standings(players);
    for (const auto& [index, record] : finished)
        standings.add(record);
    if (json)
        std::printf("%s", QJsonDocument(standings.tableJson()).toJson().constData());
    else
        std::printf("%s", qPrintable(standings.tableText()));
    return exitDone;
}

} // namespace tav::runner
