#include "window/window.h"

#include "core/log_rows.h"
#include "core/process_tree.h"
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
    tav::match::startInOwnProcessGroup(*playerProcess);
    // A bare name would be looked up on PATH; run the very file that was checked above.
    playerProcess->start(QFileInfo(program).absoluteFilePath(), QStringList(),
                         QIODevice::ReadWrite);
    playerProcess->waitForStarted(processStartWaitMs);
    playerGroup = playerProcess->processId();
    connect(playerProcess, &QProcess::finished, this, &Window::endStep);

    QProcess* process = playerProcess;
    if (process->waitForFinished(tav::match::turnBudgetMs(secondsLeft)))
        return; // endStep has already handled the turn

    process->disconnect();
    process->kill();
    endPlayerProcessTree();
    matchRunning = false;
    const Position before = history.back();
    history.push_back(tav::match::lostTurnEntry(before));
    const tav::match::Walkover lost = tav::match::walkoverFor(TurnFailure::TooSlow, before);
    walkover(lost.winner, lost.reason);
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
    Q_UNUSED(flag); // the exit code is not judged, only the file the program left

    stepTimer->disconnect();
    stepTimer->stop();
    playButton->disconnect();

    if (!playerProcess || !matchRunning)
        return;

    // Its finished() is still being delivered; the object goes once that has returned.
    playerProcess->deleteLater();
    playerProcess = nullptr;
    // Whatever the program left running must not touch the position file from now on.
    endPlayerProcessTree();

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
        } else if (tav::match::isTurnLimit(error.message)) {
            showResult(tav::match::turnLimitResultText(error.message));
        } else {
            const Position before = history.back();
            history.push_back(tav::match::lostTurnEntry(before));
            const tav::match::Walkover lost =
                tav::match::walkoverFor(TurnFailure::Unreadable, before, error.message);
            walkover(lost.winner, lost.reason);
        }
        return false;
    }

    if (history.empty())
        addLogRow(tav::match::startRowText(position.step));
    history.push_back(position);

    if (const std::optional<QString> result = tav::match::decidedResultText(position.state)) {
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
        const tav::match::Walkover lost =
            tav::match::walkoverFor(TurnFailure::Refused, history[count - 2], error.message);
        walkover(lost.winner, lost.reason);
        return false;
    }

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
}

void Window::walkover(char winner, QString reason) {
    stepTimer->disconnect();
    stepTimer->stop();
    playButton->disconnect();

    Position& last = history.back();
    tav::match::awardWalkoverScores(last, winner);
    addLogRow(tav::match::walkoverRowText(last.step));

    showResult(tav::match::walkoverResultText({winner, reason}));
}
