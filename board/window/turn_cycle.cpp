#include "window/window.h"

#include "core/log_rows.h"
#include "core/process_tree.h"
#include "core/record_filling.h"
#include "core/turn_budget.h"
#include "core/turn_rules.h"
#include "logic/error.h"
#include "logic/position_reader.h"
#include "logic/referee.h"
#include "window/fatal_error.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

using tav::logic::Position;
using tav::match::TurnFailure;

namespace {

const char* const workingFile = "matrix.txt";
// How long a player program may take to start; not part of its thinking time.
constexpr int processStartWaitMs = 30000;
// The pause between turns, long enough for the user to see the move and to press Pause.
constexpr int stepDelayMs = 666;

} // namespace

void Window::beginStep() {
    stepTimer->disconnect();
    stepTimer->stop();

    const Position& last = history.back();
    if (!tav::match::hasSideToMove(last.state))
        return;
    const bool sideA = last.state == tav::logic::AToMove;
    const QString& program = sideA ? aExePath : bExePath;
    const int budgetMs = tav::match::turnBudgetMs(sideA ? last.timeA : last.timeB);

    if (!QFile::exists(program)) {
        showFatalError(sideA ? "Cant find A.exe!" : "Cant find B.exe!");
        return;
    }

    playButton->disconnect();
    playButton->setText("Running...");
    playButton->setEnabled(false);
    reloadGUI(-1);

    matchRunning = true;
    turn = tav::match::TurnRecord{};
    turn.side = sideA ? 'A' : 'B';
    turn.step = last.step;

    playerProcess = new QProcess;
    // Read as it comes, also during the waits below, so a flood never fills the pipe; held
    // until the turn's heading is known, never more than the log's cap.
    tav::match::captureOutput(*playerProcess, playersLog);
    playersLog.holdTurn();
    tav::match::startInOwnProcessGroup(*playerProcess);
    turnClock.start();
    // A bare name would be looked up on PATH; run the very file that was checked above.
    playerProcess->start(QFileInfo(program).absoluteFilePath(), QStringList(),
                         QIODevice::ReadWrite);
    playerProcess->waitForStarted(processStartWaitMs);
    playerGroup = playerProcess->processId();
    connect(playerProcess, &QProcess::finished, this, &Window::endStep);

    QProcess* process = playerProcess;
    if (process->waitForFinished(budgetMs))
        return; // endStep has already handled the turn

    process->disconnect();
    turn.measuredMs = turnClock.elapsed();
    tav::match::drainOutput(*process, playersLog);
    const bool started = playerGroup > 0;
    process->kill();
    endPlayerProcessTree();
    logTurnOutput(started ? std::optional<int>(budgetMs) : std::nullopt);
    matchRunning = false;
    const Position before = history.back();
    history.push_back(tav::match::lostTurnEntry(before));
    turn.outcome = tav::match::failureOutcome(TurnFailure::TooSlow);
    const tav::match::Walkover lost = tav::match::walkoverFor(TurnFailure::TooSlow, before);
    walkover(lost.winner, lost.reason);
    recordTurn();
}

void Window::endPlayerProcessTree() {
    tav::match::endProcessTree(playerGroup);
    playerGroup = 0;
}

void Window::addLogRow(const QString& text) {
    logList->addItem(text);
    // The newest row stays in sight while the game goes on; the current row is left alone.
    logList->scrollToBottom();
}

void Window::endStep(int flag) {
    Q_UNUSED(flag); // the exit code is only logged, read with its status below

    stepTimer->disconnect();
    stepTimer->stop();
    playButton->disconnect();

    if (!playerProcess || !matchRunning)
        return;

    turn.measuredMs = turnClock.elapsed();
    tav::match::recordExit(turn, playerProcess->exitCode(), playerProcess->exitStatus());
    tav::match::drainOutput(*playerProcess, playersLog);
    logTurnOutput();

    // Its finished() is still being delivered; the object goes once that has returned.
    playerProcess->deleteLater();
    playerProcess = nullptr;
    // Whatever the program left running must not touch the position file from now on.
    endPlayerProcessTree();

    if (updatePosition())
        updateLog();
    recordTurn();
}

bool Window::updatePosition() {
    Position position;
    try {
        position = tav::logic::readPosition(workingFile, gameType);
    } catch (const tav::logic::Error& error) {
        if (history.empty()) {
            QMessageBox::critical(this, "Error loading map", error.message, QMessageBox::Ok);
        } else if (tav::match::isTurnLimit(error.message)) {
            turn.outcome = tav::match::turnLimitOutcome;
            gameRecord.result = tav::match::resultOfState(history.back().state);
            showResult(tav::match::turnLimitResultText(error.message));
        } else {
            const Position before = history.back();
            history.push_back(tav::match::lostTurnEntry(before));
            turn.outcome = tav::match::failureOutcome(TurnFailure::Unreadable);
            const tav::match::Walkover lost =
                tav::match::walkoverFor(TurnFailure::Unreadable, before, error.message);
            walkover(lost.winner, lost.reason);
        }
        return false;
    }

    if (history.empty()) {
        addLogRow(tav::match::startRowText(position.step));
        startGameRecord();
    } else {
        turn.reportedMs = tav::match::reportedMsOf(history.back(), position, turn.side);
    }
    history.push_back(position);

    if (const std::optional<QString> result = tav::match::decidedResultText(position.state)) {
        gameRecord.result = tav::match::resultOfState(position.state);
        showResult(*result);
    } else if (tav::match::hasSideToMove(position.state) && !matchRunning) {
        playButton->setText("Play");
        playButton->setEnabled(true);
        connect(playButton, &QPushButton::clicked, this, &Window::beginStep);
    }

    reloadGUI(-1);
    return true;
}

bool Window::updateLog() {
    const std::size_t count = history.size();
    QString moveText;
    try {
        moveText = tav::logic::checkMove(history[count - 2], history[count - 1]);
    } catch (const tav::logic::Error& error) {
        // The side that made the move loses, judged by the position it moved from: a step
        // the user let through uncorrected must not hand the walkover to the wrong side.
        turn.outcome = tav::match::failureOutcome(TurnFailure::Refused);
        const tav::match::Walkover lost =
            tav::match::walkoverFor(TurnFailure::Refused, history[count - 2], error.message);
        walkover(lost.winner, lost.reason);
        return false;
    }

    turn.move = moveText;
    turn.outcome = tav::match::movedOutcome;
    const Position& last = history.back();
    addLogRow(tav::match::moveRowText(last.step, moveText, last.state));
    reloadGUI(-1);

    if (tav::match::hasSideToMove(history.back().state)) {
        playButton->setText("Pause");
        playButton->setEnabled(true);
        stepTimer->setSingleShot(true);
        stepTimer->start(stepDelayMs);
        connect(stepTimer, &QTimer::timeout, this, &Window::beginStep);
        connect(playButton, &QPushButton::clicked, this, &Window::stopUpdatingLog);
    } else {
        playButton->setText("Play");
        playButton->setEnabled(false);
    }

    reloadGUI(-1);
    return true;
}

void Window::stopUpdatingLog() {
    stepTimer->disconnect();
    stepTimer->stop();
    playButton->disconnect();
    playButton->setText("Unpause");
    connect(playButton, &QPushButton::clicked, this, &Window::endUpdatingLog);
}

void Window::endUpdatingLog() {
    playButton->disconnect();
    playButton->setEnabled(false);
    beginStep();
}

void Window::showResult(QString result) {
    stepTimer->disconnect();
    stepTimer->stop();
    playButton->disconnect();
    matchRunning = false;
    playButton->setText("Play");
    playButton->setEnabled(false);
    resultLabel->setText(result);
    resultLabel->show();
    gameRecord.resultText = result;
}

void Window::walkover(char winner, QString reason) {
    stepTimer->disconnect();
    stepTimer->stop();
    playButton->disconnect();

    gameRecord.result = QString(QChar(winner));
    gameRecord.reason = reason;
    Position& last = history.back();
    tav::match::awardWalkoverScores(last, winner);
    addLogRow(tav::match::walkoverRowText(last.step));

    showResult(tav::match::walkoverResultText({winner, reason}));
}
