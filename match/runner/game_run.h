#pragma once

#include "core/game_record.h"
#include "core/output_capture.h"
#include "core/sandbox_session.h"
#include "core/turn_rules.h"
#include "logic/position.h"
#include "runner/live_turns.h"
#include "runner/plan.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class QProcess;

namespace tav::runner {

// One game in its own folder, turn by turn, without blocking: the same reader, referee, budget,
// walkover rules, texts and log rows as the board's turn cycle, on the event loop so that many
// games run side by side in one thread.
class GameRun : public QObject {
    Q_OBJECT

public:
    // `folder`, the game's folder inside the run's folder `runDir`, must exist and be empty;
    // the game's working file and output go there.
    GameRun(const Plan& plan, const PlannedGame& game, const QString& runDir, const QString& folder,
            LiveTurns& live);
    ~GameRun() override;

    void start();
    // Ends the running turn and its whole process tree; the game ends without a record.
    void abort();

signals:
    void finished(const tav::match::GameRecord& record);
    // The runner's own files failed (a full disk, a removed folder): no result.
    void failed(const QString& message);

private:
    void scheduleTurn();
    void beginTurn();
    void onFinished(int exitCode, int exitStatus);
    void onTimeout();
    void onFailedToStart();
    void judge();
    void lose(tav::match::TurnFailure failure, const tav::logic::Position& before,
              const QString& message = QString());
    void finish(const QString& result, const QString& resultText, const QString& reason = {});
    void endTurnProcesses();
    void stopProcess();
    // Contest mode: each player's turns run in a sandbox of its own, opened at the start and
    // again after its player broke it.
    void openSandbox(char side);
    void closeSandboxes();
    void onSandboxReady();
    void onSandboxTurnEnded(const tav::match::SandboxTurnEnd& end);
    void onSandboxBroken(char side);
    tav::match::SandboxSession*& sandboxOf(char side);
    qint64& sandboxGroupOf(char side);
    bool applyRefereeClock(tav::logic::Position& position, qint64 measuredMs);
    void fail();
    QString workingFile() const;
    bool writeWorkingFile(const tav::logic::Position& position);

    const Plan& plan;
    const PlannedGame game;
    const QString runDir;
    const QString folder;
    const QString workFolder; // holds the working file
    LiveTurns& live;

    std::vector<tav::logic::Position> history;
    tav::match::GameRecord record;
    tav::match::TurnRecord turn;
    std::unique_ptr<tav::match::OutputCapture> captureA;
    std::unique_ptr<tav::match::OutputCapture> captureB;
    QProcess* process = nullptr;
    qint64 group = 0;
    tav::match::SandboxSession* sandboxA = nullptr;
    tav::match::SandboxSession* sandboxB = nullptr;
    qint64 sandboxGroupA = 0;
    qint64 sandboxGroupB = 0;
    bool sandboxTurnRunning = false;
    QTimer budgetTimer;
    QTimer delayTimer;
    QElapsedTimer turnClock;
};

} // namespace tav::runner
