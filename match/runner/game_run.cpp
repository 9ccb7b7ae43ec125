/*
 * Plays one game as a chain of event-loop callbacks. start writes the opening position to the
 * working file. scheduleTurn defers beginTurn through delayTimer, and beginTurn runs the mover's
 * program, either as a new QProcess or inside that side's sandbox session. Every way a turn ends
 * leads either to judge or to a loss: onFinished, onSandboxTurnEnded, onTimeout, onFailedToStart
 * or onSandboxBroken. judge reads what the program left, checks the move against the previous
 * entry of history, and then either finishes the game or schedules the next turn. The handlers
 * share history, turn, record and the timers, and each process group is registered in LiveTurns
 * while it runs.
 */
#include "runner/game_run.h"

#include "core/log_rows.h"
#include "core/position_text.h"
#include "core/record_filling.h"
#include "core/turn_budget.h"
#include "core/turn_rules.h"
#include "logic/error.h"
#include "logic/position_reader.h"
#include "logic/referee.h"
#include "runner/contest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <limits>

namespace tav::runner {

using tav::logic::Position;
using tav::match::TurnFailure;

namespace {

// Any side other than 'A' reads timeB.
double secondsOf(const Position& position, char side) {
    return side == 'A' ? position.timeA : position.timeB;
}

const QProcessEnvironment& baseEnvironment() {
    // Read once, on the first call, and shared by every game. Callers copy it by value before
    // inserting TAV_SEED, so one game's seed never reaches another.
    static const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    return environment;
}

// False when the file cannot be opened or when fewer bytes than given were written. Truncate keeps
// a shorter new position from leaving the tail of the older one.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Made absolute so that the sandbox layout can bind the opponent's program folder whatever the
// current directory.
QString folderOf(const QString& program) {
    return QFileInfo(program).absolutePath();
}

} // namespace

// workFolder comes from folder and the sandbox flag before the body runs. Both timers are
// single-shot: one budget expiry per turn, one deferred beginTurn per schedule.
GameRun::GameRun(const Plan& plan, const PlannedGame& game, const QString& runDir,
                 const QString& folder, LiveTurns& live)
    : plan(plan), game(game), runDir(runDir), folder(folder),
      workFolder(workFolderOf(folder, plan.options.sandbox)), live(live) {
    budgetTimer.setSingleShot(true);
    // A precise timer keeps the budget to the millisecond instead of letting Qt coarsen it.
    budgetTimer.setTimerType(Qt::PreciseTimer);
    connect(&budgetTimer, &QTimer::timeout, this, &GameRun::onTimeout);
    delayTimer.setSingleShot(true);
    connect(&delayTimer, &QTimer::timeout, this, &GameRun::beginTurn);

    record = plannedRecord(plan, game);
}

GameRun::~GameRun() {
    stopProcess();
}

QString GameRun::workingFile() const {
    return workFolder + "/matrix.txt";
}

bool GameRun::writeWorkingFile(const Position& position) {
    // A sandboxed player runs as another user when the runner is root: the file must be its.
    return writeFile(workingFile(), tav::match::positionFileText(position)) &&
           (!plan.options.sandbox || tav::match::handOverToSandboxUser(workingFile()));
}

void GameRun::start() {
    const Position& start = plan.starts[game.start].position;
    captureA = std::make_unique<tav::match::OutputCapture>(folder + "/A.output.txt");
    captureB = std::make_unique<tav::match::OutputCapture>(folder + "/B.output.txt");
    // The starting position is history's only entry until the first judge, so "size 1 and no
    // turns" later marks the first turn.
    history.push_back(start);
    record.log.append(tav::match::startRowText(start.step));
    // Under sandbox, the game folder gets the others' execute bit so that the sandbox's user can
    // pass through it to workFolder, which is made and handed over. Without sandbox nothing needs
    // preparing.
    const bool folderReady =
        !plan.options.sandbox ||
        (QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ExeOther) &&
         QDir().mkpath(workFolder) && tav::match::handOverToSandboxUser(workFolder));
    if (!folderReady || !writeWorkingFile(start)) {
        // A full disk or a vanished folder: nothing a player did, so no result either.
        fail();
        return;
    }
    if (plan.options.sandbox) {
        // The first turn waits for both: neither player's clock runs while its sandbox starts.
        openSandbox('A');
        openSandbox('B');
        return;
    }
    // Without sandbox the first turn is simply scheduled; no start-up has to be awaited.
    scheduleTurn();
}

// A reference to the slot, so callers can both read it and clear or set it for either side.
tav::match::SandboxSession*& GameRun::sandboxOf(char side) {
    return side == 'A' ? sandboxA : sandboxB;
}

qint64& GameRun::sandboxGroupOf(char side) {
    return side == 'A' ? sandboxGroupA : sandboxGroupB;
}

// The session is parented to this game, and its broken signal carries the side through the lambda
// so the handler knows which slot to clear.
void GameRun::openSandbox(char side) {
    const QString program = plan.player(side == 'A' ? game.playerA : game.playerB).path;
    const QString opponent = plan.player(side == 'A' ? game.playerB : game.playerA).path;
    QProcessEnvironment environment = baseEnvironment();
    environment.insert("TAV_SEED", QString::number(game.seed));
    // The run's folder holds every game and record; the opponent's folder its program.
    const tav::match::SandboxLayout layout{
        program, tav::match::turnHostProgram(), workFolder, {runDir, folderOf(opponent)}};
    // Each side's session writes into that side's own capture, the same one its non-sandboxed
    // turns would use.
    auto* sandbox =
        new tav::match::SandboxSession(layout, sandboxLimits(plan.options), environment,
                                       side == 'A' ? *captureA : *captureB, live.predicate(), this);
    sandboxOf(side) = sandbox;
    connect(sandbox, &tav::match::SandboxSession::ready, this, &GameRun::onSandboxReady);
    connect(sandbox, &tav::match::SandboxSession::turnEnded, this, &GameRun::onSandboxTurnEnded);
    connect(sandbox, &tav::match::SandboxSession::broken, this,
            [this, side] { onSandboxBroken(side); });
    sandbox->start();
    // The group is kept per side as well as in live, so closeSandboxes and onSandboxBroken can
    // unregister it after the session is gone.
    sandboxGroupOf(side) = sandbox->processGroup();
    live.add(sandbox->processGroup());
}

// Runs for both sides whether or not a session is open and resets sandboxTurnRunning, so a second
// call finds both slots empty and the groups at 0.
void GameRun::closeSandboxes() {
    for (const char side : {'A', 'B'}) {
        if (tav::match::SandboxSession* sandbox = sandboxOf(side)) {
            sandbox->end();
            // Later: this may run inside one of its signals.
            sandbox->deleteLater();
            sandboxOf(side) = nullptr;
        }
        live.remove(sandboxGroupOf(side));
        sandboxGroupOf(side) = 0;
    }
    sandboxTurnRunning = false;
}

// Example: at the first turn A becomes ready first, and bothReady is false, so nothing happens;
// when B follows, the turn is scheduled. Later only the mover's readiness counts. A running turn
// or a pending delay means a turn is already on its way, so nothing is scheduled twice.
void GameRun::onSandboxReady() {
    // The game starts, or goes on, once the mover's sandbox is there; the other may follow.
    const char mover = tav::match::moverOf(history.back());
    const bool firstTurn = history.size() == 1 && record.turns.isEmpty();
    const bool moverReady = sandboxOf(mover) && sandboxOf(mover)->isReady();
    const bool bothReady = sandboxA && sandboxA->isReady() && sandboxB && sandboxB->isReady();
    if ((firstTurn ? bothReady : moverReady) && !sandboxTurnRunning && !delayTimer.isActive())
        scheduleTurn();
}

// The clock is read first so that the measured time holds no judging. Stopping the budget timer
// keeps onTimeout from firing for a turn that already ended.
void GameRun::onSandboxTurnEnded(const tav::match::SandboxTurnEnd& end) {
    sandboxTurnRunning = false;
    turn.measuredMs = turnClock.elapsed();
    budgetTimer.stop();
    // A program that never started loses the same way as a QProcess that failed to start.
    if (!end.started) {
        onFailedToStart();
        return;
    }
    // A signal is recorded as a crash exit in preference to an exit code.
    if (end.signal)
        tav::match::recordExit(turn, *end.signal, QProcess::CrashExit);
    else if (end.exitCode)
        tav::match::recordExit(turn, *end.exitCode, QProcess::NormalExit);
    turn.killed = end.limit;
    judge();
}

// Three cases. If this side's turn was running, what it wrote is judged. If the game was waiting
// for this sandbox, the game fails without a result. Otherwise beginTurn opens a new sandbox when
// this side next moves.
void GameRun::onSandboxBroken(char side) {
    live.remove(sandboxGroupOf(side));
    sandboxGroupOf(side) = 0;
    // Deleted later: its signal is still being delivered.
    sandboxOf(side)->deleteLater();
    sandboxOf(side) = nullptr;
    if (sandboxTurnRunning && turn.side == side) {
        // Its program ended with its sandbox, all of it: the board judges what it left.
        sandboxTurnRunning = false;
        turn.measuredMs = turnClock.elapsed();
        budgetTimer.stop();
        judge();
        return;
    }
    // Waiting means no turn is running, no turn is scheduled, and either it is the first turn,
    // which needs both sides, or this side moves next.
    const bool firstTurn = history.size() == 1 && record.turns.isEmpty();
    const char mover = tav::match::moverOf(history.back());
    const bool awaited =
        !sandboxTurnRunning && !delayTimer.isActive() && (firstTurn || side == mover);
    if (awaited) {
        // It ended before it was ready, before any program ran in it: the machine refused it.
        stopProcess();
        emit failed(QString("cannot start a sandbox for player %1; bwrap's words are in %2")
                        .arg(plan.player(side == 'A' ? game.playerA : game.playerB).name,
                             folder + "/" + side + ".output.txt"));
    }
    // Otherwise nothing waits for it: its side gets a new one for its next turn.
}

void GameRun::scheduleTurn() {
    // Always through the event loop, so that no game runs its turns inside another's handler.
    delayTimer.start(plan.options.delayMs);
}

void GameRun::beginTurn() {
    const Position& before = history.back();
    const char mover = tav::match::moverOf(before);
    // With no session, one is opened and onSandboxReady schedules the turn again. With a session
    // that is not ready yet, its ready signal does the same.
    if (plan.options.sandbox && !(sandboxOf(mover) && sandboxOf(mover)->isReady())) {
        if (!sandboxOf(mover))
            openSandbox(mover); // its turn begins when it is ready
        return;
    }
    const QString program = plan.player(mover == 'A' ? game.playerA : game.playerB).path;
    // Example for the referee clock: a budget of 2000 with a margin of 500 becomes 2500. The sum
    // is capped at the int maximum, and a budget of 0 gets no margin.
    int budgetMs = tav::match::turnBudgetMs(secondsOf(before, mover));
    if (plan.options.clock == Clock::Referee && budgetMs > 0)
        budgetMs = static_cast<int>(
            std::min<qint64>(std::numeric_limits<int>::max(),
                             static_cast<qint64>(budgetMs) + plan.options.marginMs));

    // A fresh record, so nothing of the previous turn carries over into this one.
    turn = tav::match::TurnRecord{};
    turn.side = mover;
    turn.step = before.step;
    tav::match::OutputCapture& capture = mover == 'A' ? *captureA : *captureB;
    capture.beginTurn(tav::match::turnHeading(before.step));

    if (plan.options.sandbox) {
        sandboxTurnRunning = true;
        // Timer and clock start before runTurn; the CPU limit is derived from the same budget,
        // margin included.
        budgetTimer.start(budgetMs);
        turnClock.start();
        sandboxOf(mover)->runTurn(turnCpuSeconds(budgetMs));
        return;
    }

    // Without sandbox each turn gets a fresh process, parented to this game, in workFolder.
    process = new QProcess(this);
    process->setWorkingDirectory(workFolder);
    QProcessEnvironment environment = baseEnvironment();
    environment.insert("TAV_SEED", QString::number(game.seed));
    process->setProcessEnvironment(environment);
    tav::match::captureOutput(*process, capture);
    tav::match::startInOwnProcessGroup(*process);
    connect(process, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) { onFinished(exitCode, status); });
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            onFailedToStart();
    });
    // The budget timer starts only once the program has started, while turnClock already runs
    // before start, so measuredMs includes the launch.
    connect(process, &QProcess::started, this, [this, budgetMs] { budgetTimer.start(budgetMs); });

    turnClock.start();
    process->start(program, {}, QIODevice::ReadWrite);
    // The check on process covers a handler above that ended the turn during start() and cleared
    // it. The leader's pid doubles as its group's id for endProcessTree and live.
    if (process && process->processId() > 0) {
        group = process->processId();
        live.add(group);
    }
}

// Does nothing when no group is held, so the second call in stopProcess is harmless.
void GameRun::endTurnProcesses() {
    if (group <= 0)
        return;
    tav::match::endProcessTree(group, live.predicate());
    live.remove(group);
    group = 0;
}

// The timers stop first, so neither fires into a game being torn down. Disconnecting keeps the
// finished signal from the kill out of onFinished.
void GameRun::stopProcess() {
    budgetTimer.stop();
    delayTimer.stop();
    closeSandboxes();
    if (!process)
        return;
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        endTurnProcesses();
        // The tree is ended between kill and waiting, so children of the leader are caught too.
        process->waitForFinished(-1); // SIGKILL cannot be refused: reap the leader now
    }
    endTurnProcesses();
    QProcess* done = process;
    process = nullptr;
    done->deleteLater();
}

void GameRun::abort() {
    stopProcess();
}

void GameRun::onFailedToStart() {
    // No output is drained, as no program ran; the mover loses as if too slow.
    turn.measuredMs = turnClock.elapsed();
    stopProcess();
    const Position before = history.back();
    turn.outcome = tav::match::failureOutcome(TurnFailure::TooSlow);
    history.push_back(tav::match::lostTurnEntry(before));
    lose(TurnFailure::TooSlow, before);
}

void GameRun::onTimeout() {
    turn.measuredMs = turnClock.elapsed();
    // Output is drained before stopProcess, which deletes the process.
    if (process)
        tav::match::drainOutput(*process, turn.side == 'A' ? *captureA : *captureB);
    stopProcess();
    const Position before = history.back();
    turn.outcome = tav::match::failureOutcome(TurnFailure::TooSlow);
    // A lost turn still adds an entry to history, so the walkover's scores go onto a position
    // after the mover's.
    history.push_back(tav::match::lostTurnEntry(before));
    lose(TurnFailure::TooSlow, before);
}

void GameRun::onFinished(int exitCode, int exitStatus) {
    turn.measuredMs = turnClock.elapsed();
    budgetTimer.stop();
    tav::match::recordExit(turn, exitCode, static_cast<QProcess::ExitStatus>(exitStatus));
    // The process stays valid here until deleteLater at the end of this handler.
    tav::match::drainOutput(*process, turn.side == 'A' ? *captureA : *captureB);
    // Whatever the program left running must not touch the position file from now on.
    endTurnProcesses();
    process->disconnect(this);
    process->deleteLater();
    process = nullptr;
    judge();
}

// If the file cannot be read, a turn-limit message ends the game with the result of the position
// before, and history gets no new entry. Any other read error pushes a lost-turn entry and the
// mover loses.
void GameRun::judge() {
    const Position before = history.back();
    Position position;
    try {
        position = tav::logic::readPosition(workingFile(), plan.options.gameType);
    } catch (const tav::logic::Error& error) {
        if (tav::match::isTurnLimit(error.message)) {
            turn.outcome = tav::match::turnLimitOutcome;
            finish(tav::match::resultOfState(before.state),
                   tav::match::turnLimitResultText(error.message));
        } else {
            turn.outcome = tav::match::failureOutcome(TurnFailure::Unreadable);
            history.push_back(tav::match::lostTurnEntry(before));
            lose(TurnFailure::Unreadable, before, error.message);
        }
        return;
    }
    // Taken from the file's own times before the referee clock may overwrite them.
    turn.reportedMs = tav::match::reportedMsOf(before, position, turn.side);
    history.push_back(position);

    QString moveText;
    try {
        // Example: if the move is refused, the position just read is already last in history, so
        // lose writes the walkover scores onto it. The failure itself is still judged from before.
        moveText = tav::logic::checkMove(history[history.size() - 2], history.back());
    } catch (const tav::logic::Error& error) {
        turn.outcome = tav::match::failureOutcome(TurnFailure::Refused);
        // Judged by the position the mover started from, whatever the step now says.
        lose(TurnFailure::Refused, before, error.message);
        return;
    }
    turn.move = moveText;
    turn.outcome = tav::match::movedOutcome;
    Position& last = history.back();
    record.log.append(tav::match::moveRowText(last.step, moveText, last.state));

    // A decided game appends its turn in finish, not here, so no turn is recorded twice.
    if (const std::optional<QString> result = tav::match::decidedResultText(last.state)) {
        finish(tav::match::resultOfState(last.state), *result);
        return;
    }
    record.turns.append(turn);
    // If the rewritten file cannot be stored, the game has already failed and no next turn is
    // scheduled.
    if (plan.options.clock == Clock::Referee && !applyRefereeClock(last, turn.measuredMs))
        return;
    scheduleTurn();
}

// Example: A had 10.0 s and 2500 ms were measured, so timeA becomes 7.5. If 12000 ms were
// measured, it becomes 0, not -2.0. The file is rewritten so that the next program reads these
// times.
bool GameRun::applyRefereeClock(Position& position, qint64 measuredMs) {
    // The mover's time is what it had less what the runner measured; the other side's is what
    // it had. What the program wrote about either does not count.
    const Position& before = history[history.size() - 2];
    const double left = std::max(0.0, secondsOf(before, turn.side) - measuredMs / 1000.0);
    position.timeA = turn.side == 'A' ? left : before.timeA;
    position.timeB = turn.side == 'B' ? left : before.timeB;
    if (writeWorkingFile(position))
        return true;
    fail();
    return false;
}

void GameRun::fail() {
    // The message names the working file; finished is never emitted, so the game has no record.
    emit failed(QString("cannot write %1").arg(workingFile()));
}

void GameRun::lose(TurnFailure failure, const Position& before, const QString& message) {
    // walkoverFor picks the winner from the failure and the position the mover started from.
    const tav::match::Walkover walkover = tav::match::walkoverFor(failure, before, message);
    Position& last = history.back();
    tav::match::awardWalkoverScores(last, walkover.winner);
    record.log.append(tav::match::walkoverRowText(last.step));
    // The result is the winner's side letter, 'A' or 'B', as a one-character string.
    finish(QString(QChar(walkover.winner)), tav::match::walkoverResultText(walkover),
           walkover.reason);
}

// Every ending passes through here, so the current turn is appended exactly once and the whole
// history reaches the record.
void GameRun::finish(const QString& result, const QString& resultText, const QString& reason) {
    // Nothing of the players is left once their game has a result.
    closeSandboxes();
    record.turns.append(turn);
    record.result = result;
    record.resultText = resultText;
    record.reason = reason;
    tav::match::recordGameEnd(record, history);
    emit finished(record);
}

} // namespace tav::runner
