#include "window/window.h"

#include "logic/error.h"
#include "logic/position_reader.h"
#include "logic/referee.h"
#include "window/fatal_error.h"
#include "window/log_rows.h"
#include "window/turn_budget.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

using tav::logic::Position;

namespace {

const char* const workingFile = "matrix.txt";
// How long a player program may take to start; not part of its thinking time.
constexpr int processStartWaitMs = 30000;
// The pause between turns, long enough for the user to see the move and to press Pause.
constexpr int stepDelayMs = 666;

bool sideToMove(int state) {
    return state == tav::logic::AToMove || state == tav::logic::BToMove;
}

} // namespace

void Window::beginStep() {
    stepTimer->disconnect();
    stepTimer->stop();

    const Position& last = history.back();
    if (!sideToMove(last.state))
        return;
    const bool sideA = last.state == tav::logic::AToMove;
    const QString& program = sideA ? aExePath : bExePath;
    const double secondsLeft = sideA ? last.timeA : last.timeB;

    if (!QFile::exists(program)) {
        showFatalError(sideA ? "Cant find A.exe!" : "Cant find B.exe!");
        return;
    }

    playButton->disconnect();
    playButton->setText("Running...");
    playButton->setEnabled(false);
    reloadGUI(-1);

    matchRunning = true;

    playerProcess = new QProcess;
    // Nobody reads the player's output, so it must not be able to fill a pipe and stall.
    playerProcess->setStandardOutputFile(QProcess::nullDevice());
    playerProcess->setStandardErrorFile(QProcess::nullDevice());
    // A bare name would be looked up on PATH; run the very file that was checked above.
    playerProcess->start(QFileInfo(program).absoluteFilePath(), QStringList(),
                         QIODevice::ReadWrite);
    playerProcess->waitForStarted(processStartWaitMs);
    connect(playerProcess, &QProcess::finished, this, &Window::endStep);

    QProcess* process = playerProcess;
    if (process->waitForFinished(turnBudgetMs(secondsLeft)))
        return; // endStep has already handled the turn

    process->disconnect();
    process->kill();
    matchRunning = false;
    Position lost = history.back();
    lost.step = tav::logic::nextStep(lost.step);
    history.push_back(lost);
    walkover(sideA ? 'B' : 'A', sideA ? "A was too slow" : "B was too slow");
}

void Window::endStep(int flag) {
    Q_UNUSED(flag); // the exit code is not judged, only the file the program left

    stepTimer->disconnect();
    stepTimer->stop();
    playButton->disconnect();

    if (!playerProcess || !matchRunning)
        return;

    // Its finished() is still being delivered; the object goes once that has returned.
    playerProcess->deleteLater();
    playerProcess = nullptr;

    if (updatePosition())
        updateLog();
}

bool Window::updatePosition() {
    Position position;
    try {
        position = tav::logic::readPosition(workingFile, gameType);
    } catch (const tav::logic::Error& error) {
        if (history.empty()) {
            QMessageBox::critical(this, "Error loading map", error.message, QMessageBox::Ok);
        } else if (error.message == "Turns limit reached") {
            showResult(error.message + ". Draw game!");
        } else {
            // The side whose turn it was loses.
            Position lost = history.back();
            const char winner = lost.step % 2 == 0 ? 'A' : 'B';
            lost.step = tav::logic::nextStep(lost.step);
            history.push_back(lost);
            walkover(winner, error.message);
        }
        return false;
    }

    if (history.empty())
        logList->addItem(startRowText(position.step));
    history.push_back(position);

    switch (position.state) {
    case tav::logic::AToMove:
    case tav::logic::BToMove:
        if (!matchRunning) {
            playButton->setText("Play");
            playButton->setEnabled(true);
            connect(playButton, &QPushButton::clicked, this, &Window::beginStep);
        }
        break;
    case tav::logic::Draw:
        showResult("Draw game!");
        break;
    case tav::logic::AWins:
        showResult("Player A wins the game!");
        break;
    case tav::logic::BWins:
        showResult("Player B wins the game!");
        break;
    default:
        break;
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
        // The side that made the move loses; the referee may have corrected the step.
        walkover(history.back().step % 2 != 0 ? 'A' : 'B', error.message);
        return false;
    }

    const Position& last = history.back();
    logList->addItem(moveRowText(last.step, moveText, last.state));
    reloadGUI(-1);

    if (sideToMove(history.back().state)) {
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
}

void Window::walkover(char winner, QString reason) {
    stepTimer->disconnect();
    stepTimer->stop();
    playButton->disconnect();

    Position& last = history.back();
    last.scoreA = winner == 'A' ? 3 : 0;
    last.scoreB = winner == 'A' ? 0 : 3;
    logList->addItem(walkoverRowText(last.step));

    showResult(reason + ". " + winner + " wins! (Walkover)");
}
