/*
 * Runs the pending games, keeping up to `concurrency` GameRun objects active at once. Each game's
 * folder is emptied before it starts. Each finished game is saved and announced through
 * gameFinished, and then the next game is started. Any failure emits failed and stops. stop()
 * clears the queue and aborts every running game. Once nothing is running, done is emitted, only
 * once and through the event loop.
 */
#include "runner/scheduler.h"

#include "runner/game_run.h"
#include "runner/records.h"

#include <QTimer>

namespace tav::runner {

Scheduler::Scheduler(const Plan& plan, const QString& dir, QList<int> pending, int concurrency)
    : plan(plan), dir(dir), pending(std::move(pending)), concurrency(std::max(1, concurrency)) {}

Scheduler::~Scheduler() {
    for (const auto& [run, index] : running)
        delete run; // its destructor ends the running turn's processes
}

void Scheduler::start() {
    startMore();
}

void Scheduler::startMore() {
    // Once stopping is set, no new game starts, even if games are still pending.
    while (!stopping && !pending.isEmpty() && static_cast<int>(running.size()) < concurrency) {
        const int index = pending.takeFirst();
        QString error;
        if (!prepareGameFolder(dir, index, &error)) {
            emit failed(error);
            stop();
            return;
        }
        auto* run = new GameRun(plan, plan.games[index], dir, gameFolder(dir, index), live);
        running[run] = index;
        connect(run, &GameRun::finished, this,
                [this, run](const tav::match::GameRecord& record) { onGameFinished(run, record); });
        connect(run, &GameRun::failed, this,
                [this, run](const QString& message) { onGameFailed(run, message); });
        run->start();
    }
    // This fires only once nothing is running, at most once per scheduler, whether the games ran
    // out or stop() ended them.
    if (running.empty() && !reportedDone) {
        reportedDone = true;
        // Through the event loop: whoever waits for done() may still be starting us.
        QTimer::singleShot(0, this, &Scheduler::done);
    }
}

void Scheduler::release(GameRun* run) {
    running.erase(run);
    // The run is disconnected before its deferred deletion, so a late signal from it cannot reach
    // this scheduler. deleteLater is needed because this is often reached from within the run's
    // own signal.
    run->disconnect(this);
    run->deleteLater();
}

void Scheduler::onGameFinished(GameRun* run, const tav::match::GameRecord& record) {
    release(run);
    QString error;
    // The record is saved before gameFinished is emitted, so every game a listener counts is
    // already on disk.
    if (!saveGameRecord(dir, record, &error)) {
        emit failed(error);
        stop();
        return;
    }
    emit gameFinished(record);
    startMore();
}

void Scheduler::onGameFailed(GameRun* run, const QString& message) {
    release(run);
    emit failed(message);
    stop();
}

void Scheduler::stop() {
    stopping = true;
    pending.clear();
    // The map is copied because release erases entries from running while the loop goes on.
    const std::map<GameRun*, int> ending = running;
    for (const auto& [run, index] : ending) {
        run->abort();
        release(run);
    }
    // With nothing running and stopping set, this only emits done, unless it has already been
    // reported.
    startMore();
}

} // namespace tav::runner
