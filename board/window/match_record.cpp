#include "window/window.h"

#include "core/game_record.h"
#include "core/record_filling.h"

#include <QFileInfo>
#include <QListWidget>

namespace {

// Beside the working file, so the author of a player finds it where the program ran.
const char* const lastGameFile = "last-game.json";

QString programName(const QString& path) {
    return QFileInfo(path).fileName();
}

} // namespace

void Window::startGameRecord() {
    playersLog.startAfresh();
    gameRecord = tav::match::GameRecord{};
    gameRecord.gameType = gameType;
    gameRecord.start = gameStart;
}

void Window::logTurnOutput(std::optional<int> killedAfterMs) {
    const QString& program = turn.side == 'A' ? aExePath : bExePath;
    playersLog.endTurn(tav::match::turnHeading(turn, programName(program), killedAfterMs));
}

void Window::recordTurn() {
    gameRecord.turns.append(turn);
    if (matchRunning)
        return; // the match goes on
    // The programs may be chosen after the game is set up, so they are named at its end.
    gameRecord.playerA = programName(aExePath);
    gameRecord.playerB = programName(bExePath);
    gameRecord.log.clear();
    for (int row = 0; row < logList->count(); ++row)
        gameRecord.log.append(logList->item(row)->text());
    tav::match::recordGameEnd(gameRecord, history);
    // A record that cannot be written costs the user nothing the window shows.
    tav::match::writeJsonFileAtomically(lastGameFile, tav::match::gameRecordToJson(gameRecord));
}
