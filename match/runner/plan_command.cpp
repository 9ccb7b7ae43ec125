/*
 * Implements the plan and shard-run commands. writePlan computes the plan, places plan.json in the
 * output folder through placePlan, writes run.json only when the plan is new, and prints a summary
 * and optionally one command per shard. runShard reads a plan file back and rebuilds the Plan. It
 * checks the SPRT setting and the player programs, copies the plan into its own output folder when
 * that is elsewhere, records the shard's start, then plays the shard's games. Most failures go
 * through refuse with a message, and each path returns an exit status.
 */
#include "runner/plan_command.h"

#include "core/game_record.h"
#include "core/process_tree.h"
#include "runner/contest.h"
#include "runner/match_command.h"
#include "runner/plan_file.h"
#include "runner/play.h"
#include "runner/run_file.h"
#include "runner/standings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace tav::runner {

namespace {

// A missing folder counts as empty because placePlan will create it; hidden entries count as
// content.
bool isEmptyFolder(const QString& dir) {
    return !QDir(dir).exists() ||
           QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Puts `planFile` into `dir` unless the same plan is there already; refuses another plan and
// a folder that holds something else. Shards sharing a folder of their own may both write
// it: the same bytes, each by rename.
int placePlan(const QString& dir, const QJsonObject& planFile, bool* alreadyThere) {
    const QString path = dir + "/plan.json";
    *alreadyThere = QFile::exists(path);
    QString error;
    if (*alreadyThere) {
        const std::optional<QJsonObject> earlier = readPlanFile(path, &error);
        if (!earlier)
            return refuse(error);
        // Plans are compared only by planHash. A matching plan is accepted and the file is not
        // rewritten.
        if ((*earlier)["planHash"] != planFile["planHash"])
            return refuse(
                QString("%1 holds another plan: choose another folder for --out").arg(dir));
        return exitDone;
    }
    if (!isEmptyFolder(dir))
        return refuse(QString("%1 is not empty and holds no plan.json: choose a new or empty "
                              "folder for --out")
                          .arg(dir));
    if (!QDir().mkpath(dir))
        return refuse("cannot make the folder " + dir);
    if (!tav::match::writeJsonFileAtomically(path, planFile, &error))
        return refuse(error);
    return exitDone;
}

// Why the shard must not play with the programs found; with `force`, only said.
std::optional<QString> programRefusal(const QList<ProgramCheck>& programs, bool force) {
    for (const ProgramCheck& program : programs) {
        // Programs that match the plan pass without a word.
        if (!program.changed())
            continue;
        const QString what =
            QString("the program of player %1 (%2) %3 the planned one")
                .arg(program.name, program.path,
                     program.currentSha256.isEmpty() ? "cannot be read, unlike" : "differs from");
        // Without force, the first changed program refuses the shard. With force, every change is
        // printed to stderr and play goes on.
        if (!force)
            return what + "; put the planned program there, or add --force to play with this "
                          "one (merge then refuses to mix them)";
        std::fprintf(stderr, "tavmatch: --force: %s\n", qPrintable(what));
    }
    return std::nullopt;
}

} // namespace

int writePlan(const MatchOptions& options, const QString& version, const QString& tavmatch,
              int commandShards, const QStringList& shardOptions) {
    const QString dir = QDir(options.outDir).absolutePath();
    RunPlan run;
    try {
        // A PlanError from laying out the run becomes a refusal with its message, before anything
        // is written.
        run = planRun(options, dir);
    } catch (const PlanError& problem) {
        return refuse(problem.message);
    }
    const Plan& plan = run.plan;
    const quint64 seed = plan.seed;
    const QJsonObject planFile = planFileJson(plan, version);
    bool alreadyThere = false;
    if (const int status = placePlan(dir, planFile, &alreadyThere); status != exitDone)
        return status;
    QString error;
    // run.json is written only next to a new plan.json; rerunning the same plan keeps the run.json
    // already there.
    if (!alreadyThere &&
        !tav::match::writeJsonFileAtomically(dir + "/run.json", runJson(plan, version), &error))
        return refuse(error);

    const QString planPath = dir + "/plan.json";
    // With the commands on stdout, for a pipe, everything else goes to stderr.
    std::FILE* const said = commandShards > 0 ? stderr : stdout;
    // The game count is cast to long long to match %lld.
    std::fprintf(said, "%lld games planned in %s%s, seed %s%s\n",
                 static_cast<long long>(plan.games.size()), qPrintable(planPath),
                 alreadyThere ? " (already there)" : "", qPrintable(QString::number(seed)),
                 run.seedNote.isEmpty() ? "" : qPrintable(" (" + run.seedNote + ")"));
    // Shards are numbered from 1 to commandShards; with 0 no command is printed.
    for (int number = 1; number <= commandShards; ++number)
        std::printf("%s\n", qPrintable(shardCommand(tavmatch, planPath, {number, commandShards},
                                                    shardOptions)));
    return exitDone;
}

int runShard(const ShardRunOptions& options) {
    QString error;
    const QString planPath = QFileInfo(options.planPath).absoluteFilePath();
    const std::optional<QJsonObject> planFile = readPlanFile(planPath, &error);
    if (!planFile)
        return refuse(error);
    Plan plan;
    try {
        plan = planFromFile(*planFile);
    } catch (const PlanError& problem) {
        return refuse(QString("%1: %2").arg(planPath, problem.message));
    }
    // The delay comes from this command, not the plan, so each shard can set its own.
    plan.options.delayMs = options.delayMs;
    if (!options.sprt.isEmpty()) {
        // SPRT stops on the whole plan's results, so it is refused for a split run and for
        // anything but two players.
        if (options.shard.count != 1)
            return refuse("--sprt needs every game of the plan: run it without --shard, or use "
                          "it on tavmatch merge");
        if (plan.options.players.size() != 2)
            return refuse("--sprt needs exactly two players");
        if (const std::optional<QString> problem = sprtSettingProblem(options.sprt))
            return refuse("--sprt " + options.sprt + ": " + *problem);
    }

    const QList<ProgramCheck> programs = checkPrograms(*planFile);
    if (const std::optional<QString> refusal = programRefusal(programs, options.force))
        return refuse(*refusal);

    const QString dir = options.outDir.isEmpty() ? QFileInfo(planPath).absolutePath()
                                                 : QDir(options.outDir).absolutePath();
    // A shard writing elsewhere takes the plan along, for merge.
    bool alreadyCopied = false;
    // canonicalFilePath is empty for a missing file, so a new or empty output folder always gets
    // the plan copied. A folder that already resolves to the same plan.json file is left alone.
    if (QFileInfo(dir + "/plan.json").canonicalFilePath() !=
        QFileInfo(planPath).canonicalFilePath())
        if (const int status = placePlan(dir, *planFile, &alreadyCopied); status != exitDone)
            return status;
    // Before anything is started, the sandbox's probe included: whatever a child leaves is ours.
    tav::match::adoptOrphanedDescendants();
    if (plan.options.sandbox) {
        if (const std::optional<QString> refusal = contestRefusal(plan.options, dir))
            return refuse(*refusal);
        if (!openToSandboxUser(dir))
            return refuse("cannot open the folder " + dir + " to the sandbox's user");
    }
    const QString hash = (*planFile)["planHash"].toString();
    // This failure exits with exitFailed instead of a refusal, and its message is printed
    // directly.
    if (!recordShardStart(dir, options.shard, hash, programs, options.force, &error)) {
        std::fprintf(stderr, "tavmatch: %s\n", qPrintable(error));
        return exitFailed;
    }

    const QList<int> games = gamesOfShard(plan, options.shard);
    // Only the first 12 characters of the hash are shown, enough to tell plans apart on screen.
    std::printf("Shard %s of plan %s: %lld of the plan's %lld games, in %s\n",
                qPrintable(shardText(options.shard)), qPrintable(hash.left(12)),
                static_cast<long long>(games.size()), static_cast<long long>(plan.games.size()),
                qPrintable(dir));
    // The shard's own log path keeps shards that share a folder from writing into one log.
    return playPlannedGames(
        plan, {dir, games, shardLogPath(dir, options.shard), options.concurrency, options.sprt});
}

} // namespace tav::runner
