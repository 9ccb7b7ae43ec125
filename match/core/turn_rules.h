#pragma once

#include "logic/position.h"

#include <QString>

#include <optional>

namespace tav::match {

// How a turn can be lost before its position is accepted.
enum class TurnFailure {
    TooSlow,    // the program was still running when its time was up, or never started
    Unreadable, // the reader refused what the program left in the position file
    Refused,    // the referee refused the change from the previous position
};

// The end of a match awarded to one side.
struct Walkover {
    char winner; // 'A' or 'B'
    QString reason;
};

// True while the position has a side to move, so the game goes on.
bool hasSideToMove(int state);

// The side whose turn the position gives: 'A' or 'B'. Decided positions give the side of the
// step's parity, as the step alone says who moves (A at odd steps).
char moverOf(const tav::logic::Position& position);

// The walkover for a failed turn. `before` is the position the mover started from: the side
// that moved loses, whatever the program or the referee did to the new position's step.
// `message` is the reader's or the referee's message; a too slow turn has a reason of its own.
Walkover walkoverFor(TurnFailure failure, const tav::logic::Position& before,
                     const QString& message = QString());

// The history entry that stands for a lost turn: the position before it, one step on.
tav::logic::Position lostTurnEntry(const tav::logic::Position& before);

// The scores of a walkover: 3 to the winner, 0 to the loser.
void awardWalkoverScores(tav::logic::Position& last, char winner);

// The result text of a walkover, as shown under the board.
QString walkoverResultText(const Walkover& walkover);

// The result text of a decided position; nothing while a side is to move.
std::optional<QString> decidedResultText(int state);

// The reader's message for a game at the turn limit, and the draw it ends with.
bool isTurnLimit(const QString& readerMessage);
QString turnLimitResultText(const QString& readerMessage);

} // namespace tav::match
