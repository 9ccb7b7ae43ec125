/*
 * Plays the requested games of a plan and returns the exit status. It first loads any finished
 * records for the requested indices. Records of this plan's games go into the standings and the
 * games log, and every other index is queued. If an SPRT setting is given and already decides on
 * the resumed games, nothing is started. Otherwise a Scheduler runs the queue inside a local event
 * loop, and its signals update the standings, the log and the progress display until it reports
 * done. Finally the table is printed, and a failure, an interrupting signal or a normal end
 * selects the exit status.
 */
#include "runner/play.h"

#include "core/game_record.h"
#include "core/process_tree.h"
#include "logic/confirm.h"
#include "runner/interrupt_watch.h"
#include "runner/match_command.h"
#include "runner/progress.h"
#include "runner/records.h"
#include "runner/scheduler.h"
#include "runner/standings.h"

#include <QEventLoop>

#include <cstdio>

namespace tav::runner {

namespace {

// Names are kept in the plan's order for Standings.
QStringList playerNames(const QList<PlayerEntry>& players) {
    QStringList names;
    for (const PlayerEntry& player : players)
        names.append(player.name);
    return names;
}

// gamesCounted includes games resumed from earlier sessions, so "after" can exceed the games
// played now.
void printTable(const Standings& standings, int total) {
    std::printf("\nStandings after %d of %d games:\n%s", standings.gamesCounted(), total,
                qPrintable(standings.tableText()));
    std::fflush(stdout);
}

} // namespace

int playPlannedGames(const Plan& plan, const PlayRequest& request) {
    const bool goOn = plan.options.doubt == Doubt::Continue;
    // Every confirmation question is answered from the plan's doubt setting: true for Continue,
    // false for Refuse.
    tav::logic::setContinueAnswerer([goOn](const QString&) { return goOn; });
    tav::match::adoptOrphanedDescendants();

    Standings standings(playerNames(plan.options.players));
    GamesLog gamesLog(request.logPath, request.games);
    QString error;
    // The log is opened for truncation, so the resumed games are added again below to write their
    // lines anew.
    if (!gamesLog.open(&error)) {
        std::fprintf(stderr, "tavmatch: %s\n", qPrintable(error));
        return exitFailed;
    }
    QStringList problems;
    // Only the requested indices are read. Any game whose record is unreadable is reported and
    // played again.
    std::map<int, tav::match::GameRecord> finished =
        loadFinishedGames(request.dir, request.games, &problems);
    for (const QString& problem : problems)
        std::fprintf(stderr, "tavmatch: the game will run again: %s\n", qPrintable(problem));
    QList<int> pending;
    std::optional<QString> verdict;
    for (const int index : request.games) {
        const auto found = finished.find(index);
        // A record that is not this plan's game, for example one with another seed, counts as
        // unplayed. The Scheduler empties its folder before playing it.
        if (found == finished.end() || !belongsToPlan(found->second, plan)) {
            pending.append(index);
            continue;
        }
        standings.add(found->second);
        gamesLog.add(found->second);
    }
    // SPRT is checked on the resumed games first. If it has already decided, the queue is cleared,
    // so the scheduler starts nothing and reports done at once.
    if (!request.sprt.isEmpty())
        verdict = standings.sprtStop(request.sprt);
    if (verdict)
        pending.clear();
    if (standings.gamesCounted() > 0)
        std::printf("Resuming: %d of %lld games already played\n", standings.gamesCounted(),
                    static_cast<long long>(request.games.size()));
    std::fflush(stdout);

    // Starting from the resumed count makes the counter show all games while the time estimate
    // uses only games finished in this session.
    Progress progress(stdout, request.games.size(), standings.gamesCounted());
    Scheduler scheduler(plan, request.dir, pending, request.concurrency);
    InterruptWatch interrupts;
    int stoppedBy = 0;
    QString failure;
    QObject::connect(
        &scheduler, &Scheduler::gameFinished, [&](const tav::match::GameRecord& record) {
            standings.add(record);
            gamesLog.add(record);
            progress.gameFinished(record, standings);
            // SPRT is consulted only once a pair is complete, so both games of a pair always count
            // together. Once a verdict exists it is not checked again.
            if (!request.sprt.isEmpty() && !verdict && standings.pairComplete(record.pair)) {
                verdict = standings.sprtStop(request.sprt);
                if (verdict)
                    scheduler.stop();
            }
        });
    QObject::connect(&scheduler, &Scheduler::failed, [&](const QString& message) {
        // Only the first failure is kept, since stopping aborts other games, which may then report
        // failures of their own.
        if (failure.isEmpty())
            failure = message;
    });
    QObject::connect(&interrupts, &InterruptWatch::interrupted, [&](int signalNumber) {
        // The first signal is remembered for the exit status. A second one still calls stop.
        if (stoppedBy == 0)
            stoppedBy = signalNumber;
        scheduler.stop();
    });
    QEventLoop loop;
    // The connection is made before start(), because with nothing pending the scheduler reports
    // done at once, although through the event loop.
    QObject::connect(&scheduler, &Scheduler::done, &loop, &QEventLoop::quit);
    scheduler.start();
    loop.exec();

    progress.close();
    gamesLog.close();
    printTable(standings, request.games.size());
    if (verdict)
        std::printf("\nStopped early: %s\n", qPrintable(*verdict));
    std::fflush(stdout);
    // A failure takes precedence over a signal in the exit status.
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "tavmatch: stopped: %s\n", qPrintable(failure));
        return exitFailed;
    }
    if (stoppedBy != 0) {
        std::fprintf(stderr,
                     "tavmatch: stopped by signal %d; the finished games are kept, and the same "
                     "command resumes the run\n",
                     stoppedBy);
        // This follows the shell convention for a signal's death: SIGINT (2) gives 130.
        return 128 + stoppedBy;
    }
    return exitDone;
}

} // namespace tav::runner
