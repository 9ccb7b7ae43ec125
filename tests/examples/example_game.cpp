/*
 * Plays one game by running the program once per turn in a temporary folder holding the position
 * file, then reading back what it wrote and having the referee judge the move. A continue answerer
 * installed for the whole game records each question and answers no, and the scope guard removes
 * it on every return. The game ends when no side is to move, or at the first failure, which
 * returns the record with walkover or turnLimit set and finalState still -1.
 */
#include "example_game.h"

#include "core/turn_budget.h"
#include "logic/confirm.h"
#include "logic/error.h"
#include "logic/position_reader.h"
#include "logic/referee.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

using tav::logic::Position;

namespace {

// As long as the board waits for a program to start; not part of its clock.
constexpr int startWaitMs = 30000;

bool sideToMove(int state) {
    return state == tav::logic::AToMove || state == tav::logic::BToMove;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

GameRecord playGame(const QString& program, int gameType, const QByteArray& startFile,
                    const QProcessEnvironment& environment) {
    GameRecord record;
    tav::logic::setContinueAnswerer([&record](const QString& message) {
        record.questions << message;
        return false;
    });
    const auto restoreBox = qScopeGuard([] { tav::logic::setContinueAnswerer({}); });

    QTemporaryDir folder;
    const QString positionFile = folder.filePath("matrix.txt");
    QFile start(positionFile);
    if (!folder.isValid() || !start.open(QIODevice::WriteOnly) || start.write(startFile) < 0) {
        record.walkover = "cannot write the start position";
        return record;
    }
    start.close();

    Position current;
    try {
        current = tav::logic::readPosition(positionFile, gameType);
    } catch (const tav::logic::Error& error) {
        record.walkover = "start position: " + error.message;
        return record;
    }

    while (sideToMove(current.state)) {
        const bool sideA = current.state == tav::logic::AToMove;
        QProcess player;
        player.setWorkingDirectory(folder.path());
        player.setProcessEnvironment(environment);
        player.setStandardOutputFile(QProcess::nullDevice());
        player.start(program, {});
        // The start wait is separate from the clock; failing to start counts as too slow, like
        // running over the clock.
        const bool started = player.waitForStarted(startWaitMs);
        if (!started || !player.waitForFinished(
                            tav::match::turnBudgetMs(sideA ? current.timeA : current.timeB))) {
            // Killing and then waiting ends the process before player goes out of scope.
            player.kill();
            player.waitForFinished();
            record.walkover = sideA ? "A was too slow" : "B was too slow";
            return record;
        }
        record.lastErrorOutput = player.readAllStandardError();
        record.files << readAll(positionFile);

        Position next;
        try {
            next = tav::logic::readPosition(positionFile, gameType);
            record.moves << tav::logic::checkMove(current, next);
        } catch (const tav::logic::Error& error) {
            // The reader's turn-limit message ends the game without a walkover; any other error
            // becomes the walkover's reason.
            if (error.message == "Turns limit reached")
                record.turnLimit = true;
            else
                record.walkover = error.message;
            return record;
        }
        current = next;
    }
    record.finalState = current.state;
    return record;
}
