/*
 * Turn rules for a match: which side a position gives the move to, how a failed turn becomes a
 * walkover with a 3 to 0 score and a history entry one step on, and the result texts for
 * walkovers, decided positions and the turn limit.
 */
#include "core/turn_rules.h"

namespace tav::match {

using tav::logic::Position;

bool hasSideToMove(int state) {
    return state == tav::logic::AToMove || state == tav::logic::BToMove;
}

char moverOf(const Position& position) {
    if (position.state == tav::logic::AToMove)
        return 'A';
    if (position.state == tav::logic::BToMove)
        return 'B';
    // Decided positions fall back to parity, so step 7 gives 'A' and step 8 gives 'B'.
    return position.step % 2 != 0 ? 'A' : 'B';
}

Walkover walkoverFor(TurnFailure failure, const Position& before, const QString& message) {
    const char mover = moverOf(before);
    // The winner is the side that did not have the move in `before`.
    const char winner = mover == 'A' ? 'B' : 'A';
    if (failure == TurnFailure::TooSlow)
        return {winner, QString(QChar(mover)) + " was too slow"};
    return {winner, message};
}

Position lostTurnEntry(const Position& before) {
    Position lost = before;
    // Only the step moves on; board, state and scores stay as in `before`.
    lost.step = tav::logic::nextStep(lost.step);
    return lost;
}

void awardWalkoverScores(Position& last, char winner) {
    last.scoreA = winner == 'A' ? 3 : 0;
    last.scoreB = winner == 'A' ? 0 : 3;
}

QString walkoverResultText(const Walkover& walkover) {
    // Reason "A was too slow" with winner 'B' gives "A was too slow. B wins! (Walkover)".
    return walkover.reason + ". " + walkover.winner + " wins! (Walkover)";
}

std::optional<QString> decidedResultText(int state) {
    switch (state) {
    case tav::logic::Draw:
        return QString("Draw game!");
    case tav::logic::AWins:
        return QString("Player A wins the game!");
    case tav::logic::BWins:
        return QString("Player B wins the game!");
    default:
        return std::nullopt;
    }
}

bool isTurnLimit(const QString& readerMessage) {
    return readerMessage == "Turns limit reached";
}

QString turnLimitResultText(const QString& readerMessage) {
    return readerMessage + ". Draw game!";
}

} // namespace tav::match
