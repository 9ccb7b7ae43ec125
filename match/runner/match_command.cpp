#include "runner/match_command.h"

#include "core/game_record.h"
#include "core/process_tree.h"
#include "logic/confirm.h"
#include "runner/contest.h"
#include "runner/interrupt_watch.h"
#include "runner/plan.h"
#include "runner/progress.h"
#include "runner/records.h"
#include "runner/run_file.h"
#include "runner/scheduler.h"
#include "runner/seeds.h"
#include "runner/standings.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>

#include <cstdio>

namespace tav::runner {

namespace {

int refuse(const QString& message) {
    std::fprintf(stderr, "tavmatch: %s\n", qPrintable(message));
    return exitBadUsage;
}

QStringList playerNames(const QList<PlayerEntry>& players) {
    QStringList names;
    for (const PlayerEntry& player : players)
        names.append(player.name);
    return names;
}

// A finished game counts only when it is the game the plan has at its index.
bool matchesPlan(const tav::match::GameRecord& record, const Plan& plan) {
    if (record.index < 0 || record.index >= plan.games.size())
        return false;
    const PlannedGame& game = plan.games[record.index];
    return record.playerA == game.playerA && record.playerB == game.playerB &&
           record.seed == game.seed;
}

void printTable(const Standings& standings, int total) {
    std::printf("\nStandings after %d of %d games:\n%s", standings.gamesCounted(), total,
                qPrintable(standings.tableText()));
    std::fflush(stdout);
}

} // namespace

int runMatch(const MatchOptions& options, const QString& version) {
    const QString dir = QDir(options.outDir).absolutePath();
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

    quint64 seed = 0;
    QString seedNote;
    if (options.seed) {
        seed = *options.seed;
    } else if (resuming) {
        const std::optional<quint64> earlierSeed = seedOfEarlierRun(dir);
        if (!earlierSeed)
            return refuse(dir + "/run.json holds no seed");
        seed = *earlierSeed;
        seedNote = "the seed of the run being resumed";
    } else {
        seed = randomRunSeed();
        seedNote = "chosen at random; add --seed to repeat the run";
    }

    Plan plan;
    try {
        plan = makePlan(options, seed);
    } catch (const PlanError& problem) {
        return refuse(problem.message);
    }
    const QJsonObject fresh = runJson(plan, version);
    if (earlier) {
        if (const std::optional<QString> refusal = resumeRefusal(*earlier, fresh, options.force))
            return refuse(QString("cannot resume the run in %1: %2").arg(dir, *refusal));
    }
    if (!QDir().mkpath(dir) ||
        !tav::match::writeJsonFileAtomically(dir + "/run.json", fresh, &error))
        return refuse(error.isEmpty() ? "cannot make the folder " + dir : error);
    if (options.sandbox && !openToSandboxUser(dir))
        return refuse("cannot open the folder " + dir + " to the sandbox's user");

    std::printf("Seed %s%s\n", qPrintable(QString::number(seed)),
                seedNote.isEmpty() ? "" : qPrintable(" (" + seedNote + ")"));

    const bool goOn = options.doubt == Doubt::Continue;
    tav::logic::setContinueAnswerer([goOn](const QString&) { return goOn; });

    Standings standings(playerNames(options.players));
    QList<int> order;
    for (const PlannedGame& game : plan.games)
        order.append(game.index);
    GamesLog gamesLog(dir + "/games.jsonl", order);
    if (!gamesLog.open(&error)) {
        std::fprintf(stderr, "tavmatch: %s\n", qPrintable(error));
        return exitFailed;
    }
    QStringList problems;
    std::map<int, tav::match::GameRecord> finished = loadFinishedGames(dir, &problems);
    for (const QString& problem : problems)
        std::fprintf(stderr, "tavmatch: the game will run again: %s\n", qPrintable(problem));
    QList<int> pending;
    std::optional<QString> verdict;
    for (const PlannedGame& game : plan.games) {
        const auto found = finished.find(game.index);
        if (found == finished.end() || !matchesPlan(found->second, plan)) {
            pending.append(game.index);
            continue;
        }
        standings.add(found->second);
        gamesLog.add(found->second);
    }
    if (!options.sprt.isEmpty())
        verdict = standings.sprtStop(options.sprt);
    if (verdict)
        pending.clear();
    if (standings.gamesCounted() > 0)
        std::printf("Resuming: %d of %lld games already played\n", standings.gamesCounted(),
                    static_cast<long long>(plan.games.size()));
    std::fflush(stdout);

    Progress progress(stdout, plan.games.size(), standings.gamesCounted());
    Scheduler scheduler(plan, dir, pending, options.concurrency);
    InterruptWatch interrupts;
    int stoppedBy = 0;
    QString failure;
    QObject::connect(
        &scheduler, &Scheduler::gameFinished, [&](const tav::match::GameRecord& record) {
            standings.add(record);
            gamesLog.add(record);
            progress.gameFinished(record, standings);
            if (!options.sprt.isEmpty() && !verdict && standings.pairComplete(record.pair)) {
                verdict = standings.sprtStop(options.sprt);
                if (verdict)
                    scheduler.stop();
            }
        });
    QObject::connect(&scheduler, &Scheduler::failed, [&](const QString& message) {
        if (failure.isEmpty())
            failure = message;
    });
    QObject::connect(&interrupts, &InterruptWatch::interrupted, [&](int signalNumber) {
        if (stoppedBy == 0)
            stoppedBy = signalNumber;
        scheduler.stop();
    });
    QEventLoop loop;
    QObject::connect(&scheduler, &Scheduler::done, &loop, &QEventLoop::quit);
    scheduler.start();
    loop.exec();

    progress.close();
    gamesLog.close();
    printTable(standings, plan.games.size());
    if (verdict)
        std::printf("\nStopped early: %s\n", qPrintable(*verdict));
    std::fflush(stdout);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "tavmatch: stopped: %s\n", qPrintable(failure));
        return exitFailed;
    }
    if (stoppedBy != 0) {
        std::fprintf(stderr,
                     "tavmatch: stopped by signal %d; the finished games are kept, and the same "
                     "command resumes the run\n",
                     stoppedBy);
        return 128 + stoppedBy;
    }
    return exitDone;
}

int printStats(const QString& dir, bool json) {
    QStringList problems;
    const std::map<int, tav::match::GameRecord> finished = loadFinishedGames(dir, &problems);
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
