#pragma once

#include "core/game_record.h"
#include "runner/live_turns.h"
#include "runner/plan.h"

#include <QList>
#include <QObject>

#include <map>

namespace tav::runner {

class GameRun;

// Runs the given games of a plan, at most `concurrency` at a time, all on this thread's event
// loop: each game waits on its player's process and timer, never on a lock. Each finished game
// gets its game.json before anyone hears of it.
class Scheduler : public QObject {
    Q_OBJECT

public:
    Scheduler(const Plan& plan, const QString& dir, QList<int> pending, int concurrency);
    ~Scheduler() override;

    void start();
    // Ends the running games with their process trees (they stay unfinished) and starts no
    // more; done() follows.
    void stop();

signals:
    void gameFinished(const tav::match::GameRecord& record);
    // The runner's own files failed; the run cannot go on.
    void failed(const QString& message);
    void done();

private:
    void startMore();
    void onGameFinished(GameRun* run, const tav::match::GameRecord& record);
    void onGameFailed(GameRun* run, const QString& message);
    void release(GameRun* run);

    const Plan& plan;
    const QString dir;
    QList<int> pending;
    const int concurrency;
    LiveTurns live;
    std::map<GameRun*, int> running;
    bool stopping = false;
    bool reportedDone = false;
};

} // namespace tav::runner
